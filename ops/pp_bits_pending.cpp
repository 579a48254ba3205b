// Stand-in of the string bit operation until the list and string workers
// define it: dies with a panic naming it.
#include "core/messages.h"
#include "ops/pp_bits.h"

__attribute__((weak)) void do_string_bitop(int32_t, SV*, SV*, SV*) {
  fatal_error("panic: do_string_bitop");
}
