// The save stack (entries undone at scope exit) and the scope stack (the
// save-stack height at each scope entry).
//
// An entry is one to five data words pushed in order, then a kind word;
// leave_scope pops the kind first and the data words from the top down.
#pragma once

#include <cstdint>

#include "compiler/pad.h"
#include "values/sv.h"

// One word of the save stack: an entry is one to five data words and a
// kind word. Wide enough for a pointer on every host.
union save_word {
  void* ptr;
  intptr_t iv;
  int32_t i32;
  void (*fn)(void*);
};
static_assert(sizeof(save_word) == sizeof(void*));

constexpr int32_t SAVE_STACK_START_WORDS = 128;
constexpr int32_t SCOPE_STACK_START_ENTRIES = 32;

extern save_word* TN_save_entries;
extern int32_t TN_save_top;       // words in use
extern int32_t TN_save_capacity;  // words allocated

extern int32_t* TN_scope_marks;   // save-stack height at each scope entry
extern int32_t TN_scope_depth;    // entries in use
extern int32_t TN_scope_capacity;

// The kind word of an entry, with its data words in push order.
enum class save_kind : int32_t {
  scalar_value = 0,      // value, copy
  glob_scalar = 1,       // glob (counted), old scalar (counted)
  glob_array = 2,        // glob, old array
  glob_hash = 3,         // glob, old hash
  int_slot = 4,          // value, address
  long_slot = 5,         // pushed by nothing
  i32_slot = 6,          // value, address
  iv_slot = 7,           // value, address
  sv_ptr_slot = 8,       // pointer, address
  av_ptr_slot = 9,       // pointer, address
  hv_ptr_slot = 10,      // pointer, address
  char_ptr_slot = 11,    // pointer, address
  clear_value = 12,      // pushed by nothing
  scalar_ref_slot = 13,  // slot address, old value (counted)
  glob_body = 14,        // string length, size, pointer, glob (counted), record
  free_value = 15,       // value
  free_op = 16,          // op
  free_buffer = 17,      // pointer
  pad_clear = 18,        // pad slot index
  hash_delete = 19,      // key length, key buffer, hash (counted)
  cleanup_call = 20,     // function, argument
  raw_block = 21,        // count words, then count
  argstack_offset = 22,  // offset in slots
  i16_slot = 23,         // value, address
  array_elem = 24,       // array (counted), index, old value (counted)
  hash_elem = 25,        // hash (counted), key value (counted), old value (counted)
  current_op = 26,       // op
  hints = 27,            // hint bits
};
constexpr int32_t SAVE_KIND_LAST = 27;

// Data words of each kind (the kind word not included).
constexpr int8_t SAVE_WORDS_UNUSED = -1;   // a kind nothing pushes
constexpr int8_t SAVE_WORDS_COUNTED = -2;  // raw_block: its count word says
extern const int8_t TN_save_kind_words[SAVE_KIND_LAST + 1];

// Walks the entries from the top down to base; the number of entries, or
// -1 when a kind word or a block count does not fit.
int32_t save_stack_check(int32_t base);

// ---- Scopes ----

// Undoes entries until TN_save_top is at base.
void leave_scope(int32_t base);
// Grows the scope stack (scope_enter at capacity); dies on a scope exit
// with no scope (scope_exit at depth 0).
void scope_stack_grow();
[[noreturn]] void scope_stack_underflow();

// Enters a scope (its mark is the save-stack top); returns the new depth.
[[gnu::always_inline]] inline int32_t scope_enter() {
  const int32_t depth = TN_scope_depth;
  if (depth == TN_scope_capacity) [[unlikely]] scope_stack_grow();
  TN_scope_marks[depth] = TN_save_top;
  TN_scope_depth = depth + 1;
  return depth + 1;
}
// Leaves the innermost scope, undoing what was saved inside it.
inline void scope_exit() {
  if (TN_scope_depth <= 0) scope_stack_underflow();
  const int32_t mark = TN_scope_marks[--TN_scope_depth];
  if (TN_save_top > mark) leave_scope(mark);
}
// The same with the -Dl trace lines naming the source place of the pair.
void scope_enter_at(const char* file, int line);
void scope_exit_at(const char* file, int line);

// ---- Pushing ----

// Grows the stack to capacity * 3 / 2 + 4 words.
[[gnu::cold, gnu::noinline]] void save_stack_extend();

// Room for `words` more words (data and kind).
inline void save_reserve(int32_t words) {
  while (static_cast<int64_t>(TN_save_top) + words > TN_save_capacity) save_stack_extend();
}
// Single-word pushes; room must have been made.
inline void save_push_ptr(const void* p) {
  TN_save_entries[TN_save_top++].ptr = const_cast<void*>(p);
}
inline void save_push_int(intptr_t v) { TN_save_entries[TN_save_top++].iv = v; }
inline void save_push_fn(void (*fn)(void*)) { TN_save_entries[TN_save_top++].fn = fn; }
inline void save_push_kind(save_kind kind) {
  TN_save_entries[TN_save_top++].iv = static_cast<intptr_t>(kind);
}

// The value takes over a copy of its present contents at scope exit.
void save_scalar_copy(SV* sv);

// Local scalars: each pushes its entry and gives the slot a new value
// (localize_scalar_slot), which it returns.
SV* save_glob_scalar(GV* gv);
SV* save_scalar_ref_slot(SV** slot);
SV* save_array_elem(AV* av, int32_t index, SV** slot);
SV* save_hash_elem(HV* hv, SV* key, SV** slot);

// The glob gets a new empty array (hash) until scope exit; returns it.
AV* save_glob_array(GV* gv);
HV* save_glob_hash(GV* gv);

// Saves the glob's string and record; with empty the glob gets a fresh
// record for the scope, else it shares its own once more.
void save_glob_body(GV* gv, bool empty);

// The integer at the address is put back at scope exit (i16: the low 16
// bits).
inline void save_int_slot(int32_t* slot) {
  save_reserve(3);
  save_push_int(*slot);
  save_push_ptr(slot);
  save_push_kind(save_kind::int_slot);
}
void save_i32_slot(int32_t* slot);
void save_i16_slot(int16_t* slot);
void save_iv_slot(IV* slot);

// The pointer at the address is put back at scope exit (no count change).
inline void save_svptr_slot(SV** slot) {
  save_reserve(3);
  save_push_ptr(*slot);
  save_push_ptr(slot);
  save_push_kind(save_kind::sv_ptr_slot);
}
inline void save_avptr_slot(AV** slot) {
  save_reserve(3);
  save_push_ptr(*slot);
  save_push_ptr(slot);
  save_push_kind(save_kind::av_ptr_slot);
}
void save_hvptr_slot(HV** slot);
void save_charptr_slot(char** slot);

// One count of sv is dropped at scope exit.
void save_release_scalar(SV* sv);
// The op tree is freed at scope exit.
void save_op_tree_release(OP* op);
// The buffer is freed with guarded_free at scope exit.
void save_free_buffer(void* buffer);
// The pad slot (an element of TN_pad_slots) is cleared at scope exit.
// The two words are written through one load of the stack and the top is
// stored once (the hot `my` declarations push it).
// save_pad_clear_in_room is the same once the caller has checked that the
// two words fit (it calls nothing).
inline void save_pad_clear_in_room(SV** slot) {
  const intptr_t index = slot - TN_pad_slots;
  const int32_t top = TN_save_top;
  save_word* const w = TN_save_entries;
  w[top].iv = index;
  w[top + 1].iv = static_cast<intptr_t>(save_kind::pad_clear);
  TN_save_top = top + 2;
}

inline void save_pad_clear(SV** slot) {
  if (TN_save_top + 2 > TN_save_capacity) [[unlikely]] save_stack_extend();
  save_pad_clear_in_room(slot);
}
// The key is deleted from the hash at scope exit; the buffer (from
// guarded_malloc) is taken over and freed then. Takes a count on hv.
void save_hash_delete(HV* hv, char* key, int32_t len);
// fn is called with arg at scope exit (also when a die unwinds through
// the scope). Returns the entry's place, for save_cleanup_cancel.
int32_t save_cleanup_call(void (*fn)(void*), void* arg);
// The call pushed at place (still on the stack) is not made: the entry is
// dropped when it is on top, else it is left to do nothing.
void save_cleanup_cancel(int32_t place);
// TN_current_op is put back at scope exit.
void save_current_op();
// The pushes written out inline by block and eval entry (TN_hint_bits)
// and by the debugger statement op (the argument-stack top).
void save_hints();
void save_argstack_offset();

// Gives the slot a new undefined value that shares the old one's magic
// (running its get hooks once, then the new value's set hooks); returns
// the new value. The slot's count on the old value is kept for the
// restore, which puts the old value back.
SV* localize_scalar_slot(SV** slot);
