// Repetition (x): of a string, or of a parenthesised list in list context.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "ops/pp_ctl.h"
#include "values/signals.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Bytes copied between two looks at pending signals.
constexpr int64_t REPEAT_STEP_BYTES = int64_t{1} << 22;

// The whole units of unit_bytes in one step (at least one unit).
int64_t repeat_step_units(int64_t units, size_t unit_bytes) {
  const int64_t per_step = REPEAT_STEP_BYTES / static_cast<int64_t>(unit_bytes);
  return per_step > units ? per_step / units * units : units;
}

// The string of targ (len bytes) repeated to total bytes, copied in
// doubling steps. A pending signal's handler runs between two steps, with
// the target holding the copies made so far; when the handler changed
// the target, the repetition starts again from its new string.
void repeat_string(SV* targ, int32_t len, int64_t total) {
  const int64_t count = total / len;
  for (;;) {
    char* pv = sv_reserve(targ, static_cast<size_t>(total) + 1);
    const int64_t step_max = repeat_step_units(len, 1);
    int64_t done = len;
    while (done < total) {
      const int64_t step = std::min({done, step_max, total - done});
      std::memcpy(pv + done, pv, static_cast<size_t>(step));
      done += step;
      if (TN_signal_pending && done < total) [[unlikely]] {
        sv_CUR(targ) = static_cast<int32_t>(done);
        pv[done] = '\0';
        signal_dispatch_inside_op();
        if ((targ->FLAGS & (POK | READONLY | ROK)) != POK || sv_PV(targ) != pv ||
            sv_CUR(targ) != done)
          break;
      }
    }
    if (done >= total) break;
    // The handler changed the target: its new string is the one repeated.
    sv_force_string(targ, &len);
    if (len <= 0) return;
    const uint64_t again = static_cast<uint64_t>(len) * static_cast<uint64_t>(count);
    if (again >= static_cast<uint64_t>(INT32_MAX)) sv_out_of_memory();
    total = static_cast<int64_t>(again);
  }
  sv_CUR(targ) = static_cast<int32_t>(total);
  sv_PV(targ)[total] = '\0';
}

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
  const int64_t step_max = repeat_step_units(items, sizeof(SV*));
  int64_t done = items;
  while (done < total) {
    const int64_t step = std::min({done, step_max, total - done});
    std::memcpy(first + done, first, static_cast<size_t>(step) * sizeof(SV*));
    done += step;
    if (TN_signal_pending && done < total) [[unlikely]] {
      // The handler pushes above what is done; the stack may move.
      TN_argstack_top = first + done - 1;
      signal_dispatch_inside_op();
      TN_argstack_top = argstack_room(TN_argstack_top, static_cast<int32_t>(total - done));
      first = TN_argstack_base + mark + 1;
    }
  }
  TN_argstack_top = first + total - 1;
  return TN_current_op->next;
}

}  // namespace

OP* pp_repeat(OP* op) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::REPEAT)) return op->next;

  const int64_t count = sv_size_of(right);
  int32_t want = op->flags & opf::WANT_MASK;
  if (want == opf::WANT_UNKNOWN)
    want = context_want_no_void() == CXW_LIST ? opf::WANT_LIST : opf::WANT_SCALAR;
  if (want == opf::WANT_LIST && (op->private_ & opp::REPEAT_DOLIST)) {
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
    repeat_string(targ, len, static_cast<int64_t>(total));
  } else if (count <= 0) {
    sv_CUR(targ) = 0;
    pv[0] = '\0';
  }
  targ->FLAGS = (targ->FLAGS & ~SV_FORGET_BITS) | POK | pPOK;
  pp_set_magic(targ);
  *++TN_argstack_top = targ;
  return op->next;
}
