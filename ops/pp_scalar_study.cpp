// study: tables of where each byte of one string occurs, which the
// pattern matcher uses to visit only the positions of a rare byte.
#include <cstdint>

#include "core/memory.h"
#include "core/strsearch.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/sv_free.h"

namespace {

constexpr int32_t STUDY_FIRST_ENTRIES = 256;
constexpr int32_t STUDY_FIRST_SLACK = 80;

// Makes TN_study_next hold at least n entries; false when the tables
// cannot be had.
bool study_tables_reserve(int32_t n) {
  if (TN_study_capacity >= n) return true;
  if (TN_study_capacity < 0) {
    const int64_t want = static_cast<int64_t>(n) + STUDY_FIRST_SLACK;
    TN_study_capacity = want > INT32_MAX ? INT32_MAX : static_cast<int32_t>(want);
    TN_study_first = static_cast<int32_t*>(guarded_malloc(STUDY_FIRST_ENTRIES * sizeof(int32_t)));
    TN_study_next = static_cast<int32_t*>(
        guarded_malloc(static_cast<ptrdiff_t>(TN_study_capacity) * static_cast<ptrdiff_t>(sizeof(int32_t))));
  } else {
    // A quarter more than asked, so that similar lengths do not regrow.
    const int64_t want = static_cast<int64_t>(n) + n / 4;
    TN_study_capacity = want > INT32_MAX ? INT32_MAX : static_cast<int32_t>(want);
    TN_study_next = static_cast<int32_t*>(guarded_realloc(
        TN_study_next, static_cast<ptrdiff_t>(TN_study_capacity) * static_cast<ptrdiff_t>(sizeof(int32_t))));
  }
  return TN_study_first && TN_study_next;
}

}  // namespace

OP* pp_study(OP* op) {
  SV** top = TN_argstack_top;
  SV* sv = *top;
  if (sv == TN_study_last_sv && (sv->FLAGS & SCREAM)) {
    *top = &TN_sv_yes;
    return op->next;
  }
  if (sv != TN_study_last_sv) {
    if (SV* old = TN_study_last_sv) {
      old->FLAGS &= ~SCREAM;
      sv_release(old);
    }
    ++sv->REFCNT;
    TN_study_last_sv = sv;
  }
  int32_t n = 0;
  const char* s = sv_string_of(sv, &n);
  if (n <= 0) {
    *top = &TN_sv_no;
    return op->next;
  }
  if (!study_tables_reserve(n)) return die_unwind("do_study: out of memory");

  int32_t* first = TN_study_first;
  int32_t* next = TN_study_next;
  for (int32_t c = 0; c < STUDY_FIRST_ENTRIES; ++c) first[c] = -1;
  for (int32_t i = n - 1; i >= 0; --i) {
    const auto c = static_cast<unsigned char>(s[i]);
    next[i] = first[c] >= 0 ? first[c] - i : -i;
    first[c] = i;
  }

  sv->FLAGS |= SCREAM;
  // The g record's set hook forgets the study when the value is assigned;
  // a read-only value cannot change and needs none. A new record holds no
  // match position.
  if (!(sv->FLAGS & READONLY)) sv_attach_magic(sv, nullptr, 'g', nullptr, -1);
  *top = &TN_sv_yes;
  return op->next;
}
