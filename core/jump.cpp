// Raising non-local jumps and ending the script.
#include "core/jump.h"

#include <cstdio>
#include <cstdlib>

void jump_raise(int code) { throw tarn_jump{code}; }

void exit_with_status(int status) {
  std::fflush(nullptr);
  std::exit(status);
}
