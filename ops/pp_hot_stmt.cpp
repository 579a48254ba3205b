// The statement boundary: per-statement state ends here.
#include "ops/pp.h"
#include "ops/pp_hot_reset.h"

OP* pp_nextstate() {
  TN_current_stmt = static_cast<COP*>(TN_current_op);
  pp_statement_reset();
  return TN_current_op->next;
}
