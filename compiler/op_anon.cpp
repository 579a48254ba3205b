// Anonymous array, hash and sub constructors, dereference builders, the
// indirect-object handle, and the re-reading of a scalar variable as the
// array or hash it is subscripted as.
#include "compiler/op_build.h"
#include "compiler/op_sub.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "core/messages.h"

namespace {

// Backs both the array and the hash constructor. The list first becomes the operator `type` in
// list context, and only then is marked as an lvalue for refgen, so the outer refgen takes a
// reference to the aggregate itself and not to a list of its elements.
OP* anon_aggregate(int32_t type, OP* list) {
  OP* x = op_ctx_list(op_convert_to_list(type, 0, list));
  return op_make_unary(OP_refgen, 0, op_lvalue(x, OP_refgen));
}

}  // namespace

OP* op_make_anon_list(OP* list) { return anon_aggregate(OP_anonlist, list); }

OP* op_make_anon_hash(OP* list) { return anon_aggregate(OP_anonhash, list); }

// The null name makes the sub anonymous. The CV travels as the value of an anoncode op, and refgen
// turns that into the code reference.
OP* op_make_anon_sub(int32_t floor, OP* proto, OP* body) {
  CV* cv = define_subroutine(floor, nullptr, proto, body);
  return op_make_unary(OP_refgen, 0, op_make_sv(OP_anoncode, 0, cv));
}

// An undecided pad op is simply retyped, since it already names the variable. A threadsv op takes
// the STACKED mark once; if it already has it, the op is an operand like any other and gets an
// rv2sv above it.
OP* op_make_deref_sv(OP* o) {
  if (o->type == OP_padany) {
    op_set_type(o, OP_padsv);
    return o;
  }
  if (o->type == OP_threadsv && !(o->flags & opf::STACKED)) {
    o->flags |= opf::STACKED;
    return o;
  }
  return op_make_unary(OP_rv2sv, 0, op_ctx_scalar(o));
}

OP* op_make_deref_av(OP* o) {
  if (o->type == OP_padany) {
    op_set_type(o, OP_padav);
    return o;
  }
  return op_make_unary(OP_rv2av, 0, op_ctx_scalar(o));
}

OP* op_make_deref_hv(OP* o) {
  if (o->type == OP_padany) {
    op_set_type(o, OP_padhv);
    return o;
  }
  return op_make_unary(OP_rv2hv, 0, op_ctx_scalar(o));
}

OP* op_make_deref_gv(int32_t type, OP* o) {
  // For mapstart no glob is wanted, so the operand is only wrapped in a null op.
  if (type == OP_mapstart) return op_make_unary(OP_null, 0, o);
  return op_mark_ref(op_make_unary(OP_rv2gv, opf::REF, o), type);
}

OP* op_coerce_cv(int32_t flags, OP* o) { return op_make_unary(OP_rv2cv, flags, op_ctx_scalar(o)); }

// Call this when a scalar turns out to be subscripted as an array. The op is changed in place, but
// a pad variable also gets a new rv2av above it, so callers must use the returned op. An
// unexpected type only warns and comes back unchanged.
OP* oopsAV(OP* o) {
  switch (o->type) {
    case OP_padsv:
      op_set_type(o, OP_padav);
      return op_mark_ref(op_make_unary(OP_rv2av, 0, op_ctx_scalar(o)), OP_rv2av);
    case OP_rv2sv:
      op_set_type(o, OP_rv2av);
      op_mark_ref(o, OP_rv2av);
      return o;
    default:
      warn_message("oops: oopsAV");
      return o;
  }
}

// Array forms are accepted as well as scalar ones, so an op already read as an array can still
// become a hash.
OP* oopsHV(OP* o) {
  switch (o->type) {
    case OP_padsv:
    case OP_padav:
      op_set_type(o, OP_padhv);
      return op_mark_ref(op_make_unary(OP_rv2hv, 0, op_ctx_scalar(o)), OP_rv2hv);
    case OP_rv2sv:
    case OP_rv2av:
      op_set_type(o, OP_rv2hv);
      op_mark_ref(o, OP_rv2hv);
      return o;
    default:
      warn_message("oops: oopsHV");
      return o;
  }
}
