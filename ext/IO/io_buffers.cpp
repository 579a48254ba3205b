// Private stream buffers: a stream never writes into a script string, so a
// string freed or shortened while the stream is open cannot be corrupted.
#include "ext/IO/io_buffers.h"

#include <cerrno>
#include <map>
#include <new>

namespace {

// The buffer each stream was last given. Kept for the whole run (never
// destroyed at exit: streams are flushed after static destructors run).
std::map<FILE*, char*>& stream_buffers() {
  static auto* buffers = new std::map<FILE*, char*>();
  return *buffers;
}

// Input read ahead into the stream's buffer or pushed back by ungetc: a
// new buffer would drop it (and strand the pushback area).
bool holds_unread_input(const FILE* stream) {
  return stream->_IO_read_ptr < stream->_IO_read_end || stream->_IO_save_base != nullptr;
}

}  // namespace

int io_stream_setvbuf(FILE* stream, bool own_buffer, int type, size_t size) {
  if (holds_unread_input(stream)) {
    errno = EINVAL;
    return -1;
  }
  char* buffer = nullptr;
  if (own_buffer) {
    buffer = new (std::nothrow) char[size > BUFSIZ ? size : BUFSIZ];
    if (!buffer) {
      errno = ENOMEM;
      return -1;
    }
  }
  const int result = setvbuf(stream, buffer, type, size);
  if (!buffer) return result;
  if (result != 0) {
    delete[] buffer;
    return result;
  }
  // The old buffer is no longer used: this stream writes into the new
  // one, and any stream that had it before at this address is closed.
  char*& slot = stream_buffers()[stream];
  delete[] slot;
  slot = buffer;
  return result;
}
