// Printing one value to a stream, as print and printf do for every item.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "sys/io.h"
#include "values/mg.h"
#include "values/sv_convert.h"

namespace {

// The position of the conversion letter of $# when it is a single numeric
// conversion ("%" flags width precision letter, with other text and "%%"
// around it), else -1.
long number_format_letter(const char* fmt) {
  long at = -1;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (at >= 0) return -1;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !std::strchr("eEfFgGaAdiouxX", *p)) return -1;
    at = p - fmt;
  }
  return at;
}

// Prints nv with $#; false when the format is not usable.
bool print_with_number_format(FILE* stream, NV nv) {
  const long at = number_format_letter(TN_number_format);
  if (at < 0) return false;
  const char letter = TN_number_format[at];
  if (!std::strchr("diouxX", letter)) {
    std::fprintf(stream, TN_number_format, nv);
    return true;
  }
  // An integer conversion gets the number truncated, printed as a long.
  if (!(nv > -9.2e18 && nv < 9.2e18)) return false;
  std::string fmt(TN_number_format);
  fmt.insert(static_cast<size_t>(at), 1, 'l');
  const long n = static_cast<long>(nv);
  if (letter == 'd' || letter == 'i') {
    std::fprintf(stream, fmt.c_str(), n);
  } else {
    std::fprintf(stream, fmt.c_str(), static_cast<unsigned long>(n));
  }
  return true;
}

}  // namespace

bool io_print_value(SV* sv, FILE* stream) {
  if (!sv) return true;
  if (TN_number_format) {
    if (sv->FLAGS & GMG) mg_run_get(sv);
    NV nv = 0;
    bool numeric = false;
    if ((sv->FLAGS & IOK) && sv_IV(sv) != 0) {
      nv = static_cast<NV>(sv_IV(sv));
      numeric = true;
    } else if ((sv->FLAGS & NOK) && sv_NV(sv) != 0) {
      nv = sv_NV(sv);
      numeric = true;
    } else if ((sv->FLAGS & POK) && sv_numeric_kind(sv) != 0) {
      nv = sv_to_number(sv);
      numeric = nv != 0;
    }
    if (numeric && print_with_number_format(stream, nv)) return !std::ferror(stream);
  }
  if (sv_kind(sv) == SVt_NULL) {
    sv_warn_uninitialized(sv);
    return true;
  }
  if (sv_kind(sv) == SVt_IV && (sv->FLAGS & IOK)) {
    if (sv->FLAGS & GMG) mg_run_get(sv);
    std::fprintf(stream, "%ld", static_cast<long>(sv_IV(sv)));
    return !std::ferror(stream);
  }
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  if (len <= 0) return !std::ferror(stream);
  if (std::fwrite(text, 1, static_cast<size_t>(len), stream) == 0) return false;
  return !std::ferror(stream);
}
