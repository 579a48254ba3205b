// Shared steps of the string built-ins.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/runloop.h"
#include "values/sv.h"

// The array base ($[) of the statement running.
inline int32_t string_array_base() { return TN_current_stmt ? TN_current_stmt->arybase : 0; }

// The number of operands the compiler counted into the op's private byte.
inline int32_t string_arg_count() { return TN_current_op->private_ & 0x07; }

// Equals substr's selection for a string without magic (its string form
// at hand) and integer position and length without magic (count null for
// the two-operand form): the bytes selected. False for any other operand
// and for a range outside the string, where substr itself must run.
bool substr_plain_select_general(SV* sv, SV* pos, SV* count, const char** bytes, int32_t* len);
inline bool substr_plain_select(SV* sv, SV* pos, SV* count, const char** bytes, int32_t* len) {
  // A position at or past the base with a length of 0 or more selects from
  // the position up to the length or the end; past the end is outside.
  if (count && ((sv->FLAGS | pos->FLAGS | count->FLAGS) & GMG) == 0 && (sv->FLAGS & POK) &&
      (pos->FLAGS & count->FLAGS & IOK)) {
    const int64_t offset = int64_t{sv_IV(pos)} - string_array_base();
    const int64_t n = sv_IV(count);
    const int64_t cur = sv_CUR(sv);
    if (offset >= 0 && n >= 0 && offset <= cur) {
      *bytes = sv_PV(sv) + offset;
      *len = static_cast<int32_t>(cur - offset < n ? cur - offset : n);
      return true;
    }
  }
  return substr_plain_select_general(sv, pos, count, bytes, len);
}
