// goto LABEL, goto EXPR and dump: find the labelled statement in the tree
// of the innermost block that holds it, unwind the blocks above that one,
// enter again the blocks that lie between it and the statement, and go on
// at the statement.
#include <cstring>
#include <string>

#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_ctl.h"
#include "ops/pp_goto.h"
#include "values/sv_convert.h"

OP* TN_goto_skip_op = nullptr;

namespace {

bool is_statement(const OP* o) { return o && (o->type == OP_nextstate || o->type == OP_dbstate); }

bool is_block_leave(const OP* o) {
  return o->type == OP_leave || o->type == OP_scope || o->type == OP_leaveloop || o->type == OP_leavetry;
}

bool has_label(const OP* o, const char* label) {
  if (!is_statement(o)) return false;
  const char* own = static_cast<const COP*>(o)->label;
  return own && std::strcmp(own, label) == 0;
}

[[noreturn]] void too_deep() { fatal_error("Target of goto is too deeply nested"); }

// The root of the eval whose entry is at index: the root saved by the
// next eval entered above it, else the innermost one.
OP* eval_root_at(const stack_record* rec, int32_t index) {
  for (int32_t i = index + 1; i <= rec->context_index; ++i) {
    if (rec->contexts[i].type == CXT_EVAL) return rec->contexts[i].eval.old_eval_root;
  }
  return TN_eval_root_op;
}

OP* sibling_of_statement(const context_entry* cx) { return cx->old_stmt ? cx->old_stmt->sibling : nullptr; }

// Whether the entry at index of rec lies in the run loop that a native
// caller (a sort comparison, a callback) is running without a catcher of
// its own. The innermost record's catcher serves an outer loop, so a goto
// to such a target goes on in the running loop instead of jumping there.
bool in_uncaught_nested_loop(const stack_record* rec, int32_t index) {
  const jump_record* env = TN_top_env;
  return env && env->must_catch && env->nested_level == rec && index > env->nested_index;
}

}  // namespace

OP* goto_find_label_op(OP* o, const char* label, OP** ops, int32_t cursor, int32_t limit) {
  if (cursor >= limit) too_deep();
  if (is_block_leave(o)) {
    ops[cursor++] = static_cast<UNOP*>(o)->first;
    if (cursor >= limit) too_deep();
  }
  ops[cursor] = nullptr;
  OP* const first = op_first_kid(o);
  if (!first) return nullptr;
  for (OP* kid = first; kid; kid = kid->sibling) {
    if (has_label(kid, label)) return kid;
  }
  for (OP* kid = first; kid; kid = kid->sibling) {
    if (kid == TN_goto_skip_op) continue;
    int32_t at = cursor;
    if (is_statement(kid) && !(at > 0 && is_statement(ops[at - 1]))) {
      ops[at++] = kid;
      cursor = at;
    }
    // Whatever an earlier kid's search left past the cursor is not part
    // of this path.
    if (at < limit) ops[at] = nullptr;
    if (OP* found = goto_find_label_op(kid, label, ops, at, limit)) return found;
  }
  return nullptr;
}

OP* pp_goto(OP* op) {
  const int32_t start_top = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  int32_t resume_top = start_top;
  std::string label;
  bool have_label = false;

  if (op->flags & opf::STACKED) {
    SV* sv = *TN_argstack_top--;
    resume_top = start_top - 1;
    if (sv->FLAGS & GMG) mg_run_get(sv);
    if ((sv->FLAGS & ROK) && sv_kind(sv_RV(sv)) == SVt_PVCV)
      return goto_sub(static_cast<CV*>(sv_RV(sv)));
    int32_t len = 0;
    const char* text = sv_string_of(sv, &len);
    label.assign(text ? text : "", text ? static_cast<size_t>(len) : 0);
    have_label = true;
  } else if (!(op->flags & opf::SPECIAL)) {
    const char* text = static_cast<PVOP*>(op)->pv;
    label = text ? text : "";
    have_label = true;
  } else if (op->type != OP_dump) {
    return die_unwind("goto must have label");
  }

  // An expression that gives the empty string names no label either.
  if (have_label && label.empty() && op->type != OP_dump) return die_unwind("goto must have label");

  OP* found = nullptr;
  bool stays_in_loop = false;  // the target lies in the running nested loop
  if (have_label && !label.empty()) {
    TN_goto_skip_op = nullptr;
    OP* ops[GOTO_OP_STACK_SIZE];
    ops[0] = nullptr;
    stack_record* const rec = TN_current_stack_record;
    int32_t index = rec->context_index;
    for (; index >= 0; --index) {
      const context_entry* cx = &rec->contexts[index];
      OP* tree = nullptr;
      switch (cx->type) {
        case CXT_NULL:
          return die_unwind("Can't \"goto\" outside a block");
        case CXT_SUB:
          if (!cx->sub.sub || sv_cv(cx->sub.sub)->DEPTH == 0)
            return die_unwind("Can't \"goto\" outside a block");
          tree = sv_cv(cx->sub.sub)->ROOT;
          break;
        case CXT_EVAL:
          tree = eval_root_at(rec, index);
          break;
        case CXT_LOOP:
          tree = sibling_of_statement(cx);
          break;
        case CXT_SUBST:
          continue;
        case CXT_BLOCK:
          tree = index == 0 ? TN_main_root_op : sibling_of_statement(cx);
          break;
        default:
          if (index != 0) return die_unwind("panic: goto");
          tree = TN_main_root_op;
          break;
      }
      if (!tree) continue;
      ops[0] = nullptr;
      found = goto_find_label_op(tree, label.c_str(), ops, 0, GOTO_OP_STACK_SIZE);
      if (found) break;
      TN_goto_skip_op = tree;
    }
    TN_goto_skip_op = nullptr;
    if (!found) return die_unwind("Can't find label %s", label.c_str());
    stays_in_loop = in_uncaught_nested_loop(rec, index);

    // Checked before anything is unwound, so that an eval around the goto
    // still catches the error.
    for (int32_t i = 1; ops[0] && i < GOTO_OP_STACK_SIZE && ops[i]; ++i) {
      if (ops[i]->type == OP_enteriter) return die_unwind("Can't \"goto\" into the middle of a foreach loop");
    }

    if (index < rec->context_index) {
      context_unwind_to(index);
      const context_entry* cx = &rec->contexts[index];
      const int32_t depth_before = TN_scope_depth;
      TN_argstack_top = TN_argstack_base + cx->argstack_offset;
      context_restore_depths(cx);
      if (depth_before > TN_scope_depth) {
        const int32_t floor = TN_scope_marks[TN_scope_depth];
        if (TN_save_top > floor) leave_scope(floor);
      }
      resume_top = cx->argstack_offset;
    }

    if (ops[0] && ops[1]) {
      for (int32_t i = 1; i < GOTO_OP_STACK_SIZE && ops[i]; ++i) {
        OP* enter = ops[i];
        TN_current_op = enter;
        enter->ppaddr(enter);
      }
      TN_current_op = op;
    }
  }

  if (op->type == OP_dump) {
    TN_restartop = found;
    TN_core_dump_pending = 1;
    dump_core_abort();
    TN_restartop = nullptr;
    TN_core_dump_pending = 0;
    // A dump without a label goes on after itself once the process lives on.
    if (!found) return op->next;
  }

  if (TN_top_env && TN_top_env->previous && !stays_in_loop) {
    TN_restartop = found;
    jump_raise(JUMP_RESUME);
  }
  TN_argstack_top = TN_argstack_base + resume_top;
  return found;
}

OP* pp_dump(OP*) { return pp_goto(); }
