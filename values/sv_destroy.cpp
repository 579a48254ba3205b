// Running DESTROY for a blessed value whose last count went.
#include "core/callsub.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/method.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

namespace {

// The value DESTROY receives as $_[0]: a read-only reference from the
// arena, pointed at the object for each call without owning a count.
SV* destroy_argument_new() {
  SV* ref = sv_head_take();
  ref->body = body_rv_take();
  sv_RV(ref) = nullptr;
  ref->REFCNT = 1;
  ref->FLAGS = SVt_RV | ROK | READONLY;
  return ref;
}

// A script that kept a reference to $_[0] keeps an undefined value, never
// one pointing at the freed object.
void destroy_argument_done(SV* ref) {
  if (ref->REFCNT > 1) {
    sv_RV(ref) = nullptr;
    ref->FLAGS &= ~(ROK | OVERLOAD);
    --ref->REFCNT;
    return;
  }
  body_rv_give(ref->body);
  ref->body = nullptr;
  ref->REFCNT = 0;
  if (TN_debug_flags & dbg::D) {
    sv_head_free(ref);
    return;
  }
  ref->body = TN_sv_free_heads;
  ref->FLAGS = SV_FREE_KIND;
  TN_sv_free_heads = ref;
  --TN_live_sv_count;
}

// One call of the destructor found for the object's present package.
void destroy_call(SV* sv, SV* ref, CV* destructor) {
  scope_enter();
  stack_level_push(SR_DESTROY);
  ++sv->REFCNT;
  sv_RV(ref) = sv;
  mark_push(TN_argstack_top);
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = ref;
  TN_argstack_top = top;
  call_sub(destructor, callf::DISCARD | callf::EVAL | callf::KEEP_ERROR);
  --sv->REFCNT;
  stack_level_pop();
  scope_exit();
}

}  // namespace

bool sv_destroy_object(SV* sv) {
  if (TN_main_package) {
    SV* ref = destroy_argument_new();
    HV* stash;
    // A DESTROY that blesses the object into another package gets that
    // package's DESTROY run too.
    do {
      stash = sv_STASH(sv);
      GV* found = gv_destructor_missing(stash) ? nullptr : gv_find_method(stash, "DESTROY");
      CV* destructor = found && sv_gv(found)->GP ? sv_gv(found)->GP->CV : nullptr;
      if (destructor) destroy_call(sv, ref, destructor);
    } while ((sv->FLAGS & OBJECT) && sv_STASH(sv) != stash);
    destroy_argument_done(ref);
  }

  if (sv->FLAGS & OBJECT) {
    HV* stash = sv_STASH(sv);
    sv_STASH(sv) = nullptr;
    sv->FLAGS &= ~OBJECT;
    if (sv_kind(sv) != SVt_PVIO) --TN_object_count;
    sv_release(stash);
  }
  if (sv->REFCNT != 0) {
    if (TN_cleaning_objects) fatal_error("DESTROY created new reference to dead object");
    return false;
  }
  return true;
}
