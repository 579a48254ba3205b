// The full dump of a value, written to standard error.
#pragma once

#include "values/sv.h"

// Writes every field of the value (null allowed), recursing into referents
// and lvalue targets.
void sv_dump_value(SV* sv);
