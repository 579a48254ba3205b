// The string form of the bit operators, which the bit ops call when
// neither operand is numeric.
#pragma once

#include <cstdint>

#include "values/sv.h"

// &, ^ or | (op_type OP_bit_and, OP_bit_xor or OP_bit_or) on the strings
// of left and right, byte by byte, into target (which may be one of them).
void do_string_bitop(int32_t op_type, SV* target, SV* left, SV* right);
