// Tied variables: the method calls behind arrays, hashes and scalars
// bound to an object.
#pragma once

#include <cstdint>

#include "values/sv.h"

// When av is tied, calls EXTEND with count (a new index + 1), discards the
// result and returns true; returns false for an array that is not tied.
bool tie_array_extend(AV* av, int32_t count);

// When av is tied, calls STORESIZE with count, discards the result and
// returns true; returns false for an array that is not tied.
bool tie_array_store_size(AV* av, int32_t count);
