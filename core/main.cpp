// The tarn executable. The interpreter runs on a thread of its own with a
// large native stack; the initial thread blocks every signal, so they are
// all delivered to the interpreter.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/lifecycle.h"
#include "core/memory.h"

namespace {

constexpr size_t INTERPRETER_STACK_BYTES = size_t{1} << 30;

struct start_args {
  int argc;
  char** argv;
  sigset_t mask;  // the signal mask the process started with
};

void* interpreter_thread(void* p) {
  start_args* a = static_cast<start_args*>(p);
  pthread_sigmask(SIG_SETMASK, &a->mask, nullptr);
  interpreter_main(a->argc, a->argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Containers that cannot get memory end the script as a failed
  // guarded allocation does, instead of an uncaught exception.
  std::set_new_handler(memory_exhausted);
  static start_args args;
  args.argc = argc;
  args.argv = argv;

  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &args.mask);

  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, INTERPRETER_STACK_BYTES) != 0 ||
      pthread_create(&thread, &attr, interpreter_thread, &args) != 0) {
    std::fputs("tarn: cannot start the interpreter thread\n", stderr);
    return 1;
  }
  pthread_attr_destroy(&attr);
  // The interpreter ends the process; the initial thread only waits.
  pthread_join(thread, nullptr);
  return 1;
}
