// exit: ends the script with a status; not caught by eval.
#include "core/jump.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "values/sv_convert.h"

OP* pp_exit(OP* op) {
  int32_t status = 0;
  if (op->private_ >= 1) status = sv_integer_of(*TN_argstack_top--);
  exit_with_status(status);
}
