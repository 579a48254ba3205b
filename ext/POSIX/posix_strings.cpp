// Multibyte conversions, collation and the numeric parsers.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "core/runloop.h"
#include "ext/POSIX/posix.h"
#include "ops/pp_ctl.h"
#include "core/context.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The bytes of an output argument's string, written in place; a value
// that holds no string offers no room. A read-only value dies.
char* output_room(SV* sv, size_t* room) {
  if (sv->FLAGS & READONLY) sv_make_writable(sv);
  *room = 0;
  // Null always comes with a room of 0. Callers limit what they copy by room, so they do not write
  // through the null pointer.
  if (!(sv->FLAGS & POK)) return nullptr;
  int32_t len = 0;
  char* bytes = sv_string_of(sv, &len);
  *room = static_cast<size_t>(len);
  return bytes;
}

// n clipped to the bytes a reader may look at: the text and its NUL.
size_t clipped_count(IV n, int32_t len) {
  if (n < 0) return 0;
  // With "abc" the length is 3, so an n of 10 is cut to 4 and an n of 2 stays 2.
  return static_cast<size_t>(n) < static_cast<size_t>(len) + 1 ? static_cast<size_t>(n)
                                                                : static_cast<size_t>(len) + 1;
}

// Copies the made units of a conversion (with its terminator when it fits
// in count) to out and leaves the count made, or -1 for a failure.
void return_converted(const xs_frame& f, char* out, const void* units, size_t unit_size,
                      size_t made, size_t count) {
  // The library conversions report an invalid character as -1 cast to size_t, which has to be told
  // apart before made is used as a length.
  const bool failed = made == static_cast<size_t>(-1);
  // made does not count the terminator. With count 5 and made 3, four units are copied, terminator
  // included; with made 5 there was no room for one, so just five are copied.
  const size_t copied = failed ? 0 : made < count ? made + 1 : count;
  if (copied) std::memcpy(out, units, copied * unit_size);
  posix_return_whole(f, failed ? -1 : static_cast<int64_t>(made));
}

void xs_mblen(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "s, n");
  int32_t len = 0;
  const char* s = sv_string_of(xs_arg(f, 0), &len);
  const IV n = sv_integer_of(xs_arg(f, 1));
  // The NUL is within the clipped count, so for an n of 1 or more an empty string gives 0.
  posix_return_whole(f, std::mblen(s, clipped_count(n, len)));
}

// Argument 0 is the output and argument 1 the multibyte input. The conversion goes into a vector
// first, which is aligned for wchar_t as the bytes of a string need not be.
void xs_mbstowcs(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "s, pwcs, n");
  const char* src = sv_string_of(xs_arg(f, 1), nullptr);
  const IV n = sv_integer_of(xs_arg(f, 2));
  size_t room = 0;
  char* out = output_room(xs_arg(f, 0), &room);
  size_t count = n < 0 ? 0 : static_cast<size_t>(n);
  // room is in bytes and count in wide characters: with a 4-byte wchar_t, an output string of 10
  // bytes takes 2.
  if (count > room / sizeof(wchar_t)) count = room / sizeof(wchar_t);
  // The spare element keeps the vector from being empty when count is 0. Its data pointer could
  // then be null, and a null destination makes mbstowcs measure instead of convert.
  std::vector<wchar_t> wide(count + 1);
  const size_t made = std::mbstowcs(wide.data(), src, count);
  return_converted(f, out, wide.data(), sizeof(wchar_t), made, count);
}

void xs_mbtowc(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "pwc, s, n");
  int32_t len = 0;
  const char* s = sv_string_of(xs_arg(f, 1), &len);
  const IV n = sv_integer_of(xs_arg(f, 2));
  size_t room = 0;
  char* out = output_room(xs_arg(f, 0), &room);
  wchar_t wc = 0;
  // If the output cannot hold a whole wide character, a null destination is passed: the
  // character's length is still returned, but nothing is stored.
  const int r = std::mbtowc(room >= sizeof(wchar_t) ? &wc : nullptr, s, clipped_count(n, len));
  if (r >= 0 && room >= sizeof(wchar_t)) std::memcpy(out, &wc, sizeof(wchar_t));
  posix_return_whole(f, r);
}

void xs_wcstombs(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "s, pwcs, n");
  int32_t len = 0;
  const char* src = sv_string_of(xs_arg(f, 1), &len);
  const IV n = sv_integer_of(xs_arg(f, 2));
  size_t room = 0;
  char* out = output_room(xs_arg(f, 0), &room);
  // The input's whole wide characters, closed by a wide NUL.
  const size_t chars = static_cast<size_t>(len) / sizeof(wchar_t);
  std::vector<wchar_t> wide(chars + 1, 0);
  std::memcpy(wide.data(), src, chars * sizeof(wchar_t));
  size_t count = n < 0 ? 0 : static_cast<size_t>(n);
  // The output units are single bytes here, so room limits count without a division.
  if (count > room) count = room;
  std::vector<char> bytes(count + 1);
  const size_t made = std::wcstombs(bytes.data(), wide.data(), count);
  return_converted(f, out, bytes.data(), 1, made, count);
}

void xs_wctomb(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "s, wchar");
  const IV wc = sv_integer_of(xs_arg(f, 1));
  size_t room = 0;
  char* out = output_room(xs_arg(f, 0), &room);
  // MB_LEN_MAX is enough for one character in any locale, so the conversion fits here however
  // short the script's string is.
  char bytes[MB_LEN_MAX];
  const int r = std::wctomb(bytes, static_cast<wchar_t>(wc));
  // A failure of -1 copies nothing. Otherwise the copy is cut to the room available, while the
  // result is still the character's full length.
  const size_t copied = r > 0 ? std::min(static_cast<size_t>(r), room) : 0;
  if (copied) std::memcpy(out, bytes, copied);
  posix_return_whole(f, r);
}

// Compares by the current LC_COLLATE locale and stops at the first NUL in each string. Only the
// sign of the result has a meaning.
void xs_strcoll(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "s1, s2");
  const char* a = sv_string_of(xs_arg(f, 0), nullptr);
  const char* b = sv_string_of(xs_arg(f, 1), nullptr);
  posix_return_whole(f, std::strcoll(a, b));
}

// The current op's flags answer first. If they leave the matter open, or there is no current op,
// the surrounding context decides, and anything but list counts as scalar.
bool list_wanted() {
  int32_t want = TN_current_op ? (TN_current_op->flags & opf::WANT_MASK) : opf::WANT_UNKNOWN;
  if (want == opf::WANT_UNKNOWN)
    want = context_want_no_void() == CXW_LIST ? opf::WANT_LIST : opf::WANT_SCALAR;
  return want == opf::WANT_LIST;
}

// An invalid base parses nothing. The platform leaves the end unset then
// (and a checking build's wrapper of it may store garbage there).
bool parsable_base(int base) { return base == 0 || (base >= 2 && base <= 36); }

// The first result, and in list context the count of bytes left unparsed.
void return_parsed(const xs_frame& f, SV* value, const char* start, int32_t len,
                   const char* end) {
  const int saved = errno;
  if (!list_wanted()) {
    xs_arg(f, 0) = value;
    xs_return(f, 1);
    errno = saved;
    return;
  }
  posix_result_room(f, 2);
  xs_arg(f, 0) = value;
  // end must point into the string that begins at start. For "12abc" the length is 5 and end is 2
  // bytes in, so 3 is returned.
  xs_arg(f, 1) = sv_make_temp(sv_new_integer(len - static_cast<int32_t>(end - start)));
  xs_return(f, 2);
  errno = saved;
}

void xs_strtod(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "str");
  int32_t len = 0;
  const char* s = sv_string_of(xs_arg(f, 0), &len);
  // strtod takes its decimal point from the numeric locale, so the user's locale has to be in
  // effect before the text is parsed.
  posix_numeric_local();
  char* end = nullptr;
  // strtod leaves errno alone on success, so it is cleared first to keep an earlier error from
  // looking like a range error.
  errno = 0;
  const double v = std::strtod(s, &end);
  return_parsed(f, sv_make_temp(sv_new_number(v)), s, len, end);
}

void xs_strtol(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 2) xs_usage(cv, "str, base = 0");
  int32_t len = 0;
  const char* s = sv_string_of(xs_arg(f, 0), &len);
  const int base = f.items > 1 ? sv_integer_of(xs_arg(f, 1)) : 0;
  // Starts at s so that it is defined even if strtol does not set it. For an invalid base it ends
  // at s too, and the whole length counts as unparsed.
  char* end = const_cast<char*>(s);
  errno = 0;
  long v = std::strtol(s, &end, base);
  if (!parsable_base(base)) end = const_cast<char*>(s);
  // Clamped to 32 bits, as a 32-bit long would be.
  if (v > INT32_MAX) {
    // Where long has 64 bits, strtol accepts "3000000000" without complaint, so both the limit
    // 2147483647 and ERANGE have to be supplied here.
    v = INT32_MAX;
    errno = ERANGE;
  } else if (v < INT32_MIN) {
    v = INT32_MIN;
    errno = ERANGE;
  }
  return_parsed(f, sv_make_temp(sv_new_integer(static_cast<IV>(v))), s, len, end);
}

void xs_strtoul(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 2) xs_usage(cv, "str, base = 0");
  int32_t len = 0;
  const char* s = sv_string_of(xs_arg(f, 0), &len);
  const int base = f.items > 1 ? sv_integer_of(xs_arg(f, 1)) : 0;
  char* end = const_cast<char*>(s);
  errno = 0;
  unsigned long v = std::strtoul(s, &end, base);
  if (!parsable_base(base)) end = const_cast<char*>(s);
  // A 32-bit unsigned long: the magnitude must fit, and "-m" gives 2^32 - m.
  const char* p = s;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  // p now stands where the sign would be. The test of end makes sure that a number was really
  // parsed, so a lone "-" does not count as negated.
  const bool negated = *p == '-' && end != s;
  // strtoul negates within the full unsigned long, so "-1" arrives as its largest value;
  // subtracting from 0 recovers the magnitude 1. The 32-bit negation below then gives 4294967295,
  // whereas "-5000000000" is out of range by its magnitude.
  const unsigned long magnitude = negated ? 0UL - v : v;
  if (errno == ERANGE || magnitude > UINT32_MAX) {
    v = UINT32_MAX;
    errno = ERANGE;
  } else {
    v = negated ? static_cast<uint32_t>(0U - static_cast<uint32_t>(magnitude)) : magnitude;
  }
  // Handed on as 64 bits, because results above 2147483647 do not fit a signed 32-bit integer.
  return_parsed(f, posix_new_whole(static_cast<int64_t>(v)), s, len, end);
}

void xs_strxfrm(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "src");
  int32_t len = 0;
  const char* src = sv_string_of(xs_arg(f, 0), &len);
  // A first guess: the transformed text may well be longer than the source, and the second call
  // covers that case.
  size_t n = static_cast<size_t>(len) + 1;
  SV* out = sv_make_temp(sv_create(n));
  size_t made = std::strxfrm(sv_PV(out), src, n);
  // strxfrm returns the length it needs without the NUL, so a result equal to n did not fit
  // either. In a buffer of 4, a length of 3 fits and 4 does not. The exact length is then known,
  // so one retry is enough.
  if (made >= n) {
    n = sv_checked_length(made, 1);
    made = std::strxfrm(sv_reserve(out, n), src, n);
  }
  // strxfrm wrote directly into the storage, so length, NUL and string flags have to be set by
  // hand before the value can serve as a string.
  sv_CUR(out) = static_cast<int32_t>(made);
  sv_PV(out)[made] = '\0';
  out->FLAGS &= ~SV_FORGET_BITS;
  out->FLAGS |= POK | pPOK;
  xs_arg(f, 0) = out;
  xs_return(f, 1);
}

const posix_function rows[] = {
    {"POSIX::mblen", xs_mblen},     {"POSIX::mbstowcs", xs_mbstowcs},
    {"POSIX::mbtowc", xs_mbtowc},   {"POSIX::wcstombs", xs_wcstombs},
    {"POSIX::wctomb", xs_wctomb},   {"POSIX::strcoll", xs_strcoll},
    {"POSIX::strtod", xs_strtod},   {"POSIX::strtol", xs_strtol},
    {"POSIX::strtoul", xs_strtoul}, {"POSIX::strxfrm", xs_strxfrm},
};

}  // namespace

posix_function_list posix_string_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
