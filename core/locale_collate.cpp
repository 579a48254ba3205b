// The collation locale and the transforms that locale-aware comparison
// and sorting compare byte-wise.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/jump.h"
#include "core/locale.h"
#include "core/memory.h"
#include "core/messages.h"

// Turns strings into keys whose byte order follows the collation locale, by way of strxfrm. A
// change of locale raises the generation and measures how fast transforms grow. Each key begins
// with the generation it was made under, so an outdated key can be recognised, and its buffer is
// sized from the measurement. LC_COLLATE must be in force before set_collation_locale is called,
// because measuring runs strxfrm itself.
char* TN_collation_locale_name = nullptr;
bool TN_collation_is_c = true;
uint32_t TN_collation_generation = 0;
int32_t TN_collation_factor = 2;
int32_t TN_collation_base = 0;

namespace {

constexpr size_t PREFIX = sizeof(uint32_t);

[[noreturn]] void absurd_transform() {
  // Before construction there is no one to catch a die.
  if (!TN_top_env) {
    std::fputs("strxfrm() gets absurd\n", stderr);
    std::exit(255);
  }
  fatal_error("strxfrm() gets absurd");
}

// Measures how the transform grows with the input.
void measure_transform_sizes() {
  char buf[100];
  const size_t one = std::strxfrm(buf, "a", sizeof buf);
  const size_t two = std::strxfrm(buf, "ab", sizeof buf);
  // A result that fills the buffer was cut off, and a second length no greater than the first
  // gives no growth rate.
  if (one >= sizeof buf || two >= sizeof buf || two <= one) absurd_transform();
  const int32_t d = static_cast<int32_t>(two - one);
  const int32_t a = static_cast<int32_t>(one);
  TN_collation_factor = d;
  // Lengths of 5 for "a" and 8 for "ab" give factor 3 and base 2, so one byte is estimated at 5
  // and two at 8.
  TN_collation_base = d < a ? a - d : 0;
}

}  // namespace

void set_collation_locale(const char* name) {
  if (!name) {
    if (!TN_collation_locale_name) return;
    ++TN_collation_generation;
    guarded_free(TN_collation_locale_name);
    TN_collation_locale_name = nullptr;
    TN_collation_is_c = true;
    TN_collation_base = 0;
    TN_collation_factor = 2;
    return;
  }
  if (TN_collation_locale_name && std::strcmp(name, TN_collation_locale_name) == 0) return;
  ++TN_collation_generation;
  guarded_free(TN_collation_locale_name);
  TN_collation_locale_name = dup_string(name);
  TN_collation_is_c = locale_name_is_standard(name);
  measure_transform_sizes();
}

char* collation_transform(const char* bytes, int32_t len, int32_t* out_len) {
  // Sizes in 64 bits: a long key times the factor may pass 2^31.
  size_t size = static_cast<size_t>(len) * static_cast<size_t>(TN_collation_factor) +
                static_cast<size_t>(TN_collation_base) + 5;
  // The 5 extra bytes are the four of the generation and the closing NUL.
  char* buf = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
  std::memcpy(buf, &TN_collation_generation, PREFIX);
  size_t used = PREFIX;
  const char* piece = bytes;
  const char* const end = bytes + len;
  // strxfrm stops at a NUL, so a string with embedded NULs is transformed piece by piece and the
  // results are joined.
  while (piece < end) {
    for (;;) {
      const size_t got = std::strxfrm(buf + used, piece, size - used);
      if (got == static_cast<size_t>(-1)) {
        guarded_free(buf);
        *out_len = 0;
        return nullptr;
      }
      // The length must be strictly below the room left, because strxfrm needs one more byte for
      // its NUL. Otherwise the buffer grows and the same piece is done again; used has not moved,
      // so earlier pieces are kept.
      if (got < size - used) {
        used += got;
        break;
      }
      size = size * 2 + 1;
      buf = static_cast<char*>(guarded_realloc(buf, static_cast<ptrdiff_t>(size)));
    }
    const void* nul = std::memchr(piece, '\0', static_cast<size_t>(end - piece));
    piece = nul ? static_cast<const char*>(nul) + 1 : end;
  }
  // With len 0 the loop is skipped, and the result is a non-null key with *out_len 0, unlike the
  // null of a failure.
  buf[used] = '\0';
  *out_len = static_cast<int32_t>(used - PREFIX);
  return buf;
}
