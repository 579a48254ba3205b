// The end of a script sub: results shaped by the caller's context, @_
// and the recursion depth put back, the call's scope left.
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

// The name the scope trace gives for this file.
constexpr const char kSourceName[] = "pp_call_leavesub.cpp";

namespace {

// The scalar result of a call, made safe to outlive the call's scope.
SV* scalar_result(SV* sv, CV* cv) {
  const bool recursing = cv && sv_cv(cv)->DEPTH > 1;
  if (recursing) {
    if (sv->FLAGS & TEMP) {
      ++sv->REFCNT;
      if (TN_temps_top > TN_temps_watermark) release_temps();
      return sv_make_temp(sv);
    }
    if (TN_temps_top > TN_temps_watermark) release_temps();
    return sv_temp_copy(sv);
  }
  return (sv->FLAGS & TEMP) ? sv : sv_temp_copy(sv);
}

}  // namespace

OP* pp_leavesub(OP*) {
  if (OP* next; call_light_leave(&next)) return next;
  const context_entry* cx = pp_block_pop();
  const int32_t base = cx->argstack_offset;
  const uint8_t want = cx->want;
  PMOP* const old_match = cx->old_match;
  CV* const cv = cx->sub.sub;
  const int32_t saved_depth = cx->sub.saved_depth;
  const context_sub sub = cx->sub;
  AV* const caller_args = cx->sub.caller_args;
  AV* const call_args = cx->sub.call_args;
  TN_expr_tainted = false;

  SV** top = TN_argstack_top;
  const int32_t first = base + 1;
  if (want == CXW_SCALAR) {
    if (top < TN_argstack_base + first) {
      top = argstack_room(top, 1);
      TN_argstack_base[first] = &TN_sv_undef;
    } else {
      SV* result = scalar_result(*top, cv);
      TN_argstack_base[first] = result;
    }
    top = TN_argstack_base + first;
  } else if (want == CXW_LIST) {
    for (SV** p = TN_argstack_base + first; p <= top; ++p) {
      if (!((*p)->FLAGS & TEMP)) {
        *p = sv_temp_copy(*p);
        TN_expr_tainted = false;
      }
    }
  }
  TN_argstack_top = top;

  if (sub.has_args) {
    GP* gp = sv_gv(TN_underscore_glob)->GP;
    AV* mine = gp->AV;
    gp->AV = caller_args;
    sv_release(mine);
    av_empty(call_args);
    sv_av(call_args)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  }
  if (cv) sv_cv(cv)->DEPTH = saved_depth;
  TN_current_match = old_match;
  scope_exit_at(kSourceName, __LINE__);
  if (sub.light) cx_sub_light_restore(sub);
  // The call's own count goes last: a sub redefined while it ran has no
  // other, and its pad and ops are still used up to here.
  if (cv && saved_depth == 0) sv_release(cv);
  return return_stack_pop();
}
