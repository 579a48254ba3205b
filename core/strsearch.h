// Byte-string search utilities shared by the lexer, start-up and the
// pattern machinery: delimited copies, substring search, the Boyer-Moore
// search over a compiled search string, the search over a studied string
// and case-insensitive comparison.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/sv.h"

// How common each byte is in ordinary text and program source (higher is
// more common); picks the rarest byte of a search string.
extern const unsigned char TN_char_frequency[256];
// Each ASCII letter maps to the other case, every other byte to itself.
extern const unsigned char TN_fold_table[256];
// Same start contents; rebuilt from the locale's character classes.
extern unsigned char TN_locale_fold_table[256];

// Tables of the studied string TN_study_last_sv: the first position of each
// byte value (-1 for none), and per position the distance to the next
// position of the same byte (the negated position for the last one).
extern int32_t* TN_study_first;    // 256 entries
extern int32_t* TN_study_next;     // TN_study_capacity entries
extern SV* TN_study_last_sv;       // holds one reference count
extern int32_t TN_study_capacity;  // -1 until the first study

extern int32_t TN_multiline_match;  // $*

// Copies from the source up to an unescaped delimiter, storing only while
// the destination has room. A backslash before the delimiter copies just
// the delimiter; before anything else both bytes. *out_len counts every byte
// that would have been stored; a NUL follows when room is left. Returns the
// source position of the delimiter (or the source end).
const char* copy_until_delim(char* to, const char* to_end, const char* from, const char* from_end,
                             int delim, int32_t* out_len);
inline char* copy_until_delim(char* to, const char* to_end, char* from, const char* from_end,
                              int delim, int32_t* out_len) {
  return const_cast<char*>(
      copy_until_delim(to, to_end, static_cast<const char*>(from), from_end, delim, out_len));
}

// First occurrence of a NUL-terminated needle; a null or empty needle
// yields the text.
const char* find_substring(const char* text, const char* needle);
inline char* find_substring(char* text, const char* needle) {
  return const_cast<char*>(find_substring(static_cast<const char*>(text), needle));
}

// First occurrence in [big, big_end); an empty needle yields big.
const char* find_substring_bounded(const char* big, const char* big_end, const char* little,
                                   const char* little_end);
inline char* find_substring_bounded(char* big, char* big_end, const char* little,
                                    const char* little_end) {
  return const_cast<char*>(
      find_substring_bounded(static_cast<const char*>(big), big_end, little, little_end));
}

// Last occurrence in [big, big_end); an empty needle yields big_end.
const char* find_substring_last(const char* big, const char* big_end, const char* little,
                                const char* little_end);
inline char* find_substring_last(char* big, char* big_end, const char* little,
                                 const char* little_end) {
  return const_cast<char*>(
      find_substring_last(static_cast<const char*>(big), big_end, little, little_end));
}

// Compiles a search string of 1 to 255 bytes: raises it to SVt_PVBM, stores
// the skip table after its NUL (lengths above 2), attaches 'B' magic, sets
// COMPILED and records the rarest byte (RARE) and its position (PREVIOUS).
void bm_build_table(SV* sv);
// The 256 skip entries for s[0..len): len for absent bytes, else the
// distance from the byte's rightmost occurrence to the end (last byte 0).
void bm_fill_skip_table(const unsigned char* s, int32_t len, unsigned char* table);
// Position of the first byte with the lowest TN_char_frequency entry.
int32_t bm_find_rarest(const unsigned char* s, int32_t len);
// The skip table of a compiled search string.
inline unsigned char* bm_skip_table(SV* sv) {
  return reinterpret_cast<unsigned char*>(sv_PV(sv)) + sv_CUR(sv) + 1;
}

// Searches [big, big_end) for a search string value (compiled or not);
// TAIL restricts matches to the end or just before a newline.
const char* bm_search(const char* big, const char* big_end, SV* little);
inline char* bm_search(char* big, char* big_end, SV* little) {
  return const_cast<char*>(bm_search(static_cast<const char*>(big), big_end, little));
}

// Searches the studied string big for the compiled string little, visiting
// only the positions of little's rarest byte. *pos is -1 to start, else the
// position of the previous find; it receives the rare-byte position of each
// match. With last, the last match wins.
char* study_search(SV* big, SV* little, int32_t start_shift, int32_t end_shift, int32_t* pos,
                   bool last);

// Whether the len bytes at a equal those at b, each byte of b also taken
// folded by fold (the test of the two below, inline for the pattern engine).
inline bool bytes_equal_folded(const char* a, const char* b, int32_t len,
                               const unsigned char* fold) {
  for (int32_t i = 0; i < len; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y && x != fold[y]) return false;
  }
  return true;
}

// 0 when the len bytes are equal ignoring ASCII case, else 1.
int compare_nocase(const char* a, const char* b, int32_t len);
// The same with the locale's case folding.
int compare_nocase_locale(const char* a, const char* b, int32_t len);
