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

// The compile-time hint bits ($^H) the compiler reads.
namespace hint {
constexpr uint32_t INTEGER = 0x1;
constexpr uint32_t STRICT_REFS = 0x2;
constexpr uint32_t BLOCK_SCOPE = 0x100;  // the block needs a scope of its own
constexpr uint32_t LOCALE = 0x800;
constexpr uint32_t LOCALIZE_HH = 0x20000;  // %^H is scoped per block
constexpr uint32_t RE_TAINT = 0x100000;
constexpr uint32_t RE_EVAL = 0x200000;
}  // namespace hint
