// The tokenizer's keyword lookup: number, sign and deprecation warnings.
#include "compiler/keywords.h"

#include <cstring>

#include "core/messages.h"

namespace {

// The deprecation warning of the keyword lookup, given only with warnings on.
void keyword_warn_deprecated(const char* text) {
  if (TN_warnings_on) warn_message("Use of %s is deprecated", text);
}

int32_t keyword_signed_code(int32_t number) {
  const keyword_entry& e = TN_keyword_entries[number];
  return e.kind == KEYWORD_OVERRIDABLE ? -number : number;
}

}  // namespace

int32_t lex_keyword_code(const char* word, int32_t len) {
  const int32_t number = keyword_find(word, len);
  if (number == 0) {
    // Two words that are no built-ins still draw a message.
    if (len == 6 && std::memcmp(word, "elseif", 6) == 0) {
      warn_message("elseif should be elsif");
    } else if (len == 3 && std::memcmp(word, "our", 3) == 0) {
      keyword_warn_deprecated("reserved word \"our\"");
    }
    return 0;
  }
  const keyword_entry& e = TN_keyword_entries[number];
  if (e.kind == KEYWORD_DEPRECATED) {
    keyword_warn_deprecated(e.word);
    return keyword_signed_code(e.value);
  }
  return keyword_signed_code(number);
}
