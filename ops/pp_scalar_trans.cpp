// trans: transliteration of the bound operand, or of $_, pushing the count.
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_doop.h"
#include "values/gv.h"
#include "values/sv_new.h"

OP* pp_trans(OP* op) {
  SV* sv;
  if (op->flags & opf::STACKED) {
    sv = *TN_argstack_top--;
  } else {
    sv = sv_gv(TN_underscore_glob)->GP->SV;
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
  }
  SV* count = sv_new_temp();
  sv_set_integer(count, do_trans(sv, op));
  pp_set_magic(count);
  argstack_push(count);
  return op->next;
}
