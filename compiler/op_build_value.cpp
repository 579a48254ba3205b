// The constructors of ops that hold a value, a glob or a text.
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/memory.h"
#include "values/sv_free.h"

namespace {

// The common part after the payload is stored: self-linked, the low byte
// of flags, the result specs of the type, then the check routine.
OP* finish_value_op(OP* o, int32_t flags) {
  o->next = o;
  o->flags = static_cast<uint8_t>(flags);
  const uint32_t spec = op_spec_bits(o->type);
  if (spec & ops::SPEC_SCALAR_RESULT) op_ctx_scalar(o);
  if (spec & ops::SPEC_TARGET) o->targ = static_cast<uint32_t>(pad_alloc(o->type, PADTMP));
  return op_run_check(o);
}

}  // namespace

OP* op_make_sv(int32_t type, int32_t flags, SV* sv) {
  if (op_type_masked(type)) sv_release(sv);
  auto* o = static_cast<SVOP*>(op_alloc(type, op_record_size(type, sizeof(SVOP))));
  o->sv = sv;
  return finish_value_op(o, flags);
}

OP* op_make_gv(int32_t type, int32_t flags, GV* gv) {
  auto* o = static_cast<GVOP*>(op_alloc(type, op_record_size(type, sizeof(GVOP))));
  if (gv) ++gv->REFCNT;
  o->gv = gv;
  return finish_value_op(o, flags);
}

OP* op_make_pv(int32_t type, int32_t flags, char* text) {
  if (op_type_masked(type)) guarded_free(text);
  auto* o = static_cast<PVOP*>(op_alloc(type, op_record_size(type, sizeof(PVOP))));
  o->pv = text;
  return finish_value_op(o, flags);
}
