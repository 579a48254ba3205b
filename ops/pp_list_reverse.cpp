// reverse: the list turned around, or in scalar context the joined string
// (of $_ when there is no argument) with its bytes reversed.
#include <algorithm>
#include <cstdint>

#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "ops/pp_join.h"
#include "values/gv.h"
#include "values/sv_coerce.h"
#include "values/sv_set.h"

OP* pp_reverse(OP* op) {
  const int32_t mark = mark_pop();
  SV** before = TN_argstack_base + mark;
  if (elem_want_list()) {
    std::reverse(before + 1, TN_argstack_top + 1);
    return op->next;
  }

  SV* targ = pp_target();
  const int64_t count = TN_argstack_top - before;
  if (count >= 2) {
    do_list_join(targ, &TN_sv_no, before, TN_argstack_top);
  } else if (count == 1) {
    sv_assign(targ, before[1]);
  } else {
    sv_assign(targ, sv_gv(TN_underscore_glob)->GP->SV);
  }
  int32_t len = 0;
  char* bytes = sv_force_string(targ, &len);
  if (len > 1) {
    std::reverse(bytes, bytes + len);
    targ->FLAGS = (targ->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  }
  pp_set_magic(targ);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  SV** first = TN_argstack_base + mark + 1;
  *first = targ;
  TN_argstack_top = first;
  return op->next;
}
