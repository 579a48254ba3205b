// Operand reading of the bytecode loader: big-endian numbers, counted
// strings, NUL-ended names and comment lines, each checked against the
// end of the stream.
#pragma once

#include <cstdint>
#include <cstdio>

// Called when the stream ends inside an operand or an operand is out of
// its limits; never returns.
using bytecode_fail_fn = void (*)(const char* what);

struct bytecode_reader {
  FILE* in;
  bytecode_fail_fn fail;

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  // n bytes into a new buffer from guarded_malloc (null for 0); the last
  // byte becomes the terminating NUL.
  char* counted(uint32_t n);
  // Bytes up to and including a NUL into buf (256 bytes).
  void name(char* buf);
  // Bytes up to and including a newline, or to the end of the stream.
  void line();
  void exact(void* buf, size_t n);
};
