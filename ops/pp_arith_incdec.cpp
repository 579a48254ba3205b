// Predecrement, postincrement and postdecrement. A plain integer changes
// in place; at the edge of the 32-bit range and for numbers and strings
// the value's own increment and decrement do the work (they never wrap).
// The integer forms under use integer are the same handlers.
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "values/sv_incdec.h"
#include "values/sv_set.h"

namespace {

// Steps sv by one: in place when it holds only an integer that is not
// bound, else through the value's increment or decrement.
inline void step_value(SV* sv, bool up) {
  if (!sv_step_in_place(sv, up)) {
    if (up)
      sv_auto_increment(sv);
    else
      sv_auto_decrement(sv);
  }
}

OP* post_step(bool up) {
  SV* sv = *TN_argstack_top;
  pp_require_modifiable(sv);
  SV* targ = pp_target();
  sv_assign(targ, sv);
  step_value(sv, up);
  pp_set_magic(sv);
  // The old value of an undefined variable reads as 0 after ++.
  if (up && !sv_defined_bits(targ)) sv_set_integer(targ, 0);
  *TN_argstack_top = targ;
  return TN_current_op->next;
}

}  // namespace

OP* pp_predec(OP* op) {
  SV* sv = *TN_argstack_top;
  pp_require_modifiable(sv);
  step_value(sv, false);
  pp_set_magic(sv);
  return op->next;
}

OP* pp_postinc(OP*) { return post_step(true); }
OP* pp_postdec(OP*) { return post_step(false); }

OP* pp_i_predec(OP*) { return pp_predec(); }
OP* pp_i_postinc(OP*) { return pp_postinc(); }
OP* pp_i_postdec(OP*) { return pp_postdec(); }
