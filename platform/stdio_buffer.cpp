// The in-place reads of a glibc stream's buffer.
#include "platform/stdio_buffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool stdio_refill(FILE* fp) {
  if (__uflow(fp) == EOF) return false;
  // __uflow handed out the first new byte: it is read again from the buffer.
  --fp->_IO_read_ptr;
  return true;
}

namespace {

// Appends n bytes to the scratch record of length used; false when no
// memory is left (the stream is then marked failed, as getdelim does).
bool scratch_append(FILE* fp, char** scratch, size_t* room, size_t used, const char* p, size_t n) {
  if (used + n + 1 > *room) {
    size_t want = *room ? *room : 128;
    while (want < used + n + 1) want *= 2;
    char* grown = static_cast<char*>(std::realloc(*scratch, want));
    if (!grown) {
      errno = ENOMEM;
      fp->_flags |= _IO_ERR_SEEN;
      return false;
    }
    *scratch = grown;
    *room = want;
  }
  std::memcpy(*scratch + used, p, n);
  (*scratch)[used + n] = '\0';
  return true;
}

}  // namespace

ssize_t stdio_read_delimited(FILE* fp, int delim, const char** bytes, char** scratch, size_t* room) {
  size_t avail = 0;
  const char* p = stdio_buffered(fp, &avail);
  if (avail == 0) {
    if (!stdio_refill(fp)) return -1;
    p = stdio_buffered(fp, &avail);
  }
  // The common case: the whole record is in the buffer.
  if (const void* hit = std::memchr(p, delim, avail)) {
    const auto n = static_cast<size_t>(static_cast<const char*>(hit) - p) + 1;
    stdio_consume(fp, n);
    *bytes = p;
    return static_cast<ssize_t>(n);
  }
  size_t used = 0;
  for (;;) {
    const void* hit = std::memchr(p, delim, avail);
    const size_t n = hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) + 1 : avail;
    if (!scratch_append(fp, scratch, room, used, p, n)) break;
    stdio_consume(fp, n);
    used += n;
    if (hit || !stdio_refill(fp)) break;
    p = stdio_buffered(fp, &avail);
  }
  *bytes = *scratch;
  return used ? static_cast<ssize_t>(used) : -1;
}
