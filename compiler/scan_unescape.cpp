// The single-quoted form of a scanned text: doubled backslashes collapse
// into one; overloaded string constants get their handler's value.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/scan_text.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {
// Squeezes a scanned text in place, with a read and a write pointer over one buffer, then offers
// the result to the overloading hook when the hint bit is set.
constexpr uint32_t HINT_OVERLOAD_STRINGS = 0x8000;
}  // namespace

SV* lex_unescape_single(SV* text) {
  SV* as_scanned = nullptr;
  const uint32_t kind = sv_kind(text);
  const bool has_buffer = kind >= SVt_PV && kind != SVt_RV && sv_PV(text) != nullptr;
  if (has_buffer && kind >= SVt_PVIV && sv_IV(text) != SCAN_TEXT_LITERAL &&
      std::memchr(sv_PV(text), '\\', static_cast<size_t>(sv_CUR(text)))) {
    // Copied before the loop, which overwrites the spelling as scanned that the hook is also
    // given.
    if (TN_hint_bits & HINT_OVERLOAD_STRINGS)
      as_scanned = sv_make_temp(sv_new_bytes(sv_PV(text), static_cast<size_t>(sv_CUR(text))));
    char* const base = sv_PV(text);
    const char* from = base;
    const char* const end = base + sv_CUR(text);
    char* to = base;
    while (from < end) {
      // Four backslashes become two, while \' keeps its backslash. A lone backslash at the very
      // end fails the bounds test and is copied as it is.
      if (from[0] == '\\' && from + 1 < end && from[1] == '\\') {
        *to++ = '\\';
        from += 2;
      } else {
        *to++ = *from++;
      }
    }
    *to = '\0';
    sv_CUR(text) = static_cast<int32_t>(to - base);
  }
  if (TN_hint_bits & HINT_OVERLOAD_STRINGS)
    return lex_overload_constant(nullptr, 0, "q", text, as_scanned ? as_scanned : text, "q");
  return text;
}
