// The list and string workers that several op families call (join, list
// format, vec, chop, chomp, string bit operations, keys and values).
#pragma once

#include "compiler/op.h"

// keys, values and a hash in list context, for the ops keys, values,
// rv2hv and padhv: works like a handler on the hash at the stack top and
// returns the next op.
OP* do_hash_keys_values();
