// The saved match state of a substitution with a computed replacement,
// wantarray, and the drop of a check string that does not pay off.
#include <cstring>

#include "core/memory.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_ctl.h"
#include "ops/pp_regex.h"
#include "values/sv_free.h"

// Parks a pattern's match results in a heap block between the steps of a substitution, so that
// matches run in the meantime cannot disturb them; the rest scores a pattern's check string and
// answers wantarray. Save, restore and free work on one slot, and the last two do nothing while it
// is null. Ownership of the subject copy moves with each save and restore, and the side giving it
// up is set to null.
void subst_state_save(saved_match_state** slot, regexp* rx) {
  saved_match_state* st = *slot;
  if (!st || st->group_count < rx->group_count) {
    const auto bytes = static_cast<ptrdiff_t>(match_state_bytes(rx->group_count));
    if (st) {
      st = static_cast<saved_match_state*>(guarded_realloc(st, bytes));
    } else {
      st = static_cast<saved_match_state*>(guarded_malloc(bytes));
      st->subject_copy = nullptr;
    }
    *slot = st;
  }
  if (st->subject_copy != rx->subject_copy) guarded_free(st->subject_copy);
  st->subject_copy = rx->subject_copy;
  rx->subject_copy = nullptr;
  st->group_count = rx->group_count;
  st->subject_begin = rx->subject_begin;
  st->subject_end = rx->subject_end;
  char** pairs = match_state_pairs(st);
  // Pair 0 is the whole match, so the loop includes group_count itself: with 2 groups it writes 3
  // pairs, group 2 at indices 4 and 5.
  for (uint32_t p = 0; p <= rx->group_count; ++p) {
    pairs[2 * p] = rx->group_start[p];
    pairs[2 * p + 1] = rx->group_end[p];
  }
}

void subst_state_restore(saved_match_state** slot, regexp* rx) {
  saved_match_state* st = *slot;
  if (!st) return;
  if (rx->subject_copy != st->subject_copy) guarded_free(rx->subject_copy);
  rx->subject_copy = st->subject_copy;
  st->subject_copy = nullptr;
  // The pattern's group arrays are sized by its own count, which never
  // changes; never write past them.
  const uint32_t n = st->group_count < rx->group_count ? st->group_count : rx->group_count;
  rx->subject_begin = st->subject_begin;
  rx->subject_end = st->subject_end;
  char** pairs = match_state_pairs(st);
  for (uint32_t p = 0; p <= n; ++p) {
    rx->group_start[p] = pairs[2 * p];
    rx->group_end[p] = pairs[2 * p + 1];
  }
}

void subst_state_free(saved_match_state** slot) {
  saved_match_state* st = *slot;
  if (!st) return;
  guarded_free(st->subject_copy);
  guarded_free(st);
  *slot = nullptr;
}

void pp_regex_useful_down(regexp* rx) {
  if (rx->expensive != 0) return;
  substr_info* si = rx->substr_info;
  SV* check = si ? si->check_str : nullptr;
  if (!check) return;
  bm_body* bm = sv_bm(check);
  // The floor keeps the count from wrapping, since a check string other than the floating one
  // stays in place below zero.
  if (bm->USEFUL > INT32_MIN) --bm->USEFUL;
  if (bm->USEFUL < 0 && check == si->float_str) {
    sv_release(check);
    si->check_str = nullptr;
    si->float_str = nullptr;
  }
}

OP* pp_wantarray(OP* op) {
  SV** top = argstack_room(TN_argstack_top, 1);
  // Stays undef when no sub context is found, or when its want is neither list nor scalar.
  SV* answer = &TN_sv_undef;
  const stack_record* rec = TN_current_stack_record;
  const int32_t i = context_find_sub(rec->context_index);
  if (i >= 0) {
    const uint8_t want = rec->contexts[i].want;
    if (want == CXW_LIST)
      answer = &TN_sv_yes;
    else if (want == CXW_SCALAR)
      answer = &TN_sv_no;
  }
  *++top = answer;
  TN_argstack_top = top;
  return op->next;
}
