// One's complement (~): of the integer, unsigned or signed under the
// integer hint, or of every byte of a string.
#include <cstdint>
#include <cstring>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "values/sv_coerce.h"
#include "values/sv_set.h"

namespace {

// Complements len bytes at p: bytewise up to a four-byte boundary, then a
// word at a time, then the tail.
void complement_bytes(char* p, size_t len) {
  while (len > 0 && (reinterpret_cast<uintptr_t>(p) & 3u) != 0) {
    *p = static_cast<char>(~*p);
    ++p;
    --len;
  }
  for (; len >= 4; len -= 4, p += 4) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    w = ~w;
    std::memcpy(p, &w, 4);
  }
  for (; len > 0; --len, ++p) *p = static_cast<char>(~*p);
}

}  // namespace

OP* pp_complement(OP* op) {
  if (pp_overload_unary(ovl_arith::COMPLEMENT)) return op->next;
  SV* sv = *TN_argstack_top;
  SV* targ = pp_target();
  if (sv->FLAGS & (pIOK | pNOK)) {
    if (pp_integer_hint())
      sv_set_integer(targ, static_cast<IV>(~static_cast<UV>(sv_integer_of(sv))));
    else
      sv_set_unsigned(targ, ~sv_unsigned_of(sv));
    return pp_unary_result(targ);
  }
  if (sv != targ) sv_assign(targ, sv);
  int32_t len;
  char* pv = sv_force_string(targ, &len);
  complement_bytes(pv, static_cast<size_t>(len));
  *TN_argstack_top = targ;
  return op->next;
}
