// The functions of package B: entries to the compiled program, the
// special values, the tree walk, quoting, hashing and the loader's entry.
#include "ext/B/b_functions.h"

#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/switches.h"
#include "ext/B/b_objects.h"
#include "ext/B/b_quote.h"
#include "ext/B/bytecode.h"
#include "values/hv.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Lets a program inspect its own compiled form. Most entry points check their argument count
// through frame_of, then wrap a value or op pointer in a new temporary and return that object. The
// tree walk calls a named method on one op after another, and since those methods can run
// arbitrary code, it confirms by registry serial that an op is still alive before reading it
// again. b_walk_debug and TN_compile_only are global switches that outlast the call that sets
// them.
xs_frame frame_of(CV* cv, int32_t want, const char* params) {
  xs_frame f = xs_enter();
  if (f.items != want) xs_usage(cv, params);
  return f;
}

void return_value_object(const xs_frame& f, SV* sv) {
  b_return_one(f, sv_wrap_object(sv_new_temp(), sv));
}

void return_op_object(const xs_frame& f, const OP* op) {
  b_return_one(f, op_wrap_object(sv_new_temp(), op));
}

void call_on(SV* object, const char* method) {
  SV** sp = TN_argstack_top;
  // The mark records the stack top before the object goes on, so the object becomes the call's one
  // argument. Making room may move the stack, which is why sp is taken from argstack_room and the
  // top is stored before the call.
  mark_push(sp);
  sp = argstack_room(sp, 1);
  *++sp = object;
  TN_argstack_top = sp;
  call_method_on_level(SR_CALLBACK, method, callf::DISCARD);
}

// Pre-order walk; object is the one temporary reference, re-pointed at
// each op in turn. A method may free the tree (undef of the sub that owns
// it): an op is read after a method ran only while it is still the same
// live op, and the walk stops (false) once one it needs was freed.
bool walk_from(SV* object, const char* method, int32_t depth) {
  if (depth > OP_WALK_DEPTH_LIMIT) op_walk_too_deep();
  if (!(object->FLAGS & ROK)) fatal_error("opsv is not a reference");
  const uintptr_t addr = b_object_address(sv_RV(object));
  // A zero address stands for a null op: the method still runs on the object, and the walk of this
  // branch then ends successfully.
  OP* op = addr ? b_arg_op(object, "opsv") : nullptr;
  // The serial must be taken before a method runs; read afterwards, it could not show that the op
  // had been freed in between.
  const uint64_t serial = op_registry_serial(op);
  if (b_walk_debug) call_on(object, "walkoptree_debug");
  call_on(object, method);
  if (!op) return true;
  if (op_registry_serial(op) != serial) return false;
  // Without the KIDS flag the op has no child list to follow. For a root R with kids A and B,
  // where A has a kid C, the methods run on R, A, C and B.
  if (!(op->flags & opf::KIDS)) return true;
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) {
    const uint64_t kid_serial = op_registry_serial(kid);
    // The shared reference moves to the kid and is not moved back, so from here on the parent is
    // reached through the local op.
    op_wrap_object(object, kid);
    if (!walk_from(object, method, depth + 1)) return false;
    // The loop step reads kid->sibling next, so the kid must have survived its own walk as well as
    // the parent.
    if (op_registry_serial(op) != serial || op_registry_serial(kid) != kid_serial) return false;
  }
  return true;
}

}  // namespace

void op_tree_walk(SV* opsv, const char* method) {
  if (!(opsv->FLAGS & ROK)) fatal_error("opsv is not a reference");
  // The walk re-points the reference it is given, so it gets a copy and the caller's opsv keeps
  // its own op.
  walk_from(sv_temp_copy(opsv), method, 0);
}

void xs_B_main_cv(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  return_value_object(f, TN_main_sub);
}

void xs_B_main_root(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  return_op_object(f, TN_main_root_op);
}

void xs_B_main_start(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  return_op_object(f, TN_main_first_op);
}

void xs_B_comppadlist(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  // Before the main sub is set, the sub being compiled supplies the pad list; with neither, a null
  // pointer is wrapped.
  CV* owner = TN_main_sub ? TN_main_sub : TN_compiling_sub;
  SV* padlist = owner ? reinterpret_cast<SV*>(sv_cv(owner)->PADLIST) : nullptr;
  return_value_object(f, padlist);
}

void xs_B_sv_undef(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  return_value_object(f, &TN_sv_undef);
}

void xs_B_sv_yes(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  return_value_object(f, &TN_sv_yes);
}

void xs_B_sv_no(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  return_value_object(f, &TN_sv_no);
}

void xs_B_walkoptree(CV* cv) {
  xs_frame f = frame_of(cv, 2, "opsv, method");
  SV* opsv = xs_arg(f, 0);
  const char* method = sv_string_of(xs_arg(f, 1), nullptr);
  op_tree_walk(opsv, method);
  xs_return(f, 0);
}

void xs_B_walkoptree_debug(CV*) {
  xs_frame f = xs_enter();
  // The result is built before the flag changes, so the caller gets the previous setting. A true
  // argument turns debugging on; a false one leaves the setting as it was.
  SV* result = b_temp_integer(b_walk_debug);
  if (f.items >= 1 && sv_to_truth(xs_arg(f, 0))) b_walk_debug = 1;
  b_return_one(f, result);
}

void xs_B_byteload_fh(CV* cv) {
  xs_frame f = frame_of(cv, 1, "fp");
  IO* io = sv_to_io_body(xs_arg(f, 0));
  // The handle must be open for reading: a null input stream dies here, before the loader starts
  // to read.
  auto* in = static_cast<FILE*>(sv_io(io)->IFP);
  if (!in) fatal_error("B::byteload_fh: the handle has no input stream");
  bytecode_load_file(in);
  b_return_one(f, b_temp_integer(1));
}

void xs_B_byteload_string(CV* cv) {
  xs_frame f = frame_of(cv, 1, "str");
  sv_string_of(xs_arg(f, 0), nullptr);
  fatal_error("Must compile with -DINDIRECT_BGET_MACROS for byteload_string");
}

void xs_B_address(CV* cv) {
  xs_frame f = frame_of(cv, 1, "sv");
  SV* result = sv_new_temp();
  // This is the address of the argument itself; for a reference, that is the reference and not
  // what it points to.
  b_store_address(result, xs_arg(f, 0));
  b_return_one(f, result);
}

void xs_B_svref_2object(CV* cv) {
  xs_frame f = frame_of(cv, 1, "sv");
  SV* arg = xs_arg(f, 0);
  if (!(arg->FLAGS & ROK)) fatal_error("argument is not a reference");
  return_value_object(f, sv_RV(arg));
}

void xs_B_ppname(CV* cv) {
  xs_frame f = frame_of(cv, 1, "opnum");
  const IV n = sv_integer_of(xs_arg(f, 0));
  SV* result = sv_new_temp();
  // A number outside 0 to TN_op_count - 1 returns the new temporary with nothing stored in it,
  // instead of dying. Inside the range, an op named "add" gives "pp_add".
  if (n >= 0 && n < TN_op_count) {
    SV* name = sv_make_temp(sv_new_formatted("pp_%s", TN_op_name_strings[n]));
    result = name;
  }
  b_return_one(f, result);
}

void xs_B_hash(CV* cv) {
  xs_frame f = frame_of(cv, 1, "sv");
  int32_t len = 0;
  const char* text = sv_string_of(xs_arg(f, 0), &len);
  // The length goes with the text, so bytes after an embedded NUL count too. The hash is shown in
  // lower-case hex without padding: 255 would read "0xff".
  b_return_one(f, sv_make_temp(sv_new_formatted("0x%x", hash_function(text, len))));
}

void xs_B_cast_I32(CV* cv) {
  xs_frame f = frame_of(cv, 1, "i");
  b_return_one(f, b_temp_integer(sv_integer_of(xs_arg(f, 0))));
}

void xs_B_minus_c(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  // Sets the same global as the -c switch, while the program is already being compiled or run.
  TN_compile_only = 1;
  xs_return(f, 0);
}

void xs_B_cstring(CV* cv) {
  xs_frame f = frame_of(cv, 1, "sv");
  b_return_one(f, sv_make_temp(sv_quote_c_string(xs_arg(f, 0))));
}

void xs_B_cchar(CV* cv) {
  xs_frame f = frame_of(cv, 1, "sv");
  b_return_one(f, sv_make_temp(sv_quote_c_char(xs_arg(f, 0))));
}

void xs_B_threadsv_names(CV* cv) {
  xs_frame f = frame_of(cv, 0, "");
  xs_return(f, 0);
}
