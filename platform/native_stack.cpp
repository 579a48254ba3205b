#include "platform/native_stack.h"

#include <pthread.h>

#include <cstddef>

namespace {

// Stack kept free below the deepest guarded frame: room for the die path.
constexpr size_t STACK_RESERVE = 256 * 1024;

// Lowest address a guarded frame may use on this thread (found once).
thread_local const char* t_stack_floor = nullptr;

const char* find_stack_floor() {
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    if (pthread_attr_getstack(&attr, &low, &size) != 0) {
      low = nullptr;
      size = 0;
    }
    pthread_attr_destroy(&attr);
  }
  if (!low || size == 0) {
    // Unknown stack: allow 4 MB below the current frame.
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    return here - 4 * 1024 * 1024;
  }
  size_t reserve = STACK_RESERVE;
  if (reserve > size / 4) reserve = size / 4;
  return static_cast<const char*>(low) + reserve;
}

}  // namespace

bool native_stack_low() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (!t_stack_floor) t_stack_floor = find_stack_floor();
  return here < t_stack_floor;
}
