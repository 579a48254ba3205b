// Popping context entries above a given index, undoing what each kind of
// block holds. The common part of the popped entries is not restored: the
// caller restores from the entry it stops at.
#include "core/debug.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "ops/pp_ctl.h"
#include "ops/pp_loop_scope.h"
#include "sys/io_services.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_free.h"

namespace {

void unwind_sub(const context_entry& cx) {
  const context_sub& sub = cx.sub;
  // A call that ended (out of memory) before its @_ was installed has
  // nothing of @_ to give back.
  if (sub.has_args && sub.call_args) {
    GP* gp = sv_gv(TN_underscore_glob)->GP;
    AV* mine = gp->AV;
    gp->AV = sub.caller_args;
    sv_release(mine);
    av_empty(sub.call_args);
    sv_av(sub.call_args)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  }
  if (sub.sub) sv_cv(sub.sub)->DEPTH = sub.saved_depth;
  // A format left by a die selects again the handle it found selected,
  // and formline fills the body accumulator again.
  if (GV* saved = sub.saved_output_glob) {
    io_set_default_output(saved);
    sv_release(saved);
  }
  if (sub.sub && sv_kind(sub.sub) == SVt_PVFM) TN_format_output = TN_format_body_target;
  // A light call's pad and floor are not on the save stack: what the call
  // saved is undone now, in its own pad, and then they come back.
  if (sub.light) {
    const int32_t floor = TN_scope_marks[cx.scope_depth - 1];
    if (TN_save_top > floor) leave_scope(floor);
    cx_sub_light_restore(sub);
  }
  // The call's own count goes last: a sub redefined while it ran has no
  // other, and its pad is still used up to here.
  if (sub.sub && sub.saved_depth == 0) sv_release(sub.sub);
}

}  // namespace

void cx_loop_release(const context_loop& loop) { loop_release(loop); }

void context_unwind_to(int32_t index) {
  stack_record* rec = TN_current_stack_record;
  while (rec->context_index > index) {
    const int32_t top = rec->context_index;
    const uint32_t type = rec->contexts[top].type;
    if (TN_debug_flags & dbg::l)
      debug_printf("Unwinding block %ld, type %s\n", static_cast<long>(top),
                   TN_block_type_names[type < CXT_KIND_COUNT ? type : 0]);
    context_index_set(rec, top - 1);
    switch (type) {
      case CXT_SUBST:
        subst_state_free(&rec->contexts[top].subst.saved_state);
        break;
      case CXT_SUB: {
        // A copy: releasing values may run code that pushes entries.
        const context_entry cx = rec->contexts[top];
        unwind_sub(cx);
        break;
      }
      case CXT_EVAL:
        TN_eval_state = rec->contexts[top].eval.old_eval_state;
        TN_eval_root_op = rec->contexts[top].eval.old_eval_root;
        break;
      case CXT_LOOP: {
        // A light loop has no scope for the caller to leave: what its pass
        // saved is undone here, after the loop's own values.
        const int32_t pass_floor = rec->contexts[top].loop.pass_floor;
        cx_loop_release(rec->contexts[top].loop);
        if (pass_floor >= 0 && TN_save_top > pass_floor) leave_scope(pass_floor);
        break;
      }
      default:
        break;
    }
  }
}
