// The match variables: the groups of the last successful match, read
// from the compiled pattern of its op.
#include <cstdint>

#include "compiler/op.h"
#include "regex/regexp.h"
#include "values/mg.h"
#include "values/mg_special.h"
#include "values/sv_pending.h"

namespace {

const regexp* current_pattern() {
  const PMOP* pm = TN_current_match;
  return pm ? pm->pmrx : nullptr;
}

// The group number a digit name spells; names too long to be a group
// number give one past every group.
uint32_t group_number(const char* name, int32_t len) {
  uint64_t n = 0;
  for (int32_t i = 0; i < len && name[i] >= '0' && name[i] <= '9'; ++i) {
    n = n * 10 + static_cast<uint64_t>(name[i] - '0');
    if (n > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(n);
}

// The bytes from begin to end, or nothing when either is missing or the
// end lies before the begin.
void span_of(const char* begin, const char* end, const char** start, int32_t* len) {
  *start = nullptr;
  *len = 0;
  if (!begin || !end || end < begin) return;
  const ptrdiff_t n = end - begin;
  if (n > INT32_MAX) return;
  *start = begin;
  *len = static_cast<int32_t>(n);
}

void group_span(const regexp* rx, uint32_t n, const char** start, int32_t* len) {
  *start = nullptr;
  *len = 0;
  if (!rx || n > rx->group_count || !rx->group_start || !rx->group_end) return;
  span_of(rx->group_start[n], rx->group_end[n], start, len);
}

}  // namespace

bool special_match_span(const magic_record* mg, const char** start, int32_t* len) {
  if (!mg->PTR || mg->LEN < 1) return false;
  const char first = mg->PTR[0];
  const regexp* rx = current_pattern();
  *start = nullptr;
  *len = 0;
  switch (first) {
    case '&':
      group_span(rx, 0, start, len);
      return true;
    case '+':
      if (rx && rx->last_group != 0) group_span(rx, rx->last_group, start, len);
      return true;
    case '`':
      if (rx && rx->group_start) span_of(rx->subject_begin, rx->group_start[0], start, len);
      return true;
    case '\'':
      if (rx && rx->group_end) span_of(rx->group_end[0], rx->subject_end, start, len);
      return true;
    default:
      break;
  }
  if (first >= '1' && first <= '9') {
    group_span(rx, group_number(mg->PTR, mg->LEN), start, len);
    return true;
  }
  return false;
}
