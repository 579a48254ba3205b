// $#array: the array's last-index value, made on first use.
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/mg.h"
#include "values/sv_set.h"

OP* pp_av2arylen(OP* op) {
  AV* av = static_cast<AV*>(*TN_argstack_top);
  av_body* body = sv_av(av);
  if (!body->ARYLEN) {
    SV* len = sv_create(0);
    sv_raise_type(len, SVt_IV);
    sv_attach_magic(len, av, '#', nullptr, 0);  // the array is not counted
    sv_av(av)->ARYLEN = len;
    body = sv_av(av);
  }
  *TN_argstack_top = body->ARYLEN;
  return op->next;
}
