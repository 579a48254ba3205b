// Buffers that the IO extension gives to standard-I/O streams.
#pragma once

#include <cstddef>
#include <cstdio>

// Gives the stream a private buffer of at least max(size, BUFSIZ) bytes
// (null buffer: none) and calls setvbuf with it, type and size; the
// result of setvbuf, or -1 with errno set when no buffer could be made.
// A stream that holds input not yet read (read ahead or pushed back) is
// refused: -1 with EINVAL, the stream untouched.
// A buffer the stream had from an earlier call is freed once the stream
// has a new one of ours. Buffers are never freed while a stream may still
// write into them.
int io_stream_setvbuf(FILE* stream, bool own_buffer, int type, size_t size);
