// Reading a glibc stream's buffered bytes in place, as the getc_unlocked
// macro does: the unread bytes lie between _IO_read_ptr and _IO_read_end,
// and an empty buffer is refilled through __uflow. Only the interpreter's
// thread uses the streams, so no lock is taken.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// The stream's unread buffered bytes (count 0 when it must be refilled).
inline const char* stdio_buffered(FILE* fp, size_t* count) {
  const char* p = fp->_IO_read_ptr;
  *count = fp->_IO_read_ptr < fp->_IO_read_end ? static_cast<size_t>(fp->_IO_read_end - p) : 0;
  return p;
}

// Marks n of the buffered bytes as read; they stay valid until the stream
// is read again.
inline void stdio_consume(FILE* fp, size_t n) { fp->_IO_read_ptr += n; }

// Fills the empty buffer without reading a byte of it; false at the end of
// the stream or on an error (the stream's flags tell which).
bool stdio_refill(FILE* fp);

// What getdelim(3) reads: the record up to and including delim, or up to
// the end of the stream or an error. *bytes points into the stream's
// buffer when the record lies there (valid until the next read of the
// stream), else into *scratch, which grows with realloc and is kept by the
// caller. Returns the record's length, or -1 when nothing was read.
ssize_t stdio_read_delimited(FILE* fp, int delim, const char** bytes, char** scratch, size_t* room);
