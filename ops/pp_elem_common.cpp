// The want, last-index and deferred-element steps of the element ops.
#include "ops/pp_block.h"
#include "ops/pp_elem.h"
#include "core/stacks.h"
#include "values/mg.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

uint8_t elem_want_three_way() {
  const uint8_t bits = TN_current_op->flags & opf::WANT_MASK;
  if (bits != opf::WANT_UNKNOWN) return bits;
  switch (context_want_of_sub()) {
    case CXW_LIST: return opf::WANT_LIST;
    case CXW_SCALAR: return opf::WANT_SCALAR;
    default: return opf::WANT_VOID;
  }
}

bool elem_want_list() {
  const uint8_t bits = TN_current_op->flags & opf::WANT_MASK;
  if (bits != opf::WANT_UNKNOWN) return bits == opf::WANT_LIST;
  return context_want_of_sub() == CXW_LIST;
}

int32_t elem_last_index(AV* av) {
  return (av->FLAGS & RMG) ? mg_run_size(av) : sv_av(av)->FILL;
}

SV* elem_deferred(SV* container, SV* key, int32_t index) {
  SV* lv = sv_new_temp();
  sv_raise_type(lv, SVt_PVLV);
  SV* key_copy = key ? sv_new_copy(key) : nullptr;
  sv_attach_magic(lv, key_copy, 'y', nullptr, 0);
  if (key_copy) sv_release(key_copy);  // the magic record holds its own count
  pvlv_body* body = sv_lv(lv);
  body->TYPE = 'y';
  ++container->REFCNT;
  body->TARG = container;
  // The 'y' magic carries the key, so TARGOFF matters for an array alone: index 7 gives 7, while a
  // key gives 0.
  body->TARGOFF = key ? 0 : index;
  body->TARGLEN = 1;
  return lv;
}

void elem_push(SV* sv) {
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = sv;
  TN_argstack_top = top;
}
