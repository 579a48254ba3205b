// Byte-string search utilities.
#include "core/strsearch.h"

#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "values/mg.h"
#include "values/sv_set.h"
#include "values/sv_convert.h"

// Searches and compares byte strings that may hold any byte value, and keeps the tables that speed
// up repeated searches. A search string goes through bm_build_table first, which marks it COMPILED
// and records its rarest byte; bm_search then picks a method by length and TAIL, and falls back to
// a plain search for strings that were not compiled. study_search combines that rarest byte with
// the TN_study_ tables, so it needs both a compiled search string and tables that describe the
// very text being searched.
int32_t* TN_study_first = nullptr;
int32_t* TN_study_next = nullptr;
SV* TN_study_last_sv = nullptr;
int32_t TN_study_capacity = -1;
int32_t TN_multiline_match = 0;

namespace {

using uchar = unsigned char;

const uchar* as_bytes(const char* p) { return reinterpret_cast<const uchar*>(p); }
const char* as_chars(const uchar* p) { return reinterpret_cast<const char*>(p); }

// The len bytes at s equal those at little: first byte, then the rest.
bool bytes_match(const uchar* s, const uchar* little, int32_t len) {
  return s[0] == little[0] && std::memcmp(s + 1, little + 1, static_cast<size_t>(len - 1)) == 0;
}

}  // namespace

// For the source a\/b/c and the delimiter /, this stores a/b, sets *out_len to 3 and returns the
// second slash. A count that reaches the room available means that no NUL was written, and a
// larger one that bytes were dropped.
const char* copy_until_delim(char* to, const char* to_end, const char* from, const char* from_end,
                             int delim, int32_t* out_len) {
  const uchar d = static_cast<uchar>(delim);
  int32_t count = 0;
  for (; from < from_end; ++from) {
    // A backslash in the last source byte has nothing to escape, so it fails this test and is
    // treated like an ordinary byte.
    if (*from == '\\' && from + 1 < from_end) {
      // An escaped delimiter loses its backslash; any other escape is kept.
      if (static_cast<uchar>(from[1]) != d) {
        if (to < to_end) *to++ = '\\';
        ++count;
      }
      ++from;
    } else if (static_cast<uchar>(*from) == d) {
      break;
    }
    if (to < to_end) *to++ = *from;
    ++count;
  }
  if (to < to_end) *to = '\0';
  *out_len = count;
  return from;
}

const char* find_substring(const char* text, const char* needle) {
  if (!needle || !*needle) return text;
  return std::strstr(text, needle);
}

const char* find_substring_bounded(const char* big, const char* big_end, const char* little,
                                   const char* little_end) {
  const ptrdiff_t len = little_end - little;
  if (len == 0) return big;
  if (len > big_end - big) return nullptr;
  const uchar* text = as_bytes(big);
  const uchar* needle = as_bytes(little);
  // The last offset where the needle still fits: 10 bytes of text and a needle of 3 give 7.
  // Limiting memchr to offsets up to this one keeps the memcmp inside the text.
  const ptrdiff_t last = (big_end - big) - len;
  for (ptrdiff_t i = 0; i <= last; ++i) {
    const void* hit = std::memchr(text + i, needle[0], static_cast<size_t>(last - i + 1));
    if (!hit) return nullptr;
    i = static_cast<const uchar*>(hit) - text;
    if (std::memcmp(text + i + 1, needle + 1, static_cast<size_t>(len - 1)) == 0) return big + i;
  }
  return nullptr;
}

const char* find_substring_last(const char* big, const char* big_end, const char* little,
                                const char* little_end) {
  const ptrdiff_t len = little_end - little;
  if (len == 0) return big_end;
  if (len > big_end - big) return nullptr;
  // Starts at the last offset where the needle fits and walks down, so the first hit is the
  // rightmost one.
  for (ptrdiff_t i = (big_end - big) - len; i >= 0; --i) {
    if (big[i] == little[0] && std::memcmp(big + i + 1, little + 1, static_cast<size_t>(len - 1)) == 0)
      return big + i;
  }
  return nullptr;
}

void bm_fill_skip_table(const unsigned char* s, int32_t len, unsigned char* table) {
  // The length doubles as the mark for an unset entry, which works because real distances run from
  // 0 to len - 1. It must fit in one byte, hence the limit of 255 in bm_build_table.
  const uchar absent = static_cast<uchar>(len);
  std::memset(table, absent, 256);
  // Walking backwards lets the rightmost occurrence of a byte win. For "abca", a gets 0, c gets 1,
  // b gets 2, and the leading a finds its entry already set.
  for (int32_t i = len - 1, d = 0; i >= 0; --i, ++d) {
    if (table[s[i]] == absent) table[s[i]] = static_cast<uchar>(d);
  }
}

int32_t bm_find_rarest(const unsigned char* s, int32_t len) {
  int32_t rarest = 0;
  // One above the largest table value, so the first byte is accepted at once; the strict
  // comparison then keeps the earliest of equally rare bytes.
  int frequency = 256;
  for (int32_t i = 0; i < len; ++i) {
    if (TN_char_frequency[s[i]] < frequency) {
      frequency = TN_char_frequency[s[i]];
      rarest = i;
    }
  }
  return rarest;
}

void bm_build_table(SV* sv) {
  const int32_t len = sv_kind(sv) >= SVt_PV && sv->body ? sv_CUR(sv) : 0;
  sv_raise_type(sv, SVt_PVBM);
  // The type has been raised by now, but COMPILED stays off, so bm_search treats such a string as
  // an ordinary one.
  if (len <= 0 || len > 255) return;
  if (len > 2) {
    // Room for the text, its NUL and the 256 table entries. The text pointer is fetched only after
    // this call.
    sv_reserve(sv, static_cast<size_t>(len) + 258);
    const uchar* s = as_bytes(sv_PV(sv));
    bm_fill_skip_table(s, len, bm_skip_table(sv));
  }
  sv_attach_magic(sv, nullptr, 'B', nullptr, 0);
  sv->FLAGS |= COMPILED;
  const uchar* s = as_bytes(sv_PV(sv));
  const int32_t rarest = bm_find_rarest(s, len);
  bm_body* bm = sv_bm(sv);
  bm->RARE = s[rarest];
  bm->PREVIOUS = static_cast<uint16_t>(rarest);
  if (TN_debug_flags & dbg::r) std::fprintf(stderr, "rarest char %c at %d\n", s[rarest], rarest);
}

const char* bm_search(const char* big_chars, const char* big_end_chars, SV* little_sv) {
  const uchar* big = as_bytes(big_chars);
  const ptrdiff_t text_len = big_end_chars - big_chars;
  const uchar* little = as_bytes(sv_PV(little_sv));
  const int32_t len = sv_CUR(little_sv);
  const bool tail = (little_sv->FLAGS & TAIL) != 0;

  if (sv_kind(little_sv) != SVt_PVBM || !(little_sv->FLAGS & COMPILED)) {
    if (len > 0) return find_substring_bounded(big_chars, big_end_chars, sv_PV(little_sv),
                                               sv_PV(little_sv) + len);
    // An empty search string without TAIL matches at the start. With TAIL it matches an end of
    // line: the first newline in multiline mode, else just before a final newline, else the end of
    // the text.
    if (!tail) return big_chars;
    if (TN_multiline_match && text_len > 0) {
      const void* nl = std::memchr(big, '\n', static_cast<size_t>(text_len));
      if (nl) return static_cast<const char*>(nl);
    }
    if (text_len > 0 && big[text_len - 1] == '\n') return big_end_chars - 1;
    return big_end_chars;
  }

  if (tail && !TN_multiline_match) {
    // Only the end of the text, or just before a final newline.
    if (text_len < len) return nullptr;
    // The place before the final newline is tried first because it is the earlier one: "foo" is
    // found at 0 in "foo\n", where the check against the very end would fail.
    if (text_len > len && big[text_len - 1] == '\n' && bytes_match(big + text_len - len - 1, little, len))
      return as_chars(big + text_len - len - 1);
    if (bytes_match(big + text_len - len, little, len)) return as_chars(big + text_len - len);
    return nullptr;
  }

  if (len == 0) {
    for (ptrdiff_t p = 0; p <= text_len; ++p) {
      if (big[p] != little[0]) continue;
      if (!tail || p == text_len || big[p] == '\n') return as_chars(big + p);
    }
    return nullptr;
  }
  if (len <= 2) {
    // Candidates are the places of the first byte, found by memchr.
    ptrdiff_t p = 0;
    while (p <= text_len - len) {
      const void* hit = std::memchr(big + p, little[0], static_cast<size_t>(text_len - len - p + 1));
      if (!hit) return nullptr;
      p = static_cast<const uchar*>(hit) - big;
      if ((len == 1 || big[p + 1] == little[1]) &&
          (!tail || p == text_len - len || big[p + len] == '\n'))
        return as_chars(big + p);
      ++p;
    }
    return nullptr;
  }

  if (len > text_len) return nullptr;
  // The platform's substring search finds the same first occurrence as the
  // skip-table walk, several times faster on long texts.
  const uchar* from = big;
  const uchar* end = big + text_len;
  while (from + len <= end) {
    const void* hit = memmem(from, static_cast<size_t>(end - from), little, static_cast<size_t>(len));
    if (!hit) return nullptr;
    const uchar* p = static_cast<const uchar*>(hit);
    if (!tail || p + len == end || p[len] == '\n') return as_chars(p);
    // Moves on by one byte, not by len, because the match wanted may overlap the rejected one:
    // with TAIL, "aaa" in "aaaa\n" fails at 0 and succeeds at 1.
    from = p + 1;
  }
  return nullptr;
}

char* study_search(SV* big, SV* little, int32_t start_shift, int32_t end_shift, int32_t* pos,
                   bool last) {
  const bm_body* bm = sv_bm(little);
  const uchar* needle = as_bytes(bm->PV);
  const int32_t len = bm->CUR;
  const int64_t previous = bm->PREVIOUS;

  // Candidates are positions of the rare byte in the text.
  int64_t cand;
  if (*pos == -1) {
    cand = TN_study_first[bm->RARE];
    if (cand < 0) return nullptr;
  } else {
    // Links are relative distances. For a byte at 4 and 9, the entries are 5 and -9, so the step
    // after the last position gives 0, which ends the chain.
    cand = static_cast<int64_t>(*pos) + TN_study_next[*pos];
    if (cand == 0) return nullptr;
  }

  // Exclusive limit for the rare byte, leaving room for the needle bytes after it. With 10 bytes
  // of text, no end shift, length 3 and the rare byte at index 1, it is 9, so the last start is 7.
  const int64_t stop = static_cast<int64_t>(sv_CUR(big)) - end_shift - (len - 1 - previous);
  const int64_t first_useful = static_cast<int64_t>(start_shift) + previous;
  if (first_useful > stop) return nullptr;
  while (cand < first_useful) {
    cand += TN_study_next[cand];
    if (cand == 0) return nullptr;
  }

  // A candidate's match would start `previous` bytes before it.
  const uchar* text = as_bytes(sv_PV(big));
  bool found = false;
  do {
    if (cand >= stop) break;
    const uchar* start = text + (cand - previous);
    if (len == 0 || bytes_match(start, needle, len)) {
      *pos = static_cast<int32_t>(cand);
      if (!last) return sv_PV(big) + (cand - previous);
      found = true;
    }
    cand += TN_study_next[cand];
  } while (cand != 0);
  // *pos is written at a match and nowhere else, so a failed search leaves the caller's position
  // as it was.
  if (!found) return nullptr;
  return sv_PV(big) + (*pos - previous);
}

// The result tells equal from different and gives no order, so it cannot serve as a sort
// comparison.
int compare_nocase(const char* a, const char* b, int32_t len) {
  return bytes_equal_folded(a, b, len, TN_fold_table) ? 0 : 1;
}

int compare_nocase_locale(const char* a, const char* b, int32_t len) {
  return bytes_equal_folded(a, b, len, TN_locale_fold_table) ? 0 : 1;
}
