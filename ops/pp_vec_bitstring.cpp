// The string forms of &, ^ and |: byte by byte over the common length;
// ^ and | then keep the rest of the longer operand, & drops it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compiler/opcodes.h"
#include "core/memory.h"
#include "ops/pp_bits.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Combines two strings bytewise into a target that may be one of the operands. do_string_bitop
// reads both operands, gives the target a buffer of at least the common length, and only then
// picks the pointers to read from, since growing can move the buffer. bitop_bytes reads index i of
// both sides before writing index i, which is what lets the output overlap an operand in place.
// The tail is settled last, from the lengths taken at the start.
template <class Combine>
void bitop_bytes(unsigned char* out, const unsigned char* l, const unsigned char* r, size_t n,
                 Combine combine) {
  for (size_t i = 0; i < n; ++i) out[i] = combine(l[i], r[i]);
}

}  // namespace

void do_string_bitop(int32_t op_type, SV* target, SV* left, SV* right) {
  const bool is_and = op_type == OP_bit_and;
  if (target != left || (!is_and && !sv_defined_bits(target) && !(target->FLAGS & GMG)))
    sv_set_bytes(target, "", 0);

  int32_t l_len = 0;
  int32_t r_len = 0;
  const char* lp = sv_string_of(left, &l_len);
  const char* rp = sv_string_of(right, &r_len);
  const int32_t len = std::min(l_len, r_len);

  if (sv_defined_bits(target) || sv_kind(target) > SVt_PVMG) {
    int32_t cur = 0;
    char* pv = sv_force_string(target, &cur);
    if (cur < len) {
      pv = sv_reserve(target, static_cast<size_t>(len) + 1);
      // Zeroes the missing bytes and the NUL after them: cur 2 and len 5 clear indexes 2 to 5.
      std::memset(pv + cur, 0, static_cast<size_t>(len - cur) + 1);
    }
  } else {
    // & never outgrows the common length; the others get room for the longer operand's tail at
    // once.
    const int32_t need = is_and ? len : std::max(l_len, r_len);
    char* buffer = static_cast<char*>(guarded_malloc(static_cast<size_t>(need) + 1));
    std::memset(buffer, 0, static_cast<size_t>(need) + 1);
    sv_adopt_buffer(target, buffer, static_cast<size_t>(need));
  }
  // Operands that are the target itself read from its buffer as it is now.
  if (left == target) lp = sv_PV(target);
  if (right == target) rp = sv_PV(target);

  // Set to the common length first, so that a tail appended below lands right behind the combined
  // bytes.
  sv_CUR(target) = len;
  target->FLAGS = (target->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;

  auto* out = reinterpret_cast<unsigned char*>(sv_PV(target));
  const auto* l = reinterpret_cast<const unsigned char*>(lp);
  const auto* r = reinterpret_cast<const unsigned char*>(rp);
  const size_t n = static_cast<size_t>(len);
  switch (op_type) {
    case OP_bit_and:
      bitop_bytes(out, l, r, n, [](unsigned a, unsigned b) { return static_cast<unsigned char>(a & b); });
      break;
    case OP_bit_xor:
      bitop_bytes(out, l, r, n, [](unsigned a, unsigned b) { return static_cast<unsigned char>(a ^ b); });
      break;
    default:
      bitop_bytes(out, l, r, n, [](unsigned a, unsigned b) { return static_cast<unsigned char>(a | b); });
      break;
  }

  if (!is_and && r_len > len) {
    sv_append_bytes(target, rp + len, static_cast<size_t>(r_len - len));
  } else if (!is_and && l_len > len) {
    if (left == target) {
      // The rest of the left operand is still in place behind the result.
      sv_CUR(target) = l_len;
      sv_PV(target)[l_len] = '\0';
    } else {
      sv_append_bytes(target, lp + len, static_cast<size_t>(l_len - len));
    }
  } else {
    // Bytes of a longer old value may still follow, so the NUL goes at the new end: "abcd" & "ab"
    // in place ends at index 2.
    sv_PV(target)[len] = '\0';
  }
  if (TN_taint_mode && TN_expr_tainted) sv_mark_tainted(target);
}
