// The peephole optimiser: numbers ops in execution order and rewrites
// common sequences into cheaper ops.
#pragma once

#include "compiler/op.h"

void op_peephole(OP* first);
