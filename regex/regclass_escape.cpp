// Escape values shared by literal runs and bracketed classes.
#include <cstddef>

#include "core/numutil.h"
#include "regex/regcomp.h"

namespace {

// Bounds the digit count by the bytes left: one byte left with most 2 gives 1, and p at or past
// end gives 0.
size_t digits_room(const char* p, const char* end, size_t most) {
  const ptrdiff_t left = end - p;
  return left < static_cast<ptrdiff_t>(most) ? static_cast<size_t>(left > 0 ? left : 0) : most;
}

}  // namespace

unsigned char re_hex_escape(char*& p, const char* end) {
  size_t used = 0;
  const uint32_t v = parse_hex_digits(p, digits_room(p, end, 2), &used);
  p += used;
  return static_cast<unsigned char>(v);
}

// Three digits can exceed a byte and the cast keeps the low eight bits: \777 is 511 and becomes
// 255.
unsigned char re_octal_escape(char*& p, const char* end) {
  size_t used = 0;
  const uint32_t v = parse_octal_digits(p, digits_room(p, end, 3), &used);
  p += used;
  return static_cast<unsigned char>(v);
}

unsigned char re_control_escape(char*& p, const char* end) {
  int ctl = p < end ? static_cast<unsigned char>(*p++) : 0;
  // Folding to upper case first makes \ca and \cA both give 65 ^ 64 = 1.
  if (ctl >= 'a' && ctl <= 'z') ctl -= 'a' - 'A';
  return static_cast<unsigned char>(ctl ^ 64);
}
