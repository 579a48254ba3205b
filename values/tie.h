// Tied variables: the method calls behind arrays, hashes and scalars
// bound to an object. The array entry points take the array's P record,
// whose object is the tie object.
#pragma once

#include <cstdint>

#include "values/sv.h"

// EXTEND with count (a new index + 1); the result is discarded.
void tie_array_extend(magic_record* mg, int32_t count);
// STORESIZE with count (a new last index + 1); the result is discarded.
void tie_array_store_size(magic_record* mg, int32_t count);
// PUSH with the value; the result is discarded.
void tie_array_push(magic_record* mg, SV* value);
// POP or SHIFT in scalar context: a new copy of the result owned by the
// caller, or TN_sv_undef when the method returned nothing.
SV* tie_array_pop(magic_record* mg);
SV* tie_array_shift(magic_record* mg);
// UNSHIFT with count undefined values; the result is discarded.
void tie_array_unshift(magic_record* mg, int32_t count);
