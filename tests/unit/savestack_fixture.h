// A save stack and scope stack of a test's own, with the globals that the
// restores touch set to run-time values, and everything put back afterwards.
#pragma once

#include <cstdint>

#include "compiler/pad.h"
#include "compiler/op.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "values/gv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/sv_pending.h"

// Swaps the save stack and scope stack globals for empty heap stacks and later puts the earlier
// values back. One install comes before the work under test and one restore after it; a second
// install in between would overwrite saved_ and lose the first values. The hint bits, current op
// and method generation are saved and restored too, but install leaves them as they are, so a test
// starts with whatever they held.
class PrivateSaveStack {
 public:
  void install() {
    // The list fills saved_ by position, so its order has to match the fields of the struct.
    saved_ = {TN_scope_marks, TN_scope_depth,   TN_scope_capacity, TN_save_entries,
              TN_save_top,    TN_save_capacity, TN_current_stmt,   TN_localize_phase,
              TN_pad_slots,   TN_current_pad,   TN_hint_bits,      TN_hint_glob,
              TN_current_op,  TN_method_generation};
    TN_scope_marks =
        static_cast<int32_t*>(guarded_malloc(SCOPE_STACK_START_ENTRIES * sizeof(int32_t)));
    TN_scope_depth = 0;
    TN_scope_capacity = SCOPE_STACK_START_ENTRIES;
    TN_save_entries =
        static_cast<save_word*>(guarded_malloc(SAVE_STACK_START_WORDS * sizeof(save_word)));
    TN_save_top = 0;
    TN_save_capacity = SAVE_STACK_START_WORDS;
    TN_current_stmt = nullptr;  // run time
    TN_localize_phase = 0;
    TN_pad_slots = nullptr;
    TN_current_pad = nullptr;
    TN_hint_glob = nullptr;
  }

  void restore() {
    // Freed through the globals before they are overwritten, so a stack that moved while growing
    // is freed where it lies now.
    guarded_free(TN_scope_marks);
    guarded_free(TN_save_entries);
    TN_scope_marks = saved_.marks;
    TN_scope_depth = saved_.depth;
    TN_scope_capacity = saved_.scope_capacity;
    TN_save_entries = saved_.entries;
    TN_save_top = saved_.top;
    TN_save_capacity = saved_.save_capacity;
    TN_current_stmt = saved_.stmt;
    TN_localize_phase = saved_.phase;
    TN_pad_slots = saved_.pad_slots;
    TN_current_pad = saved_.pad;
    TN_hint_bits = saved_.hints;
    TN_hint_glob = saved_.hint_glob;
    TN_current_op = saved_.op;
    TN_method_generation = saved_.generation;
  }

 private:
  struct {
    int32_t* marks;
    int32_t depth, scope_capacity;
    save_word* entries;
    int32_t top, save_capacity;
    COP* stmt;
    int32_t phase;
    SV** pad_slots;
    AV* pad;
    uint32_t hints;
    GV* hint_glob;
    OP* op;
    uint32_t generation;
  } saved_{};
};
