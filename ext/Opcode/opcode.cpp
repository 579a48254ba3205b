// The Opcode extension: op sets, their names and descriptions, the editing
// of a compartment object's mask, the global op mask, and running code
// under a local mask with a compartment of its own as the main package.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/op_sub.h"
#include "compiler/op_tables.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "ext/Opcode/opset.h"
#include "ops/pp_block.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Exposes op sets to scripts and runs code under a restricted op mask. Script functions turn op
// names, ":tags" and ready-made sets into bit strings, using the name table that boot_Opcode
// builds. The mask editors apply the same parsing to the "Mask" entry of a compartment object,
// where a set bit forbids an op. xs_safe_call_sv takes such a mask, merges it into the global
// TN_op_mask for one call, switches the main package, and lets the save stack undo both. Sets hold
// one bit per op, while TN_op_mask holds one byte per op.
constexpr const char* kSourceFile = "Opcode";

// The op numbers of the set, in order.
template <class F>
void for_each_op(const char* bits, F&& f) {
  // Op 10, for example, is bit 2 of byte 1. Stopping at TN_op_count keeps the spare bits of the
  // last byte from being taken for ops.
  for (int32_t op = 0; op < TN_op_count; ++op)
    if (bits[op >> 3] & (1 << (op & 7))) f(op);
}

// Returns one new temporary string per text, from ST(0) up.
void return_texts(const xs_frame& f, const std::vector<const char*>& texts) {
  const int32_t count = static_cast<int32_t>(texts.size());
  // The top is put one below ST(0) so that the pushes overwrite the arguments and the first text
  // lands in ST(0). Room is made beforehand because there may be far more texts than arguments.
  TN_argstack_top = argstack_room(TN_argstack_base + (f.ax - 1), count);
  for (const char* text : texts) argstack_push(sv_make_temp(sv_new_bytes(text, 0)));
  xs_return(f, count);
}

bool wants_list() { return pp_want_of_sub_call() == CXW_LIST; }

void xs_opset(CV*) {
  xs_frame f = xs_enter();
  // Starts all clear, and the arguments are applied from left to right, so a later one overrides
  // an earlier one: ":all" followed by "!NAME" gives every op but that one, while the reverse
  // order gives them all.
  SV* result = sv_make_temp(opcode_make_opset(nullptr));
  char* bitmap = sv_PV(result);
  for (int32_t i = 0; i < f.items; ++i) {
    SV* arg = xs_arg(f, i);
    // Any string of exactly OPSET_LEN bytes is taken as a set before it is tried as a name.
    if (opcode_check_opset(arg, false)) {
      set_opset_bits(bitmap, arg, true, "(opset)");
      continue;
    }
    int32_t len = 0;
    const char* name = sv_string_of(arg, &len);
    bool on = true;
    // One '!' is stripped and turns setting into clearing. A second one stays in the name and
    // makes the lookup die.
    if (len > 0 && name[0] == '!') {
      on = false;
      ++name;
      --len;
    }
    set_opset_bits(bitmap, opcode_lookup_bitspec(name, len, true), on, name);
  }
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

void xs_opset_to_ops(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 2) xs_usage(cv, "opset, desc = 0");
  SV* opset = xs_arg(f, 0);
  const bool desc = f.items > 1 && sv_to_truth(xs_arg(f, 1));
  // Must come before the bits are read, since for_each_op relies on a full-length string.
  opcode_check_opset(opset, true);
  std::vector<const char*> out;
  for_each_op(sv_PV(opset), [&](int32_t op) {
    out.push_back(desc ? TN_op_descriptions[op] : TN_op_name_strings[op]);
  });
  return_texts(f, out);
}

void xs_opdesc(CV*) {
  xs_frame f = xs_enter();
  // The arguments are copied aside: the results may outgrow them.
  std::vector<SV*> args;
  for (int32_t i = 0; i < f.items; ++i) args.push_back(xs_arg(f, i));
  std::vector<SV*> specs;
  std::vector<const char*> names;
  for (SV* arg : args) {
    int32_t len = 0;
    const char* name = sv_string_of(arg, &len);
    // All names are resolved before any description is collected, so an unknown name dies before
    // the stack is touched.
    specs.push_back(opcode_lookup_bitspec(name, len, true));
    names.push_back(name);
  }
  std::vector<const char*> out;
  for (size_t i = 0; i < specs.size(); ++i) {
    SV* spec = specs[i];
    // An op name resolves to an integer and yields one description; a tag resolves to a set and
    // yields one for each op in it, in op order. Overlapping tags therefore repeat descriptions.
    if (spec->FLAGS & IOK) {
      const IV op = sv_IV(spec);
      if (op < 0 || op >= TN_op_count)
        fatal_error("panic: opcode %d (%s) out of range", static_cast<int>(op), names[i]);
      out.push_back(TN_op_descriptions[op]);
    } else if ((spec->FLAGS & POK) && sv_CUR(spec) == OPSET_LEN) {
      for_each_op(sv_PV(spec), [&](int32_t op) { out.push_back(TN_op_descriptions[op]); });
    } else {
      fatal_error("panic: invalid bitspec for \"%s\" (type %u)", names[i],
                  static_cast<unsigned>(sv_kind(spec)));
    }
  }
  return_texts(f, out);
}

void xs_verify_opset(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 2) xs_usage(cv, "opset, fatal = 0");
  const bool fatal = f.items > 1 && sv_to_truth(xs_arg(f, 1));
  // With a true second argument an invalid set dies inside the check, so 0 is returned only when
  // fatal is off.
  const bool ok = opcode_check_opset(xs_arg(f, 0), fatal);
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(ok ? 1 : 0));
  xs_return(f, 1);
}

void xs_invert_opset(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "opset");
  SV* result = sv_make_temp(opcode_make_opset(xs_arg(f, 0)));
  char* bits = sv_PV(result);
  const char* full = sv_PV(opcode_full_set);
  // The complement also turns on the spare bits of the last byte, and the full set masks them off
  // again. If that byte had four ops, 0x05 would become 0xFA and then 0x0A.
  for (int32_t i = 0; i < OPSET_LEN; ++i) bits[i] = static_cast<char>(~bits[i] & full[i]);
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

// Makes room for the one result of a function called without arguments.
void return_one(const xs_frame& f, SV* result) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  // Without arguments the top lies one below ST(0), so it is raised to cover the result slot
  // before that is written.
  if (f.items == 0) ++TN_argstack_top;
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

void xs_empty_opset(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  return_one(f, sv_make_temp(opcode_make_opset(nullptr)));
}

void xs_full_opset(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  return_one(f, sv_make_temp(opcode_make_opset(opcode_full_set)));
}

void xs_define_optag(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "optagsv, mask");
  int32_t len = 0;
  const char* name = sv_string_of(xs_arg(f, 0), &len);
  opcode_define_tag(name, len, xs_arg(f, 1));
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}

// permit_only (0), permit (1), deny_only (2) and deny (3).
void xs_edit_mask(CV* cv) {
  xs_frame f = xs_enter();
  // The four editors share this function; the index stored at registration tells them apart.
  // Permitting clears mask bits and denying sets them.
  const intptr_t which = sv_cv(cv)->XSUBANY;
  const bool permitting = which == 0 || which == 1;
  const bool only = which == 0 || which == 2;
  if (f.items < 1) {
    const gv_body* g = sv_cv(cv)->GV ? sv_gv(sv_cv(cv)->GV) : nullptr;
    fatal_error("Usage: %s(safe, ...)", g ? g->NAME : "");
  }
  SV* safe = xs_arg(f, 0);
  SV* target = (safe->FLAGS & ROK) ? sv_RV(safe) : nullptr;
  // The reference must lead to a blessed hash, since the cast to HV below depends on it.
  if (!target || !(target->FLAGS & OBJECT) || sv_kind(target) != SVt_PVHV)
    fatal_error("Not a Safe object");
  SV** slot = hv_fetch_bytes(static_cast<HV*>(target), "Mask", 4, true);
  if (!slot) fatal_error("Not a Safe object");
  SV* mask = *slot;
  if (only) {
    // permit_only starts from everything forbidden and then clears bits; deny_only starts from
    // nothing forbidden and then sets them. The old mask is replaced, so it needs no check.
    SV* fresh = sv_make_temp(opcode_make_opset(permitting ? opcode_full_set : nullptr));
    sv_assign(mask, fresh);
  } else {
    // permit and deny change the existing bytes in place, so an undefined or wrongly sized mask
    // has to die before they are written.
    opcode_check_opset(mask, true);
  }
  for (int32_t i = 1; i < f.items; ++i) {
    SV* arg = xs_arg(f, i);
    bool on = !permitting;
    if (opcode_check_opset(arg, false)) {
      set_opset_bits(sv_PV(mask), arg, on, "(opset)");
      continue;
    }
    int32_t len = 0;
    const char* name = sv_string_of(arg, &len);
    if (len > 0 && name[0] == '!') {
      // '!' reverses the editor for this argument alone: permit with "!NAME" sets the bit and so
      // forbids that op.
      on = !on;
      ++name;
      --len;
    }
    set_opset_bits(sv_PV(mask), opcode_lookup_bitspec(name, len, true), on, name);
  }
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}

void xs_opmask_add(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "opset");
  SV* opset = xs_arg(f, 0);
  // Checked before the allocation, so a bad set does not leave an empty global mask installed.
  opcode_check_opset(opset, true);
  // The first call creates the mask with every op allowed. Later calls only add to it, as merging
  // never clears an entry.
  if (!TN_op_mask) {
    TN_op_mask = static_cast<char*>(guarded_malloc(TN_op_count));
    std::memset(TN_op_mask, 0, static_cast<size_t>(TN_op_count));
  }
  opcode_mask_merge(opset);
  xs_return(f, 0);
}

void xs_opmask(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  SV* result = sv_make_temp(opcode_make_opset(nullptr));
  char* bits = sv_PV(result);
  // Packs the byte-per-op mask into a bit-per-op set. A null mask means nothing is forbidden and
  // gives the empty set.
  if (TN_op_mask)
    for (int32_t op = 0; op < TN_op_count; ++op)
      if (TN_op_mask[op]) bits[op >> 3] = static_cast<char>(bits[op >> 3] | (1 << (op & 7)));
  return_one(f, result);
}

void xs_opcodes(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  if (wants_list()) fatal_error("opcodes in list context not yet implemented");
  return_one(f, sv_make_temp(sv_new_integer(TN_op_count)));
}

void xs_safe_call_sv(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "Package, mask, codesv");
  SV* package = xs_arg(f, 0);
  SV* mask = xs_arg(f, 1);
  SV* code = xs_arg(f, 2);
  // Every change saved from here on is undone by scope_exit, or by the unwinding if something dies
  // on the way.
  scope_enter();

  // The local mask lives in a buffer freed when the scope is left, after
  // the old mask pointer is back.
  char* buffer = static_cast<char*>(guarded_malloc(OPCODE_MASK_BUFFER));
  save_free_buffer(buffer);
  // The given set is added to a copy of the current mask, so a nested call can tighten the
  // restrictions but not loosen them.
  opcode_mask_push_local(mask, buffer);

  // END blocks compiled inside go to an array that is dropped.
  save_avptr_slot(&TN_end_subs);
  TN_end_subs = static_cast<AV*>(sv_make_temp(av_create()));

  save_hvptr_slot(&TN_main_package);
  int32_t len = 0;
  const char* name = sv_string_of(package, &len);
  // The package's hash is found under its name with a trailing "::", so "Box" is looked up as
  // "Box::".
  std::string key(name, static_cast<size_t>(len));
  key += "::";
  gv_lookup(key.c_str(), LOOKUP_WARN, SVt_PVHV);
  TN_main_package = gv_stash_by_bytes(name, len, true);

  // "main::" inside the compartment names the compartment's root.
  GV* root = gv_lookup("main::", LOOKUP_WARN, SVt_PVHV);
  gv_ensure_hash(root);
  GP* gp = sv_gv(root)->GP;
  // The glob owns a count on its hash, so the old one is released and the new one counted. This is
  // not undone at scope exit; a later call that finds the hash already in place moves no counts.
  if (gp->HV != TN_main_package) {
    sv_release(gp->HV);
    gp->HV = TN_main_package;
    ++TN_main_package->REFCNT;
  }

  // Errors in the called code are trapped rather than passed through this frame, and the caller's
  // own context decides between list and scalar.
  const int32_t flags =
      callf::EVAL | callf::KEEP_ERROR | (wants_list() ? callf::LIST : callf::SCALAR);
  // Drops the three arguments, already held in locals, so the code is called with none and its
  // results start at ST(0), where xs_return expects them.
  TN_argstack_top = TN_argstack_base + (f.ax - 1);
  mark_push(TN_argstack_top);
  const int32_t count = call_sub_on_level(SR_CALLBACK, code, flags);
  scope_exit();
  xs_return(f, count);
}

struct xs_row {
  const char* name;
  xsub_fn fn;
  const char* proto;  // null: the four mask editors take theirs below
};

const xs_row kFunctions[] = {
    {"Opcode::_safe_call_sv", xs_safe_call_sv, "$$$"},
    {"Opcode::opset", xs_opset, ";@"},
    {"Opcode::opset_to_ops", xs_opset_to_ops, "$;$"},
    {"Opcode::opdesc", xs_opdesc, ";@"},
    {"Opcode::define_optag", xs_define_optag, "$$"},
    {"Opcode::empty_opset", xs_empty_opset, ""},
    {"Opcode::full_opset", xs_full_opset, ""},
    {"Opcode::invert_opset", xs_invert_opset, "$"},
    {"Opcode::verify_opset", xs_verify_opset, "$;$"},
    {"Opcode::opmask_add", xs_opmask_add, "$"},
    {"Opcode::opmask", xs_opmask, ""},
    {"Opcode::opcodes", xs_opcodes, ""},
};

// The order matters: each position is the number that xs_edit_mask decodes.
const char* const kMaskEditors[] = {"Opcode::permit_only", "Opcode::permit",
                                    "Opcode::deny_only", "Opcode::deny"};

}  // namespace

void boot_Opcode(CV*) {
  xs_frame f = xs_enter();
  xs_version_check(f, "1.03");
  for (const xs_row& row : kFunctions) {
    CV* cv = xsub_register(row.name, row.fn, kSourceFile);
    sv_set_text(cv, row.proto);
  }
  for (intptr_t i = 0; i < 4; ++i) {
    CV* cv = xsub_register(kMaskEditors[i], xs_edit_mask, kSourceFile);
    sv_cv(cv)->XSUBANY = i;
    sv_set_text(cv, "$;@");
  }
  // The header checks the compile-time count; this checks the run-time one, which sizes the copies
  // into the local mask buffer.
  if (TN_op_count > OPCODE_MASK_BUFFER - 1)
    fatal_error("Assertion failed: file \"%s\", line %d", kSourceFile, __LINE__);
  // Names and tags can be resolved only once this has run, so it must finish before boot returns.
  opcode_init_name_table();
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
