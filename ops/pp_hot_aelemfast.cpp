// The element of a package array at a constant index (0..255).
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_new.h"

// The index comes straight from the op's private byte. A missing element reads as the shared
// undef.
OP* pp_aelemfast(OP* op) {
  GV* gv = static_cast<GVOP*>(op)->gv;
  AV* av = sv_gv(gv)->GP->AV;
  if (!av) av = sv_gv(gv_ensure_array(gv))->GP->AV;
  const bool lvalue = (op->flags & opf::MOD) != 0;
  SV** slot = av_fetch_index(av, static_cast<int32_t>(op->private_), lvalue);
  SV* sv = (slot && *slot) ? *slot : &TN_sv_undef;
  // A read of an element with get magic pushes a temporary copy; an lvalue use needs the element
  // itself.
  if (!lvalue && (sv->FLAGS & GMG)) sv = sv_temp_copy(sv);
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = sv;
  TN_argstack_top = top;
  return op->next;
}
