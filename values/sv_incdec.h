// The ++ and -- of values: numbers and integers step by one (an integer at
// the edge of the 32-bit range becomes a number), strings of letters
// followed by digits count as text ("az" to "ba", "Zz" to "AAa"), other
// strings step their numeric value.
#pragma once

#include "values/sv.h"

// Change the value in place (null: nothing); the caller runs set magic.
// Die on a read-only value, except while compiling.
void sv_auto_increment(SV* sv);
void sv_auto_decrement(SV* sv);
