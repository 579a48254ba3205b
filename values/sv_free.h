// Dropping counts and freeing values.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Blessed values that are not I/O values.
extern int32_t TN_object_count;

// Drops one count (null: nothing); frees the value when none is left.
// The immortals are never freed.
void sv_release(SV* sv);

// Frees what a value whose count is 0 owns and gives its body back; the
// head is left marked free (kind byte 0xff) unless DESTROY revived it.
void sv_clear_body(SV* sv);

// Runs DESTROY for a blessed value being cleared and drops its blessing;
// false when DESTROY made a new reference and the value stays alive.
bool sv_destroy_object(SV* sv);
