// The save stack (entries undone at scope exit) and the scope stack (the
// save-stack height at each scope entry).
#pragma once

#include <cstdint>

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
