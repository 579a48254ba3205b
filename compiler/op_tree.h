// Tree utilities: freeing, nulling, threading execution order, context
// propagation and lvalue and reference marking.
#pragma once

#include <cstdint>

#include "compiler/op.h"

void op_tree_free(OP* op);
void op_make_null(OP* op);
OP* op_link_exec(OP* op);
OP* op_ctx_scalar(OP* op);
OP* op_ctx_void(OP* op);
OP* op_ctx_list(OP* op);
OP* op_ctx_scalar_kids(OP* op);
OP* op_ctx_list_kids(OP* op);
OP* op_ctx_seq(OP* op);
OP* op_warn_assign_cond(OP* op);
OP* op_lvalue(OP* op, int32_t type);
OP* op_lvalue_kids(OP* op, int32_t type);
bool op_type_modifies_arg(OP* op, int32_t type);
OP* op_mark_ref(OP* op, int32_t type);
OP* op_mark_ref_kids(OP* op, int32_t type);
OP* op_mark_my(OP* op);
OP* op_mark_parens(OP* op);
OP* op_make_bind(int32_t type, OP* left, OP* right);

// The kid list of an op with kids (null for one without).
inline OP* op_first_kid(OP* op) {
  return (op && (op->flags & opf::KIDS)) ? static_cast<UNOP*>(op)->first : nullptr;
}
