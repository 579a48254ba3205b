// -D debug flags, the common debug printer and the per-op debug hooks.
#pragma once

#include <cstdint>

#include "core/fmt_args.h"
#include "core/runloop.h"

// One bit per letter of "psltocPmfrxuLHXD", in that order; any -D also
// sets the top bit.
namespace dbg {
constexpr uint32_t p = 0x1;
constexpr uint32_t s = 0x2;
constexpr uint32_t l = 0x4;
constexpr uint32_t t = 0x8;
constexpr uint32_t o = 0x10;
constexpr uint32_t c = 0x20;
constexpr uint32_t P = 0x40;
constexpr uint32_t m = 0x80;
constexpr uint32_t f = 0x100;
constexpr uint32_t r = 0x200;
constexpr uint32_t x = 0x400;
constexpr uint32_t u = 0x800;
constexpr uint32_t L = 0x1000;
constexpr uint32_t H = 0x2000;
constexpr uint32_t X = 0x4000;
constexpr uint32_t D = 0x8000;
constexpr uint32_t ANY = 0x80000000;
}  // namespace dbg
constexpr const char TN_debug_letters[] = "psltocPmfrxuLHXD";

inline constexpr uint32_t& TN_debug_flags = TN_run_loop_watch.debug_flags;

// Writes "(%s:%ld)\t" with the current statement's file and line, then the
// formatted message, to standard error; adds no newline.
int debug_printf_args(const char* fmt, const fmt_arg* args, size_t nargs);
template <class... A>
int debug_printf(const char* fmt, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    return debug_printf_args(fmt, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    return debug_printf_args(fmt, args, sizeof...(A));
  }
}

struct OP;

// Per-op hooks of the run loop (letters t, P and s).
int debug_trace_op(OP* op);       // "(file:line)\tname", operand text, "\n"
void profile_count_op(OP* op);
void profile_dump();              // "%5lu %s\n" for every op type that ran
int debug_dump_argstack();        // the last 30 items, marks shown as stars

// Per-op-type counters of -DP, allocated on the first count.
extern uint32_t* TN_op_profile;
