// sprintf: the values formatted by the format, in the numeric locale the
// locale hint asks for.
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_list_format.h"
#include "ops/pp_string.h"
#include "values/locale_hooks.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

OP* pp_sprintf(OP* op) {
  const int32_t mark = mark_pop();
  // Room for the result even when no format was given.
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  SV** first = TN_argstack_base + mark + 1;
  const auto count = static_cast<int32_t>(TN_argstack_top - first + 1);
  SV* targ = pp_target();
  if (op->private_ & opp::LOCALE) {
    if (!TN_numeric_is_user) numeric_locale_local();
  } else if (!TN_numeric_is_c) {
    numeric_locale_standard();
  }
  if (count > 0)
    do_format_list(targ, count, first);
  else
    sv_set_bytes(targ, "", 0);
  if ((targ->FLAGS & SV_MAGICAL_BITS) && sv_carries_taint(targ)) TN_expr_tainted = true;
  pp_set_magic(targ);
  TN_argstack_top = first;
  *first = targ;
  return op->next;
}
