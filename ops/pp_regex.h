// Shared parts of the pattern handlers (match, qr, run-time compile,
// substitution and split): the saved match state of a substitution with a
// computed replacement, and the small steps the handlers have in common.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"
#include "core/savestack.h"
#include "core/strsearch.h"
#include "regex/regexp.h"
#include "values/sv.h"

// A pattern's match state kept between the steps of a substitution. One
// allocation: this header, then group_count + 1 (start, end) pairs.
struct saved_match_state {
  char* subject_copy;  // owned: taken over from the pattern
  uint32_t group_count;
  char* subject_begin;
  char* subject_end;
};

// The (start, end) pairs that follow the header: pair p is entries 2p, 2p+1.
inline char** match_state_pairs(saved_match_state* st) {
  return reinterpret_cast<char**>(reinterpret_cast<unsigned char*>(st) +
                                  sizeof(saved_match_state));
}

// Bytes of a record for a pattern with that many groups.
inline size_t match_state_bytes(uint32_t group_count) {
  return sizeof(saved_match_state) + (size_t{group_count} + 1) * 2 * sizeof(char*);
}

// Copies the pattern's state into *slot (allocated or grown as needed) and
// takes its subject copy away from it.
void subst_state_save(saved_match_state** slot, regexp* rx);
// Gives the pattern the saved subject copy, group count, bounds and pairs
// (its own copy is freed).
void subst_state_restore(saved_match_state** slot, regexp* rx);
// Frees the record and its subject copy and clears the slot; an empty slot
// is left alone. Called when a SUBST entry ends or is unwound.
void subst_state_free(saved_match_state** slot);
// Gives the target the buffer of a substitution's new string (dropping a
// reference the target held); the new string is released.
void subst_swap_into_target(SV* target, SV* fresh);

// ---- steps of match and substitution ----

// The check string of the pattern, or null.
inline SV* pp_regex_check_string(const regexp* rx) {
  return rx->substr_info ? rx->substr_info->check_str : nullptr;
}

// The studied target: the target itself when it carries the study tables
// and the check string is a compiled search string; else null.
inline SV* pp_regex_studied_target(SV* target, SV* check) {
  if (!(target->FLAGS & SCREAM) || !check) return nullptr;
  if (sv_kind(check) != SVt_PVBM || !(check->FLAGS & COMPILED)) return nullptr;
  return target;
}

// /m sets $* for the rest of the handler, /s clears it (undone with the
// save stack).
inline void pp_regex_apply_multiline(uint16_t pmflags) {
  if (pmflags & (pmf::MOD_m | pmf::MOD_s)) {
    save_int_slot(&TN_multiline_match);
    TN_multiline_match = (pmflags & pmf::MOD_m) ? 1 : 0;
  }
}

// The check string's usefulness counter moves by one; it never wraps.
inline void pp_regex_useful_up(SV* check) {
  bm_body* bm = sv_bm(check);
  if (bm->USEFUL < INT32_MAX) ++bm->USEFUL;
}

// One pre-check that did not pay off in a cheap pattern: a floating check
// string that keeps failing to narrow the search is dropped.
void pp_regex_useful_down(regexp* rx);
