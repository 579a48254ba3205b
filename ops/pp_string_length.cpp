// length, ord and chr: a string's byte count, its first byte as a number,
// and a one-byte string from a number.
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/sv_compare.h"

OP* pp_length(OP* op) {
  SV** top = TN_argstack_top;
  SV* targ = pp_target();
  sv_set_integer(targ, sv_string_length(*top));
  pp_set_magic(targ);
  *top = targ;
  return op->next;
}

OP* pp_ord(OP* op) {
  SV** top = TN_argstack_top;
  SV* targ = pp_target();
  int32_t len = 0;
  const char* s = sv_string_of(*top, &len);
  // The empty string reads its terminating NUL.
  const IV code = (s && len > 0) ? static_cast<unsigned char>(s[0]) : 0;
  sv_set_integer(targ, code);
  pp_set_magic(targ);
  *top = targ;
  return op->next;
}

OP* pp_chr(OP* op) {
  SV** top = TN_argstack_top;
  SV* targ = pp_target();
  const UV code = static_cast<UV>(sv_integer_of(*top));
  if (sv_kind(targ) < SVt_PV) sv_raise_type(targ, SVt_PV);
  char* pv = sv_reserve(targ, 2);
  pv[0] = static_cast<char>(code & 0xffu);
  pv[1] = '\0';
  sv_CUR(targ) = 1;
  targ->FLAGS = (targ->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  *top = targ;
  return op->next;
}
