// Taking over a lone temporary in place of copying it, for constructors
// that store copies of their items ([ ... ], { ... }).
//
// A temporary with a count of 1 is held by the temporaries stack only:
// every place that aliases a value without a count (sub arguments, the
// loop variable, $_ in map and grep, sort's operands) clears its TEMP flag
// first. The copy such a value would get is made from it just before it
// goes, so where the copy would equal it field for field (same kind, same
// flags, same body, a string buffer taken over), the value itself can be
// the element: the temporaries stack then drops its count, not the value.
#pragma once

#include <cstdint>

#include "core/debug.h"
#include "values/sv.h"
#include "values/sv_convert.h"

// True when sv_assign into a new value would make an exact twin of sv and
// sv is a lone temporary: no magic, not read-only, not an object, not in
// taint mode (a copy may be tainted), no -D flag (the traces show the copy).
bool sv_twin_adoptable_numeric(const SV* sv, uint32_t flags);
// sv_adoptable without the taint-mode and -D tests, for callers that made
// them once for a whole list.
inline bool sv_adoptable_value(const SV* sv) {
  if (sv->REFCNT != 1 || !(sv->FLAGS & TEMP)) return false;
  const uint32_t f = sv->FLAGS & ~TEMP;
  switch (f & SV_KIND_MASK) {
    case SVt_NULL: return f == SVt_NULL;
    case SVt_IV: return f == (SVt_IV | SV_INT_PAIR);
    case SVt_NV: return f == (SVt_NV | SV_NUM_PAIR);
    case SVt_RV: return (f & ~OVERLOAD) == (SVt_RV | ROK);
    case SVt_PV: return f == (SVt_PV | SV_STR_PAIR) && sv_body_as<pv_body>(sv)->LEN != 0;
    case SVt_PVIV:
    case SVt_PVNV: return sv_twin_adoptable_numeric(sv, f);
    default: return false;
  }
}
inline bool sv_adoptable(const SV* sv) {
  return !TN_taint_mode && !TN_debug_flags && sv_adoptable_value(sv);
}

// Takes over an adoptable value: the temporaries stack keeps its entry,
// whose release then drops the extra count, not the value.
inline SV* sv_adopt(SV* sv) {
  ++sv->REFCNT;
  sv->FLAGS &= ~TEMP;
  return sv;
}

// A value the caller owns (count 1) equal to item: item itself when it is
// adoptable, else a new copy of it (which may run its get magic).
SV* sv_copy_or_adopt(SV* item);

// A new array of the count values from argument stack position first on,
// like av_create_from, read by position (a copy may run code that moves
// the stack); an adoptable value becomes the element itself.
AV* av_create_from_stack(int64_t first, int32_t count);
