// Messages, warnings and die.
#pragma once

#include <cstdint>
#include <string>

#include "core/fmt_args.h"

extern bool TN_warnings_on;  // -w or $^W

[[noreturn]] void fatal_error_args(const char* fmt, const fmt_arg* args, size_t nargs);
void warn_message_args(const char* fmt, const fmt_arg* args, size_t nargs);

// Builds the message and unwinds to the innermost catcher; never returns.
template <class... A>
[[noreturn]] void fatal_error(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    fatal_error_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    fatal_error_args(fmt, args, sizeof...(A));
  }
}

// Gives a warning (through the __WARN__ hook when one is set).
template <class... A>
void warn_message(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    warn_message_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    warn_message_args(fmt, args, sizeof...(A));
  }
}

// Text of the most recent fatal_error (read by catchers and tests).
const std::string& last_die_message();

// Internal consistency check: dies with the assertion text.
#define TN_ASSERT(cond)                                                            \
  do {                                                                             \
    if (!(cond)) fatal_error("Assertion failed: file \"%s\", line %d", __FILE__, __LINE__); \
  } while (0)
