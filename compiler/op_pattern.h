// Pattern, transliteration and assignment constructors.
#pragma once

#include <cstdint>

#include "compiler/op.h"

OP* op_make_pattern(int32_t type, int32_t flags);
OP* op_make_runtime_pattern(OP* pm, OP* expr, OP* repl);
OP* op_make_trans_table(OP* trans, OP* search, OP* repl);
bool op_assign_is_list(OP* left);
OP* op_make_assign(int32_t flags, OP* left, int32_t op_type, OP* right);

// The first op of the unit being compiled; parked right sides of
// assignments while their left side is marked (a `$[` assignment done at
// compile time clears it).
extern OP* TN_eval_first_op;
// Scalar targets counted by lvalue marking for the assignment being
// built; 10000 means unbounded (an array or hash among them).
extern int32_t TN_lvalue_count;
