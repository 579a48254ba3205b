// int, abs, hex and oct.
#include <cmath>
#include <cstdint>

#include "core/numutil.h"
#include "ops/pp.h"
#include "ops/pp_arith.h"

namespace {

// Integer digits scanned at most.
constexpr size_t DIGIT_LIMIT = 99;

// The operand's number, read before its private flags decide (a magical
// value gets its current flags from the read). A non-magical plain integer
// is not read, so that the read does not add a cached number.
struct int_operand {
  SV* sv;
  NV x;
  bool plain_integer;
};

int_operand read_int_operand(SV* sv) {
  int_operand o{sv, 0.0, false};
  const bool magical = (sv->FLAGS & GMG) != 0;
  if (magical) o.x = sv_number_of(sv);
  o.plain_integer = (sv->FLAGS & (pIOK | pNOK | pPOK)) == pIOK;
  if (!magical && !o.plain_integer) o.x = sv_number_of(sv);
  if (!magical && o.plain_integer) o.x = sv_IV(sv);
  return o;
}

}  // namespace

OP* pp_int(OP*) {
  const int_operand o = read_int_operand(*TN_argstack_top);
  SV* targ = pp_target();
  if (o.plain_integer) {
    sv_set_integer(targ, sv_IV(o.sv));
    return pp_unary_result(targ);
  }
  double whole;
  if (o.x >= 0.0) {
    std::modf(o.x, &whole);
  } else {
    std::modf(-o.x, &whole);
    whole = -whole;
  }
  const IV iv = double_to_iv(whole);
  if (static_cast<NV>(iv) == whole)
    sv_set_integer(targ, iv);
  else
    sv_set_number(targ, whole);
  return pp_unary_result(targ);
}

OP* pp_abs(OP* op) {
  if (pp_overload_unary(ovl_arith::ABS)) return op->next;
  const int_operand o = read_int_operand(*TN_argstack_top);
  SV* targ = pp_target();
  const IV iv = o.plain_integer ? sv_IV(o.sv) : 0;
  if (o.plain_integer && iv != INT32_MIN)
    sv_set_integer(targ, iv < 0 ? -iv : iv);
  else
    sv_set_number(targ, o.x < 0 ? -o.x : o.x);
  return pp_unary_result(targ);
}

OP* pp_hex(OP*) {
  int32_t len;
  const char* s = sv_string_of(*TN_argstack_top, &len);
  size_t used;
  const UV value = parse_hex_digits(s, DIGIT_LIMIT, &used);
  SV* targ = pp_target();
  sv_set_unsigned(targ, value);
  return pp_unary_result(targ);
}

OP* pp_oct(OP*) {
  int32_t len;
  const char* s = sv_string_of(*TN_argstack_top, &len);
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\f') ++s;
  if (*s == '0') ++s;
  size_t used;
  UV value;
  if (*s == 'x')
    value = parse_hex_digits(s + 1, DIGIT_LIMIT, &used);
  else
    value = parse_octal_digits(s, DIGIT_LIMIT, &used);
  SV* targ = pp_target();
  sv_set_unsigned(targ, value);
  return pp_unary_result(targ);
}
