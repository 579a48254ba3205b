// Save-stack and scope-stack globals, growth, the entry-shape check and
// the pushers of plain slots, buffers and call-backs. alloc_stacks creates
// the arrays.
#include "compiler/pad.h"
#include "core/savestack.h"

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"
#include "compiler/op_orphans.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "values/sv_pending.h"

// Holds the save and scope stacks and pushes the entries for plain slots, releases and call-backs.
// A pusher reserves room, writes its data words and ends with the kind word, so the stack can only
// be read from the top down. TN_save_kind_words gives the data length of each kind, which
// save_stack_check uses to step from entry to entry. Growth may move the array, so a place in it
// is kept as an index.
save_word* TN_save_entries = nullptr;
int32_t TN_save_top = 0;
int32_t TN_save_capacity = 0;

int32_t* TN_scope_marks = nullptr;
int32_t TN_scope_depth = 0;
int32_t TN_scope_capacity = 0;

// Indexed by save_kind, so the order must follow the enum. The pushers reserve one word more than
// the number here, for the kind: glob_body has 5 and save_glob_body reserves 6.
const int8_t TN_save_kind_words[SAVE_KIND_LAST + 1] = {
    2,                   // scalar_value
    2,                   // glob_scalar
    2,                   // glob_array
    2,                   // glob_hash
    2,                   // int_slot
    SAVE_WORDS_UNUSED,   // long_slot
    2,                   // i32_slot
    2,                   // iv_slot
    2,                   // sv_ptr_slot
    2,                   // av_ptr_slot
    2,                   // hv_ptr_slot
    2,                   // char_ptr_slot
    SAVE_WORDS_UNUSED,   // clear_value
    2,                   // scalar_ref_slot
    5,                   // glob_body
    1,                   // free_value
    1,                   // free_op
    1,                   // free_buffer
    1,                   // pad_clear
    3,                   // hash_delete
    2,                   // cleanup_call
    SAVE_WORDS_COUNTED,  // raw_block
    1,                   // argstack_offset
    2,                   // i16_slot
    3,                   // array_elem
    3,                   // hash_elem
    1,                   // current_op
    1,                   // hints
};

void save_stack_extend() {
  // Computed in 64 bits so that the product cannot overflow before the limit is tested. 128 words
  // become 196, then 298; the + 4 lets even a capacity of 0 grow, and gives save_pad_clear its two
  // words from a single call.
  const int64_t grown = static_cast<int64_t>(TN_save_capacity) * 3 / 2 + 4;
  TN_ASSERT(grown <= INT32_MAX / 2);
  TN_save_entries = static_cast<save_word*>(guarded_realloc(
      TN_save_entries, static_cast<ptrdiff_t>(grown) * static_cast<ptrdiff_t>(sizeof(save_word))));
  TN_save_capacity = static_cast<int32_t>(grown);
}

int32_t save_stack_check(int32_t base) {
  if (base < 0) base = 0;
  int32_t top = TN_save_top;
  int32_t entries = 0;
  while (top > base) {
    const int32_t kind = TN_save_entries[top - 1].i32;
    if (kind < 0 || kind > SAVE_KIND_LAST) return -1;
    int32_t words = TN_save_kind_words[kind];
    if (words == SAVE_WORDS_UNUSED) return -1;
    if (words == SAVE_WORDS_COUNTED) {
      // The count word sits just under the kind word and must itself lie above base.
      if (top - 2 < base) return -1;
      const intptr_t count = TN_save_entries[top - 2].iv;
      // Compared at full width before the narrowing below; top - 2 - base is what remains under
      // the count word.
      if (count < 0 || count > top - 2 - base) return -1;
      // The count word is a data word too: a count of 3 gives 4 words, and 5 with the kind.
      words = static_cast<int32_t>(count) + 1;
    }
    // An entry reaching below base means that base does not fall on an entry boundary.
    if (top - 1 - words < base) return -1;
    top -= words + 1;
    ++entries;
  }
  return entries;
}

// ---- Plain slots ----

namespace {

// The value is read by the caller before this runs, and goes under the address.
void push_slot(intptr_t value, const void* address, save_kind kind) {
  save_reserve(3);
  save_push_int(value);
  save_push_ptr(address);
  save_push_kind(kind);
}

void push_pointer_slot(const void* pointer, const void* address, save_kind kind) {
  save_reserve(3);
  save_push_ptr(pointer);
  save_push_ptr(address);
  save_push_kind(kind);
}

void push_one(const void* pointer, save_kind kind) {
  save_reserve(2);
  save_push_ptr(pointer);
  save_push_kind(kind);
}

void push_one_int(intptr_t value, save_kind kind) {
  save_reserve(2);
  save_push_int(value);
  save_push_kind(kind);
}

}  // namespace

void save_i32_slot(int32_t* slot) { push_slot(*slot, slot, save_kind::i32_slot); }
void save_i16_slot(int16_t* slot) { push_slot(*slot, slot, save_kind::i16_slot); }
void save_iv_slot(IV* slot) { push_slot(*slot, slot, save_kind::iv_slot); }

void save_hvptr_slot(HV** slot) { push_pointer_slot(*slot, slot, save_kind::hv_ptr_slot); }
void save_charptr_slot(char** slot) { push_pointer_slot(*slot, slot, save_kind::char_ptr_slot); }

// ---- Releases and call-backs ----

void save_release_scalar(SV* sv) { push_one(sv, save_kind::free_value); }
void save_op_tree_release(OP* op) {
  op_compile_keep(op);  // freed at scope exit, not with a failed compile's fragments
  push_one(op, save_kind::free_op);
}
void save_free_buffer(void* buffer) { push_one(buffer, save_kind::free_buffer); }

void save_hash_delete(HV* hv, char* key, int32_t len) {
  save_reserve(4);
  save_push_int(len);
  save_push_ptr(key);
  // Keeps the hash alive until the deletion at scope exit.
  ++hv->REFCNT;
  save_push_ptr(hv);
  save_push_kind(save_kind::hash_delete);
}

int32_t save_cleanup_call(void (*fn)(void*), void* arg) {
  save_reserve(3);
  // Index of the function word; the argument and kind follow at place + 1 and place + 2.
  const int32_t place = TN_save_top;
  save_push_fn(fn);
  save_push_ptr(arg);
  save_push_kind(save_kind::cleanup_call);
  return place;
}

namespace {

void no_cleanup(void*) {}

}  // namespace

void save_cleanup_cancel(int32_t place) {
  // With place 10 the entry fills words 10 to 12, so a top of 13 means nothing lies above it and
  // the top can drop to 10. Otherwise the words must stay, or the entries above would no longer
  // join up with those below, and only the function is replaced.
  if (TN_save_top == place + 3)
    TN_save_top = place;
  else
    TN_save_entries[place].fn = no_cleanup;
}

void save_current_op() { push_one(TN_current_op, save_kind::current_op); }

void save_hints() { push_one_int(static_cast<intptr_t>(TN_hint_bits), save_kind::hints); }

void save_argstack_offset() {
  // An offset stays valid if the argument stack is moved by growth, where a pointer would not.
  push_one_int(TN_argstack_top - TN_argstack_base, save_kind::argstack_offset);
}
