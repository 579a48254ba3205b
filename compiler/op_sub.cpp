// Installing a compiled sub in its glob: redefinition checks, stubs taking
// over the compiled body, and the BEGIN, END and INIT blocks.
#include "compiler/op_sub.h"

#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/op_orphans.h"
#include "compiler/op_sub_util.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "compiler/peep.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/op_dump.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/switches.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

using namespace op_sub_detail;


namespace {

constexpr int32_t EVAL_KEEP_ERROR = 0x4;       // TN_eval_state: $@ is appended to
constexpr int32_t DEBUGGER_SUB_LINES = 0x10;   // $^P: record where each sub is

const char* op_text(OP* o) {
  if (!o) return nullptr;
  SV* sv = static_cast<SVOP*>(o)->sv;
  return sv ? sv_string_of(sv, nullptr) : nullptr;
}

bool is_text(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

// A declaration whose stash entry is still a placeholder: it records the
// prototype (or -1 without one).
void declare_placeholder(SV* entry, const char* proto) {
  if (sv_defined_bits(entry)) {
    const bool is_minus_one = (entry->FLAGS & IOK) && sv_IV(entry) == -1;
    if (!(entry->FLAGS & POK) && !is_minus_one) warn_message("Runaway prototype");
    cv_compare_proto(static_cast<CV*>(entry), nullptr, proto);
  }
  if (proto)
    sv_set_text(entry, proto);
  else
    sv_set_integer(entry, -1);
}

// Two constants are the same when their strings are the same bytes.
bool same_constant(SV* a, SV* b) {
  int32_t alen = 0;
  int32_t blen = 0;
  const char* ap = sv_string_of(a, &alen);
  const char* bp = sv_string_of(b, &blen);
  return alen == blen && std::memcmp(ap, bp, static_cast<size_t>(alen)) == 0;
}

// The running sort comparison is this sub.
bool is_active_sort_sub(CV* cv) {
  return TN_current_stack_record && TN_current_stack_record->kind == SR_SORT &&
         TN_active_sort_sub && TN_active_sort_sub == sv_cv(cv)->START;
}

// Reports the redefinition of a defined sub; the sub is dropped from the
// glob afterwards by the caller.
void report_redefinition(CV* old, const char* name, OP* body) {
  if (is_active_sort_sub(old)) fatal_error("Can't redefine active sort subroutine %s", name);
  SV* old_const = cv_constant_result(old);
  if (old_const) {
    SV* new_const = body ? op_tree_constant_result(body, nullptr) : nullptr;
    if (!new_const || !same_constant(old_const, new_const)) {
      warn_at_construct_line("Constant subroutine %s redefined", name);
      return;
    }
  }
  if (TN_warnings_on && !is_text(glob_package_name(sv_cv(old)->GV), "autouse"))
    warn_at_construct_line("Subroutine %s redefined", name);
}

// A stub takes over the sub just compiled: its flags, outer sub and pads.
void stub_take_over(CV* stub) {
  CV* compiled = TN_compiling_sub;
  cv_destroy_body(stub);
  cv_body* to = sv_cv(stub);
  cv_body* from = sv_cv(compiled);
  to->FLAGS = from->FLAGS;
  to->OUTSIDE = from->OUTSIDE;
  from->OUTSIDE = nullptr;
  to->PADLIST = from->PADLIST;
  from->PADLIST = nullptr;
  from->FLAGS = 0;
  // A nested sub still points at the compiled sub as its outer sub: it
  // finds its outer variables through the stub now.
  if (compiled->REFCNT > 1) {
    from->OUTSIDE = stub;
    ++stub->REFCNT;
  }
  sv_release(compiled);
  // The compiler goes on with the stub until the scope of the sub ends.
  TN_compiling_sub = stub;
}

// Compile errors stop the compilation at a BEGIN block.
[[noreturn]] void begin_after_errors() {
  const char* text = "BEGIN not safe after errors--compilation aborted";
  if ((TN_eval_state & EVAL_KEEP_ERROR) || !TN_eval_error_glob) fatal_error("%s", text);
  SV* errors = sv_gv(TN_eval_error_glob)->GP->SV;
  sv_append_text(errors, text);
  fatal_error("%s", sv_string_of(errors, nullptr));
}

// Pad values before the sub is run or cloned.
void prepare_pad(CV* cv) {
  AV* pad = TN_current_pad;
  const int32_t last = av_last_index(pad);
  if (av_last_index(TN_pad_names) < last) av_store_index(TN_pad_names, last, nullptr);
  SV** slots = sv_av(pad)->ARRAY;
  if (sv_cv(cv)->FLAGS & CV_CLONE) {
    // A closure prototype: the clones make fresh values of their own.
    for (int32_t ix = last; ix > 0; --ix) {
      SV* value = slots[ix];
      if (!value || sv_is_immortal(value)) continue;
      SV* entry = pad_name_at(TN_pad_names, ix);
      const bool keep = entry && (entry->FLAGS & POK) &&
                        ((entry->FLAGS & FAKE) || std::strcmp(sv_PV(entry), "&") == 0);
      if (keep) continue;
      slots[ix] = &TN_sv_undef;
      sv_release(value);
    }
  } else {
    AV* args = av_create();
    sv_av(args)->FLAGS = static_cast<uint8_t>((sv_av(args)->FLAGS & ~AV_REAL) | AV_REIFY);
    av_store_index(pad, 0, args);
    slots = sv_av(pad)->ARRAY;
    for (int32_t ix = last; ix > 0; --ix) {
      SV* value = slots[ix];
      if (!value || sv_is_immortal(value) || (value->FLAGS & PADMY)) continue;
      value->FLAGS |= PADBUSY | PADTMP;
    }
  }
  TN_pad_slots = sv_av(pad)->ARRAY;
}

void install_body(CV* cv, OP* body) {
  cv_body* b = sv_cv(cv);
  b->ROOT = op_make_unary(OP_leavesub, 0, op_ctx_seq(body));
  b->START = op_link_exec(b->ROOT);
  b->ROOT->next = nullptr;
  op_peephole(b->START);
  op_compile_keep(b->ROOT);  // the sub frees it
}

// Under the debugger: where the sub's source is, and the debugger's hook
// for subs it waits for.
void tell_debugger(GV* gv) {
  if (!(TN_debugger_flags & DEBUGGER_SUB_LINES) || !TN_db_sub_glob) return;
  if (is_text(glob_package_name(gv), "DB")) return;
  SV* full = sv_create(0);
  gv_effective_qualified_name(full, gv, nullptr);
  COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
  SV* file = stmt->filegv ? sv_gv(stmt->filegv)->GP->SV : &TN_sv_undef;
  SV* where = sv_new_formatted("%_:%ld-%ld", file, static_cast<long>(TN_sub_start_line),
                               static_cast<long>(stmt->line));
  gv_ensure_hash(TN_db_sub_glob);
  int32_t len = 0;
  const char* key = sv_string_of(full, &len);
  hv_store_bytes(sv_gv(TN_db_sub_glob)->GP->HV, key, len, where, 0);
  GV* postponed = gv_lookup("DB::postponed", 0, SVt_PVHV);
  if (postponed) {
    GP* gp = sv_gv(postponed)->GP;
    if (gp->HV && hv_exists_bytes(gp->HV, key, len) && gp->CV) {
      mark_push(TN_argstack_top);
      TN_argstack_top = argstack_room(TN_argstack_top, 1);
      argstack_push(sv_make_temp(sv_new_copy(full)));
      call_sub(gp->CV, callf::DISCARD);
    }
  }
  sv_release(full);
}

void run_begin_block(CV* cv, GP* gp) {
  const int32_t old_scope = TN_scope_depth;
  scope_enter();
  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_stmt.filegv));
  save_i32_slot(reinterpret_cast<int32_t*>(&TN_compiling_stmt.line));
  if (TN_record_sep && TN_record_sep_default) {
    // The input record separator reads as its default while BEGIN runs.
    SV* fresh = save_scalar_ref_slot(&TN_record_sep);
    TN_record_sep = TN_record_sep_default;
    ++TN_record_sep->REFCNT;
    sv_release(fresh);
  }
  if (TN_debug_flags & dbg::x) dump_named_sub(sv_cv(cv)->GV);
  block_list_append(&TN_begin_subs, cv);
  if (gp && gp->CV == cv) gp->CV = nullptr;  // the list holds its count now
  run_block_list(old_scope, TN_begin_subs);
  TN_current_stmt = &TN_compiling_stmt;
  scope_exit();
}

}  // namespace

CV* define_subroutine(int32_t floor, OP* name_op, OP* proto_op, OP* body) {
  const char* name = op_text(name_op);
  const char* proto = op_text(proto_op);
  int32_t flags = LOOKUP_MULTI;
  if (!body) flags |= LOOKUP_NO_SETUP;
  GV* gv = gv_lookup(name ? name : "__ANON__", flags, SVt_PVCV);
  if (name_op) save_op_tree_release(name_op);
  if (proto_op) save_op_tree_release(proto_op);
  CV* cv = nullptr;

  if (!gv || sv_kind(gv) != SVt_PVGV) {
    if (gv) declare_placeholder(gv, proto);
    sv_release(TN_compiling_sub);
    TN_compiling_sub = nullptr;
    ++TN_method_generation;
  } else {
    GP* gp = sv_gv(gv)->GP;
    if (name && gp->CVGEN == 0) cv = gp->CV;
    bool done = false;
    if (cv) {
      cv_compare_proto(cv, gv, proto);
      if (cv_is_defined(cv)) {
        if (!body) {
          save_release_scalar(TN_compiling_sub);
          done = true;
        } else {
          report_redefinition(cv, name, body);
          gp->CV = nullptr;
          sv_release(cv);
          cv = nullptr;
        }
      }
    }
    if (!done) {
      if (cv) {
        stub_take_over(cv);
      } else {
        cv = TN_compiling_sub;
        if (name) {
          gp_drop_cached_method(gp);
          gp->CV = cv;
          gp->CVGEN = 0;
          ++TN_method_generation;
        }
      }
      cv_body* b = sv_cv(cv);
      b->GV = gv;
      ++gv->REFCNT;
      COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
      b->FILEGV = stmt->filegv;
      b->CVSTASH = TN_current_package;
      if (proto) sv_set_text(cv, proto);

      const char* base = name ? base_name(name) : nullptr;
      const bool had_errors = TN_compile_error_count != 0;
      if (had_errors) {
        op_tree_free(body);
        body = nullptr;
        if (is_text(base, "BEGIN")) begin_after_errors();
      }
      if (body) {
        prepare_pad(cv);
        install_body(cv, body);
        if (name) tell_debugger(gv);
        if (is_text(base, "BEGIN")) {
          run_begin_block(cv, gp);
        } else if (is_text(base, "END")) {
          block_list_prepend(&TN_end_subs, cv);
          if (gp->CV == cv) gp->CV = nullptr;
        } else if (is_text(base, "INIT")) {
          block_list_append(&TN_init_subs, cv);
          if (gp->CV == cv) gp->CV = nullptr;
        }
      }
    }
  }

  TN_construct_line = NO_LINE;
  leave_scope(floor);
  return cv;
}
