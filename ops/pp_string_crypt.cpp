// crypt: the platform's one-way password hash of a text with a salt.
//
// A salt the library rejects gives its failure text ("*0", or "*1" when the
// salt itself starts with "*0") rather than no result.
#include <crypt.h>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/sv_set.h"

OP* pp_crypt(OP* op) {
  SV** top = TN_argstack_top;
  SV* targ = pp_target();
  const char* salt = sv_string_of(top[0], nullptr);
  const char* text = sv_string_of(top[-1], nullptr);
  // A null result leaves the target undefined.
  sv_set_text(targ, crypt(text, salt));
  TN_argstack_top = top - 1;
  *TN_argstack_top = targ;
  return op->next;
}
