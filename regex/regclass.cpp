// Matching one byte against a class node: the bitmap, then the folded byte,
// then the classes the locale decides at match time; INVERT last.
#include "core/strsearch.h"
#include "regex/regexec.h"

bool re_class_test(const pattern_node* klass, unsigned char c) {
  const uint8_t flags = re_anyof_flags(klass);
  const unsigned char* map = re_anyof_bitmap(klass);
  bool match = re_anyof_test(map, c);
  if (!match && (flags & anyof::FOLD)) {
    unsigned char folded;
    if (flags & anyof::LOCALE_FOLD) {
      TN_regex_exec.match_flags |= rmf::LOCALE_SEEN;
      folded = TN_locale_fold_table[c];
    } else {
      folded = TN_fold_table[c];
    }
    match = re_anyof_test(map, folded);
  }
  constexpr uint8_t run_time =
      anyof::RT_WORD | anyof::RT_NONWORD | anyof::RT_SPACE | anyof::RT_NONSPACE;
  if (!match && (flags & run_time)) {
    TN_regex_exec.match_flags |= rmf::LOCALE_SEEN;
    const bool word = re_is_locale_word_byte(c);
    const bool space = re_is_locale_space_byte(c);
    match = ((flags & anyof::RT_WORD) && word) || ((flags & anyof::RT_NONWORD) && !word) ||
            ((flags & anyof::RT_SPACE) && space) || ((flags & anyof::RT_NONSPACE) && !space);
  }
  if (flags & anyof::INVERT) match = !match;
  return match;
}
