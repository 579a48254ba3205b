// chop and chomp, on one operand (schop, schomp) or on a list.
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_chop.h"
#include "ops/pp_conventions.h"
#include "values/sv_convert.h"

OP* pp_schop(OP* op) {
  SV* targ = pp_target();
  do_chop_value(targ, *TN_argstack_top);
  pp_set_magic(targ);
  *TN_argstack_top = targ;
  return op->next;
}

OP* pp_chop(OP* op) {
  const int32_t mark = mark_pop();
  SV* targ = pp_target();
  // From the last item down, so the first item's byte is the result.
  for (int64_t i = TN_argstack_top - TN_argstack_base; i > mark; --i) {
    if (SV* item = TN_argstack_base[i]) do_chop_value(targ, item);
  }
  pp_set_magic(targ);
  pp_replace_list(mark, targ);
  return op->next;
}

OP* pp_schomp(OP* op) {
  SV* targ = pp_target();
  sv_set_integer(targ, do_chomp_value(*TN_argstack_top));
  pp_set_magic(targ);
  *TN_argstack_top = targ;
  return op->next;
}

OP* pp_chomp(OP* op) {
  const int32_t mark = mark_pop();
  uint32_t total = 0;
  for (int64_t i = TN_argstack_top - TN_argstack_base; i > mark; --i) {
    if (SV* item = TN_argstack_base[i]) total += static_cast<uint32_t>(do_chomp_value(item));
  }
  SV* targ = pp_target();
  sv_set_integer(targ, static_cast<IV>(total));
  pp_set_magic(targ);
  pp_replace_list(mark, targ);
  return op->next;
}
