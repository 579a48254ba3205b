// Tied arrays: the methods behind growing, sizing, pushing, popping,
// shifting and unshifting an array bound to an object (its P record).
#include "core/callsub.h"
#include "core/stacks.h"
#include "values/mg_tie.h"
#include "values/sv_new.h"
#include "values/tie.h"

namespace {

// A method given one new temporary integer, its result discarded.
void call_with_count(magic_record* mg, const char* name, int32_t count) {
  tie_frame_enter(true);
  tie_call_method(mg, name, callf::DISCARD, 3, sv_make_temp(sv_new_integer(count)));
  tie_frame_leave(true);
}

// POP or SHIFT: a new copy of the result, or TN_sv_undef.
SV* remove_one(magic_record* mg, const char* name) {
  tie_frame_enter(false);
  SV* result = tie_pop_result(tie_call_method(mg, name, callf::SCALAR, 1, nullptr));
  SV* copy = result ? sv_new_copy(result) : &TN_sv_undef;
  tie_frame_leave(false);
  return copy;
}

}  // namespace

void tie_array_extend(magic_record* mg, int32_t count) { call_with_count(mg, "EXTEND", count); }

void tie_array_store_size(magic_record* mg, int32_t count) {
  call_with_count(mg, "STORESIZE", count);
}

void tie_array_push(magic_record* mg, SV* value) {
  tie_frame_enter(false);
  tie_call_method(mg, "PUSH", callf::DISCARD, 3, value);
  tie_frame_leave(false);
}

SV* tie_array_pop(magic_record* mg) { return remove_one(mg, "POP"); }

SV* tie_array_shift(magic_record* mg) { return remove_one(mg, "SHIFT"); }

void tie_array_unshift(magic_record* mg, int32_t count) {
  tie_frame_enter(false);
  mark_push(TN_argstack_top);
  const int32_t slots = count > 0 ? count : 0;
  TN_argstack_top = argstack_room(TN_argstack_top, slots + 1);
  argstack_push(mg->OBJ);
  for (int32_t i = 0; i < slots; ++i) argstack_push(&TN_sv_undef);
  call_method_by_name("UNSHIFT", callf::DISCARD);
  tie_frame_leave(false);
}
