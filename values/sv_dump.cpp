// The value dump; stands in until the dump itself is built.
#include "values/sv_dump.h"

#include "core/messages.h"

__attribute__((weak)) void sv_dump_value(SV*) { fatal_error("panic: sv_dump_value"); }
