// Internals of the formatted-print engine: the destination interface, the
// fields of one directive and the floating conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fmt_args.h"
#include "values/sv.h"

// Where the engine writes: a value's string or a native string.
class format_sink {
 public:
  // Bytes in the destination so far.
  virtual size_t length() const = 0;
  // Start of those bytes; it may move at every append_room.
  virtual const char* bytes() const = 0;
  // Room for exactly n more bytes at the end, which the caller fills.
  virtual char* append_room(size_t n) = 0;

 protected:
  ~format_sink() = default;
};

// Widths and precisions are kept up to this value; anything larger is
// refused when it would size the output.
constexpr uint64_t FORMAT_SIZE_CAP = static_cast<uint64_t>(INT32_MAX) + 1;

// A byte count for the output, dying as an allocation failure does past
// the 32-bit limit of string lengths.
size_t format_checked_size(uint64_t n);

// The fields of one directive, reset for each.
struct format_directive {
  char plus = 0;  // 0, ' ' or '+'
  bool left = false;
  char fill = ' ';
  bool alt = false;
  uint64_t width = 0;
  bool has_precision = false;
  uint64_t precision = 0;
  char size = 0;  // 0, 'V', 'h' or 'l'
  char conv = 0;
};

// Formats nv with the platform's formatter into TN_float_format_buffer
// (grown as needed) by a format rebuilt from the directive, width and
// precision included; returns the text's length.
size_t format_float(const format_directive& d, double nv);

// The engine: appends the formatted text to out.
void format_run(format_sink& out, const char* fmt, size_t fmtlen, const fmt_list* native,
                SV** values, int32_t count, bool* locale_used);
