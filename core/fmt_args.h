// Type-safe arguments for the native formatting entry points.
//
// Native callers pass ordinary C++ values; each is tagged with its kind so
// that the formatter converts it to what the directive asks for ("%ld" and
// "%lx" read 64 bits, "%d" and "%x" 32, "%hd" 16, whatever the caller's
// integer type).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct SV;

namespace fmt_detail {
// A pointer to a writable integer of 2 bytes or more: a "%n" target.
template <class T, bool = std::is_integral_v<T>>
struct count_target : std::false_type {};
template <class T>
struct count_target<T, true>
    : std::bool_constant<!std::is_const_v<T> && !std::is_volatile_v<T> && !std::is_same_v<T, bool> &&
                         sizeof(T) >= 2> {};
template <class T>
constexpr bool is_count_target = count_target<T>::value;
}  // namespace fmt_detail

struct fmt_arg {
  // COUNT: a writable integer of count_size bytes (a "%n" target).
  enum kind_t : uint8_t { INT, UINT, DBL, STR, PTR, SVAL, COUNT } kind;
  uint8_t count_size = 0;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char* s;
    const void* p;
    SV* sv;
    void* target;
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
  template <class T, std::enable_if_t<fmt_detail::is_count_target<T>, int> = 0>
  fmt_arg(T* v) : kind(COUNT), count_size(sizeof(T)), target(v) {}
  template <class T, std::enable_if_t<!std::is_base_of_v<SV, T> && !fmt_detail::is_count_target<T> &&
                                          !std::is_same_v<T, char> && !std::is_same_v<T, const char>,
                                      int> = 0>
  fmt_arg(T* v) : kind(PTR), p(v) {}
  fmt_arg(std::nullptr_t) : kind(PTR), p(nullptr) {}
};

// A native argument list: count tagged arguments.
struct fmt_list {
  const fmt_arg* args;
  size_t count;
};

// Appends the formatted text to out. A thin wrapper of the formatted-print
// engine (values/sv_format.h) with a native argument list; "%_" takes a
// value and appends its string form.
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
