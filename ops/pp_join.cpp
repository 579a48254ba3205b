// join, and the list join that die, warn and reverse share with it.
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_join.h"
#include "values/signals.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

// Builds a joined string in two stages: a sizing pass that tries to reserve the buffer once, then
// a pass that sets the first item and appends the rest. pp_join finds the separator just above the
// popped mark, passes that slot as before_first so the items start after it, and leaves its target
// there as the one result.
void do_list_join(SV* target, SV* separator, SV** before_first, SV** last) {
  int32_t sep_len = 0;
  const char* sep = sv_string_of(separator, &sep_len);
  const int64_t items = last - before_first;
  uint64_t total = items > 0 ? static_cast<uint64_t>(sep_len) * static_cast<uint64_t>(items - 1) : 0;

  if (sv_kind(target) < SVt_PV) sv_raise_type(target, SVt_PV);

  // Size the buffer once for the whole result, when it looks too small.
  if (static_cast<uint64_t>(sv_LEN(target)) < total + static_cast<uint64_t>(items > 0 ? items : 0)) {
    // Magical and undefined items are left out, so the total is only an estimate. With a two-byte
    // separator and "a", "bc", "d", it grows from 4 to 8.
    for (SV** slot = before_first + 1; slot <= last; ++slot) {
      SV* item = *slot;
      if (!item || (item->FLAGS & GMG) || !sv_defined_bits(item)) continue;
      int32_t len = 0;
      sv_string_of(item, &len);
      total += static_cast<uint64_t>(len);
    }
    const size_t need = sv_checked_length(total, 1);
    if (static_cast<size_t>(sv_LEN(target)) < need) sv_reserve(target, need);
  }

  if (items > 0 && before_first[1]) {
    int32_t len = 0;
    const char* text = sv_string_of(before_first[1], &len);
    sv_set_bytes(target, text, static_cast<size_t>(len));
  } else {
    sv_set_bytes(target, "", 0);
  }
  for (SV** slot = before_first + 2; slot <= last; ++slot) {
    if (TN_signal_pending) [[unlikely]] signal_dispatch_inside_op();
    if (sep_len > 0) sv_append_bytes(target, sep, static_cast<size_t>(sep_len));
    sv_append_value(target, *slot);
  }
  pp_set_magic(target);
}

OP* pp_join(OP* op) {
  const int32_t mark = mark_pop();
  SV** before = TN_argstack_base + mark + 1;  // the separator's slot
  // With nothing above the mark, an undefined separator is supplied; before is recomputed because
  // making room may move the stack.
  if (TN_argstack_top < before) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    before = TN_argstack_base + mark + 1;
    *before = &TN_sv_undef;
    TN_argstack_top = before;
  }
  SV* targ = pp_target();
  do_list_join(targ, *before, before, TN_argstack_top);
  *before = targ;
  TN_argstack_top = before;
  return op->next;
}
