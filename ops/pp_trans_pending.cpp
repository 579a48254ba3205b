// Stand-in of the transliteration worker until it is built; the real
// definition replaces it at link time.
#include "core/messages.h"
#include "ops/pp_doop.h"

__attribute__((weak)) int32_t do_trans(SV*, OP*) { fatal_error("panic: do_trans"); }
