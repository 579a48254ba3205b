// The peephole optimiser: numbers ops in execution order and rewrites
// common sequences into cheaper ops.
#pragma once

#include <cstdint>

#include "compiler/op.h"

// The next sequence number to hand out: 1 .. 0xfffe, then 1 again (0 is
// "not optimised", 0xffff marks ops that are never freed).
extern uint16_t TN_peephole_seq;

void op_peephole(OP* first);
