// The marker of the `my $x = shift;` prologue and the peephole match that
// installs it (the binding itself is ops/pp_call_prologue.h).
#include "ops/pp_call_prologue.h"

#include "ops/pp.h"

// Equals gv: the sequence runs op by op; only the light call entry binds
// the statement at once.
OP* pp_call_shift_my(OP*) { return pp_gv(); }

// gv(*_) rv2av shift padsv(INTRO) sassign: `my $x = shift;` in a sub.
bool call_is_shift_my(const OP* gv) {
  if (gv->type != OP_gv || static_cast<const GVOP*>(gv)->gv != TN_underscore_glob) return false;
  const OP* const av = gv->next;
  if (!av || av->type != OP_rv2av || (av->private_ & opp::INTRO)) return false;
  const OP* const shift = av->next;
  if (!shift || shift->type != OP_shift) return false;
  const OP* const var = shift->next;
  if (!var || var->type != OP_padsv || var->targ == 0 || !(var->flags & opf::MOD) ||
      !(var->private_ & opp::INTRO) || (var->private_ & opp::DEREF_MASK))
    return false;
  const OP* const assign = var->next;
  return assign && assign->type == OP_sassign && !(assign->private_ & opp::SASSIGN_BACKWARDS);
}
