// Blocks and their scopes, hints, the finish of a compiled unit, and
// constant folding.
#pragma once

#include <cstdint>

#include "compiler/op.h"

int32_t block_scope_open(bool full);
OP* block_scope_close(int32_t floor, OP* seq);
void hints_save_hash();
OP* op_wrap_scope(OP* block);
OP* op_make_inverted(OP* cond);
void prog_finish(OP* unit);
OP* op_make_default_sv();
OP* op_make_local(OP* decl, bool is_my);
OP* op_join_subscripts(OP* subscript);
OP* op_fold_constant_subtree(OP* op);
OP* op_make_constant_list(OP* op);
