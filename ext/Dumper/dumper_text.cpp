// Text helpers of the value dumper.
#include "ext/Dumper/dumper_text.h"

namespace {

// Classifies and escapes the names and strings that the dumper writes as source text. These two
// character tests accept ASCII letters, digits and underscore whatever the locale, and callers
// cast to unsigned char first.
bool is_word_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_word_char(unsigned char c) { return is_word_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool dumper_name_needs_quotes(const char* text, size_t len) {
  size_t end = 0;
  while (end < len && text[end] != '\0') ++end;
  size_t i = 0;
  if (end >= 2 && text[0] == ':' && text[1] == ':') i = 2;
  for (;;) {
    // Reached at the start and after each "::", so an empty text, "9a" and a trailing separator as
    // in "a::" all need quotes, while "::a::b2" does not.
    if (i >= end || !is_word_start(static_cast<unsigned char>(text[i]))) return true;
    ++i;
    while (i < end && is_word_char(static_cast<unsigned char>(text[i]))) ++i;
    if (i == end) return false;
    if (i + 1 < end && text[i] == ':' && text[i + 1] == ':') {
      i += 2;
      continue;
    }
    return true;
  }
}

size_t dumper_count_quotables(const char* text, size_t len) {
  size_t n = 0;
  for (size_t i = 0; i < len; ++i)
    if (text[i] == '\'' || text[i] == '\\') ++n;
  return n;
}

size_t dumper_copy_escaped(std::string& out, const char* text, size_t len) {
  const size_t before = out.size();
  // Counting first lets the string grow at most once: "it's" is 4 bytes plus 1 backslash.
  out.reserve(before + len + dumper_count_quotables(text, len));
  for (size_t i = 0; i < len; ++i) {
    if (text[i] == '\'' || text[i] == '\\') out.push_back('\\');
    out.push_back(text[i]);
  }
  return out.size() - before;
}

void dumper_repeat_append(std::string& out, const std::string& text, long n) {
  for (long i = 0; i < n; ++i) out += text;
}
