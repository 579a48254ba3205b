// Questions about the value-head arenas (their interface is in sv.h).
#pragma once

#include "values/sv.h"

// True when the head lies in one of the live arenas.
bool sv_in_some_arena(const SV* sv);
