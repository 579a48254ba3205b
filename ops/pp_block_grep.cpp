// One step of grep: keep the item when the block's value is true, then
// alias $_ to the next item or finish with the kept items.
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"

// The name the scope trace gives for this file.
constexpr const char kSourceName[] = "pp_block_grep.cpp";

OP* pp_grepwhile(OP* op) {
  SV** top = TN_argstack_top;
  SV* value = *top--;
  int32_t* const marks = TN_mark_top;  // [0] source, [-1] destination, [-2] the list
  if (pp_truth(value)) {
    TN_argstack_base[marks[-1]] = TN_argstack_base[marks[0]];
    ++marks[-1];
  }
  ++marks[0];
  TN_argstack_top = top;
  scope_exit_at(kSourceName, __LINE__);
  if (TN_argstack_base + marks[0] <= top) {
    scope_enter_at(kSourceName, __LINE__);
    save_svptr_slot(reinterpret_cast<SV**>(&TN_current_match));
    SV* item = TN_argstack_base[marks[0]];
    item->FLAGS &= ~TEMP;
    sv_gv(TN_underscore_glob)->GP->SV = item;
    return static_cast<LOGOP*>(op)->other;
  }
  const uint8_t want = pp_want_of_sub_call();
  scope_exit_at(kSourceName, __LINE__);
  --TN_mark_top;  // the source index
  const int32_t kept = (*TN_mark_top - 1) - TN_mark_top[-1];
  TN_mark_top -= 2;
  return pp_iteration_result(TN_argstack_base + TN_mark_top[1], kept, want);
}

OP* pp_iteration_result(SV** top, int32_t count, uint8_t want) {
  if (want == CXW_SCALAR) {
    SV* target = pp_target();
    sv_set_integer(target, count);
    pp_set_magic(target);
    top = argstack_room(top, 1);
    *++top = target;
  } else if (want == CXW_LIST) {
    top += count;
  }
  TN_argstack_top = top;
  return TN_current_op->next;
}
