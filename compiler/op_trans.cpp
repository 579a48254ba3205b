// The translation table of a transliteration: 256 signed 16-bit entries
// indexed by byte: -1 untouched, -2 deleted, else the replacement byte.
#include <cstring>

#include "compiler/op_pattern.h"
#include "compiler/op_tree.h"
#include "core/memory.h"
#include "values/sv_convert.h"

namespace {

// Builds the byte table of a transliteration from its search and replacement strings.
// op_make_trans_table reads the flags and picks one of two fillers; this one maps the bytes absent
// from the search list, in ascending order, using 0 as its "not yet assigned" mark.
void complement_table(int16_t* tbl, const unsigned char* s, int32_t slen, const unsigned char* r,
                      int32_t rlen, bool del) {
  for (int j = 0; j < 256; ++j) tbl[j] = 0;
  for (int32_t i = 0; i < slen; ++i) tbl[s[i]] = -1;
  int32_t next_r = 0;
  for (int j = 0; j < 256; ++j) {
    if (tbl[j] != 0) continue;
    if (next_r < rlen)
      tbl[j] = r[next_r++];
    else if (del)
      tbl[j] = -2;
    else
      tbl[j] = static_cast<int16_t>(rlen > 0 ? r[rlen - 1] : j);
  }
}

void plain_table(int16_t* tbl, const unsigned char* s, int32_t slen, const unsigned char* r,
                 int32_t rlen, bool del) {
  for (int j = 0; j < 256; ++j) tbl[j] = -1;
  int32_t k = 0;
  // Searching "abca" with replacement "xy" gives a to x, b to y and c to y, or c deleted when del
  // is set. The second a is ignored because the first mapping of a byte wins.
  for (int32_t i = 0; i < slen; ++i, ++k) {
    if (k >= rlen) {
      if (del) {
        if (tbl[s[i]] == -1) tbl[s[i]] = -2;
        continue;
      }
      // Needs rlen above 0; the caller ensures it by substituting the search list for an empty
      // replacement.
      k = rlen - 1;
    }
    if (tbl[s[i]] == -1) tbl[s[i]] = r[k];
  }
}

}  // namespace

OP* op_make_trans_table(OP* trans, OP* search, OP* repl) {
  auto* t = static_cast<PVOP*>(trans);
  int32_t slen = 0, rlen = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(
      sv_to_string(static_cast<SVOP*>(search)->sv, &slen));
  const auto* r = reinterpret_cast<const unsigned char*>(
      sv_to_string(static_cast<SVOP*>(repl)->sv, &rlen));
  const bool complement = (t->private_ & opp::TRANS_COMPLEMENT) != 0;
  const bool del = (t->private_ & opp::TRANS_DELETE) != 0;
  const bool squash = (t->private_ & opp::TRANS_SQUASH) != 0;
  if (!t->pv) t->pv = static_cast<char*>(guarded_malloc(256 * sizeof(int16_t)));
  auto* tbl = reinterpret_cast<int16_t*>(t->pv);
  if (complement) {
    complement_table(tbl, s, slen, r, rlen, del);
  } else {
    if (rlen == 0 && !del) {
      r = s;
      rlen = slen;
      // Each byte maps to itself here, so the op is flagged as changing nothing, unless squashing
      // can still shorten the text.
      if (!squash) t->private_ |= opp::TRANS_IDENTICAL;
    }
    plain_table(tbl, s, slen, r, rlen, del);
  }
  // s and r point into these operands' strings, so they are freed after the table is filled.
  op_tree_free(search);
  op_tree_free(repl);
  return trans;
}
