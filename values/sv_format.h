// The formatted-print engine: printf-style directives appended to the
// string of a value, with arguments from a native list or from an array
// of script values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/fmt_args.h"
#include "values/sv.h"

// Kept between calls for the floating conversions; grown, never shrunk.
extern char* TN_float_format_buffer;
extern size_t TN_float_format_buffer_size;

// Appends the formatted text to the value's string. Exactly one of native
// (tagged native arguments) and values (count script values; a missing one
// counts as 0, 0.0 or "") is given. *locale_used, when given, becomes true
// when a floating conversion was formatted.
void sv_append_formatted_list(SV* sv, const char* fmt, size_t fmtlen, const fmt_list* native,
                              SV** values, int32_t count, bool* locale_used);

// The same after setting the value to the empty string.
void sv_set_formatted_list(SV* sv, const char* fmt, size_t fmtlen, const fmt_list* native,
                           SV** values, int32_t count, bool* locale_used);

// The engine with a native list, writing into a native string.
void format_append_text(std::string& out, const char* fmt, size_t fmtlen, const fmt_list* native,
                        bool* locale_used);

template <class... A>
void sv_set_formatted(SV* sv, const char* fmt, A&&... a) {
  const fmt_arg args[] = {fmt_arg(a)..., fmt_arg(0)};  // the last one is never read
  const fmt_list list{args, sizeof...(A)};
  sv_set_formatted_list(sv, fmt, std::strlen(fmt), &list, nullptr, 0, nullptr);
}

template <class... A>
void sv_append_formatted(SV* sv, const char* fmt, A&&... a) {
  const fmt_arg args[] = {fmt_arg(a)..., fmt_arg(0)};  // the last one is never read
  const fmt_list list{args, sizeof...(A)};
  sv_append_formatted_list(sv, fmt, std::strlen(fmt), &list, nullptr, 0, nullptr);
}
