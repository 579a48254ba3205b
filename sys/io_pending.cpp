// Stand-ins for services that the I/O routines call and other subsystems
// build; each dies naming itself until its owner's definition replaces it.
#include "core/messages.h"
#include "sys/io.h"

__attribute__((weak)) void taint_check(const char*, const char*) {
  fatal_error("panic: taint_check");
}

__attribute__((weak)) void taint_check_env() { fatal_error("panic: taint_check_env"); }
