// The statement boundary: per-statement state ends here.
#include "core/debug.h"
#include "ops/pp.h"
#include "ops/pp_hot_reset.h"
#include "values/sv_convert.h"

OP* pp_nextstate(OP* op) {
  TN_current_stmt = static_cast<COP*>(op);
  pp_statement_reset();
  return op->next;
}

OP* statement_folded_next(OP* nextstate) {
  if (TN_debug_flags != 0 || TN_taint_mode) return nextstate;
  TN_current_op = nextstate;
  TN_current_stmt = static_cast<COP*>(nextstate);
  pp_statement_reset();
  return nextstate->next;
}
