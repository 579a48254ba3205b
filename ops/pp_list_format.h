// Formatting a list by its first item, for sprintf and printf.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Sets target to the format first[0] applied to the count - 1 values after
// it; set magic on the target afterwards. In taint mode a result whose
// text depends on the numeric locale (a floating conversion) is tainted.
void do_format_list(SV* target, int32_t count, SV** first);
