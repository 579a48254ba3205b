// Blocks: scoping lexical names and hints per block, wrapping a finished
// block in its scope op, and installing a compiled unit.
#include "compiler/op_block.h"

#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "compiler/peep.h"
#include "core/callsub.h"
#include "core/lifecycle.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

uint32_t TN_hint_bits = 0;
GV* TN_hint_glob = nullptr;

namespace {

constexpr int32_t DEBUGGER_NO_OPTIMIZE = 0x4;  // $^P: every block gets a real scope
constexpr int32_t DEBUGGER_POSTPONED = 0x8;    // $^P: tell the debugger of compiled files
constexpr int32_t EVAL_KEEP_ERROR = 0x4;

}  // namespace

int32_t block_scope_open(bool full) {
  const int32_t floor = TN_save_top;
  save_i32_slot(&TN_pad_name_floor);
  if (full) {
    TN_pad_name_fill = TN_pad_names ? av_last_index(TN_pad_names) : 0;
    TN_pad_name_floor = TN_pad_name_fill > 0 ? TN_pad_name_fill : 0;
  }
  save_i32_slot(&TN_pad_intro_first);
  save_i32_slot(&TN_pad_intro_last);
  TN_pad_intro_first = 0;
  save_i32_slot(&TN_pad_name_fill);
  if (TN_hint_bits & hint::LOCALIZE_HH)
    hints_save_hash();
  else
    save_hints();
  TN_hint_bits &= ~hint::BLOCK_SCOPE;
  return floor;
}

OP* block_scope_close(int32_t floor, OP* seq) {
  const bool needs_scope = (TN_hint_bits & hint::BLOCK_SCOPE) != 0;
  OP* body = op_ctx_seq(seq);
  if (TN_save_top > floor) leave_scope(floor);
  if (needs_scope) TN_hint_bits |= hint::BLOCK_SCOPE;  // so does the enclosing block
  pad_close_scope_names(TN_pad_name_fill);
  ++TN_seq_counter;
  return body;
}

void hints_save_hash() {
  save_i32_slot(reinterpret_cast<int32_t*>(&TN_hint_bits));
  GP* gp = TN_hint_glob ? sv_gv(TN_hint_glob)->GP : nullptr;
  if (!gp) return;
  save_hvptr_slot(&gp->HV);
  HV* copy = gp->HV ? hv_create_copy(gp->HV) : hv_create();
  gp->HV = copy;
  save_release_scalar(copy);
}

OP* op_wrap_scope(OP* block) {
  if (!block) return nullptr;
  if ((block->flags & opf::PARENS) || (TN_debugger_flags & DEBUGGER_NO_OPTIMIZE) || TN_taint_mode) {
    block = op_prepend(OP_lineseq, op_make_base(OP_enter, 0), block);
    op_set_type(block, OP_leave);
    return block;
  }
  if (block->type != OP_lineseq) return op_make_list(OP_scope, 0, block, nullptr);
  op_set_type(block, OP_scope);
  // A light-weight block does not set the statement.
  OP* first = op_first_kid(block);
  if (first && (first->type == OP_nextstate || first->type == OP_dbstate)) {
    COP* cop = static_cast<COP*>(first);
    sv_release(cop->filegv);
    cop->filegv = nullptr;
    op_make_null(first);
  }
  return block;
}

OP* op_make_inverted(OP* cond) {
  if (!cond) return nullptr;
  return op_make_unary(OP_not, opf::SPECIAL, op_ctx_scalar(cond));
}

void prog_finish(OP* unit) {
  if (TN_eval_state) {
    const int32_t flags = (TN_eval_state & EVAL_KEEP_ERROR) ? opf::SPECIAL : 0;
    TN_eval_root_op = op_make_unary(OP_leaveeval, flags, unit);
    TN_eval_first_op = op_link_exec(TN_eval_root_op);
    TN_eval_root_op->next = nullptr;
    op_peephole(TN_eval_first_op);
    return;
  }
  if (!unit) return;
  // The root is the program's only once the walks are done: a walk that
  // dies (a tree nested too deeply) leaves the ops to the compile, which
  // frees them.
  OP* const root = op_wrap_scope(op_mark_parens(op_ctx_void(unit)));
  TN_current_stmt = &TN_compiling_stmt;
  OP* const first = op_link_exec(root);
  root->next = nullptr;
  op_peephole(first);
  TN_main_root_op = root;
  TN_main_first_op = first;
  TN_compiling_sub = nullptr;

  if (TN_debugger_flags & DEBUGGER_POSTPONED) {
    if (CV* cv = get_sub_by_name("DB::postponed", false)) {
      mark_push(TN_argstack_top);
      TN_argstack_top = argstack_room(TN_argstack_top, 1);
      argstack_push(TN_compiling_stmt.filegv ? static_cast<SV*>(TN_compiling_stmt.filegv)
                                             : &TN_sv_undef);
      call_sub(cv, callf::DISCARD);
    }
  }
}
