// Tree utilities: freeing, nulling, threading execution order, context
// propagation and lvalue and reference marking.
#pragma once

#include <cstdint>

#include "compiler/op.h"

void op_tree_free(OP* op);
// Frees one op and what it owns, but not its kids (each freed on its own).
void op_free_unattached(OP* op);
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

// The last kid of an op with kids (null for one without).
inline OP* op_last_kid(OP* op) {
  OP* kid = op_first_kid(op);
  if (kid)
    while (kid->sibling) kid = kid->sibling;
  return kid;
}

// Nesting limit of the recursive tree walks: a deeper tree dies with a
// message instead of running off the native stack.
constexpr int32_t OP_WALK_DEPTH_LIMIT = 20000;
[[noreturn]] void op_walk_too_deep();
// Counts one level of native recursion for as long as it lives; it tracks
// the native stack only, so unwinding a die through it stays correct.
class op_walk_level {
 public:
  op_walk_level() {
    if (++depth_ > OP_WALK_DEPTH_LIMIT) {
      --depth_;
      op_walk_too_deep();
    }
  }
  ~op_walk_level() { --depth_; }
  op_walk_level(const op_walk_level&) = delete;
  op_walk_level& operator=(const op_walk_level&) = delete;

 private:
  static inline int32_t depth_ = 0;
};

// Reports a counted compile error (the parser's reporter) from a message
// formatted here.
void op_compile_error(const char* fmt, const char* a, const char* b = nullptr);
