// Operand reading of the bytecode loader.
#include "ext/B/bytecode_reader.h"

#include <cstring>

#include "core/memory.h"

// Turns raw stream bytes into the operands that bytecode_step asks for, reading straight from the
// FILE so that it and bytecode_run share one position. The wider numbers go through exact, which
// reports a short read through fail; the text operands do their own reading. Since fail does not
// return, callers use a result without testing it for an error.
void bytecode_reader::exact(void* buf, size_t n) {
  if (n && std::fread(buf, 1, n, in) != n) fail("truncated operand");
}

uint8_t bytecode_reader::u8() {
  const int c = std::getc(in);
  if (c == EOF) fail("truncated operand");
  return static_cast<uint8_t>(c);
}

uint16_t bytecode_reader::u16() {
  unsigned char b[2];
  exact(b, 2);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t bytecode_reader::u32() {
  unsigned char b[4];
  exact(b, 4);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

char* bytecode_reader::counted(uint32_t n) {
  if (n == 0) return nullptr;
  if (n > static_cast<uint32_t>(INT32_MAX)) fail("string count too large");
  // Grown as the bytes arrive, so a count larger than the data left fails
  // without a huge allocation first.
  size_t have = 0;
  // The first buffer has at most 4096 bytes and then doubles up to n: a count of 10000 goes
  // through 4096, 8192 and 10000.
  size_t size = n < 4096 ? n : 4096;
  char* buf = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
  while (have < n) {
    if (have == size) {
      size = (size * 2 < n) ? size * 2 : n;
      buf = static_cast<char*>(guarded_realloc(buf, static_cast<ptrdiff_t>(size)));
    }
    const size_t got = std::fread(buf + have, 1, size - have, in);
    if (got == 0) {
      // Freed here because fail does not return and the loader does not know this buffer yet.
      guarded_free(buf);
      fail("string count larger than the data left");
    }
    have += got;
  }
  buf[n - 1] = '\0';
  return buf;
}

void bytecode_reader::name(char* buf) {
  for (int i = 0; i < 256; ++i) {
    const int c = std::getc(in);
    if (c == EOF) fail("truncated string operand");
    buf[i] = static_cast<char>(c);
    if (c == 0) return;
  }
  fail("string operand longer than 255 bytes");
}

void bytecode_reader::line() {
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') {
  }
}
