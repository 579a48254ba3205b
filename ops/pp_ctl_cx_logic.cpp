// Small control ops: statement lists and scopes that only pass on, the
// logical exclusive or, and the &&= and ||= branches.
#include "ops/pp.h"
#include "ops/pp_conventions.h"

OP* pp_lineseq(OP* op) { return op->next; }

OP* pp_scope(OP* op) { return op->next; }

OP* pp_xor(OP* op) {
  SV** top = TN_argstack_top;
  const bool right = pp_truth(top[0]);
  const bool left = pp_truth(top[-1]);
  top[-1] = left != right ? &TN_sv_yes : &TN_sv_no;
  TN_argstack_top = top - 1;
  return op->next;
}

OP* pp_andassign(OP* op) {
  return pp_truth(*TN_argstack_top) ? static_cast<LOGOP*>(op)->other : op->next;
}

OP* pp_orassign(OP* op) {
  return pp_truth(*TN_argstack_top) ? op->next : static_cast<LOGOP*>(op)->other;
}
