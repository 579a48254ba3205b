// Numeric negation (unary minus): of an integer, a number, or a string
// that begins with a letter or a sign ("-foo", "+foo").
#include <cstdint>
#include <string>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "values/sv_set.h"

namespace {

inline bool is_word_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

OP* pp_negate(OP* op) {
  if (pp_overload_unary(ovl_arith::NEGATE)) return op->next;
  SV* sv = *TN_argstack_top;
  if (sv->FLAGS & GMG) mg_run_get(sv);
  SV* targ = pp_target();
  const uint32_t f = sv->FLAGS;

  if ((f & (pIOK | pNOK | pPOK)) == pIOK && sv_IV(sv) != INT32_MIN) {
    sv_set_integer(targ, -sv_IV(sv));
  } else if ((f & (pIOK | pNOK)) || !(f & pPOK)) {
    sv_set_number(targ, -sv_number_of(sv));
  } else {
    int32_t len;
    const char* s = sv_string_of(sv, &len);
    if (len > 0 && is_word_start(s[0])) {
      // The operand's bytes are copied first: the target may be the operand.
      std::string text(1, '-');
      text.append(s, static_cast<size_t>(len));
      sv_set_bytes(targ, text.data(), text.size());
    } else if (len > 0 && (s[0] == '+' || s[0] == '-')) {
      const char sign = s[0] == '-' ? '+' : '-';
      sv_set_bytes(targ, s, static_cast<size_t>(len));
      sv_PV(targ)[0] = sign;
    } else {
      sv_set_number(targ, -sv_number_of(sv));
    }
  }
  return pp_unary_result(targ);
}
