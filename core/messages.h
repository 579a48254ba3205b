// Messages, warnings and die.
//
// Every message is formatted into one reusable value, the message buffer;
// its text stays valid only until the next message is built, so a caller
// that keeps one copies it. A message that does not end in a newline gets
// the position of the current statement and of the last input line.
#pragma once

#include <cstdint>
#include <string>

#include "core/fmt_args.h"

struct SV;
struct OP;

extern bool TN_warnings_on;  // -w or $^W

// The value messages are formatted into: made outside the arenas on first
// use, with a count no release can bring to 0.
extern SV* TN_message_buffer;
constexpr uint32_t MESSAGE_BUFFER_REFCNT = 1u << 30;
// Set at global destruction; messages then say so instead of a position.
extern uint8_t TN_in_global_destruction;
// The values of $SIG{__DIE__} and $SIG{__WARN__} (counted), null when unset.
extern SV* TN_die_handler;
extern SV* TN_warn_handler;

// A head with a zeroed SVt_PVMG body, both outside the arenas.
SV* new_message_buffer();
// Frees the buffer by hand (its magic, string, body and head); for the
// interpreter's teardown.
void message_buffer_free();

const char* format_message_static_args(const char* fmt, const fmt_arg* args, size_t nargs);
const char* build_message_args(const char* fmt, const fmt_arg* args, size_t nargs);
[[noreturn]] void fatal_error_args(const char* fmt, const fmt_arg* args, size_t nargs);
OP* die_unwind_args(const char* fmt, const fmt_arg* args, size_t nargs);
void warn_message_args(const char* fmt, const fmt_arg* args, size_t nargs);

// Appends the position suffix to the text in the message buffer and returns
// the text (unchanged when it already ends in a newline).
const char* message_add_position();

// Formats into the message buffer and returns its text; no suffix.
template <class... A>
const char* format_message_static(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    return format_message_static_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    return format_message_static_args(fmt, args, sizeof...(A));
  }
}

// Formats into the message buffer and appends the position suffix.
template <class... A>
const char* build_message(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    return build_message_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    return build_message_args(fmt, args, sizeof...(A));
  }
}

// Builds the message, calls the __DIE__ hook, and unwinds to the innermost
// eval (or prints the message and ends the script); never returns. Before
// the interpreter has a jump chain the die goes straight to the native
// caller as a resume jump.
template <class... A>
[[noreturn]] void fatal_error(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    fatal_error_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    fatal_error_args(fmt, args, sizeof...(A));
  }
}

// The die of an op handler: like fatal_error, but returns the op to resume
// at when the run loop can go on there without a jump. A null format dies
// with the current $@.
template <class... A>
OP* die_unwind(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    return die_unwind_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    return die_unwind_args(fmt, args, sizeof...(A));
  }
}

// Gives a warning through the __WARN__ hook, or on standard error.
template <class... A>
void warn_message(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    warn_message_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    warn_message_args(fmt, args, sizeof...(A));
  }
}

// Calls the hook held in *slot (TN_die_handler or TN_warn_handler) on a
// stack level of level_kind with one argument: a new read-only copy of
// text, or arg itself when text is null. False when no hook applies (none
// set, not a defined sub, or the sub is running now).
bool message_run_hook(SV** slot, int32_t level_kind, const char* text, SV* arg);

// Sets $@ from the message (null: $@ as it is), unwinds to the innermost
// eval, and returns the op after it. Without an eval it prints the message
// and ends the script.
OP* die_unwind_to_eval(const char* message);

// Text of the most recent die as formatted, before the position suffix
// (read by native catchers and tests).
const std::string& last_die_message();
void message_note_die(const char* text, size_t len);

// Internal consistency check: dies with the assertion text.
#define TN_ASSERT(cond)                                                            \
  do {                                                                             \
    if (!(cond)) fatal_error("Assertion failed: file \"%s\", line %d", __FILE__, __LINE__); \
  } while (0)
