// Guarded allocation wrappers and string duplication.
#include "core/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/debug.h"
#include "core/interp.h"
#include "core/jump.h"
#include "core/messages.h"

// Puts the interpreter's allocations through common checks: a negative size is fatal, a failure
// either returns null or ends the script, and tracing numbers the events. Trace lines go straight
// to stderr through stdio and not through the message buffer, which is itself allocated with these
// wrappers.
int32_t TN_alloc_trace_seq = 0;
bool TN_alloc_failure_ok = false;

namespace {

bool alloc_tracing() { return TN_active_interp && (TN_debug_flags & dbg::m) != 0; }

// The current trace number; the counter wraps without overflow.
int next_trace_seq() {
  int32_t seq = TN_alloc_trace_seq;
  // Added as unsigned because signed overflow is undefined: 2147483647 is followed by -2147483648.
  TN_alloc_trace_seq = static_cast<int32_t>(static_cast<uint32_t>(seq) + 1u);
  return seq;
}

unsigned long addr_bits(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// A failed allocation: null while tolerated, else the end of the script.
void* allocation_failed() {
  if (TN_alloc_failure_ok) return nullptr;
  memory_exhausted();
}

}  // namespace

void memory_exhausted() {
  // Written with fputs, since formatting through the message buffer could itself need memory.
  std::fputs("Out of memory!\n", stderr);
  exit_with_status(1);
}

void* guarded_malloc(ptrdiff_t size) {
  if (size < 0) fatal_error("panic: malloc");
  // malloc(0) may return null, which would look like a failure, so one byte is requested instead.
  void* ptr = std::malloc(size ? static_cast<size_t>(size) : 1);
  if (alloc_tracing()) {
    std::fprintf(stderr, "0x%lx: (%05d) malloc %ld bytes\n", addr_bits(ptr), next_trace_seq(),
                 static_cast<long>(size));
  }
  if (!ptr) return allocation_failed();
  return ptr;
}

void* guarded_realloc(void* ptr, ptrdiff_t size) {
  if (size == 0) {
    guarded_free(ptr);
    return nullptr;
  }
  if (!ptr) return guarded_malloc(size);
  if (size < 0) fatal_error("panic: realloc");
  // Read once, so a reallocation writes both of its trace lines or neither.
  const bool tracing = alloc_tracing();
  // The old address is written before the call: the block is dead after it.
  if (tracing) std::fprintf(stderr, "0x%lx: (%05d) rfree\n", addr_bits(ptr), next_trace_seq());
  void* fresh = std::realloc(ptr, static_cast<size_t>(size));
  if (tracing) {
    std::fprintf(stderr, "0x%lx: (%05d) realloc %ld bytes\n", addr_bits(fresh), next_trace_seq(),
                 static_cast<long>(size));
  }
  // After a failed realloc the old block is still allocated. When null is tolerated, the caller
  // must hold on to its old pointer until it has seen a non-null result.
  if (!fresh) return allocation_failed();
  return fresh;
}

void guarded_free(void* ptr) {
  if (alloc_tracing()) std::fprintf(stderr, "0x%lx: (%05d) free\n", addr_bits(ptr), next_trace_seq());
  if (ptr) std::free(ptr);
}

char* dup_string(const char* text) {
  size_t len = std::strlen(text);
  char* copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(len + 1)));
  // The copy is null only while failures are tolerated, and that null is passed on to the caller.
  if (copy) std::memcpy(copy, text, len + 1);
  return copy;
}

char* dup_string_len(const char* bytes, ptrdiff_t len) {
  // PTRDIFF_MAX is refused because the len + 1 below would overflow.
  if (len < 0 || len == PTRDIFF_MAX) fatal_error("panic: malloc");
  char* copy = static_cast<char*>(guarded_malloc(len + 1));
  if (!copy) return nullptr;
  // With len 0 nothing is read from bytes, and the result is an empty string.
  if (len > 0) std::memcpy(copy, bytes, static_cast<size_t>(len));
  copy[len] = '\0';
  return copy;
}
