// The list and string workers that several op families call (join, list
// format, vec, chop, chomp, string bit operations, keys and values).
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "values/sv.h"

// keys, values and a hash in list context, for the ops keys, values,
// rv2hv and padhv: works like a handler on the hash at the stack top and
// returns the next op.
OP* do_hash_keys_values();

// Transliterates sv by the table of the trans op; returns the number of
// bytes whose table entry is not -1.
int32_t do_trans(SV* sv, OP* op);
