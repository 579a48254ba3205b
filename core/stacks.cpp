// The interpreter stacks: creation, growth, the level records and the
// release of temporaries.
#include "core/stacks.h"

#include <cstdio>
#include <cstdlib>

#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/savestack.h"
#include "values/av.h"
#include "values/body_pool.h"
#include "values/sv_free.h"

// Holds the interpreter's stacks as globals and creates, grows and frees them. The argument stack
// is the storage of an array value, so its base, top and limit must follow the array of the
// current level; the levels are records linked both ways and kept for reuse. alloc_stacks has to
// run before anything is pushed, and free_stacks returns the globals to their empty state. Growing
// can move a block, so pointers into it are rebuilt here, while stacks addressed by index need
// only the new base.
SV** TN_argstack_base = nullptr;
SV** TN_argstack_top = nullptr;
SV** TN_argstack_limit = nullptr;
AV* TN_current_argstack = nullptr;
AV* TN_main_argstack = nullptr;
// Nonzero while argstack_extend is growing the array; a nested call finds it so and aborts.
int32_t TN_argstack_grow_guard = 0;

int32_t* TN_mark_base = nullptr;
int32_t* TN_mark_top = nullptr;
int32_t* TN_mark_limit = nullptr;

SV** TN_temps = nullptr;
int32_t TN_temps_top = -1;
int32_t TN_temps_watermark = -1;
int32_t TN_temps_capacity = 0;

OP** TN_return_ops = nullptr;
int32_t TN_return_ops_top = 0;
int32_t TN_return_ops_capacity = 0;

stack_record* TN_current_stack_record = nullptr;
context_entry TN_no_context{};
context_entry* TN_innermost_context = &TN_no_context;

// Indexed by a context entry's type, so the order must match the numbering of the context kinds.
const char* const TN_block_type_names[CXT_KIND_COUNT] = {
    "NULL", "SUB", "EVAL", "LOOP", "SUBST", "BLOCK",
};

namespace {

template <class T>
T* alloc_array(int64_t count) {
  // The size is computed in 64 bits, and no constructor runs on the elements, so callers fill in
  // what they read.
  return static_cast<T*>(guarded_malloc(static_cast<ptrdiff_t>(count * static_cast<int64_t>(sizeof(T)))));
}

template <class T>
T* realloc_array(T* block, int64_t count) {
  return static_cast<T*>(
      guarded_realloc(block, static_cast<ptrdiff_t>(count * static_cast<int64_t>(sizeof(T)))));
}

}  // namespace

stack_record* alloc_stack_record(int32_t slots, int32_t contexts) {
  AV* av = av_create();
  av_body* b = sv_av(av);
  // Pushes store values without taking a count, so the array must not act as the owner of its
  // items.
  b->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  // av_grow_to takes the highest index, not a count: 128 slots ask for index 127. Zero slots still
  // ask for index 0, which the next line writes.
  av_grow_to(av, slots > 0 ? slots - 1 : 0);
  b->ARRAY[0] = &TN_sv_undef;
  b->FILL = 0;

  stack_record* rec = alloc_array<stack_record>(1);
  rec->argstack = av;
  rec->previous = nullptr;
  rec->next = nullptr;
  // This is the last usable index, one less than the number of entries; an index of -1 below means
  // that none is in use.
  rec->context_max = contexts - 1;
  rec->context_index = -1;
  rec->kind = 0;
  rec->mark_base = nullptr;
  rec->contexts = alloc_array<context_entry>(contexts);
  return rec;
}

void alloc_stacks() {
  stack_record* main_level = alloc_stack_record(SR_MAIN_ARG_SLOTS, SR_MAIN_CONTEXTS);
  main_level->kind = SR_MAIN;
  TN_current_stack_record = main_level;
  TN_innermost_context = &TN_no_context;
  TN_current_argstack = main_level->argstack;
  TN_main_argstack = main_level->argstack;
  av_body* b = sv_av(TN_current_argstack);
  TN_argstack_base = b->ARRAY;
  // Slot 0 is taken by the undefined value, so an empty stack has its top at the base and the
  // first push lands in slot 1.
  TN_argstack_top = TN_argstack_base;
  TN_argstack_limit = TN_argstack_base + b->MAX;

  TN_temps = alloc_array<SV*>(TEMPS_START_ENTRIES);
  TN_temps_watermark = -1;
  TN_temps_top = -1;
  TN_temps_capacity = TEMPS_START_ENTRIES;

  TN_mark_base = alloc_array<int32_t>(MARK_STACK_START_MARKS);
  TN_mark_top = TN_mark_base;
  TN_mark_limit = TN_mark_base + MARK_STACK_START_MARKS;
  // Can only be set once the mark stack exists, as it records where this level's marks begin.
  main_level->mark_base = TN_mark_top;

  TN_scope_marks = alloc_array<int32_t>(SCOPE_STACK_START_ENTRIES);
  TN_scope_depth = 0;
  TN_scope_capacity = SCOPE_STACK_START_ENTRIES;

  TN_save_entries = alloc_array<save_word>(SAVE_STACK_START_WORDS);
  TN_save_top = 0;
  TN_save_capacity = SAVE_STACK_START_WORDS;

  TN_return_ops = alloc_array<OP*>(RETURN_OPS_START_ENTRIES);
  TN_return_ops_top = 0;
  TN_return_ops_capacity = RETURN_OPS_START_ENTRIES;
}

void free_stacks() {
  // Levels that were left stay linked above the current one, so the walk first climbs to the
  // highest and then frees downwards.
  stack_record* rec = TN_current_stack_record;
  while (rec && rec->next) rec = rec->next;
  while (rec) {
    // Read before the record that holds it is freed.
    stack_record* below = rec->previous;
    guarded_free(rec->contexts);
    guarded_free(rec);
    rec = below;
  }
  TN_current_stack_record = nullptr;
  TN_innermost_context = &TN_no_context;
  TN_current_argstack = nullptr;
  TN_main_argstack = nullptr;
  TN_argstack_base = TN_argstack_top = TN_argstack_limit = nullptr;

  guarded_free(TN_temps);
  TN_temps = nullptr;
  TN_temps_top = TN_temps_watermark = -1;
  TN_temps_capacity = 0;
  guarded_free(TN_mark_base);
  TN_mark_base = TN_mark_top = TN_mark_limit = nullptr;
  guarded_free(TN_scope_marks);
  TN_scope_marks = nullptr;
  TN_scope_depth = TN_scope_capacity = 0;
  guarded_free(TN_save_entries);
  TN_save_entries = nullptr;
  TN_save_top = TN_save_capacity = 0;
  guarded_free(TN_return_ops);
  TN_return_ops = nullptr;
  TN_return_ops_top = TN_return_ops_capacity = 0;
}

// For a position at slot 100 and n = 10 the array is grown to index 100 + 10 + 128 = 238. The
// caller must go on with the returned top, since its own pointer may refer to the old block.
SV** argstack_extend(SV** top, SV** position, int32_t n) {
  const int64_t want = static_cast<int64_t>(position - TN_argstack_base) + n +
                       ARGSTACK_EXTEND_HEADROOM;
  TN_ASSERT(want <= INT32_MAX);
  if (TN_argstack_grow_guard++ != 0) std::abort();
  // The caller's working top is stored first, so that growing the array carries it over to the new
  // block.
  TN_argstack_top = top;
  // The array is the current argument stack, so growing it rebases the
  // base, top and limit globals.
  av_grow_to(TN_current_argstack, static_cast<int32_t>(want));
  --TN_argstack_grow_guard;
  return TN_argstack_top;
}

void mark_stack_extend() {
  const int64_t old_marks = TN_mark_limit - TN_mark_base;
  const int64_t new_marks = old_marks * 3 / 2;
  TN_mark_base = realloc_array(TN_mark_base, new_marks);
  // Runs when a push has just made the top equal the limit, so the old capacity is also the top's
  // offset. Growing from 32 to 48 puts the top at slot 32, where mark_push then writes its mark.
  TN_mark_top = TN_mark_base + old_marks;
  TN_mark_limit = TN_mark_base + new_marks;
}

int32_t context_array_grow() {
  stack_record* rec = TN_current_stack_record;
  // Levels start with at least 25 entries, so the growth never stalls.
  TN_ASSERT(rec->context_max >= 2);
  // The maximum is an index, so the block gets one entry more: 24 becomes 36, with 37 entries.
  rec->context_max = static_cast<int32_t>(static_cast<int64_t>(rec->context_max) * 3 / 2);
  rec->contexts = realloc_array(rec->contexts, static_cast<int64_t>(rec->context_max) + 1);
  // The innermost-context pointer still refers to the old block and must be set again. The index
  // itself is advanced by the caller.
  context_innermost_sync();
  return rec->context_index + 1;
}

// Capacity goes from 16 to 24, for example. The top is an index and needs no adjustment.
void return_stack_grow() {
  TN_return_ops_capacity = static_cast<int32_t>(static_cast<int64_t>(TN_return_ops_capacity) * 3 / 2);
  TN_return_ops = realloc_array(TN_return_ops, TN_return_ops_capacity);
}

void context_trace_leave(int32_t index, uint32_t type) {
  debug_printf("Leaving block %ld, type %s\n", static_cast<long>(index),
               TN_block_type_names[type < CXT_KIND_COUNT ? type : 0]);
}

void release_temps() {
  // The entries are taken newest first, each cleared before its value is
  // released; the stack's top is stored back before anything that may run
  // code. A lone value that owns nothing but its body is freed here.
  SV** const temps = TN_temps;
  int32_t top = TN_temps_top;
  while (top > TN_temps_watermark) {
    SV* const sv = temps[top];
    temps[top] = nullptr;
    --top;
    if (!sv) continue;
    // The mark is cleared first, because a value with other owners outlives this release and must
    // no longer count as a temporary.
    const uint32_t flags = sv->FLAGS & ~TEMP;
    sv->FLAGS = flags;
    if (sv->REFCNT == 1 && sv_free_if_plain(sv, flags)) continue;
    TN_temps_top = top;
    sv_release(sv);
    top = TN_temps_top;
  }
  TN_temps_top = top;
}

// Only links the new level; stack_level_push makes it current. The current level must have no next
// one yet, or the levels above it would be cut off.
stack_record* stack_level_create_next() {
  stack_record* cur = TN_current_stack_record;
  stack_record* next = alloc_stack_record(SR_LEVEL_ARG_SLOTS, SR_LEVEL_CONTEXTS);
  next->previous = cur;
  cur->next = next;
  return next;
}

void stack_level_underflow() {
  std::fputs("panic: POPSTACK\n", stderr);
  exit_with_status(1);
}

// The slot numbers are all collected before the first clear, which may run code, and are then
// cleared backwards: ops for slots 3, 4 and 5 clear 5, 4, 3. Collection stops at CALL_BOUND_MAX,
// the size of the local array.
void cx_sub_clear_bound(OP* first) {
  intptr_t slots[CALL_BOUND_MAX];
  int32_t n = 0;
  for (OP* o = first; o->type == OP_padsv && n < CALL_BOUND_MAX; o = o->next) slots[n++] = o->targ;
  while (n > 0) pad_clear_undo(slots[--n]);
}
