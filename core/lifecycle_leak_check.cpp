// The sanitizer build's leak check at exit, turned off in a forked child:
// the parent's other threads are not there to be stopped, so the check
// would only warn about them, and what the child holds is a copy of the
// parent's. Without the sanitizers nothing asks.
#include <pthread.h>

#include "core/lifecycle.h"

namespace {

volatile int in_forked_child = 0;

void note_forked_child() { in_forked_child = 1; }

}  // namespace

extern "C" int __lsan_is_turned_off() { return in_forked_child; }

void leak_check_setup() {
  static bool done = false;
  if (done) return;
  done = true;
  pthread_atfork(nullptr, nullptr, note_forked_child);
}
