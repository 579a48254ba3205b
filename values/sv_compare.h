// String length, equality and order of values, bytewise and by the
// collation locale (with keys cached in the value).
#pragma once

#include <cstdint>

#include "values/sv.h"

// Length in bytes of the string form (null: 0; get magic decides for a
// magical value).
int32_t sv_string_length(SV* sv);

// True when the string forms are equal (null is the empty string).
bool sv_strings_equal(SV* a, SV* b);

// -1, 0 or 1: byte order of the string forms (null is the empty string).
int sv_compare_bytes(SV* a, SV* b);

// -1, 0 or 1: order of the string forms in the collation locale; byte
// order under the standard locale.
int sv_compare_collated(SV* a, SV* b);

// The collation key of the value's string (cached in `o` magic unless the
// value is read-only) and its length; null with length 0 when there is
// none.
const char* sv_collation_key(SV* sv, int32_t* len);
