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
#include "core/stacks.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"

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

// ---- Moving a lone temporary in, off the temporaries stack ----

// How many of the newest entries above the floor are searched for a lone
// temporary's own entry: the items of a list just made sit there.
constexpr int32_t TEMPS_MOVE_REACH = 8;

// True when freeing the array av runs no code of its own and none of its
// elements' (which are plain scalars, or references to plain arrays only
// they hold): it may go at once when nothing refers to it any more.
inline bool av_frees_quietly(const SV* av) {
  if (av->FLAGS != SVt_PVAV) return false;
  const av_body* b = sv_body_as<av_body>(av);
  if (!(b->FLAGS & AV_REAL) || b->MAGIC || b->ARYLEN) return false;
  // Slots of a REAL array are never null (empty ones hold the placeholder).
  // An empty array may have no slots at all (ARRAY null).
  for (int32_t i = b->FILL; i >= 0; --i) {
    SV* const elem = b->ARRAY[i];
    const uint32_t f = elem->FLAGS;
    if (sv_frees_quietly(f)) continue;
    if ((f & (SV_MAGICAL_BITS | OBJECT | ROK | SV_KIND_MASK)) != (ROK | SVt_RV)) return false;
    const SV* target = sv_RV(elem);
    if (target->REFCNT != 1 || target->FLAGS != SVt_PVAV) return false;
  }
  return true;
}

// Takes over the adoptable values of one new container (`[ ... ]`,
// `{ ... }`) that holds them from now on. A value's entry on the
// temporaries stack, when among the newest, is cleared, so the container
// holds its only count and the value goes with the container (as the copy
// would). A reference made by `[ ... ]` just before also takes over its
// array's entry right below its own when the array frees quietly: the
// array then lives as long as the reference. A value whose entry is not
// found is adopted (the entry stays and drops the extra count later).
// The stack's top is held here meanwhile: nothing that pushes or releases
// temporaries may run between the first move and done(), which stores it
// back without the cleared entries at the top.
struct temps_mover {
  SV** const temps = TN_temps;
  const int32_t floor = TN_temps_watermark + 1;
  int32_t top = TN_temps_top;

  // The usual shape first, for items that are all lone temporary
  // references: from the last item back, each one whose entry is the
  // newest left (its array's entry, when right below, taken over as move()
  // does) is stored in its slot. Returns how many items are left, from
  // the first one, for move() or a copy.
  int32_t move_newest_references(SV* const* items, int32_t count, SV** slots) {
    int32_t t = top;
    int32_t i = count;
    while (i > 0) {
      SV* const sv = items[i - 1];
      if (t < floor || temps[t] != sv) break;
      SV* const target = sv_RV(sv);
      int32_t below = t - 1;
      if (below >= floor && temps[below] == target) {
        if (target->REFCNT != 2 || !av_frees_quietly(target)) break;
        target->REFCNT = 1;
        --below;
      }
      t = below;
      sv->FLAGS &= ~TEMP;
      slots[--i] = sv;
    }
    top = t;
    return i;
  }

  SV* move(SV* sv) {
    const int32_t low = top - TEMPS_MOVE_REACH + 1 > floor ? top - TEMPS_MOVE_REACH + 1 : floor;
    int32_t at = top;
    while (at >= low && temps[at] != sv) --at;
    if (at < low) return sv_adopt(sv);
    temps[at] = nullptr;
    const uint32_t flags = sv->FLAGS & ~TEMP;
    sv->FLAGS = flags;
    if ((flags & ROK) && at > floor) {
      SV* const target = sv_RV(sv);
      if (temps[at - 1] == target && target->REFCNT == 2 && av_frees_quietly(target)) {
        temps[at - 1] = nullptr;
        target->REFCNT = 1;
      }
    }
    return sv;
  }
  void done() {
    while (top >= floor && !temps[top]) --top;
    TN_temps_top = top;
  }
};

// A value the caller owns (count 1) equal to item: item itself when it is
// adoptable, else a new copy of it (which may run its get magic).
SV* sv_copy_or_adopt(SV* item);

// A new array of the count values from argument stack position first on,
// like av_create_from, read by position (a copy may run code that moves
// the stack); an adoptable value becomes the element itself.
AV* av_create_from_stack(int64_t first, int32_t count);
