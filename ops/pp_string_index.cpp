// index and rindex: the first occurrence of a search string at or after a
// position, and the last one that starts at or before it.
#include <cstdint>

#include "core/strsearch.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_string.h"

namespace {

// True when the search string's bytes are its own buffer, so that the
// skip-table search can read it (and a table compiled into it).
bool index_searchable(SV* little, const char* bytes, int32_t len) {
  return sv_kind(little) >= SVt_PV && sv_PV(little) == bytes && sv_CUR(little) == len;
}

int64_t index_clamp(int64_t v, int64_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Stores the offset found (or none) in the target, which replaces the
// operands from first up.
OP* index_result(SV** first, const char* s, const char* found, int32_t base) {
  SV* targ = pp_target();
  const int64_t at = found ? (found - s) + base : static_cast<int64_t>(base) - 1;
  sv_set_integer(targ, static_cast<IV>(static_cast<uint32_t>(static_cast<uint64_t>(at))));
  pp_set_magic(targ);
  TN_argstack_top = first;
  *first = targ;
  return TN_current_op->next;
}

}  // namespace

OP* pp_index(OP*) {
  const int32_t base = string_array_base();
  const int32_t nargs = string_arg_count();
  SV** top = TN_argstack_top;
  SV** first = top - (nargs - 1);
  int64_t pos = 0;
  if (nargs >= 3) pos = static_cast<int64_t>(sv_integer_of(*top--)) - base;
  SV* little = *top--;
  int32_t llen = 0;
  const char* lp = sv_string_of(little, &llen);
  // The same value on both sides is read once (get magic runs once).
  int32_t len = llen;
  const char* s = *top == little ? lp : sv_string_of(*top, &len);
  pos = index_clamp(pos, len);
  const char* from = s + pos;
  const char* found = index_searchable(little, lp, llen)
                          ? bm_search(from, s + len, little)
                          : find_substring_bounded(from, s + len, lp, lp + llen);
  return index_result(first, s, found, base);
}

OP* pp_rindex(OP*) {
  const int32_t base = string_array_base();
  const int32_t nargs = string_arg_count();
  SV** top = TN_argstack_top;
  SV** first = top - (nargs - 1);
  SV* position = nargs >= 3 ? *top-- : nullptr;
  SV* little = *top--;
  int32_t llen = 0;
  const char* lp = sv_string_of(little, &llen);
  int32_t len = llen;
  const char* s = *top == little ? lp : sv_string_of(*top, &len);
  int64_t end = len;
  if (position) end = static_cast<int64_t>(sv_integer_of(position)) + llen - base;
  end = index_clamp(end, len);
  const char* found = find_substring_last(s, s + end, lp, lp + llen);
  return index_result(first, s, found, base);
}
