// The statement boundary: per-statement state ends here.
#include "core/debug.h"
#include "ops/pp.h"
#include "ops/pp_hot_reset.h"
#include "values/sv_convert.h"

OP* pp_nextstate(OP*) {
  TN_current_stmt = static_cast<COP*>(TN_current_op);
  pp_statement_reset();
  return TN_current_op->next;
}

OP* statement_folded_next(OP* nextstate) {
  if (TN_debug_flags != 0 || TN_taint_mode) return nextstate;
  TN_current_op = nextstate;
  return pp_nextstate();
}
