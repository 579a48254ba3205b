// Modulus: computed on the magnitudes in unsigned 32-bit arithmetic; the
// result has the sign of the right operand.
#include <cstdint>

#include "core/numutil.h"
#include "ops/pp.h"
#include "ops/pp_arith.h"

namespace {

struct magnitude {
  bool negative;
  UV value;
};

// A plain integer (IOK alone) gives its own sign and magnitude; anything
// else goes through its number, clamped to 0..4294967295.
magnitude modulo_operand(SV* sv) {
  if ((sv->FLAGS & (IOK | NOK | POK)) == IOK) {
    const IV iv = sv_IV(sv);
    if (iv < 0) return {true, 0u - static_cast<UV>(iv)};
    return {false, static_cast<UV>(iv)};
  }
  const NV nv = sv_number_of(sv);
  if (nv < 0) return {true, double_to_uv(-nv)};
  return {false, double_to_uv(nv)};
}

}  // namespace

OP* pp_modulo(OP* op) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::MODULO)) return op->next;
  const magnitude r = modulo_operand(right);
  const magnitude l = modulo_operand(left);
  if (r.value == 0) return die_unwind("Illegal modulus zero");

  UV rem = l.value % r.value;
  if (l.negative != r.negative && rem != 0) rem = r.value - rem;
  if (!r.negative)
    sv_set_unsigned(targ, rem);
  else if (rem <= 2147483648u)
    sv_set_integer(targ, static_cast<IV>(0u - rem));
  else
    sv_set_number(targ, -static_cast<NV>(rem));
  return pp_binary_result(targ);
}
