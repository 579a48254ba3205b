// Steps shared by the array files.
#pragma once

#include <cstdint>

#include "values/av.h"
#include "values/sv.h"

// Dies with the assertion message of the array code at a fixed line.
[[noreturn]] void av_assertion_failed(int line);
// Dies "Modification of a read-only value attempted".
[[noreturn]] void av_die_read_only();

inline void av_fill_placeholders(SV** slots, int64_t from, int64_t to) {
  for (int64_t i = from; i <= to; ++i) slots[i] = &TN_sv_undef;
}

// Drops the count a REAL array held on an element (never the placeholder).
void av_release_element(SV* sv);

// Turns a negative index into one counted from the end of the array (its
// size from the size hook with RMG); false when it stays negative.
inline bool av_resolve_index(AV* av, int32_t* k) {
  if (*k >= 0) return true;
  const int64_t adjusted = static_cast<int64_t>(*k) + av_last_index(av) + 1;
  if (adjusted < 0) return false;
  *k = static_cast<int32_t>(adjusted);
  return true;
}
