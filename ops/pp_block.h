// Steps shared by the block, iteration and call handlers: the want of an
// op, and the push and pop of a context entry.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "compiler/pad.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp_ctl.h"  // context_want_of_sub
#include "values/sv_pending.h"

// The want byte that op_flags bits 0-1 give, or -1 for bits 0 (the
// enclosing context decides).
inline int32_t pp_want_of_flags(uint8_t flags) {
  switch (flags & opf::WANT_MASK) {
    case opf::WANT_VOID: return CXW_VOID;
    case opf::WANT_SCALAR: return CXW_SCALAR;
    case opf::WANT_LIST: return CXW_LIST;
    default: return -1;
  }
}

// The want of the current op, asking the enclosing sub or eval for bits 0.
inline uint8_t pp_want_of_sub_call() {
  const int32_t want = pp_want_of_flags(TN_current_op->flags);
  return static_cast<uint8_t>(want >= 0 ? want : context_want_of_sub());
}

// The want of the current op, taking bits 0 from the innermost context
// entry of any kind (scalar when there is none).
inline uint8_t pp_want_of_block() {
  const int32_t want = pp_want_of_flags(TN_current_op->flags);
  if (want >= 0) return static_cast<uint8_t>(want);
  // With no entry, TN_no_context's want is CXW_SCALAR.
  return TN_innermost_context->want;
}

// Takes the next context entry and fills its common part; offset is the
// argument-stack position in slots from the base. The _untraced form
// leaves out the -Dl line, for callers that run only while no -D flag is
// set.
[[gnu::always_inline]] inline context_entry* pp_block_push_untraced(uint32_t kind, int32_t offset, uint8_t want) {
  // Read before the push, whose stores the compiler cannot tell from them.
  const int32_t return_ops_depth = TN_return_ops_top;
  const int32_t scope_depth = TN_scope_depth;
  context_entry* cx = context_entry_push();
  cx->type = kind;
  cx->argstack_offset = offset;
  cx->old_stmt = TN_current_stmt;
  cx->return_ops_depth = return_ops_depth;
  cx->mark_offset = static_cast<int32_t>(TN_mark_top - TN_mark_base);
  cx->scope_depth = scope_depth;
  cx->old_match = TN_current_match;
  cx->want = want;
  return cx;
}

[[gnu::always_inline]] inline context_entry* pp_block_push(uint32_t kind, int32_t offset, uint8_t want) {
  context_entry* cx = pp_block_push_untraced(kind, offset, want);
  if (TN_debug_flags & dbg::l)
    debug_printf("Entering block %ld, type %s\n", static_cast<long>(TN_current_stack_record->context_index),
                 TN_block_type_names[kind]);
  return cx;
}

// Makes pad the current pad until the scope ends; returns it.
inline AV* pp_enter_pad(AV* pad) {
  save_svptr_slot(reinterpret_cast<SV**>(&TN_pad_slots));
  save_avptr_slot(&TN_current_pad);
  TN_current_pad = pad;
  TN_pad_slots = sv_av(pad)->ARRAY;
  return pad;
}

// The SUB part of an entry for a call of cv, whose DEPTH before the call
// is depth. The LIGHT form, call_light_enter's, also keeps the caller's
// pad and temporaries floor in the entry.
template <bool LIGHT = false>
[[gnu::always_inline]] inline void pp_block_fill_sub(context_entry* cx, CV* cv, uint8_t has_args, int32_t depth) {
  cx->sub.sub = cv;
  cx->sub.glob = nullptr;
  cx->sub.saved_output_glob = nullptr;
  cx->sub.caller_args = nullptr;
  cx->sub.call_args = nullptr;
  cx->sub.saved_depth = depth;
  cx->sub.has_args = has_args;
  cx->sub.light = LIGHT;
  cx->sub.bound_targets = nullptr;
  if (LIGHT) {
    cx->sub.old_temps_floor = TN_temps_watermark;
    cx->sub.old_pad = TN_current_pad;
    cx->sub.old_pad_slots = TN_pad_slots;
  }
}

inline void pp_block_fill_sub(context_entry* cx, CV* cv, uint8_t has_args) {
  pp_block_fill_sub(cx, cv, has_args, sv_cv(cv)->DEPTH);
}

// The light forms of a sub call and of its return (no -D flag, no
// debugger, a script sub): false when the general handler must run, else
// true with the next op in *next.
bool call_light_enter(OP** next);
// The light return for `return VALUE` with the value not pushed and no
// mark; pp_leavesub's light form.
bool call_light_return_value(SV* value, OP** next);
bool call_light_leave(OP** next);

// Pops the innermost entry, restoring the statement, the mark top, the
// scope depth and the return-op depth from it. The entry stays readable
// until the next push. The _untraced form leaves out the -Dl line
// (callers that run only while no -D flag is set).
[[gnu::always_inline]] inline context_entry* pp_block_pop_untraced() {
  context_entry* cx = context_entry_pop();
  context_restore_common(cx);
  return cx;
}

[[gnu::always_inline]] inline context_entry* pp_block_pop() {
  context_entry* cx = pp_block_pop_untraced();
  if (TN_debug_flags & dbg::l) context_trace_leave(TN_current_stack_record->context_index + 1, cx->type);
  return cx;
}

// Enters a scope whose temporaries floor is the current temporaries top;
// the old floor comes back when the scope ends. file and line name the
// caller in the scope trace.
// The end of grep and map: with count results above top, the count in the
// op's target (scalar want), the results (list) or nothing (void); returns
// the op's next.
OP* pp_iteration_result(SV** top, int32_t count, uint8_t want);

inline void pp_scope_with_floor(const char* file, int line) {
  scope_enter_at(file, line);
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;
}

// The same without naming the caller.
inline void pp_scope_with_floor() {
  scope_enter();
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;
}
