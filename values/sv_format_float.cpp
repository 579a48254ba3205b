// Floating conversions of the formatted-print engine: the platform's
// formatter with a rebuilt format, into a buffer kept between calls.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/memory.h"
#include "core/messages.h"
#include "values/sv_convert.h"
#include "values/sv_format.h"
#include "values/sv_format_engine.h"

char* TN_float_format_buffer = nullptr;
size_t TN_float_format_buffer_size = 0;

size_t format_checked_size(uint64_t n) {
  if (n > static_cast<uint64_t>(INT32_MAX)) sv_out_of_memory();
  return static_cast<size_t>(n);
}

namespace {

// Replaces the buffer by one of size bytes.
void float_buffer_renew(size_t size) {
  guarded_free(TN_float_format_buffer);
  TN_float_format_buffer = nullptr;
  TN_float_format_buffer_size = 0;
  TN_float_format_buffer = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
  TN_float_format_buffer_size = size;
}

// "%", the flags, the width, the precision and the letter; the size letter
// is dropped. Width and precision are below 2^31 here.
void rebuild_format(const format_directive& d, char* spec, size_t size) {
  char* f = spec;
  char* const end = spec + size;
  *f++ = '%';
  if (d.alt) *f++ = '#';
  if (d.plus) *f++ = d.plus;
  if (d.left) *f++ = '-';
  if (d.fill == '0') *f++ = '0';
  if (d.width != 0) f = std::to_chars(f, end, d.width).ptr;
  if (d.has_precision) {
    *f++ = '.';
    f = std::to_chars(f, end, d.precision).ptr;
  }
  *f++ = d.conv;
  *f = '\0';
}

}  // namespace

size_t format_float(const format_directive& d, double nv) {
  // Room: the integer digits (from the binary exponent), the precision,
  // at least the width, and a margin for sign, point and exponent.
  uint64_t need = 0;
  if (d.conv != 'e' && d.conv != 'E') {
    int exponent = INT_MIN;
    (void)std::frexp(nv, &exponent);
    if (exponent == INT_MIN) fatal_error("panic: frexp");
    if (exponent > 0) need = static_cast<uint64_t>(exponent) * 146 / 485 + 1;
  }
  need += d.has_precision ? d.precision : 6;
  if (d.width > need) need = d.width;
  need += 20;
  if (TN_float_format_buffer_size < need) float_buffer_renew(format_checked_size(need + 20));

  char spec[48];
  rebuild_format(d, spec, sizeof spec);
  int n = std::snprintf(TN_float_format_buffer, TN_float_format_buffer_size, spec, nv);
  if (n < 0) {
    TN_float_format_buffer[0] = '\0';
    return 0;
  }
  // The estimate is generous; should it ever fall short, grow and redo.
  if (static_cast<size_t>(n) >= TN_float_format_buffer_size) {
    float_buffer_renew(format_checked_size(static_cast<uint64_t>(n) + 1));
    n = std::snprintf(TN_float_format_buffer, TN_float_format_buffer_size, spec, nv);
    if (n < 0) n = 0;
  }
  return static_cast<size_t>(n);
}
