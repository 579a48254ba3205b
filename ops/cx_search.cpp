// Searches of the context array for the block a control op acts on, and
// the want of the innermost sub call or eval.
#include <cstring>

#include "compiler/op_tables.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp_ctl.h"

namespace {

// Walks the current stack record's context array from an inner entry outwards and returns the
// index of the nearest loop, sub or eval that fits, or -1. The two loop searches share
// loop_search_passes, which warns about each sub, eval or substitution being left and halts at a
// pseudo-block. The sub and eval searches have no such barrier and give no warnings. The want
// functions build on the sub search to tell an op which kind of result its caller expects.
const char* current_op_name() {
  return TN_current_op ? TN_op_name_strings[TN_current_op->type] : "";
}

// What a loop search does at an entry that is not a loop: true when the
// search goes on past it (warning about the blocks it leaves), false when
// it must stop.
bool loop_search_passes(uint32_t type) {
  // CXT_NULL alone ends the search. With a loop at 0, a pseudo-block at 1 and a sub at 2, a search
  // from 2 warns about the sub, stops at 1 and never sees the loop. Warnings come out during the
  // walk, so they appear even when no loop is found in the end.
  switch (type) {
    case CXT_SUBST:
      if (TN_warnings_on) warn_message("Exiting substitution via %s", current_op_name());
      return true;
    case CXT_SUB:
      if (TN_warnings_on) warn_message("Exiting subroutine via %s", current_op_name());
      return true;
    case CXT_EVAL:
      if (TN_warnings_on) warn_message("Exiting eval via %s", current_op_name());
      return true;
    case CXT_NULL:
      if (TN_warnings_on) warn_message("Exiting pseudo-block via %s", current_op_name());
      return false;
    default:
      return true;
  }
}

}  // namespace

int32_t context_find_label(const char* label) {
  const stack_record* rec = TN_current_stack_record;
  for (int32_t i = rec->context_index; i >= 0; --i) {
    const context_entry& cx = rec->contexts[i];
    if (cx.type != CXT_LOOP) {
      if (!loop_search_passes(cx.type)) return -1;
      continue;
    }
    const char* own = cx.loop.label;
    // Either label may be null: an unlabelled loop is skipped, and a null argument matches no
    // loop.
    if (own && label && std::strcmp(own, label) == 0) {
      if (TN_debug_flags & dbg::l)
        debug_printf("(Found label #%ld %s)\n", static_cast<long>(i), label);
      return i;
    }
    if (TN_debug_flags & dbg::l)
      debug_printf("(Skipping label #%ld %s)\n", static_cast<long>(i), own ? own : "");
  }
  return -1;
}

// The caller picks the starting index, so it can resume outside a loop already found; a negative
// start gives -1.
int32_t context_find_loop(int32_t start) {
  const stack_record* rec = TN_current_stack_record;
  for (int32_t i = start; i >= 0; --i) {
    const uint32_t type = rec->contexts[i].type;
    if (type == CXT_LOOP) {
      if (TN_debug_flags & dbg::l) debug_printf("(Found loop #%ld)\n", static_cast<long>(i));
      return i;
    }
    if (!loop_search_passes(type)) return -1;
  }
  return -1;
}

// Takes the array itself, so the contexts of a stack record other than the current one can be
// searched too. An eval counts as a sub here.
int32_t context_find_sub_in(const context_entry* contexts, int32_t start) {
  for (int32_t i = start; i >= 0; --i) {
    const uint32_t type = contexts[i].type;
    if (type == CXT_SUB || type == CXT_EVAL) {
      if (TN_debug_flags & dbg::l) debug_printf("(Found sub #%ld)\n", static_cast<long>(i));
      return i;
    }
  }
  return -1;
}

int32_t context_find_sub(int32_t start) {
  return context_find_sub_in(TN_current_stack_record->contexts, start);
}

int32_t context_find_eval(int32_t start) {
  const context_entry* contexts = TN_current_stack_record->contexts;
  for (int32_t i = start; i >= 0; --i) {
    if (contexts[i].type == CXT_EVAL) {
      if (TN_debug_flags & dbg::l) debug_printf("(Found eval #%ld)\n", static_cast<long>(i));
      return i;
    }
  }
  return -1;
}

int32_t context_want_of_sub() {
  const stack_record* rec = TN_current_stack_record;
  const int32_t i = context_find_sub(rec->context_index);
  // Outside any sub or eval there is no caller to take a value, hence void.
  if (i < 0) return CXW_VOID;
  const uint8_t want = rec->contexts[i].want;
  switch (want) {
    case CXW_VOID:
    case CXW_SCALAR:
    case CXW_LIST:
      return want;
    // The switch has no way out but this call, which must not return.
    default:
      fatal_error("panic: bad gimme: %d\n", static_cast<int>(want));
  }
}

int32_t context_want_no_void() {
  const int32_t want = context_want_of_sub();
  return want == CXW_VOID ? CXW_SCALAR : want;
}
