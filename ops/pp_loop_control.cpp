// last, next and redo: find the loop (the innermost one, or the one with
// the op's label), unwind the blocks inside it, then leave the loop or
// start its next pass.
#include "compiler/op.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_ctl.h"
#include "ops/pp_loop_scope.h"

namespace {

constexpr const char kSourceName[] = "pp_loop_control.cpp";

// The innermost loop when only bare blocks lie above it, else -1: the
// search context_find_loop makes, without its trace and warnings, which
// passing bare blocks never gives.
inline int32_t loop_over_blocks(const stack_record* rec) {
  int32_t i = rec->context_index;
  if (i < 0) return -1;
  const context_entry* cx = rec->contexts + i;
  while (cx->type == CXT_BLOCK) {
    if (i == 0) return -1;
    --i;
    --cx;
  }
  return cx->type == CXT_LOOP ? i : -1;
}

// The loop that the current loop-control op names; -1 after it has died
// (resume holds where to go on).
int32_t loop_of_op(const char* word, OP** resume) {
  OP* op = TN_current_op;
  const int32_t index = TN_current_stack_record->context_index;
  if (op->flags & opf::SPECIAL) {
    // An unlabelled one inside bare blocks only: found as the search finds it.
    if (!TN_debug_flags) {
      const int32_t near = loop_over_blocks(TN_current_stack_record);
      if (near >= 0) return near;
    }
    const int32_t found = context_find_loop(index);
    if (found < 0) *resume = die_unwind("Can't \"%s\" outside a block", word);
    return found;
  }
  const char* label = static_cast<PVOP*>(op)->pv;
  const int32_t found = context_find_label(label);
  if (found < 0) *resume = die_unwind("Label not found for \"%s %s\"", word, label ? label : "");
  return found;
}

// context_unwind_to(found), which for bare blocks only (and no -D flag)
// has nothing to undo but the index.
inline void loop_unwind_to(stack_record* rec, int32_t found) {
  if (!TN_debug_flags) {
    int32_t i = rec->context_index;
    while (i > found && rec->contexts[i].type == CXT_BLOCK) --i;
    if (i == found) {
      context_index_set(rec, found);
      return;
    }
  }
  context_unwind_to(found);
}

// next and redo: the loop entry stays; the stacks go back to where its
// pass began and what the pass localised is undone.
context_entry* loop_restart(const char* word, OP** resume) {
  const int32_t found = loop_of_op(word, resume);
  if (found < 0) return nullptr;
  stack_record* rec = TN_current_stack_record;
  if (found < rec->context_index) loop_unwind_to(rec, found);
  context_entry* cx = &rec->contexts[found];
  TN_argstack_top = TN_argstack_base + cx->argstack_offset;
  context_restore_depths(cx);
  // A light loop's pass goes back to its pass floor, another's to the
  // mark of its inner scope.
  const int32_t floor = cx->loop.pass_floor >= 0 ? cx->loop.pass_floor
                        : TN_scope_depth > 0     ? TN_scope_marks[TN_scope_depth - 1]
                                                 : -1;
  if (floor >= 0 && TN_save_top > floor) leave_scope(floor);
  return cx;
}

}  // namespace

namespace {

// The loop entry at found popped and left, its results already in place
// (the rest of last_over_blocks).
// The release and the scope exit of a popped loop entry, in general.
// Copies of what is used: releasing values may run code that pushes
// entries over this one.
[[gnu::noinline]] OP* last_leave_loop(const context_entry* cx) {
  OP* const next = cx->loop.last_op->next;
  PMOP* const old_match = cx->old_match;
  const int32_t pass_floor = cx->loop.pass_floor;
  loop_release(cx->loop);
  TN_current_match = old_match;
  loop_scopes_exit(kSourceName, __LINE__, pass_floor);
  return next;
}

inline OP* last_pop_loop(stack_record* rec, int32_t found) {
  // Taken under no -D flag only, so no -Dl line comes out.
  const context_entry* cx = context_pop_to(rec, found);
  // A light loop whose release runs no code: last_leave_loop's steps.
  OP* const next = cx->loop.last_op->next;
  if (!loop_light_exit(cx)) return last_leave_loop(cx);
  return next;
}

// last_over_blocks for results that must be copied.
[[gnu::noinline]] OP* last_over_blocks_copying(stack_record* rec, int32_t found, int32_t base) {
  const context_entry* cx = &rec->contexts[found];
  cx_copy_results(base, cx->loop.reset_offset, cx->want, false);
  return last_pop_loop(rec, found);
}

// pp_last for an unlabelled last whose loop has only bare blocks above
// it, with no -D flag: the same steps with the search, the unwinding of
// the blocks and the pop inline.
OP* last_over_blocks(stack_record* rec, int32_t found) {
  const context_entry* cx = &rec->contexts[found];
  const int32_t base = TN_innermost_context->argstack_offset;
  if (!loop_results_dropped(base, cx->loop.reset_offset, cx->loop.last_op))
    return last_over_blocks_copying(rec, found, base);
  return last_pop_loop(rec, found);
}

// pp_last's general steps: the search with its warnings, the copy of the
// results, the unwinding and the pop of a loop, sub or eval entry.
[[gnu::noinline]] OP* last_general(stack_record* rec) {
  const int32_t base = rec->context_index >= 0 ? rec->contexts[rec->context_index].argstack_offset
                                               : static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  OP* resume = nullptr;
  const int32_t found = loop_of_op("last", &resume);
  if (found < 0) return resume;
  // The results are copied before the inner blocks are unwound, while the
  // values that those blocks hold (a loop variable) are still alive.
  const context_entry* target = &rec->contexts[found];
  switch (target->type) {
    case CXT_LOOP:
      if (!loop_results_dropped(base, target->loop.reset_offset, target->loop.last_op))
        cx_copy_results(base, target->loop.reset_offset, target->want, false);
      break;
    case CXT_SUB:
    case CXT_EVAL:
      cx_copy_results(base, target->argstack_offset, target->want, target->type == CXT_SUB);
      break;
    default:
      break;
  }
  if (found < rec->context_index) loop_unwind_to(rec, found);

  const context_entry* cx = pp_block_pop();
  // Copies of what is used: releasing values may run code that pushes
  // entries over this one.
  const uint32_t type = cx->type;
  PMOP* const old_match = cx->old_match;
  OP* next;
  switch (type) {
    case CXT_LOOP: return last_leave_loop(cx);
    case CXT_EVAL:
      TN_eval_state = cx->eval.old_eval_state;
      TN_eval_root_op = cx->eval.old_eval_root;
      [[fallthrough]];
    case CXT_SUB:
      next = return_stack_pop();
      break;
    default:
      return die_unwind("panic: last");
  }
  TN_current_match = old_match;
  scope_exit_at(kSourceName, __LINE__);
  return next;
}

}  // namespace

OP* pp_last(OP* op) {
  stack_record* rec = TN_current_stack_record;
  if (!TN_debug_flags && (op->flags & opf::SPECIAL)) {
    const int32_t found = loop_over_blocks(rec);
    if (found >= 0) return last_over_blocks(rec, found);
  }
  return last_general(rec);
}

OP* pp_next(OP*) {
  OP* resume = nullptr;
  context_entry* cx = loop_restart("next", &resume);
  return cx ? cx->loop.next_op : resume;
}

OP* pp_redo(OP*) {
  OP* resume = nullptr;
  context_entry* cx = loop_restart("redo", &resume);
  return cx ? cx->loop.redo_op : resume;
}
