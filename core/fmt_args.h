// Type-safe arguments for the native formatting entry points.
//
// Native callers pass ordinary C++ values; each is tagged with its kind so
// that the formatter converts it to what the directive asks for (so "%ld"
// and "%lx" are right whatever the caller's integer width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct SV;

struct fmt_arg {
  enum kind_t : uint8_t { INT, UINT, DBL, STR, PTR, SVAL } kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char* s;
    const void* p;
    SV* sv;
  };
  size_t len = SIZE_MAX;  // for STR: explicit length, SIZE_MAX for NUL-terminated

  fmt_arg(bool v) : kind(INT), i(v) {}
  fmt_arg(char v) : kind(INT), i(static_cast<unsigned char>(v)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  fmt_arg(T v) : kind(INT), i(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
  fmt_arg(T v) : kind(UINT), u(v) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  fmt_arg(T v) : kind(INT), i(static_cast<int64_t>(v)) {}
  fmt_arg(double v) : kind(DBL), d(v) {}
  fmt_arg(float v) : kind(DBL), d(v) {}
  fmt_arg(const char* v) : kind(STR), s(v) {}
  fmt_arg(char* v) : kind(STR), s(v) {}
  fmt_arg(std::string_view v) : kind(STR), s(v.data()), len(v.size()) {}
  fmt_arg(const std::string& v) : kind(STR), s(v.c_str()), len(v.size()) {}
  template <class T, std::enable_if_t<std::is_base_of_v<SV, T>, int> = 0>
  fmt_arg(T* v) : kind(SVAL), sv(v) {}
  template <class T, std::enable_if_t<!std::is_base_of_v<SV, T> && !std::is_same_v<T, char> &&
                                          !std::is_same_v<T, const char>, int> = 0>
  fmt_arg(T* v) : kind(PTR), p(v) {}
  fmt_arg(std::nullptr_t) : kind(PTR), p(nullptr) {}
};

// Formats printf-style directives with tagged arguments into out (appended).
// Supports the C conversions with flags, width, precision (including "*")
// and length modifiers, which are accepted and ignored since every argument
// carries its own width. "%_" takes a value and appends its string form.
void format_native(std::string& out, const char* fmt, const fmt_arg* args, size_t nargs);

template <class... A>
std::string format_text(const char* fmt, A&&... a) {
  std::string out;
  if constexpr (sizeof...(A) == 0) {
    format_native(out, fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    format_native(out, fmt, args, sizeof...(A));
  }
  return out;
}
