// push, unshift, pop and shift; tied arrays get PUSH and UNSHIFT with the
// whole list in one call.
#include <cstdint>

#include "core/callsub.h"
#include "core/context.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_array.h"
#include "ops/pp_conventions.h"
#include "values/av.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Serves the four ops from the argument stack. The two adding ops share one worker, which pops the
// mark, finds the array in the slot above it and the new items after that, and for an untied array
// stores new values made from them before leaving the element count. The two removing ops use no
// mark: they put the removed value where the array stood on top of the stack.
constexpr const char kSourceName[] = "pp_array.cpp";

// The target with the array's new element count replaces the list above
// the mark.
OP* array_count_result(int32_t mark, AV* av) {
  OP* op = TN_current_op;
  SV* targ = pp_target();
  // FILL is the last index, so -1 for an empty array gives a count of 0; the addition is unsigned
  // so that it cannot overflow as a signed one would.
  const int32_t last = (av->FLAGS & RMG) ? mg_run_size(av) : sv_av(av)->FILL;
  sv_set_integer(targ, static_cast<IV>(static_cast<uint32_t>(last) + 1u));
  pp_set_magic(targ);
  pp_replace_list(mark, targ);
  return op->next;
}

OP* array_push_or_unshift(bool push) {
  const int32_t mark = mark_pop();
  AV* av = static_cast<AV*>(TN_argstack_base[mark + 1]);
  if (magic_record* tie = av_tie_record(av)) {
    array_call_tied(mark, tie, push ? "PUSH" : "UNSHIFT", callf::SCALAR | callf::DISCARD);
    return array_count_result(mark, av);
  }
  // Positions as counts: a copy may run code that moves the stack.
  const int64_t first = mark + 2;
  const int64_t last = TN_argstack_top - TN_argstack_base;
  if (push) {
    for (int64_t i = first; i <= last; ++i) {
      SV* item = TN_argstack_base[i];
      av_append(av, item ? sv_new_assigned(item) : sv_create(0));
    }
  } else if (last >= first) {
    // All the slots are opened at once so that the list keeps its order: three items land at
    // indexes 0, 1 and 2.
    av_prepend_slots(av, static_cast<int32_t>(last - first + 1));
    for (int64_t i = first; i <= last; ++i) {
      SV* item = TN_argstack_base[i];
      av_store_index(av, static_cast<int32_t>(i - first), item ? sv_new_assigned(item) : sv_create(0));
    }
  }
  return array_count_result(mark, av);
}

}  // namespace

void array_call_tied(int32_t mark, magic_record* tie, const char* method, int32_t flags) {
  // The caller must have popped the mark already, since it is pushed back here.
  TN_argstack_base[mark + 1] = tie->OBJ;
  mark_push(TN_argstack_base + mark);
  scope_enter_at(kSourceName, __LINE__);
  call_method_on_level(SR_TIE_METHOD, method, flags);
  scope_exit_at(kSourceName, __LINE__);
}

OP* pp_push(OP*) { return array_push_or_unshift(true); }

OP* pp_unshift(OP*) { return array_push_or_unshift(false); }

OP* pp_pop(OP* op) {
  AV* av = static_cast<AV*>(*TN_argstack_top);
  SV* value = av_remove_last(av);
  if (!value) value = &TN_sv_undef;
  // With AV_REAL the array's count on the value passes to the temporaries; otherwise it held none
  // to pass.
  if (sv_av(av)->FLAGS & AV_REAL) value = sv_make_temp(value);
  *TN_argstack_top = value;
  return op->next;
}

OP* pp_shift(OP* op) {
  AV* av = static_cast<AV*>(*TN_argstack_top);
  SV* value = av_remove_first(av);
  if (!value) value = &TN_sv_undef;
  if (sv_av(av)->FLAGS & AV_REAL) value = sv_make_temp(value);
  *TN_argstack_top = value;
  return op->next;
}
