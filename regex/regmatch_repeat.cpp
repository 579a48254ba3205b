// Counting repeats: how often a single-byte node matches in a row (one
// tight loop per node kind), and how often a fixed-length sub-program does.
#include <cstdio>

#include "core/strsearch.h"
#include "regex/regexec.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

// Advances a local pointer while bytes fit the node and writes st.input back once at the end, so
// the caller gets both the count and an input position just after the last byte taken.
int32_t re_repeat_simple(pattern_node* node, int32_t max) {
  regex_exec_state& st = TN_regex_exec;
  const unsigned char* scan = reinterpret_cast<const unsigned char*>(st.input);
  const unsigned char* limit = reinterpret_cast<const unsigned char*>(st.subject_end);
  // The bytes left are compared with max before anything is added, so limit stays inside the
  // subject. With 10 bytes left and max 3, limit becomes scan + 3; RE_LOOP_LIMIT means no cap.
  if (max != RE_LOOP_LIMIT && limit - scan > max) limit = scan + max;

  switch (node->node_op) {
    case rop::ANY:
      while (scan < limit && *scan != '\n') ++scan;
      break;
    case rop::SANY:
      if (scan < limit) scan = limit;
      break;
    case rop::ANYOF:
      // Without flags the bitmap alone decides, so the node takes the short loop; otherwise each
      // byte goes through re_class_test.
      if (re_anyof_flags(node) == 0) {
        const unsigned char* map = re_anyof_bitmap(node);
        while (scan < limit && re_anyof_test(map, *scan)) ++scan;
      } else {
        while (scan < limit && re_class_test(node, *scan)) ++scan;
      }
      break;
    case rop::ALNUM:
      while (scan < limit && re_is_word_byte(*scan)) ++scan;
      break;
    case rop::ALNUML:
      while (scan < limit && re_is_locale_word_byte(*scan)) ++scan;
      break;
    case rop::NALNUM:
      while (scan < limit && !re_is_word_byte(*scan)) ++scan;
      break;
    case rop::NALNUML:
      while (scan < limit && !re_is_locale_word_byte(*scan)) ++scan;
      break;
    case rop::SPACE:
      while (scan < limit && re_is_space_byte(*scan)) ++scan;
      break;
    case rop::SPACEL:
      while (scan < limit && re_is_locale_space_byte(*scan)) ++scan;
      break;
    case rop::NSPACE:
      while (scan < limit && !re_is_space_byte(*scan)) ++scan;
      break;
    case rop::NSPACEL:
      while (scan < limit && !re_is_locale_space_byte(*scan)) ++scan;
      break;
    case rop::DIGIT:
      while (scan < limit && re_is_digit_byte(*scan)) ++scan;
      break;
    case rop::NDIGIT:
      while (scan < limit && !re_is_digit_byte(*scan)) ++scan;
      break;
    case rop::EXACT: {
      // One byte of the literal is compared, so a longer literal must not reach this function.
      const unsigned char c = static_cast<unsigned char>(re_str_bytes(node)[0]);
      while (scan < limit && *scan == c) ++scan;
      break;
    }
    case rop::EXACTF:
    case rop::EXACTFL: {
      const unsigned char c = static_cast<unsigned char>(re_str_bytes(node)[0]);
      unsigned char f;
      if (node->node_op == rop::EXACTFL) {
        // Records that the result depended on the locale's fold table.
        st.match_flags |= rmf::LOCALE_SEEN;
        f = TN_locale_fold_table[c];
      } else {
        f = TN_fold_table[c];
      }
      while (scan < limit && (*scan == c || *scan == f)) ++scan;
      break;
    }
    default: break;  // matches 0 times
  }

  // st.input still holds the starting position here, which is why the count is taken before it is
  // moved.
  const unsigned char* from = reinterpret_cast<const unsigned char*>(st.input);
  const int32_t count = static_cast<int32_t>(scan - from);
  st.input = const_cast<char*>(reinterpret_cast<const char*>(scan));
  if (st.narrate) {
    SV* text = sv_new_temp();
    re_describe_node(text, node);
    std::fprintf(stderr, "%*s  %s can match %ld times out of %ld...\n", 25, "",
                 sv_string_of(text, nullptr), static_cast<long>(count), static_cast<long>(max));
  }
  return count;
}

// Runs the sub-program again and again from where the last pass ended. *length is written on the
// first success, so a return of 0 leaves it untouched.
int32_t re_repeat_fixed(pattern_node* node, int32_t max, int32_t* length) {
  regex_exec_state& st = TN_regex_exec;
  char* const start = st.input;
  char* limit = st.subject_end;
  int32_t count = 0;
  int32_t len = 0;
  while (st.input < limit) {
    char* const attempt = st.input;
    if (!re_backtrack(node)) {
      st.input = attempt;  // back to the start of the failed attempt
      break;
    }
    if (count++ == 0) {
      len = static_cast<int32_t>(st.input - start);
      *length = len;
      // The cap is applied by pulling limit in, with a 64-bit product that can't overflow. For len
      // 3, max 4 and 20 bytes left, limit is start + 12 and the loop ends after the fourth pass.
      if (max != RE_LOOP_LIMIT && static_cast<int64_t>(len) * max < limit - start)
        limit = start + static_cast<ptrdiff_t>(len) * max;
      // An empty pass would repeat forever without moving and would make the division below divide
      // by zero; it can be repeated as often as asked, so max is the answer.
      if (len == 0) return max;
    }
  }
  if (count == 0) return 0;
  return static_cast<int32_t>((st.input - start) / len);
}
