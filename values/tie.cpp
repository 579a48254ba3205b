// Tied variables. Only the entry points the array code needs exist yet.
#include "values/tie.h"

#include "core/messages.h"

// Each entry point stops with a fatal error naming itself; weak linkage lets an ordinary
// definition elsewhere in the program replace it without a duplicate-symbol error.
__attribute__((weak)) void tie_array_extend(magic_record*, int32_t) {
  fatal_error("panic: tie_array_extend");
}

__attribute__((weak)) void tie_array_store_size(magic_record*, int32_t) {
  fatal_error("panic: tie_array_store_size");
}

__attribute__((weak)) void tie_array_push(magic_record*, SV*) {
  fatal_error("panic: tie_array_push");
}

// No return value follows, so this relies on fatal_error never returning; tie_array_shift does
// too.
__attribute__((weak)) SV* tie_array_pop(magic_record*) { fatal_error("panic: tie_array_pop"); }

__attribute__((weak)) SV* tie_array_shift(magic_record*) {
  fatal_error("panic: tie_array_shift");
}

__attribute__((weak)) void tie_array_unshift(magic_record*, int32_t) {
  fatal_error("panic: tie_array_unshift");
}
