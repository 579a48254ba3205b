// The two scopes of a loop entry. The outer one holds the temporaries
// floor and, for a lexical iteration variable, its pad slot; the inner one
// is what each pass (unstack, next, redo) unwinds to.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"

// Save-stack words of the outer scope's entries: the floor (int slot) and
// a pad slot (pointer slot), three words each.
constexpr int32_t LOOP_FLOOR_WORDS = 3;
constexpr int32_t LOOP_SLOT_WORDS = 3;

// The outer scope with the temporaries floor, as pp_scope_with_floor; file
// and line name the caller in the -Dl trace.
inline void loop_outer_scope_enter(const char* file, int line) {
  scope_enter_at(file, line);
  // save_int_slot(&TN_temps_watermark), pushed in place.
  save_reserve(LOOP_FLOOR_WORDS + LOOP_SLOT_WORDS);
  save_push_int(TN_temps_watermark);
  save_push_ptr(&TN_temps_watermark);
  save_push_kind(save_kind::int_slot);
  TN_temps_watermark = TN_temps_top;
}

// save_svptr_slot(slot), pushed in place: room was made by
// loop_outer_scope_enter.
inline void loop_save_pad_slot(SV** slot) {
  save_push_ptr(*slot);
  save_push_ptr(slot);
  save_push_kind(save_kind::sv_ptr_slot);
}

// Leaves the inner scope, then the outer one. What the outer scope holds
// is known when it is only the floor and a pad slot: those are put back
// here, as leave_scope would; anything else goes through leave_scope.
inline void loop_scopes_exit(const char* file, int line) {
  scope_exit_at(file, line);
  if (TN_debug_flags) [[unlikely]] {
    scope_exit_at(file, line);
    return;
  }
  const int32_t mark = TN_scope_marks[TN_scope_depth - 1];
  const int32_t used = TN_save_top - mark;
  save_word* const w = TN_save_entries + mark;
  if (used == LOOP_FLOOR_WORDS + LOOP_SLOT_WORDS &&
      w[5].iv == static_cast<intptr_t>(save_kind::sv_ptr_slot) &&
      w[2].iv == static_cast<intptr_t>(save_kind::int_slot) && w[1].ptr == &TN_temps_watermark) {
    *static_cast<SV**>(w[4].ptr) = static_cast<SV*>(w[3].ptr);
    TN_temps_watermark = static_cast<int32_t>(w[0].iv);
    TN_save_top = mark;
  } else if (used == LOOP_FLOOR_WORDS && w[2].iv == static_cast<intptr_t>(save_kind::int_slot) &&
             w[1].ptr == &TN_temps_watermark) {
    TN_temps_watermark = static_cast<int32_t>(w[0].iv);
    TN_save_top = mark;
  }
  scope_exit();
}

// The results of a loop whose leaving op is in void context: the copies
// cx_copy_results(from, to, ...) would make are dropped unseen, so they
// are not made when no -D flag is on and making them runs no code (no
// magic on the values). Sets the stack top as the copy would and returns
// true; false when the copy must run.
inline bool loop_results_dropped(int32_t from, int32_t to, const OP* leave) {
  if ((leave->flags & opf::WANT_MASK) != opf::WANT_VOID || TN_debug_flags) return false;
  SV** const top = TN_argstack_top;
  for (SV** p = TN_argstack_base + from + 1; p <= top; ++p)
    if ((*p)->FLAGS & SV_MAGICAL_BITS) return false;
  TN_expr_tainted = false;
  TN_argstack_top = TN_argstack_base + to;
  return true;
}
