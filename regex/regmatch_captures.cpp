// Capture blocks: the groups of a loop iteration kept on the save stack
// (a raw block that leave_scope skips), and undoing the save stack to a
// mark noted before a trial.
#include <cstdio>

#include "core/messages.h"
#include "core/savestack.h"
#include "regex/re_extension.h"
#include "regex/regexec.h"
#include "values/sv_pending.h"

namespace {

// None of these four helpers checks bounds. re_save_room must have reserved the space before a
// push, and pops must mirror the pushes in reverse order.
inline void push_word_ptr(void* p) { TN_save_entries[TN_save_top++].ptr = p; }
inline void push_word_int(intptr_t v) { TN_save_entries[TN_save_top++].iv = v; }
inline void* pop_word_ptr() { return TN_save_entries[--TN_save_top].ptr; }
inline intptr_t pop_word_int() { return TN_save_entries[--TN_save_top].iv; }

// Offset of a position from the match start for the trace (-1: unset).
long trace_offset(const char* p) {
  return p ? static_cast<long>(p - TN_regex_exec.match_start) : -1L;
}

}  // namespace

void re_save_room(int32_t words) {
  while (static_cast<int64_t>(TN_save_top) + words > TN_save_capacity) save_stack_extend();
}

// Saves the groups from floor + 1 to groups_opened and returns the height below the block, for
// re_unwind_saves to drop it whole. With floor 1 and three groups opened, two groups take 8 words
// and the trailer 5, so 13 are reserved.
int32_t re_save_captures(uint32_t floor) {
  regex_exec_state& st = TN_regex_exec;
  const int32_t top = TN_save_top;
  const uint32_t opened = st.groups_opened;
  const int32_t groups = opened > floor ? static_cast<int32_t>(opened - floor) : 0;
  re_save_room(groups * 4 + 5);
  for (uint32_t p = opened; p > floor; --p) {
    push_word_ptr(st.group_ends[p]);
    push_word_ptr(st.group_starts[p]);
    push_word_ptr(TN_regex_saved_starts[p]);
    push_word_int(static_cast<intptr_t>(p));
  }
  push_word_int(static_cast<intptr_t>(st.groups_opened));
  push_word_int(static_cast<intptr_t>(*st.last_group));
  push_word_ptr(st.input);
  // The length excludes itself and the kind word, so two groups give 11. It lies just below the
  // kind so that a reader coming from the top can find the block's start.
  push_word_int(static_cast<intptr_t>(groups) * 4 + 3);
  push_word_int(RE_CAPTURE_BLOCK_KIND);
  return top;
}

char* re_restore_captures() {
  regex_exec_state& st = TN_regex_exec;
  // The block must be the top entry, so anything pushed after it has to be undone before this
  // call.
  if (TN_save_top < 5 || TN_save_entries[TN_save_top - 1].i32 != RE_CAPTURE_BLOCK_KIND)
    fatal_error("Assertion failed: file \"%s\", line %d", TN_regex_exec_source, 148);
  --TN_save_top;  // the kind
  const intptr_t words = pop_word_int();
  char* input = static_cast<char*>(pop_word_ptr());
  *st.last_group = static_cast<uint32_t>(pop_word_int());
  st.groups_opened = static_cast<uint32_t>(pop_word_int());
  const uint32_t last = *st.last_group;
  // Groups were pushed from the highest down, so they come back in ascending order, with the
  // fields of each one reversed.
  for (intptr_t i = (words - 3) / 4; i > 0; --i) {
    const uint32_t p = static_cast<uint32_t>(pop_word_int());
    TN_regex_saved_starts[p] = static_cast<char*>(pop_word_ptr());
    st.group_starts[p] = static_cast<char*>(pop_word_ptr());
    char* end = static_cast<char*>(pop_word_ptr());
    // A group above the restored last_group was not closed at save time, so its end is not brought
    // back; the loop below clears it.
    if (p <= last) st.group_ends[p] = end;
    if (st.narrate)
      std::fprintf(stderr, "     restoring \\%d to %ld(%ld)..%ld%s\n", static_cast<int>(p),
                   trace_offset(st.group_starts[p]), trace_offset(TN_regex_saved_starts[p]),
                   trace_offset(end), p > last ? "(no)" : "");
  }
  if (st.narrate && last + 1 <= st.group_count)
    std::fprintf(stderr, "     restoring \\%d..\\%d to undef\n", static_cast<int>(last + 1),
                 static_cast<int>(st.group_count));
  for (uint32_t p = last + 1; p <= st.group_count; ++p) {
    st.group_ends[p] = nullptr;
    // A start is cleared only for groups not yet opened at save time. For the others the start
    // restored above stays, although the end is null.
    if (p > st.groups_opened) st.group_starts[p] = nullptr;
  }
  return input;
}

void re_unwind_saves(int32_t base) {
  while (TN_save_top > base) {
    const int32_t top = TN_save_top;
    // A capture block on top is dropped whole, without restoring its groups, provided it lies
    // entirely above base. At the first entry that is not such a block, leave_scope undoes the
    // remainder down to base.
    if (TN_save_entries[top - 1].i32 == RE_CAPTURE_BLOCK_KIND && top >= 2) {
      const int32_t words = TN_save_entries[top - 2].i32;
      if (words >= 0 && top - 2 - words >= base) {
        TN_save_top = top - 2 - words;
        continue;
      }
    }
    leave_scope(base);
    return;
  }
}
