// The two scopes of a loop entry. The outer one holds the temporaries
// floor and, for a lexical iteration variable, its pad slot; the inner one
// is what each pass (unstack, next, redo) unwinds to.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "core/save_restore.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp_ctl.h"
#include "values/sv_free.h"

// Save-stack words of the outer scope's entries: the floor (int slot) and
// a pad slot (pointer slot), three words each.
constexpr int32_t LOOP_FLOOR_WORDS = 3;
constexpr int32_t LOOP_SLOT_WORDS = 3;

// A scope entered or left as scope_enter_at / scope_exit_at do, without
// the out-of-line call while no -Dl trace is wanted.
inline void loop_scope_enter(const char* file, int line) {
  if (TN_debug_flags & dbg::l) [[unlikely]] {
    scope_enter_at(file, line);
    return;
  }
  scope_enter();
}

inline void loop_scope_exit(const char* file, int line) {
  if (TN_debug_flags & dbg::l) [[unlikely]] {
    scope_exit_at(file, line);
    return;
  }
  scope_exit();
}

// The outer scope with the temporaries floor, as pp_scope_with_floor; file
// and line name the caller in the -Dl trace. With no temporaries above the
// floor the new floor is the old one, so the save that would put it back
// is left out (every change made inside the loop is undone before the
// outer scope ends); under a -D flag it is always made.
inline void loop_outer_scope_enter(const char* file, int line) {
  loop_scope_enter(file, line);
  // save_int_slot(&TN_temps_watermark), pushed in place.
  save_reserve(LOOP_FLOOR_WORDS + LOOP_SLOT_WORDS);
  if (TN_temps_top == TN_temps_watermark && !TN_debug_flags) return;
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

// sv_release of a value that another holder keeps as well (a foreach's
// array, its current element): the count dropped in place; the last count
// goes to sv_release.
inline void loop_value_release(SV* sv) {
  if (sv && sv->REFCNT > 1) {
    --sv->REFCNT;
    return;
  }
  sv_release(sv);
}

// cx_loop_release inline (a while loop holds nothing, a foreach its
// variable and list).
inline void loop_release(const context_loop& loop) {
  // Every field is read first: a release may run code that pushes entries
  // over the one the fields come from.
  SV* const lvalue = loop.iter_lvalue;
  SV** const var = loop.iter_var;
  SV* const saved = loop.iter_saved;
  SV* const array = loop.iter_array;
  if (lvalue) sv_release(lvalue);
  if (var) {
    SV* current = *var;
    *var = saved;
    loop_value_release(current);
  }
  if (array && array != TN_current_argstack) loop_value_release(array);
}

// loop_release when no value it drops runs code (the array keeps another
// count; the current item keeps one too or, like a range's own number,
// frees quietly): the counts dropped and the variable put back, true,
// with *freed set to the item whose last count is left for the caller to
// drop (null for none); false, with nothing done, otherwise.
inline bool loop_release_counts(const context_loop& loop, SV** freed) {
  if (loop.iter_lvalue) return false;
  SV** const var = loop.iter_var;
  SV* const array = loop.iter_array;
  // The stack's list is not counted: null for it.
  SV* const counted = array != TN_current_argstack ? array : nullptr;
  if (counted && counted->REFCNT <= 1) return false;
  *freed = nullptr;
  if (var) {
    SV* const current = *var;
    if (current) {
      if (current == array) return false;
      if (current->REFCNT > 1) {
        --current->REFCNT;
      } else {
        if (!sv_frees_quietly(current->FLAGS)) return false;
        *freed = current;
      }
    }
    *var = loop.iter_saved;
  }
  if (counted) --counted->REFCNT;
  return true;
}

// leave_scope(mark) with its common entries (integer and pointer slots,
// clears of plain `my` scalars) undone inline, as leave_scope does them;
// anything else goes to it.
inline void loop_leave_to(int32_t mark) {
  save_word* const w = TN_save_entries;
  int32_t top = TN_save_top;
  while (top - mark >= 2) {
    if (w[top - 1].iv == static_cast<intptr_t>(save_kind::pad_clear)) {
      const int32_t below = pad_clears_in_place(w, top, mark);
      if (below == top) break;
      top = below;
      continue;
    }
    if (top - mark < 3) break;
    switch (static_cast<save_kind>(w[top - 1].i32)) {
      case save_kind::int_slot:
      case save_kind::i32_slot:
      case save_kind::iv_slot:
        *static_cast<int32_t*>(w[top - 2].ptr) = static_cast<int32_t>(static_cast<uint32_t>(w[top - 3].iv));
        top -= 3;
        continue;
      case save_kind::sv_ptr_slot:
      case save_kind::av_ptr_slot:
      case save_kind::hv_ptr_slot:
      case save_kind::char_ptr_slot:
        *static_cast<void**>(w[top - 2].ptr) = w[top - 3].ptr;
        top -= 3;
        continue;
      default:
        break;
    }
    break;
  }
  TN_save_top = top;
  if (top > mark) leave_scope(mark);
}

// The end of loop_light_exit when it frees the item, out of line: the
// item released, then the last pass's saves undone.
[[gnu::noinline]] inline void loop_light_exit_freeing(SV* item, int32_t pass_floor) {
  sv_release(item);
  if (TN_save_top > pass_floor) loop_leave_to(pass_floor);
}

// The exit of a popped loop entry cx whose results are in place, for a
// light loop whose release runs no code: loop_release, the match put back
// and loop_scopes_exit, as the general exit does them; true. False, with
// nothing done, otherwise. pp_leaveloop (the loop run to its end) and
// last both leave a light loop through it.
inline bool loop_light_exit(const context_entry* cx) {
  const int32_t pass_floor = cx->loop.pass_floor;
  SV* freed;
  if (pass_floor < 0 || !loop_release_counts(cx->loop, &freed)) return false;
  TN_current_match = cx->old_match;
  if (freed) {
    loop_light_exit_freeing(freed, pass_floor);
    return true;
  }
  if (TN_save_top > pass_floor) loop_leave_to(pass_floor);
  return true;
}

// Leaves the inner scope, then the outer one. What the outer scope holds
// is known when it is only the floor and a pad slot (or one of them, or
// nothing): those are put back here, as leave_scope would; anything else
// goes through leave_scope.
// A light loop (pass_floor >= 0) has only its passes' saves to undo.
inline void loop_scopes_exit(const char* file, int line, int32_t pass_floor) {
  if (pass_floor >= 0) {
    if (TN_save_top > pass_floor) loop_leave_to(pass_floor);
    return;
  }
  if (TN_debug_flags) [[unlikely]] {
    scope_exit_at(file, line);
    scope_exit_at(file, line);
    return;
  }
  if (TN_scope_depth <= 0) scope_stack_underflow();
  const int32_t inner = TN_scope_marks[--TN_scope_depth];
  if (TN_save_top > inner) loop_leave_to(inner);
  if (TN_scope_depth <= 0) scope_stack_underflow();
  const int32_t mark = TN_scope_marks[--TN_scope_depth];
  int32_t top = TN_save_top;
  save_word* const w = TN_save_entries;
  if (top - mark >= LOOP_SLOT_WORDS && w[top - 1].iv == static_cast<intptr_t>(save_kind::sv_ptr_slot)) {
    *static_cast<SV**>(w[top - 2].ptr) = static_cast<SV*>(w[top - 3].ptr);
    top -= LOOP_SLOT_WORDS;
  }
  if (top - mark == LOOP_FLOOR_WORDS && w[top - 1].iv == static_cast<intptr_t>(save_kind::int_slot) &&
      w[top - 2].ptr == &TN_temps_watermark) {
    TN_temps_watermark = static_cast<int32_t>(w[top - 3].iv);
    top -= LOOP_FLOOR_WORDS;
  }
  TN_save_top = top;
  if (top > mark) leave_scope(mark);
}

// A loop may be entered light (no scopes of its own, pass_floor set)
// while no -D flag is on and no temporaries are above the floor (so the
// loop keeps the floor it finds). A light foreach's variable slot is put
// back by cx_loop_release alone, which a sort comparison that drops its
// blocks unreleased would skip: pp_enteriter is not light inside a sort.
inline bool loop_may_be_light() {
  return !TN_debug_flags && TN_temps_top == TN_temps_watermark;
}

// The save-stack height the current pass goes back to: the innermost
// scope's mark, or, for a light loop inside which no scope is open, its
// pass floor; -1 for none.
inline int32_t loop_pass_floor_now() {
  const stack_record* rec = TN_current_stack_record;
  const int32_t index = rec->context_index;
  if (index >= 0) {
    const context_entry& cx = rec->contexts[index];
    if (cx.type == CXT_LOOP && cx.loop.pass_floor >= 0 && cx.scope_depth == TN_scope_depth)
      return cx.loop.pass_floor;
  }
  return TN_scope_depth > 0 ? TN_scope_marks[TN_scope_depth - 1] : -1;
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
