// reset: clears the variables of the current package whose names begin
// with the given letters, or lets its match-once patterns match again.
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"

OP* pp_reset(OP* op) {
  SV** top = TN_argstack_top;
  const char* letters = "";
  if (op->private_ >= 1) {
    int32_t len = 0;
    const char* text = sv_string_of(*top--, &len);
    if (text) letters = text;
  }
  TN_argstack_top = top;
  sv_reset_vars(letters, TN_current_stmt ? TN_current_stmt->stash : nullptr);
  top = argstack_room(TN_argstack_top, 1);
  *++top = &TN_sv_yes;
  TN_argstack_top = top;
  return op->next;
}
