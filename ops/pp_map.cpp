// The opening of grep and map, and the step of map: $_ is aliased to each
// item in turn; map gathers the values each pass of its block produces
// into the slots where the list began.
//
// Marks, from the bottom: the list (L), the next free result slot (D), the
// item being processed (S) and, for map, the stack position below the
// values of the current pass (R). All are offsets from the stack base.
#include <cstring>

#include "compiler/opcodes.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "values/sv_new.h"

// The name the scope trace gives for this file.
constexpr const char kSourceName[] = "pp_map.cpp";

namespace {

// Makes the item at offset slot the current $_.
void alias_topic(int32_t slot) {
  SV* item = TN_argstack_base[slot];
  item->FLAGS &= ~TEMP;
  sv_gv(TN_underscore_glob)->GP->SV = item;
}

}  // namespace

OP* pp_grepstart(OP* op) {
  OP* const iterator = op->next;
  SV** const top = TN_argstack_top;
  const int32_t list = *TN_mark_top;
  if (TN_argstack_base + list == top) {
    --TN_mark_top;
    // The iterator op carries the context the result is wanted in.
    const int32_t want = pp_want_of_flags(iterator->flags);
    const int32_t effective = want >= 0 ? want : context_want_of_sub();
    if (effective == CXW_SCALAR) {
      SV** t = argstack_room(TN_argstack_top, 1);
      *++t = &TN_sv_no;
      TN_argstack_top = t;
    }
    return iterator->next;
  }
  // D and S both start at the first item.
  mark_push(TN_argstack_base + list + 1);
  mark_push(TN_argstack_base + list + 1);

  pp_scope_with_floor(kSourceName, __LINE__);
  save_svptr_slot(&sv_gv(TN_underscore_glob)->GP->SV);
  scope_enter_at(kSourceName, __LINE__);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_current_match));

  alias_topic(list + 1);
  TN_argstack_top = top;
  if (op->type == OP_mapstart) mark_push(top);
  return static_cast<LOGOP*>(iterator)->other;
}

OP* pp_mapwhile(OP* op) {
  // The marks are read into locals and written back: copying a value can
  // run code that moves the mark stack.
  int32_t pass = TN_mark_top[0];     // R
  int32_t source = TN_mark_top[-1];  // S
  int32_t dest = TN_mark_top[-2];    // D
  SV** top = TN_argstack_top;
  const int32_t produced = static_cast<int32_t>(top - TN_argstack_base) - pass;
  ++source;

  if (produced > 0) {
    const int32_t gap = source - dest;
    if (produced > gap) {
      // Slide the items not yet processed (and this pass's values) up to
      // make room for the results below them. The room made is at least
      // the number of items left, so a block that returns more values
      // than it takes moves the list a bounded number of times, not once
      // per item.
      const int32_t left = pass - source + 1;
      const int32_t shift = produced - gap > left ? produced - gap : left;
      top = argstack_room(top, shift);
      SV** const from = TN_argstack_base + source - 1;
      std::memmove(from + shift, from, static_cast<size_t>(top - from + 1) * sizeof(SV*));
      top += shift;
      source += shift;
      pass += shift;
    }
    dest += produced;
    TN_argstack_top = top;
    const int32_t first_value = static_cast<int32_t>(top - TN_argstack_base) - produced + 1;
    for (int32_t i = 0; i < produced; ++i) {
      SV* sv = TN_argstack_base[first_value + i];
      if (!(sv->FLAGS & TEMP)) sv = sv_temp_copy(sv);
      TN_argstack_base[dest - produced + i] = sv;
    }
  }
  TN_mark_top[0] = pass;
  TN_mark_top[-1] = source;
  TN_mark_top[-2] = dest;
  TN_argstack_top = top;
  scope_exit_at(kSourceName, __LINE__);

  // Leaving the scope may run code that moves the mark stack.
  int32_t* const now = TN_mark_top;
  if (now[-1] > now[0]) {
    const uint8_t want = pp_want_of_sub_call();
    --TN_mark_top;  // R
    scope_exit_at(kSourceName, __LINE__);
    --TN_mark_top;  // S
    const int32_t list = TN_mark_top[-1];
    const int32_t count = *TN_mark_top - 1 - list;
    TN_mark_top -= 2;  // D and L
    return pp_iteration_result(TN_argstack_base + list, count, want);
  }

  scope_enter_at(kSourceName, __LINE__);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_current_match));
  alias_topic(now[-1]);
  TN_argstack_top = TN_argstack_base + now[0];
  return static_cast<LOGOP*>(op)->other;
}
