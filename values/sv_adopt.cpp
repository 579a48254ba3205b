// Taking over a lone temporary in place of copying it.
#include "values/sv_adopt.h"

#include <cstring>

#include "values/sv_new.h"
#include "values/sv_set.h"

bool sv_twin_adoptable_numeric(const SV* sv, uint32_t flags) {
  // A copy starts from empty fields and fills only what one flag pair
  // says: an integer alone, or a number alone.
  const uint32_t kind = flags & SV_KIND_MASK;
  const uint32_t cache = flags & ~SV_KIND_MASK;
  const pvnv_body* b = sv_body_as<pvnv_body>(sv);
  if (b->PV || b->CUR != 0 || b->LEN != 0) return false;
  const double zero = 0.0;
  const bool nv_empty = kind == SVt_PVIV || std::memcmp(&b->NV, &zero, sizeof zero) == 0;
  if (cache == SV_INT_PAIR) return nv_empty;
  if (cache == SV_NUM_PAIR) return kind == SVt_PVNV && b->IV == 0;
  return false;
}

SV* sv_copy_or_adopt(SV* item) {
  if (sv_adoptable(item)) return sv_adopt(item);
  return sv_new_assigned(item);
}
