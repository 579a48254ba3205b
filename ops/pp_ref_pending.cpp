// Stand-in for the deferred-element service of the magic hooks; the
// owner's definition takes its place at link time.
#include "core/messages.h"
#include "ops/pp_ref.h"

__attribute__((weak)) void magic_deferred_elem_create(SV*) {
  fatal_error("panic: magic_deferred_elem_create");
}
