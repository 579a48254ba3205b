// return: leaves the innermost sub or eval (or ends a sort comparison),
// shaping the results by the want of the call and putting back @_ and the
// recursion depth.
#include <string>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "ops/pp_fused.h"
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

// One list-want result as the caller gets it: a sub's temporary kept,
// every other value copied.
[[gnu::always_inline]] inline SV* list_result(SV* sv, bool is_sub) {
  if (is_sub && (sv->FLAGS & TEMP)) return sv;
  SV* const copy = sv_temp_copy(sv);
  TN_expr_tainted = false;
  return copy;
}

// The list-want results: the values above mark up to top_offset copied
// down to the slots after last (list_result); the new last slot.
[[gnu::always_inline]] inline int32_t list_results(int32_t last, int32_t mark, int32_t top_offset, bool is_sub) {
  for (int32_t i = mark + 1; i <= top_offset; ++i) TN_argstack_base[++last] = list_result(TN_argstack_base[i], is_sub);
  return last;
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
    last = list_results(last, mark, top_offset, is_sub);
  }
  TN_argstack_top = TN_argstack_base + last;
}

}  // namespace

namespace {

// pp_return's general path: any return that the light path does not take.
[[gnu::noinline]] OP* return_general() {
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
      av_empty(cx.sub.call_args);
      sv_av(cx.sub.call_args)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
    }
    if (CV* cv = cx.sub.sub) sv_cv(cv)->DEPTH = cx.sub.saved_depth;
  }
  TN_current_match = cx.old_match;
  scope_exit_at(kSourceName, __LINE__);
  if (is_sub && cx.sub.light) cx_sub_light_restore(cx.sub);
  // The call's own count goes last (see pp_leavesub).
  if (is_sub && cx.sub.sub && cx.sub.saved_depth == 0) sv_release(cx.sub.sub);
  return return_stack_pop();
}

// The innermost entry when it is a light call that return and the end of
// the sub may leave on the light path (no -D flag, outside taint mode and
// a sort comparison), else null.
context_entry* light_frame() {
  if (TN_debug_flags || TN_taint_mode) return nullptr;
  stack_record* const rec = TN_current_stack_record;
  const int32_t index = rec->context_index;
  if (rec->kind == SR_SORT || index < 0) return nullptr;
  context_entry* const cx = &rec->contexts[index];
  return cx->type == CXT_SUB && cx->sub.light ? cx : nullptr;
}

// The newest temporary when it is a plain integer or number of kind
// kind that only the temporaries stack holds: releasing it and making a
// fresh one of that kind would give the same as keeping it.
inline SV* reusable_temp(uint32_t kind) {
  SV* const last = TN_temps[TN_temps_top];
  const uint32_t plain = kind == SVt_IV ? SVt_IV | SV_INT_PAIR | TEMP : SVt_NV | SV_NUM_PAIR | TEMP;
  return last && last->REFCNT == 1 && last->FLAGS == plain ? last : nullptr;
}

// sv_temp_copy's own result for such a value (its quick step, inline).
[[gnu::always_inline]] inline SV* quick_temp_copy(SV* sv) {
  SV* const copy = sv_kind(sv) == SVt_IV ? sv_new_integer(sv_IV(sv)) : sv_new_number(sv_NV(sv));
  temps_push(copy);
  return copy;
}

// sub_scalar_result where a plain integer or number is copied by
// sv_temp_copy's quick step inline and, in a recursing call, the newest of
// the temporaries released first becomes that copy when it is such a
// value of the same kind.
[[gnu::always_inline]] inline SV* light_scalar_result(SV* sv, CV* cv) {
  if (sv->FLAGS & TEMP) return sub_scalar_result(sv, cv);
  const bool quick = sv_quick_copyable(sv);
  if (sv_cv(cv)->DEPTH > 1 && TN_temps_top > TN_temps_watermark) {
    const uint32_t kind = sv_kind(sv);
    SV* const reuse = quick ? reusable_temp(kind) : nullptr;
    if (reuse) --TN_temps_top;
    release_temps();
    if (reuse) {
      if (kind == SVt_IV) sv_IV(reuse) = sv_IV(sv);
      else sv_NV(reuse) = sv_NV(sv);
      temps_push(reuse);
      return reuse;
    }
  }
  return quick ? quick_temp_copy(sv) : sv_temp_copy(sv);
}

// sv_release with its common case tested first: a count that is not the
// last. The same result; on the light return it compiles to fewer steps
// than sv_release's own inline one (measured: 9 instructions a call).
[[gnu::always_inline]] inline void drop_count(SV* sv) {
  if (sv && sv->REFCNT > 1) --sv->REFCNT;
  else sv_release(sv);
}

// What leaving a light call needs of its entry once the entry is popped.
struct light_exit {
  OP* next;             // the return op
  CV* cv;
  AV* call_args;        // null when the call has no @_ of its own
  AV* caller_args;
  OP* bound_targets;
  AV* old_pad;
  SV** old_pad_slots;
  PMOP* old_match;
  int32_t saved_depth;
  int32_t save_floor;   // the save-stack height the call's scope goes back to
  int32_t old_temps_floor;
};

// Pops the light call's entry cx, then the return op (return_stack_pop's)
// and scope mark (scope_exit's) light_enter pushed just before it, with no
// -Dl line. The rest is read into the result: releasing values may run
// code that pushes entries over the popped one.
[[gnu::always_inline]] inline light_exit light_pop(const context_entry* cx) {
  pp_block_pop_untraced();
  const int32_t ops_depth = --TN_return_ops_top;
  const int32_t scope_depth = --TN_scope_depth;
  const context_sub& sub = cx->sub;
  return light_exit{TN_return_ops[ops_depth], sub.sub, sub.call_args,
                    sub.caller_args, sub.bound_targets, sub.old_pad, sub.old_pad_slots,
                    cx->old_match, sub.saved_depth, TN_scope_marks[scope_depth], sub.old_temps_floor};
}

// The rest of leaving a light call, in the order the general return takes:
// @_, the depth and the match put back, the scope left, the bound
// lexicals cleared, the caller's pad and floor back; returns the op to
// continue with.
[[gnu::always_inline]] inline OP* light_finish(const light_exit& e) {
  if (AV* const args = e.call_args) {
    GP* gp = sv_gv(TN_underscore_glob)->GP;
    AV* mine = gp->AV;
    gp->AV = e.caller_args;
    drop_count(mine);
    av_body* const ab = sv_av(args);
    if (ab->FLAGS & AV_REAL) [[unlikely]] {
      // Assigned to in the call: its elements go now, as pp_leavesub's.
      av_empty(args);
      ab->FLAGS &= static_cast<uint8_t>(~AV_REAL);
    } else if (args->REFCNT == 0 || (args->FLAGS & (READONLY | RMG)) || ab->MAX < 0) {
      // av_empty of an array that owns no elements, inline for a plain one.
      av_empty(args);
    } else {
      ab->MAX = static_cast<int32_t>(ab->MAX + (ab->ARRAY - ab->ALLOC));
      ab->ARRAY = ab->ALLOC;
      ab->FILL = -1;
    }
  }
  sv_cv(e.cv)->DEPTH = e.saved_depth;
  TN_current_match = e.old_match;
  if (TN_save_top > e.save_floor) leave_scope(e.save_floor);
  cx_sub_light_restore(e.bound_targets, e.old_pad, e.old_pad_slots, e.old_temps_floor);
  // The call's own count goes last: a sub redefined while it ran has no
  // other, and its pad and ops are still used up to here.
  if (e.saved_depth == 0) drop_count(e.cv);
  return e.next;
}

// Equals padsv sassign storing the fresh integer (or number) temporary a
// copy of value would be into a plain lexical (sv_assign's integer and
// number cases), with `my`'s clear entry; false when the lexical is not
// such a destination.
[[gnu::always_inline]] inline bool store_quick_copy(const OP* var, bool integer, IV iv, NV nv, SV** slot) {
  SV* const dst = TN_pad_slots[var->targ];
  if (dst->FLAGS & (SV_WRITE_GUARD_BITS | OOK | SV_MAGICAL_BITS)) return false;
  const uint32_t dkind = sv_kind(dst);
  if (integer) {
    if (dkind != SVt_IV && dkind != SVt_PVIV && dkind != SVt_PVNV) return false;
    if (var->private_ & opp::INTRO) save_pad_clear(&TN_pad_slots[var->targ]);
    dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_INT_PAIR;
    sv_IV(dst) = iv;
  } else {
    if (dkind != SVt_NV && dkind != SVt_PVNV) return false;
    if (var->private_ & opp::INTRO) save_pad_clear(&TN_pad_slots[var->targ]);
    sv_NV(dst) = nv;
    dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_NUM_PAIR;
  }
  *slot = dst;
  return true;
}

// The temporary copy of an integer or number result the caller's store
// did not take.
[[gnu::noinline]] void push_quick_result(bool integer, IV iv, NV nv, SV** slot) {
  SV* const made = integer ? sv_new_integer(iv) : sv_new_number(nv);
  temps_push(made);
  *slot = made;
}

// Leaves the light call cx with one scalar-want result sv (return's last
// value, the entry still in place; with POPPED the end of the body, whose
// entry leavesub pops before anything can run code). A plain integer or
// number of a call that does not recurse going to the caller's `$x = CALL`
// is read before the scope is left, in place of the temporary copy, and
// stored once the caller's pad is back (or made the temporary then, for a
// destination the store does not take).
template <bool POPPED>
[[gnu::always_inline]] inline OP* light_leave_scalar(const context_entry* cx, SV* sv) {
  TN_expr_tainted = false;
  SV** const slot = TN_argstack_base + cx->argstack_offset + 1;
  CV* const cv = cx->sub.sub;
  const OP* const store = TN_return_ops[cx->return_ops_depth - 1];
  const bool into_store = !(sv->FLAGS & TEMP) && sv_cv(cv)->DEPTH <= 1 && sv_quick_copyable(sv) && store &&
                          fused_is_lexical_store(store);
  if (into_store) [[unlikely]] {
    const bool integer = sv_kind(sv) == SVt_IV;
    const IV iv = integer ? sv_IV(sv) : 0;
    const NV nv = integer ? 0 : sv_NV(sv);
    *slot = &TN_sv_undef;
    TN_argstack_top = slot;
    OP* const next = light_finish(light_pop(cx));
    if (store_quick_copy(store, integer, iv, nv, slot)) return store->next->next;
    push_quick_result(integer, iv, nv, slot);
    return next;
  }
  if (POPPED) {
    const light_exit e = light_pop(cx);
    *slot = light_scalar_result(sv, cv);
    TN_argstack_top = slot;
    return light_finish(e);
  }
  *slot = light_scalar_result(sv, cv);
  TN_argstack_top = slot;
  return light_finish(light_pop(cx));
}

// A return from a light call other than one scalar-want value: the
// results shaped by return_results, then the call left.
[[gnu::noinline]] OP* light_return_results(const context_entry* cx, int32_t mark, int32_t top_offset) {
  return_results(cx, mark, top_offset);
  return light_finish(light_pop(cx));
}

// The same for one value to a list-want call (return's only value, pushed
// or not): list_results' copy of it.
[[gnu::noinline]] OP* light_return_list_value(const context_entry* cx, SV* value) {
  TN_expr_tainted = false;
  SV** const slot = argstack_room(TN_argstack_base + cx->argstack_offset, 1) + 1;
  *slot = list_result(value, true);
  TN_argstack_top = slot;
  return light_finish(light_pop(cx));
}

}  // namespace

// The light path, for a return from a light call that is the innermost
// entry (no loop or block left open inside the sub), with no -D flag,
// outside a sort comparison and taint mode, equals return_general.
OP* pp_return(OP*) {
  const context_entry* const cx = light_frame();
  if (!cx) [[unlikely]] return return_general();
  const int32_t mark = mark_pop();
  SV** const top = TN_argstack_top;
  if (cx->want == CXW_SCALAR && TN_argstack_base + mark < top) return light_leave_scalar<false>(cx, *top);
  // One value to a list-want call (`return [ ... ]` as an argument):
  // light_return_results' copy of a one-value list.
  if (cx->want == CXW_LIST && TN_argstack_base + mark + 1 == top) return light_return_list_value(cx, *top);
  return light_return_results(cx, mark, static_cast<int32_t>(top - TN_argstack_base));
}

// The same for `return VALUE` whose one value was not pushed (and no mark).
bool call_light_return_value(SV* value, OP** next) {
  const context_entry* const cx = light_frame();
  if (!cx) return false;
  if (cx->want == CXW_SCALAR) {
    *next = light_leave_scalar<false>(cx, value);
    return true;
  }
  if (cx->want == CXW_LIST) {
    *next = light_return_list_value(cx, value);
    return true;
  }
  SV** const top = argstack_room(TN_argstack_top, 1);
  top[1] = value;
  TN_argstack_top = top + 1;
  const int32_t top_offset = static_cast<int32_t>(top + 1 - TN_argstack_base);
  *next = light_return_results(cx, top_offset - 1, top_offset);
  return true;
}

// Equals pp_leavesub for the end of a light call's body with a scalar
// result (the conditions of the light return).
bool call_light_leave(OP** next) {
  const context_entry* const cx = light_frame();
  if (!cx) return false;
  SV** const top = TN_argstack_top;
  if (cx->want != CXW_SCALAR || top <= TN_argstack_base + cx->argstack_offset) return false;
  *next = light_leave_scalar<true>(cx, *top);
  return true;
}
