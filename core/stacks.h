// Interpreter stacks: argument, mark, scope, temporaries and return-op
// stacks, stack records (levels) and context entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/save_restore.h"
#include "core/savestack.h"
#include "values/sv.h"


// Argument stack: the element storage of the current level's array.
extern SV** TN_argstack_base;   // first slot (slot 0 holds TN_sv_undef)
extern SV** TN_argstack_top;    // last item; a push increments first
extern SV** TN_argstack_limit;  // base plus the array's maximum index
extern AV* TN_current_argstack;
extern AV* TN_main_argstack;
extern int32_t TN_argstack_grow_guard;

// Headroom that argstack_extend adds beyond the request.
constexpr int32_t ARGSTACK_EXTEND_HEADROOM = 128;

// Mark stack: each mark is an argument-stack offset in slots from base;
// the items of a list are those above it.
extern int32_t* TN_mark_base;
extern int32_t* TN_mark_top;    // the last mark; base itself holds none
extern int32_t* TN_mark_limit;  // base plus capacity
constexpr int32_t MARK_STACK_START_MARKS = 32;

// Temporaries: each entry owns one count of a TEMP value.
extern SV** TN_temps;
extern int32_t TN_temps_top;        // index of the last entry, -1 when empty
extern int32_t TN_temps_watermark;  // entries at or below survive release_temps
extern int32_t TN_temps_capacity;
constexpr int32_t TEMPS_START_ENTRIES = 128;

// The most lexicals a light call's entry binds.
constexpr int32_t CALL_BOUND_MAX = 8;

// Equals the pad_clear entries of the lexicals of the padsv ops from first
// on undone at the bottom of the call's scope: last first, each in place
// or by the general clear.
void cx_sub_clear_bound(OP* first);

// cx_sub_clear_bound with its common cases inline: plain scalars are
// cleared on the way (nothing sees in which order), and at the first other
// value the rest go there, or that value's entry is undone when it is the
// last. Only so is the order kept where it is seen: a clear of a blessed
// or magical value runs code that a count dropped early would change.
[[gnu::always_inline]] inline void cx_sub_clear_bound_inline(OP* first) {
  for (OP* o = first; o->type == OP_padsv; o = o->next) {
    if (pad_clear_plain_in_place(TN_pad_slots[o->targ])) [[likely]]
      continue;
    if (o->next->type == OP_padsv)
      cx_sub_clear_bound(o);
    else
      pad_clear_undo(o->targ);
    return;
  }
}

// The end of leaving a light call: its bound lexicals cleared, the
// caller's pad and temporaries floor back.
[[gnu::always_inline]] inline void cx_sub_light_restore(OP* bound_targets, AV* old_pad, SV** old_pad_slots,
                                                        int32_t old_temps_floor) {
  if (bound_targets) cx_sub_clear_bound_inline(bound_targets);
  TN_current_pad = old_pad;
  TN_pad_slots = old_pad_slots;
  TN_temps_watermark = old_temps_floor;
}

[[gnu::always_inline]] inline void cx_sub_light_restore(const context_sub& sub) {
  cx_sub_light_restore(sub.bound_targets, sub.old_pad, sub.old_pad_slots, sub.old_temps_floor);
}

// The innermost context entry of the current level, or TN_no_context
// (argument-stack offset 0) when the level has none: the base a statement
// boundary cuts the argument stack back to, read in one load. Every change
// of the current level, of its context index or of its context array
// sets it again (context_innermost_sync, or the entry just pushed).
extern context_entry* TN_innermost_context;
extern context_entry TN_no_context;

inline void context_innermost_sync() {
  stack_record* rec = TN_current_stack_record;
  TN_innermost_context = rec->context_index >= 0 ? &rec->contexts[rec->context_index] : &TN_no_context;
}

// Grows the current level's context array by half; returns the index of
// the entry to use (the current index plus one).
[[gnu::cold, gnu::noinline]] int32_t context_array_grow();

// The next entry of the current level's context array (grown when full),
// made the innermost one; its fields are the caller's to fill.
[[gnu::always_inline]] inline context_entry* context_entry_push() {
  stack_record* rec = TN_current_stack_record;
  const int32_t index = rec->context_index < rec->context_max ? rec->context_index + 1 : context_array_grow();
  rec->context_index = index;
  context_entry* cx = &rec->contexts[index];
  TN_innermost_context = cx;
  return cx;
}

// Pops the current level's innermost entry, which stays readable until
// the next push, and returns it.
[[gnu::always_inline]] inline context_entry* context_entry_pop() {
  stack_record* rec = TN_current_stack_record;
  const int32_t index = rec->context_index--;
  context_entry* cx = &rec->contexts[index];
  TN_innermost_context = index > 0 ? cx - 1 : &TN_no_context;
  return cx;
}

// Sets the current level's context index (entries above it are left).
inline void context_index_set(stack_record* rec, int32_t index) {
  rec->context_index = index;
  context_innermost_sync();
}

// Return-op stack: where to continue after a sub or eval returns.
extern OP** TN_return_ops;
extern int32_t TN_return_ops_top;  // number of entries
extern int32_t TN_return_ops_capacity;
constexpr int32_t RETURN_OPS_START_ENTRIES = 16;

// Creates the main level and every global stack; free_stacks undoes it
// (the argument-stack arrays are values and go with the arenas).
void alloc_stacks();
void free_stacks();

// A level with an argument stack of `slots` slots and `contexts` entries.
stack_record* alloc_stack_record(int32_t slots, int32_t contexts);

// Makes room for n more items above position; returns the new top, which
// replaces the caller's (the stack may move). Aborts when re-entered.
[[gnu::cold, gnu::noinline]] SV** argstack_extend(SV** top, SV** position, int32_t n);

// Grows the mark stack by half; called when a push made top reach limit.
[[gnu::cold, gnu::noinline]] void mark_stack_extend();

[[gnu::cold, gnu::noinline]] void return_stack_grow();
// Pushes op; returns the new number of entries.
[[gnu::always_inline]] inline int32_t return_stack_push(OP* op) {
  const int32_t top = TN_return_ops_top;
  if (top == TN_return_ops_capacity) [[unlikely]] return_stack_grow();
  TN_return_ops[top] = op;
  TN_return_ops_top = top + 1;
  return top + 1;
}
// Null when empty.
inline OP* return_stack_pop() {
  return TN_return_ops_top > 0 ? TN_return_ops[--TN_return_ops_top] : nullptr;
}

// The -Dl line of leaving the entry at index of the given type.
[[gnu::cold, gnu::noinline]] void context_trace_leave(int32_t index, uint32_t type);

// Puts back the mark, scope and return-op depths an entry saved (a jump to
// an entry that stays).
[[gnu::always_inline]] inline void context_restore_depths(const context_entry* cx) {
  TN_mark_top = TN_mark_base + cx->mark_offset;
  TN_scope_depth = cx->scope_depth;
  TN_return_ops_top = cx->return_ops_depth;
}

// Puts back the common part a popped entry saved: the statement and the
// depths.
[[gnu::always_inline]] inline void context_restore_common(const context_entry* cx) {
  TN_current_stmt = cx->old_stmt;
  context_restore_depths(cx);
}

// Takes the entries from index up off the current level rec and puts back
// the common part the entry at index saved, with the -Dl line; returns the
// entry, readable until the next push.
[[gnu::always_inline]] inline context_entry* context_pop_to(stack_record* rec, int32_t index) {
  context_entry* cx = &rec->contexts[index];
  context_index_set(rec, index - 1);
  context_restore_common(cx);
  if (TN_debug_flags & dbg::l) [[unlikely]] context_trace_leave(index, cx->type);
  return cx;
}

// Releases the temporaries above the watermark.
void release_temps();

// ---- Inline steps written out at each place of use ----

// Room for n more items above top (top is the caller's working copy).
inline SV** argstack_room(SV** top, int32_t n) {
  if (TN_argstack_limit - top < n) top = argstack_extend(top, top, n);
  return top;
}

// Pushes onto the global top; room must have been made.
inline void argstack_push(SV* sv) { *++TN_argstack_top = sv; }

// Records the start of a list whose items will follow top.
inline void mark_push(SV** top) {
  if (++TN_mark_top == TN_mark_limit) mark_stack_extend();
  *TN_mark_top = static_cast<int32_t>(top - TN_argstack_base);
}

inline int32_t mark_pop() { return *TN_mark_top--; }

// Out-of-line parts of the level switch.
stack_record* stack_level_create_next();
[[noreturn]] void stack_level_underflow();

// Makes the level above the current one current, creating it on first use.
inline void stack_level_push(int32_t kind) {
  stack_record* cur = TN_current_stack_record;
  stack_record* next = cur->next ? cur->next : stack_level_create_next();
  next->kind = kind;
  next->context_index = -1;
  av_body* nb = sv_av(next->argstack);
  nb->FILL = 0;
  sv_av(cur->argstack)->FILL = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  TN_argstack_base = nb->ARRAY;
  TN_argstack_limit = TN_argstack_base + nb->MAX;
  TN_argstack_top = TN_argstack_base + nb->FILL;
  TN_current_argstack = next->argstack;
  TN_current_stack_record = next;
  TN_innermost_context = &TN_no_context;
  next->mark_base = TN_mark_top;
}

// Returns to the level below; the left level stays linked for reuse.
inline void stack_level_pop() {
  stack_record* cur = TN_current_stack_record;
  stack_record* prev = cur->previous;
  if (!prev) stack_level_underflow();
  sv_av(cur->argstack)->FILL = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  av_body* pb = sv_av(prev->argstack);
  TN_argstack_base = pb->ARRAY;
  TN_argstack_limit = TN_argstack_base + pb->MAX;
  TN_argstack_top = TN_argstack_base + pb->FILL;
  TN_current_argstack = prev->argstack;
  TN_current_stack_record = prev;
  context_innermost_sync();
}
