// Pattern, transliteration and assignment constructors.
#pragma once

#include <cstdint>

#include "compiler/op.h"

OP* op_make_pattern(int32_t type, int32_t flags);
OP* op_make_runtime_pattern(OP* pm, OP* expr, OP* repl);
OP* op_make_trans_table(OP* trans, OP* search, OP* repl);
bool op_assign_is_list(OP* left);
OP* op_make_assign(int32_t flags, OP* left, int32_t op_type, OP* right);
