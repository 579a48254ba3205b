// return: leaves the innermost sub or eval (or ends a sort comparison),
// shaping the results by the want of the call and putting back @_ and the
// recursion depth.
#include <string>

#include "compiler/op.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

constexpr const char kSourceName[] = "pp_ctl_cx_return.cpp";

// A return inside a sort comparison ends that comparison's run loop.
bool in_sort_comparison() {
  const stack_record* rec = TN_current_stack_record;
  if (rec->kind != SR_SORT) return false;
  if (rec->context_index == TN_sort_context_index) return true;
  return context_find_sub(rec->context_index) <= TN_sort_context_index;
}

// The scalar result of a sub call: a recursing call must keep its value
// alive past the temporaries it frees.
SV* sub_scalar_result(SV* sv, CV* cv) {
  if (!cv || sv_cv(cv)->DEPTH <= 1) return (sv->FLAGS & TEMP) ? sv : sv_temp_copy(sv);
  // Recursing: the temporaries above the floor go first.
  if (sv->FLAGS & TEMP) {
    ++sv->REFCNT;
    if (TN_temps_top > TN_temps_watermark) release_temps();
    return sv_make_temp(sv);
  }
  if (TN_temps_top > TN_temps_watermark) release_temps();
  return sv_temp_copy(sv);
}

std::string text_of(SV* sv) {
  int32_t len = 0;
  const char* p = sv_string_of(sv, &len);
  return std::string(p, static_cast<size_t>(len));
}

// A required file that returned nothing true: forgotten in %INC, then the
// die in the code that required it.
OP* require_failed(SV* name) {
  const std::string file = name ? text_of(name) : std::string();
  HV* inc = sv_gv(TN_inc_glob)->GP->HV;
  if (inc) hv_delete_bytes(inc, file.data(), static_cast<int32_t>(file.size()), HV_DELETE_DISCARD);
  return die_unwind("%s did not return a true value", file);
}

// Copies the values above mark down to the slots after the base of the
// sub or eval entry, shaped by its want; sets the stack top.
void return_results(const context_entry* cx, int32_t mark, int32_t top_offset) {
  const bool is_sub = cx->type == CXT_SUB;
  TN_expr_tainted = false;
  int32_t last = cx->argstack_offset;
  if (cx->want == CXW_SCALAR) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    SV* result = &TN_sv_undef;
    if (mark < top_offset) {
      SV* sv = TN_argstack_base[top_offset];
      result = is_sub ? sub_scalar_result(sv, cx->sub.sub) : sv_temp_copy(sv);
    }
    TN_argstack_base[++last] = result;
  } else if (cx->want == CXW_LIST) {
    for (int32_t i = mark + 1; i <= top_offset; ++i) {
      SV* sv = TN_argstack_base[i];
      if (!(is_sub && (sv->FLAGS & TEMP))) {
        sv = sv_temp_copy(sv);
        TN_expr_tainted = false;
      }
      TN_argstack_base[++last] = sv;
    }
  }
  TN_argstack_top = TN_argstack_base + last;
}

}  // namespace

OP* pp_return() {
  if (OP* next; call_light_return(&next)) return next;
  const int32_t mark = mark_pop();
  SV** const top = TN_argstack_top;
  const int32_t top_offset = static_cast<int32_t>(top - TN_argstack_base);
  stack_record* rec = TN_current_stack_record;

  if (in_sort_comparison()) {
    if (rec->context_index > TN_sort_context_index) context_unwind_to(TN_sort_context_index);
    TN_argstack_base[1] = *top;
    TN_argstack_top = TN_argstack_base + 1;
    return nullptr;
  }

  const int32_t found = context_find_sub(rec->context_index);
  if (found < 0) return die_unwind("Can't return outside a subroutine");
  const context_entry* target = &rec->contexts[found];
  const bool is_sub = target->type == CXT_SUB;
  const bool require_fails = target->type == CXT_EVAL &&
                             target->eval.opener_type == CX_EVAL_BY_REQUIRE &&
                             (mark == top_offset || (target->want == CXW_SCALAR && !pp_truth(*top)));
  // The results are copied before the inner blocks are unwound, while the
  // values that those blocks hold (a loop variable) are still alive.
  if (!require_fails && (is_sub || target->type == CXT_EVAL))
    return_results(target, mark, top_offset);

  if (found < rec->context_index) context_unwind_to(found);
  // A copy: releasing values may run code that pushes entries.
  const context_entry cx = *pp_block_pop();
  if (cx.type == CXT_EVAL) {
    TN_eval_state = cx.eval.old_eval_state;
    TN_eval_root_op = cx.eval.old_eval_root;
    if (require_fails) return require_failed(cx.eval.required_name);
  } else if (!is_sub) {
    return die_unwind("panic: return");
  }

  if (is_sub) {
    if (cx.sub.has_args) {
      GP* gp = sv_gv(TN_underscore_glob)->GP;
      AV* mine = gp->AV;
      gp->AV = cx.sub.caller_args;
      sv_release(mine);
      sv_av(cx.sub.call_args)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
      av_empty(cx.sub.call_args);
    }
    if (CV* cv = cx.sub.sub) {
      sv_cv(cv)->DEPTH = cx.sub.saved_depth;
      if (cx.sub.saved_depth == 0) sv_release(cv);
    }
  }
  TN_current_match = cx.old_match;
  scope_exit_at(kSourceName, __LINE__);
  if (is_sub && cx.sub.light) cx_sub_light_restore(cx.sub);
  return return_stack_pop();
}

// Equals pp_return for a return from a light call that is the innermost
// entry (no loop or block left open inside the sub), with no -D flag,
// outside a sort comparison and taint mode. False, with nothing changed,
// for every other return.
bool call_light_return(OP** next) {
  if (TN_debug_flags || TN_taint_mode) return false;
  stack_record* const rec = TN_current_stack_record;
  const int32_t index = rec->context_index;
  if (rec->kind == SR_SORT || index < 0) return false;
  context_entry* const cx = &rec->contexts[index];
  if (cx->type != CXT_SUB || !cx->sub.light) return false;
  const int32_t mark = mark_pop();
  const int32_t top_offset = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  if (cx->want == CXW_SCALAR && mark < top_offset) {
    // return_results for one value.
    SV* const sv = TN_argstack_base[top_offset];
    TN_expr_tainted = false;
    SV** const slot = TN_argstack_base + cx->argstack_offset + 1;
    *slot = sub_scalar_result(sv, cx->sub.sub);
    TN_argstack_top = slot;
  } else {
    return_results(cx, mark, top_offset);
  }
  pp_block_pop_inline();
  // Releasing values may run code that pushes entries: what is needed of
  // the popped entry is read first.
  const context_sub sub = cx->sub;
  PMOP* const old_match = cx->old_match;
  if (sub.has_args) {
    GP* gp = sv_gv(TN_underscore_glob)->GP;
    AV* mine = gp->AV;
    gp->AV = sub.caller_args;
    sv_release(mine);
    AV* const args = sub.call_args;
    av_body* const ab = sv_av(args);
    ab->FLAGS &= static_cast<uint8_t>(~AV_REAL);
    // av_empty of an array that owns no elements, inline for a plain one.
    if (args->REFCNT == 0 || (args->FLAGS & (READONLY | RMG)) || ab->MAX < 0) {
      av_empty(args);
    } else {
      ab->MAX = static_cast<int32_t>(ab->MAX + (ab->ARRAY - ab->ALLOC));
      ab->ARRAY = ab->ALLOC;
      ab->FILL = -1;
    }
  }
  CV* const cv = sub.sub;
  sv_cv(cv)->DEPTH = sub.saved_depth;
  if (sub.saved_depth == 0) sv_release(cv);
  TN_current_match = old_match;
  scope_exit();
  cx_sub_light_restore(sub);
  *next = return_stack_pop();
  return true;
}
