// The matcher's guard against running out of native stack: every recursion
// level checks how much of the thread's stack is left and dies with a
// clear message, instead of crashing, when too little remains.
#include <pthread.h>

#include <cstddef>

#include "core/messages.h"
#include "regex/regexec.h"

namespace {

// Stack kept free below the deepest matcher frame: room for the die path.
constexpr size_t STACK_RESERVE = 256 * 1024;

// Lowest address a matcher frame may use on this thread (found once).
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

void re_check_native_stack() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (!t_stack_floor) t_stack_floor = find_stack_floor();
  if (here < t_stack_floor)
    fatal_error("/%.127s/: %s", TN_regex_exec.pattern_text ? TN_regex_exec.pattern_text : "",
                "regexp match too deep for the native stack");
}
