// Script code run from inside a match: an EVAL node runs the block's ops
// through the run loop and either sets the condition switch or stores $^R;
// pending signal handlers run between steps of a long match. Script code
// may start another match, so the executor state, the noted group starts
// and the pattern's groups are kept across the call.
#include <cstdio>
#include <cstring>

#include "compiler/pad.h"
#include "compiler/op.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "regex/regexec.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/signals.h"
#include "values/sv_set.h"

namespace {

// The snapshot of the arrays lives on the save stack as a raw block, so
// that a die out of the block frees nothing by hand; it is read back in
// place and left for the trial's own undo to drop.
int32_t push_group_snapshot(const regex_exec_state& st) {
  const int32_t groups = static_cast<int32_t>(st.group_count) + 1;
  const int32_t words = groups * 3;
  re_save_room(words + 2);
  const int32_t base = TN_save_top;
  for (int32_t p = 0; p < groups; ++p) {
    TN_save_entries[TN_save_top++].ptr = TN_regex_saved_starts[p];
    TN_save_entries[TN_save_top++].ptr = st.group_starts[p];
    TN_save_entries[TN_save_top++].ptr = st.group_ends[p];
  }
  TN_save_entries[TN_save_top++].iv = words;
  TN_save_entries[TN_save_top++].iv = RE_CAPTURE_BLOCK_KIND;
  return base;
}

void read_group_snapshot(const regex_exec_state& st, int32_t base) {
  const int32_t groups = static_cast<int32_t>(st.group_count) + 1;
  const save_word* w = TN_save_entries + base;
  for (int32_t p = 0; p < groups; ++p) {
    TN_regex_saved_starts[p] = static_cast<char*>(w[3 * p].ptr);
    st.group_starts[p] = static_cast<char*>(w[3 * p + 1].ptr);
    st.group_ends[p] = static_cast<char*>(w[3 * p + 2].ptr);
  }
}

// Puts the matching code's pad back however a code block ends. After a
// die, only while the pad is still the one the block ran in:
// a die caught outside the matching sub has already had its unwinding put
// the catcher's pad back, which must stay.
struct pad_slots_back {
  SV** saved = TN_pad_slots;
  SV** entered = TN_pad_slots;  // the pad the code runs in
  ~pad_slots_back() {
    if (TN_pad_slots == entered) TN_pad_slots = saved;
  }
};

// What script code run in the middle of a match (a code block, a signal
// handler) may overwrite: a nested match replaces the executor state, the
// depth, the noted group starts and the pattern's subject.
struct nested_run_state {
  regex_exec_state state{};
  int32_t depth = 0;
  uint32_t last_group = 0;
  uint16_t locale_bit = 0;
  char* copy = nullptr;
  char* begin = nullptr;
  char* end = nullptr;
  int32_t snapshot = 0;

  void save(regex_exec_state& st) {
    state = st;
    depth = TN_regex_depth;
    regexp* const rx = st.pattern;
    last_group = *st.last_group;
    if (rx) {
      locale_bit = rx->rx_flags & rxf::LOCALE_USED;
      copy = rx->subject_copy;
      begin = rx->subject_begin;
      end = rx->subject_end;
      rx->subject_copy = nullptr;  // a nested match of this pattern must not free it
    }
    snapshot = push_group_snapshot(st);
  }

  void restore(regex_exec_state& st) {
    TN_regex_depth = depth;
    st = state;
    read_group_snapshot(st, snapshot);
    *st.last_group = last_group;
    subject_back();
  }

  // A die out of the code skips restore. The caller registers this on the
  // save stack once saved, so that the unwinding gives the pattern its
  // subject and copy back before it frees anything older (a string eval's
  // op tree frees the pattern itself): the copy is neither lost nor left
  // pointed into after being freed.
  static void subject_back_at_exit(void* self) { static_cast<nested_run_state*>(self)->subject_back(); }

 private:
  void subject_back() {
    regexp* const rx = state.pattern;
    if (!rx || done) return;
    done = true;
    if (rx->subject_copy) guarded_free(rx->subject_copy);
    rx->subject_copy = copy;
    rx->subject_begin = begin;
    rx->subject_end = end;
    rx->rx_flags = static_cast<uint16_t>((rx->rx_flags & ~rxf::LOCALE_USED) | locale_bit);
  }

  bool done = false;
};

}  // namespace

void re_run_code_block(uint32_t n, bool* logical, int* sw) {
  regex_exec_state& st = TN_regex_exec;
  data_slots* data = st.data;
  if (!data || static_cast<uint64_t>(n) + 2 >= data->count)
    fatal_error("/%.127s/: %s", st.pattern_text ? st.pattern_text : "", "regexp memory corruption");
  // A code block that matches again nests the matcher in native frames.
  re_check_native_stack();

  OP* const saved_op = TN_current_op;
  COP* const saved_stmt = TN_current_stmt;
  pad_slots_back pad_back;

  TN_current_op = static_cast<OP*>(data->slot[n]);
  if (st.narrate)
    std::fprintf(stderr, "  re_eval 0x%lx\n", reinterpret_cast<unsigned long>(TN_current_op));
  TN_pad_slots = pad_back.entered = sv_av(static_cast<SV*>(data->slot[n + 1]))->ARRAY;

  nested_run_state keep;
  keep.save(st);
  const int32_t subject_entry = save_cleanup_call(nested_run_state::subject_back_at_exit, &keep);
  // On a level of its own, so that loop control, goto and return in the
  // block find no loop, label or sub outside it and die; marked as a nested
  // run loop, as call_sub's is, so that an eval in the block resumes here.
  stack_level_push(SR_CALLBACK);
  const nested_loop_mark old_catch = jump_mark_nested();
  TN_run_loop();
  SV* result = *TN_argstack_top;
  jump_unmark_nested(old_catch);
  stack_level_pop();
  keep.restore(st);
  save_cleanup_cancel(subject_entry);
  if (*logical) {
    *logical = false;
    *sw = result && sv_to_truth(result);
  } else {
    SV* slot = save_glob_scalar(TN_regex_result_glob);
    sv_assign(slot, result);
  }

  TN_current_op = saved_op;
  TN_current_stmt = saved_stmt;
}

void re_dispatch_signals() {
  regex_exec_state& st = TN_regex_exec;
  if (!st.last_group) {  // no match set up: nothing to keep
    signal_dispatch_inside_op();
    return;
  }
  OP* const saved_op = TN_current_op;
  COP* const saved_stmt = TN_current_stmt;
  nested_run_state keep;
  keep.save(st);
  const int32_t subject_entry = save_cleanup_call(nested_run_state::subject_back_at_exit, &keep);
  signal_dispatch_inside_op();
  keep.restore(st);
  save_cleanup_cancel(subject_entry);
  TN_save_top = keep.snapshot;  // the snapshot block is dropped here
  TN_current_op = saved_op;
  TN_current_stmt = saved_stmt;
}
