// Stand-ins of the list and string workers not written yet: each dies with
// a panic naming it; the real definition replaces it at link time.
#include "core/messages.h"
#include "ops/pp_doop.h"

__attribute__((weak)) OP* do_hash_keys_values() { fatal_error("panic: do_hash_keys_values"); }
