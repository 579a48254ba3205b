// goto &sub: the innermost sub call (or block eval) is replaced by a call
// of another sub with the current arguments; the new sub returns to where
// the replaced call would have returned.
#include <cstring>

#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_call.h"
#include "ops/pp_ctl.h"
#include "ops/pp_eval.h"
#include "ops/pp_goto.h"
#include "values/av.h"
#include "values/av_slots.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// $^P bits read here besides those of the calls.
constexpr int32_t DEBUGGER_GOTO_HOOK = 0x80;  // DB::goto is told of each goto &sub

// Puts the count arguments at position + 1 and up into the pad's @_ (as
// aliases) and makes it the glob's @_, keeping the caller's in the entry.
void install_args(context_entry* cx, AV* args, int32_t position, int32_t count) {
  GP* gp = sv_gv(TN_underscore_glob)->GP;
  cx->sub.caller_args = gp->AV;
  gp->AV = args;
  ++args->REFCNT;
  cx->sub.call_args = args;
  av_body* ab = sv_av(args);
  if (count > ab->MAX + 1) {
    if (ab->ARRAY != ab->ALLOC) {
      ab->MAX = static_cast<int32_t>(ab->MAX + (ab->ARRAY - ab->ALLOC));
      ab->ARRAY = ab->ALLOC;
    }
    if (count > ab->MAX + 1) {
      av_slots_resize(ab, count + 1);
      ab->MAX = count - 1;
    }
  }
  SV** const first = TN_argstack_base + position + 1;
  for (int32_t i = 0; i < count; ++i) {
    SV* sv = first[i];
    ab->ARRAY[i] = sv;
    if (sv) sv->FLAGS &= ~TEMP;
  }
  ab->FILL = count - 1;
}

// Copies the elements of args above position; the new top.
SV** push_elements(SV** top, AV* args) {
  if (!args) return top;
  const int32_t count = sv_av(args)->FILL + 1;
  if (count <= 0) return top;
  top = argstack_room(top, count);
  for (int32_t i = 0; i < count; ++i) {
    SV* sv = sv_av(args)->ARRAY[i];
    *++top = sv ? sv : &TN_sv_undef;
  }
  return top;
}

// Runs a native sub in place of the replaced call.
OP* run_native(CV* cv, int32_t position, uint8_t want) {
  cv_body* b = sv_cv(cv);
  SV** top = TN_argstack_top;
  if (b->FLAGS & CV_POSITIONAL_CALL) {
    const int32_t count = static_cast<int32_t>(top - TN_argstack_base) - position;
    auto fn = reinterpret_cast<xsub_positional_fn>(reinterpret_cast<void (*)()>(b->XSUB));
    const int32_t last = fn(b->XSUBANY, position + 1, count);
    TN_argstack_top = TN_argstack_base + last;
  } else {
    mark_push(TN_argstack_base + position);
    b->XSUB(cv);
  }
  if (want == CXW_SCALAR) call_native_scalar_result(position + 1);
  const context_entry* cx = pp_block_pop();
  if (cx->type == CXT_EVAL) {
    TN_eval_state = cx->eval.old_eval_state;
    TN_eval_root_op = cx->eval.old_eval_root;
  }
  TN_current_match = cx->old_match;
  scope_exit();
  return return_stack_pop();
}

// Tells the debugger about the new sub.
void debugger_note(CV* cv) {
  cv_body* b = sv_cv(cv);
  if ((TN_debugger_flags & DEBUGGER_SUB_ENTRY) && TN_db_sub_glob) {
    SV* dbsv = sv_gv(TN_db_sub_glob)->GP->SV;
    if (TN_debugger_flags & DEBUGGER_SUB_ADDRESS) {
      debugger_set_address(dbsv, cv);
    } else {
      save_scalar_copy(dbsv);
      if (b->GV) {
        gv_effective_qualified_name(dbsv, b->GV, nullptr);
      } else {
        sv_set_text(dbsv, "__ANON__");
      }
    }
  }
  if (TN_debugger_flags & DEBUGGER_GOTO_HOOK) {
    CV* hook = get_sub_by_name("DB::goto", false);
    if (hook && (sv_cv(hook)->ROOT || sv_cv(hook)->XSUB)) {
      mark_push(TN_argstack_top);
      const int32_t count = call_sub(hook, callf::NO_DEBUGGER);
      TN_argstack_top -= count;
    }
  }
}

}  // namespace

OP* goto_sub(CV* cv) {
  cv_body* b = sv_cv(cv);
  if (!b->ROOT && !b->XSUB) {
    if (b->GV) {
      SV* name = sv_new_temp();
      gv_effective_qualified_name(name, b->GV, nullptr);
      int32_t len = 0;
      return die_unwind("Goto undefined subroutine &%s", sv_string_of(name, &len));
    }
    return die_unwind("Goto undefined subroutine");
  }

  stack_record* const rec = TN_current_stack_record;
  int32_t index = context_find_sub(rec->context_index);
  // A sort sub's entry belongs to the sort: its exit only ends the
  // comparison, so no other sub can take its place.
  if (rec->kind == SR_SORT && index <= TN_sort_context_index) index = -1;
  if (index < 0) return die_unwind("Can't goto subroutine outside a subroutine");
  {
    const context_entry* cx = &rec->contexts[index];
    // Only a block eval can be turned into a sub call; the others compiled
    // source text of their own.
    if (cx->type == CXT_EVAL && cx->eval.opener_type != CX_EVAL_BY_ENTERTRY)
      return die_unwind("Can't goto subroutine from an eval-string");
  }
  // The code value must outlive the unwinding of the replaced call (a
  // lexical holding the only reference is cleared by it).
  ++cv->REFCNT;

  if (index < rec->context_index) context_unwind_to(index);
  context_entry* cx = &rec->contexts[index];
  const int32_t position = cx->argstack_offset;
  TN_argstack_top = TN_argstack_base + position;
  context_restore_depths(cx);

  SV** top = TN_argstack_top;
  if (cx->type == CXT_SUB && cx->sub.has_args) {
    AV* const args = cx->sub.call_args;
    av_body* ab = sv_av(args);
    const bool owned = (ab->FLAGS & AV_REAL) != 0;
    SV** const first = top + 1;
    top = push_elements(top, args);
    if (owned) {
      // The array owned its elements: their counts go to the temporaries
      // so that the stack keeps them alive.
      for (SV** p = first; p <= top; ++p)
        if (*p != &TN_sv_undef) *p = sv_make_temp(*p);
    }
    GP* gp = sv_gv(TN_underscore_glob)->GP;
    AV* mine = gp->AV;
    gp->AV = cx->sub.caller_args;
    sv_release(mine);
    ab->FLAGS &= static_cast<uint8_t>(~AV_REAL);
    av_empty(args);
  } else if (b->XSUB) {
    top = push_elements(top, sv_gv(TN_underscore_glob)->GP->AV);
  }
  TN_argstack_top = top;
  const int32_t count = static_cast<int32_t>(top - TN_argstack_base) - position;

  if (cx->type == CXT_SUB && cx->sub.sub) {
    CV* old = cx->sub.sub;
    sv_cv(old)->DEPTH = cx->sub.saved_depth;
    cx->sub.sub = nullptr;
    if (cx->sub.saved_depth == 0) sv_release(old);
  }
  if (TN_scope_depth > 0) {
    const int32_t floor = TN_scope_marks[TN_scope_depth - 1];
    if (TN_save_top > floor) leave_scope(floor);
  }
  // The replaced call was light: its caller's pad and floor come back
  // before the new call saves them the usual way.
  if (cx->type == CXT_SUB && cx->sub.light) {
    cx_sub_light_restore(cx->sub);
    cx->sub.light = 0;
  }
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;

  if (b->XSUB) {
    OP* const next = run_native(cv, position, cx->want);
    sv_release(cv);
    return next;
  }

  if (cx->type == CXT_EVAL) {
    TN_eval_state = cx->eval.old_eval_state;
    TN_eval_root_op = cx->eval.old_eval_root;
    cx->type = CXT_SUB;
    cx->sub.has_args = 0;
    cx->sub.light = 0;
  }
  cx->sub.sub = cv;
  cx->sub.glob = nullptr;
  cx->sub.saved_output_glob = nullptr;
  cx->sub.caller_args = nullptr;
  cx->sub.call_args = nullptr;
  cx->sub.saved_depth = b->DEPTH;
  const int32_t depth = ++b->DEPTH;
  AV* const padlist = reinterpret_cast<AV*>(b->PADLIST);
  if (!padlist) fatal_error("panic: goto: no pad list");
  if (depth == 1) {
    ++cv->REFCNT;
  } else {
    if (depth == CALL_DEEP_RECURSION && TN_warnings_on) warn_deep_recursion(cv);
    if (depth > sv_av(padlist)->FILL) call_pad_for_depth(cv, depth);
  }
  AV* const pad = pp_enter_pad(static_cast<AV*>(sv_av(padlist)->ARRAY[depth]));
  if (cx->sub.has_args) install_args(cx, static_cast<AV*>(sv_av(pad)->ARRAY[0]), position, count);

  // The call's own count now keeps the code value.
  sv_release(cv);
  debugger_note(cv);
  TN_argstack_top = TN_argstack_base + position + count;
  return b->START;
}
