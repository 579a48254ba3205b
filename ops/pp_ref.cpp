// The reference constructors, ref and bless.
#include <cstdint>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "ops/pp_ref.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Makes references and inspects or blesses what they point at. One helper builds each reference,
// and it always holds a count on its referent, either added to an existing value or belonging to a
// fresh copy. The constructor ops replace stack items with its result, while ref and bless follow
// a reference already on the stack.
SV* sv_temp_reference_to(SV* v) {
  SV* referent = nullptr;
  if (sv_kind(v) == SVt_PVLV && sv_lv(v)->TYPE == 'y') {
    // A nonzero TARGLEN means the element is still to be created, so TARG must be read after this
    // call.
    if (sv_lv(v)->TARGLEN != 0) magic_deferred_elem_create(v);
    referent = sv_lv(v)->TARG;
    if (referent)
      ++referent->REFCNT;
    else
      referent = &TN_sv_undef;
  } else if (v->FLAGS & PADTMP) {
    // The op that owns a pad temporary may overwrite it on its next run, so the reference gets a
    // copy, whose initial count it takes over.
    referent = sv_new_copy(v);
  } else {
    referent = v;
    // The value now outlives its use as a temporary; left set, the flag would let a later copy
    // take its string.
    v->FLAGS &= ~TEMP;
    ++v->REFCNT;
  }
  SV* rv = sv_new_temp();
  sv_raise_type(rv, SVt_RV);
  sv_RV(rv) = referent;
  rv->FLAGS |= ROK;
  return rv;
}

OP* pp_srefgen(OP* op) {
  *TN_argstack_top = sv_temp_reference_to(*TN_argstack_top);
  return op->next;
}

OP* pp_refgen(OP* op) {
  const int32_t mark = mark_pop();
  int32_t want = pp_want_of_flags(op->flags);
  if (want < 0) want = context_want_no_void();
  SV** const top = TN_argstack_top;
  SV** const first = TN_argstack_base + mark + 1;
  if (want == CXW_LIST) {
    const int64_t items = top - first + 1;
    // Reserves one temporary slot per item. With the top index at 9 and 5 items, indexes up to 14
    // are needed, hence a capacity of 15.
    if (static_cast<int64_t>(TN_temps_capacity) - 1 - TN_temps_top < items) {
      const int64_t capacity = static_cast<int64_t>(TN_temps_top) + items + 1;
      if (capacity > INT32_MAX) fatal_error("Out of memory!");
      TN_temps = static_cast<SV**>(
          guarded_realloc(TN_temps, static_cast<ptrdiff_t>(capacity * static_cast<int64_t>(sizeof(SV*)))));
      TN_temps_capacity = static_cast<int32_t>(capacity);
    }
    for (SV** p = first; p <= top; ++p) *p = sv_temp_reference_to(*p);
    return op->next;
  }
  // Outside list want only the last item is referenced; an empty list gives a reference to the
  // undefined value.
  SV* last = first <= top ? *top : &TN_sv_undef;
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  TN_argstack_base[mark + 1] = sv_temp_reference_to(last);
  TN_argstack_top = TN_argstack_base + mark + 1;
  return op->next;
}

OP* pp_ref(OP* op) {
  SV* sv = *TN_argstack_top;
  // Get magic may change the value and its flags, so it runs before the reference test.
  if (sv->FLAGS & GMG) mg_run_get(sv);
  if (!(sv->FLAGS & ROK)) {
    *TN_argstack_top = &TN_sv_no;
    return op->next;
  }
  SV* target = pp_target();
  sv_set_text(target, sv_kind_name(sv_RV(sv), true));
  pp_set_magic(target);
  *TN_argstack_top = target;
  return op->next;
}

OP* pp_bless(OP* op) {
  HV* stash = nullptr;
  // This form has no class operand and uses the current statement's package. The other form pops
  // the name, so that both leave the reference on top as the result.
  if (op->private_ == 1) {
    stash = TN_current_stmt->stash;
  } else {
    SV* name_sv = *TN_argstack_top;
    int32_t len = 0;
    const char* name = nullptr;
    if (name_sv->FLAGS & POK) {
      name = sv_PV(name_sv);
      len = sv_CUR(name_sv);
    } else {
      name = sv_to_string(name_sv, &len);
    }
    if (len == 0 && TN_warnings_on) warn_message("Explicit blessing to '' (assuming package main)");
    stash = gv_stash_by_bytes(name, len, true);
    --TN_argstack_top;
  }
  sv_bless_into(*TN_argstack_top, stash);
  return op->next;
}
