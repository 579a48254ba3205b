// The statement op compiled under the debugger: the statement work, then,
// when single-stepping, tracing or a signal asks for it, a call of DB::DB
// before the statement runs.
#include "compiler/pad.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_hot_reset.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_convert.h"

namespace {

// -D bit that lets DB::DB run again while it is already running.
constexpr uint32_t DEBUG_REENTER_DB = 1u << 30;

bool flag_set(SV* sv) { return sv && sv_integer_of(sv) != 0; }

}  // namespace

OP* pp_dbstate(OP* op) {
  TN_current_stmt = static_cast<COP*>(op);
  pp_statement_reset();
  if (!op->private_ && !flag_set(TN_db_single) && !flag_set(TN_db_signal) && !flag_set(TN_db_trace))
    return op->next;

  GP* const gp = TN_db_db_glob ? sv_gv(TN_db_db_glob)->GP : nullptr;
  CV* const cv = gp ? gp->CV : nullptr;
  if (!cv || !sv_cv(cv)->ROOT) return die_unwind("No DB::DB routine defined");
  cv_body* const b = sv_cv(cv);
  if (b->DEPTH >= 1 && !(TN_debug_flags & DEBUG_REENTER_DB)) return op->next;

  pp_scope_with_floor();
  save_i32_slot(reinterpret_cast<int32_t*>(&TN_debug_flags));
  TN_debug_flags = 0;
  save_argstack_offset();

  return_stack_push(op->next);
  context_entry* cx =
      pp_block_push(CXT_SUB, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), CXW_LIST);
  pp_block_fill_sub(cx, cv, 0);
  ++b->DEPTH;
  ++cv->REFCNT;

  AV* const padlist = reinterpret_cast<AV*>(b->PADLIST);
  if (padlist && sv_av(padlist)->FILL >= 1) {
    pp_enter_pad(static_cast<AV*>(sv_av(padlist)->ARRAY[1]));
  }
  return b->START;
}
