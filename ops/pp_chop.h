// chop and chomp on one value, recursing into arrays and hashes.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Removes the last byte of the operand's string (of every element or value
// of an array or hash) and sets result to the byte removed last (the empty
// string when there was none). Set magic runs on a changed scalar operand.
void do_chop_value(SV* result, SV* operand);

// Removes a trailing record separator ($/: one or more newlines when it is
// empty) from the operand (from every element or value of an array or
// hash); the number of bytes removed. Nothing at all when $/ is undefined.
int32_t do_chomp_value(SV* operand);
