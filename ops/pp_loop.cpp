// Entering and leaving loops: the LOOP entry with its two scopes, the
// localised iteration variable, and the array, range or list a foreach
// walks.
#include <cmath>

#include "compiler/op.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_ctl.h"
#include "ops/pp_loop_scope.h"
#include "values/av.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

constexpr const char kSourceName[] = "pp_loop.cpp";

// Fills the LOOP part of a new entry from the loop op.
void loop_fill(context_entry* cx, const LOOP* op, int32_t reset, SV** var, int32_t pass_floor) {
  context_loop& loop = cx->loop;
  loop.label = TN_current_stmt ? TN_current_stmt->label : nullptr;
  loop.reset_offset = reset;
  loop.pass_floor = pass_floor;
  loop.redo_op = op->redoop;
  loop.next_op = op->nextop;
  loop.last_op = op->lastop;
  loop.iter_var = var;
  loop.iter_saved = nullptr;
  if (var) {
    loop.iter_saved = *var;
    if (*var) ++(*var)->REFCNT;
  }
  loop.iter_lvalue = nullptr;
  loop.iter_array = nullptr;
  loop.iter_index = -1;
  loop.iter_max = 0;
}

// A range counts up by integers unless its start is a string that is not
// a plain number, or one that begins with "0".
bool range_is_numeric(SV* start) {
  const uint32_t f = start->FLAGS;
  if (f & (pIOK | pNOK)) return true;
  if (!(f & pPOK)) return true;
  if (sv_numeric_kind(start) == 0) return false;
  int32_t len = 0;
  const char* text = sv_string_of(start, &len);
  return !(len > 0 && text[0] == '0');
}

// The index and maximum of a numeric range.
void range_set_numbers(context_loop& loop, SV* start, SV* end) {
  // An empty range walks nothing: index 0, maximum -1.
  int32_t from = 0;
  int32_t to = -1;
  range_numeric_ends(start, end, &from, &to);
  loop.iter_index = from;
  loop.iter_max = to;
}

// sv_number_of for a range end. A read-only integer (a constant) is its
// IV, which sv_to_number gives without caching anything; a $#array whose
// get would change nothing is read without running it.
NV range_end_number(SV* sv) {
  if ((sv->FLAGS & (READONLY | IOK | NOK | pPOK | GMG | ROK)) == (READONLY | IOK)) return sv_IV(sv);
  IV last = 0;
  if ((sv->FLAGS & GMG) && !TN_debug_flags && av_last_index_current(sv, &last)) return last;
  return sv_number_of(sv);
}

}  // namespace

bool range_numeric_ends(SV* start, SV* end, int32_t* from_out, int32_t* to_out) {
  NV from = range_end_number(start);
  NV to = range_end_number(end);
  if (std::isnan(from)) from = 0.0;
  if (std::isnan(to)) to = 0.0;
  if (from < -2147483648.0 || to >= 2147483647.0)
    fatal_error("Range iterator outside integer range");
  from = std::trunc(from);
  to = std::trunc(to);
  // An empty range may start past the 32-bit range: it is not converted.
  if (to < from) return false;
  *from_out = static_cast<int32_t>(from);
  *to_out = static_cast<int32_t>(to);
  return true;
}

namespace {

// pp_enterloop with the loop's two scopes (any -D flag, or temporaries
// above the floor).
// pp_enterloop: a light loop (the entry alone, with the save-stack height
// each pass goes back to, what the two scopes would give) or, under any
// -D flag or with temporaries above the floor, one with its two scopes.
[[gnu::noinline]] OP* enterloop_general(const LOOP* op) {
  const uint8_t want = pp_want_of_sub_call();
  const int32_t here = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  if (loop_may_be_light()) {
    context_entry* cx = pp_block_push(CXT_LOOP, here, want);
    loop_fill(cx, op, here, nullptr, TN_save_top);
    return op->next;
  }
  loop_outer_scope_enter(kSourceName, __LINE__);
  loop_scope_enter(kSourceName, __LINE__);
  context_entry* cx = pp_block_push(CXT_LOOP, here, want);
  loop_fill(cx, op, here, nullptr, -1);
  return op->next;
}

// The rest of pp_leaveloop: results copied, values released, scopes left.
[[gnu::noinline]] OP* leaveloop_rest(const context_entry* cx) {
  // Copies of what is used: copying results and releasing values may run
  // code that pushes entries over this one.
  const context_loop loop = cx->loop;
  PMOP* const old_match = cx->old_match;
  if (!loop_results_dropped(cx->argstack_offset, loop.reset_offset, TN_current_op))
    cx_copy_results(cx->argstack_offset, loop.reset_offset, cx->want, false);
  loop_release(loop);
  TN_current_match = old_match;
  loop_scopes_exit(kSourceName, __LINE__, loop.pass_floor);
  return TN_current_op->next;
}

// pp_leaveloop under a -D flag: the pop with its -Dl line, then the rest.
[[gnu::noinline]] OP* leaveloop_traced() { return leaveloop_rest(pp_block_pop()); }

}  // namespace

OP* pp_enterloop(OP* o) {
  const LOOP* op = static_cast<const LOOP*>(o);
  const int32_t want = pp_want_of_flags(op->flags);
  const stack_record* rec = TN_current_stack_record;
  // Anything that calls out (a want asked of the enclosing sub, a context
  // array to grow) or needs the scopes goes to the general entry, which
  // keeps this one free of saved registers.
  if (!loop_may_be_light() || want < 0 || rec->context_index >= rec->context_max) [[unlikely]]
    return enterloop_general(op);
  // enterloop_general's light entry, with no -D flag on (no -Dl line).
  const int32_t here = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  context_entry* cx = pp_block_push_untraced(CXT_LOOP, here, static_cast<uint8_t>(want));
  loop_fill(cx, op, here, nullptr, TN_save_top);
  return op->next;
}

namespace {

// The stack does not count the items of a foreach list, and the body may
// free one of them before the loop reaches it (`for (reverse @a) { @a = () }`):
// the items the body could free (anything but temporaries, whose floor the
// loop keeps, and constants; a lexical too, as a reference can keep one
// past its scope) are held by an array that counts each one, kept in
// iter_lvalue (unused by a list loop otherwise), so that every way out of
// the loop releases them. Null when no item needs it.
SV* list_holder(SV** first, SV** last) {
  constexpr uint32_t SAFE = TEMP | READONLY;
  // Most lists are temporaries only (split, keys): one test an item.
  SV** p = first;
  while (p <= last && (!*p || ((*p)->FLAGS & SAFE))) ++p;
  if (p > last) return nullptr;
  int32_t held = 0;
  for (; p <= last; ++p)
    if (*p && !((*p)->FLAGS & SAFE)) ++held;
  AV* holder = av_create_unfilled(held);
  SV** slots = sv_av(holder)->ARRAY;
  for (SV** q = first; q <= last; ++q) {
    SV* const item = *q;
    if (!item || (item->FLAGS & SAFE)) continue;
    ++item->REFCNT;
    *slots++ = item;
  }
  return holder;
}

// pp_enteriter: the loop entry, its scopes unless light, the variable and
// what the loop walks (an array, a range or the list on the stack).
[[gnu::noinline]] OP* enteriter_general(const LOOP* op) {
  const int32_t mark = mark_pop();
  const uint8_t want = pp_want_of_sub_call();
  SV** top = TN_argstack_top;
  SV** var;
  int32_t pass_floor = -1;
  // Light for a lexical variable (its slot comes back from the entry; a
  // global one is localised on the save stack), outside sort blocks.
  if (op->targ && loop_may_be_light() && TN_sort_context_index < 0) {
    var = &TN_pad_slots[op->targ];
    pass_floor = TN_save_top;
  } else {
    loop_outer_scope_enter(kSourceName, __LINE__);
    if (op->targ) {
      var = &TN_pad_slots[op->targ];
      loop_save_pad_slot(var);
    } else {
      GV* gv = static_cast<GV*>(*top--);
      save_glob_scalar(gv);
      var = &sv_gv(gv)->GP->SV;
    }
    loop_scope_enter(kSourceName, __LINE__);
  }

  const int32_t here = static_cast<int32_t>(top - TN_argstack_base);
  context_entry* cx = pp_block_push(CXT_LOOP, here, want);
  loop_fill(cx, op, mark, var, pass_floor);
  context_loop& loop = cx->loop;

  if (op->flags & opf::STACKED) {
    SV* sv = *top--;
    ++sv->REFCNT;
    loop.iter_array = sv;
    if (sv_kind(sv) != SVt_PVAV) {
      SV* start = *top--;
      if (range_is_numeric(start)) {
        range_set_numbers(loop, start, sv);
      } else {
        loop.iter_lvalue = sv_new_copy(start);
      }
    }
  } else {
    loop.iter_array = TN_current_argstack;
    sv_av(TN_current_argstack)->FILL = static_cast<int32_t>(top - TN_argstack_base);
    loop.iter_index = mark;
    loop.iter_lvalue = list_holder(TN_argstack_base + mark + 1, top);
  }
  TN_argstack_top = top;
  return op->next;
}

}  // namespace

OP* pp_enteriter(OP* o) {
  const LOOP* op = static_cast<const LOOP*>(o);
  const int32_t want = pp_want_of_flags(op->flags);
  const stack_record* rec = TN_current_stack_record;
  SV** top = TN_argstack_top;
  // A lexical variable over an array, light, with nothing that calls out
  // (a want asked of the enclosing sub, a context array to grow): the
  // general entry's steps for that case, with no -D flag on (no -Dl line).
  // Anything else goes to the general entry, which keeps this one free of
  // saved registers.
  if (!op->targ || !loop_may_be_light() || TN_sort_context_index >= 0 || want < 0 ||
      rec->context_index >= rec->context_max || !(op->flags & opf::STACKED) || sv_kind(*top) != SVt_PVAV)
      [[unlikely]]
    return enteriter_general(op);
  const int32_t mark = mark_pop();
  SV* const array = *top--;
  SV** const var = &TN_pad_slots[op->targ];
  const int32_t here = static_cast<int32_t>(top - TN_argstack_base);
  context_entry* cx = pp_block_push_untraced(CXT_LOOP, here, static_cast<uint8_t>(want));
  loop_fill(cx, op, mark, var, TN_save_top);
  ++array->REFCNT;
  cx->loop.iter_array = array;
  TN_argstack_top = top;
  return op->next;
}

OP* pp_leaveloop(OP* op) {
  if (TN_debug_flags) [[unlikely]]
    return leaveloop_traced();
  const context_entry* cx = pp_block_pop_untraced();
  // A light loop whose results are dropped (void context) and whose
  // release runs no code (a while loop, a foreach at the end of its
  // list): leaveloop_rest's steps, through the exit last takes as well.
  if (cx->loop.pass_floor >= 0 && loop_results_dropped(cx->argstack_offset, cx->loop.reset_offset, op) &&
      loop_light_exit(cx))
    return op->next;
  return leaveloop_rest(cx);
}
