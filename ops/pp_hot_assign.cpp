// Scalar assignment, stringification and concatenation.
#include <cstring>
#include <string>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_hot_reset.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

OP* pp_sassign(OP* op) {
  SV** top = TN_argstack_top;
  SV* dst = top[0];
  SV* src = top[-1];
  if (op->private_ & opp::SASSIGN_BACKWARDS) {
    SV* t = dst;
    dst = src;
    src = t;
  }
  // The copy taints the destination only when the source itself is tainted.
  if (TN_taint_mode && TN_expr_tainted &&
      (!src || !(src->FLAGS & SV_MAGICAL_BITS) || !sv_carries_taint(src)))
    TN_expr_tainted = false;
  *--top = dst;
  TN_argstack_top = top;
  if (dst != src) {
    sv_assign(dst, src);
    pp_set_magic(dst);
  }
  return op->next;
}

OP* pp_stringify(OP* op) {
  SV* sv = *TN_argstack_top;
  SV* targ = pp_target();
  int32_t len = 0;
  const char* s = sv_string_of(sv, &len);
  sv_set_bytes(targ, s, static_cast<size_t>(len));
  pp_set_magic(targ);
  *TN_argstack_top = targ;
  return op->next;
}

namespace {

// Equals the general path below for `x .= y` where x is a plain string
// whose buffer has room for y's plain string, outside taint mode and any
// -D flag: the bytes are appended in place (sv_append_bytes without a
// growth). False leaves the stack as it was.
inline bool append_in_place(SV* left, SV* right) {
  if (!(TN_current_op->flags & opf::STACKED) || left == right || TN_debug_flags || TN_taint_mode) return false;
  const uint32_t lf = left->FLAGS;
  constexpr uint32_t unusual = ROK | READONLY | OOK | SV_MAGICAL_BITS | OVERLOAD;
  if ((lf & (POK | unusual)) != POK || (right->FLAGS & (POK | ROK | SV_MAGICAL_BITS | OVERLOAD)) != POK) return false;
  const auto cur = static_cast<size_t>(sv_CUR(left));
  const auto len = static_cast<size_t>(sv_CUR(right));
  if (cur + len >= static_cast<uint32_t>(sv_LEN(left))) return false;
  char* pv = sv_PV(left);
  // The two buffers are apart (left != right), so the copy comes last and
  // nothing stays live across it.
  pv[cur + len] = '\0';
  sv_CUR(left) = static_cast<int32_t>(cur + len);
  left->FLAGS = (lf & ~SV_FORGET_BITS) | SV_STR_PAIR;
  *--TN_argstack_top = left;
  std::memcpy(pv + cur, sv_PV(right), len);
  return true;
}

[[gnu::noinline]] OP* concat_general() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_op::CONCAT)) return TN_current_op->next;

  int32_t len = 0;
  if (targ != left) {
    // A target that is also the right operand would lose the right string
    // to the copy of the left one: keep it first.
    std::string right_copy;
    const bool keep_right = targ == right;
    if (keep_right) {
      const char* r = sv_string_of(right, &len);
      right_copy.assign(r, static_cast<size_t>(len));
    }
    const char* l = sv_string_of(left, &len);
    sv_set_bytes(targ, l, static_cast<size_t>(len));
    if (keep_right) {
      sv_append_bytes(targ, right_copy.data(), right_copy.size());
      pp_set_magic(targ);
      *--TN_argstack_top = targ;
      return TN_current_op->next;
    }
  } else if (targ->FLAGS & GMG) {
    mg_run_get(targ);
  } else if (!sv_defined_bits(targ) && sv_kind(targ) <= SVt_PVMG) {
    // x .= y on an undefined x: no uninitialized-value warning.
    sv_set_text(targ, "");
    if (!(targ->FLAGS & POK) || (targ->FLAGS & (ROK | READONLY))) sv_force_string(targ, nullptr);
  }

  const char* r = sv_string_of(right, &len);
  if (sv_defined_bits(targ))
    sv_append_bytes(targ, r, static_cast<size_t>(len));
  else
    sv_set_bytes(targ, r, static_cast<size_t>(len));
  pp_set_magic(targ);
  *--TN_argstack_top = targ;
  return TN_current_op->next;
}

}  // namespace

OP* pp_concat(OP* op) {
  // The in-place append without a frame; everything else out of line.
  if (append_in_place(TN_argstack_top[-1], TN_argstack_top[0])) return statement_then_next(op->next);
  return concat_general();
}
