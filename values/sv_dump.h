// The full dump of a value, written to standard error.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Writes every field of the value (null allowed), following a reference to
// its referent and an lvalue to its target with a full dump of each. Dies
// with "Value dump nested too deeply" after SV_DUMP_DEPTH_LIMIT values in
// one chain (a reference that leads back to itself).
void sv_dump_value(SV* sv);

constexpr int32_t SV_DUMP_DEPTH_LIMIT = 1000;
