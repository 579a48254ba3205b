// goto and dump: the label search over op trees and the two forms of the
// jump (to a labelled statement, and to another sub with the current
// arguments).
#pragma once

#include <cstdint>

#include "compiler/op.h"

// Entries of the op stack a label search fills: at most one less than this
// many ops are recorded, the slot after the last recorded one is null.
constexpr int32_t GOTO_OP_STACK_SIZE = 64;

// The tree searched without success at the previous (inner) level; the
// search of the next level does not descend into it again.
extern OP* TN_goto_skip_op;

// Searches the tree at o for the statement labelled label. On the way it
// records, from ops[cursor] on, the entry op of each block it enters and
// the statement ops that lead into them, null-terminated; limit is the
// size of ops. Returns the statement, or null. Dies ("Target of goto is
// too deeply nested") when the path needs the last slot.
OP* goto_find_label_op(OP* o, const char* label, OP** ops, int32_t cursor, int32_t limit);

// The sub form of goto: cv replaces the innermost sub call (or block
// eval), taking over its arguments; returns the op to go on at.
OP* goto_sub(CV* cv);
