// Repetition (x): of a string, or of a parenthesised list in list context.
#include <cstdint>
#include <cstring>

#include "core/numutil.h"
#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "ops/pp_ctl.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The list above the innermost mark, count times over; the count was
// popped already.
OP* repeat_list(int64_t count) {
  const int32_t mark = mark_pop();
  SV** top = TN_argstack_top;
  const int64_t items = (top - TN_argstack_base) - mark;
  if (count <= 0) {
    TN_argstack_top = TN_argstack_base + mark;
    return TN_current_op->next;
  }
  if (count == 1 || items == 0) return TN_current_op->next;

  if (count > INT32_MAX) sv_out_of_memory();
  const int64_t total = items * count;
  if (total > INT32_MAX) sv_out_of_memory();
  const auto more = static_cast<int32_t>(total - items);
  if (TN_argstack_limit - top < more) top = argstack_extend(top, top, more);
  SV** first = TN_argstack_base + mark + 1;
  // Each value now stands several times on the stack: an assignment must
  // copy its string, not take it over.
  for (SV** p = first; p <= top; ++p)
    if (*p) (*p)->FLAGS &= ~TEMP;
  fill_repeated(reinterpret_cast<char*>(first + items), reinterpret_cast<const char*>(first),
                static_cast<size_t>(items) * sizeof(SV*), static_cast<size_t>(count - 1));
  TN_argstack_top = first + total - 1;
  return TN_current_op->next;
}

}  // namespace

OP* pp_repeat() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::REPEAT)) return TN_current_op->next;

  const int64_t count = sv_size_of(right);
  int32_t want = TN_current_op->flags & opf::WANT_MASK;
  if (want == opf::WANT_UNKNOWN)
    want = context_want_no_void() == CXW_LIST ? opf::WANT_LIST : opf::WANT_SCALAR;
  if (want == opf::WANT_LIST && (TN_current_op->private_ & opp::REPEAT_DOLIST)) {
    --TN_argstack_top;
    return repeat_list(count);
  }

  if (targ == left) {
    if ((targ->FLAGS & READONLY) && TN_current_stmt != &TN_compiling_stmt)
      return die_unwind("Can't x= to readonly value");
    if (targ->FLAGS & ROK) sv_drop_ref(targ);
  } else {
    sv_assign(targ, left);
  }
  TN_argstack_top -= 2;

  int32_t len;
  char* pv;
  if ((targ->FLAGS & (POK | READONLY | ROK)) == POK) {
    pv = sv_PV(targ);
    len = sv_CUR(targ);
  } else {
    pv = sv_force_string(targ, &len);
  }
  if (count > 1 && len > 0) {
    if (count > INT32_MAX) sv_out_of_memory();
    const uint64_t total = static_cast<uint64_t>(len) * static_cast<uint64_t>(count);
    if (total >= static_cast<uint64_t>(INT32_MAX)) sv_out_of_memory();
    pv = sv_reserve(targ, static_cast<size_t>(total) + 1);
    fill_repeated(pv + len, pv, static_cast<size_t>(len), static_cast<size_t>(count - 1));
    sv_CUR(targ) = static_cast<int32_t>(total);
    pv[total] = '\0';
  } else if (count <= 0) {
    sv_CUR(targ) = 0;
    pv[0] = '\0';
  }
  targ->FLAGS = (targ->FLAGS & ~SV_FORGET_BITS) | POK | pPOK;
  pp_set_magic(targ);
  *++TN_argstack_top = targ;
  return TN_current_op->next;
}
