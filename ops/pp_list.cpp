// Lists: list, the list slice, and the anonymous array and hash
// constructors (they push the container itself; a reference op above them
// makes the reference).
#include <cstdint>
#include <vector>

#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_adopt.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

OP* pp_list(OP* op) {
  const int32_t mark = mark_pop();
  if (!elem_want_list()) {
    SV** first = TN_argstack_base + mark + 1;
    pp_replace_list(mark, TN_argstack_top >= first ? *TN_argstack_top : &TN_sv_undef);
  }
  return op->next;
}

OP* pp_lslice(OP* op) {
  const int32_t upper = mark_pop();  // the last subscript's slot
  const int32_t lower = mark_pop();
  SV** base = TN_argstack_base;
  SV** first_sub = base + lower + 1;
  SV** last_sub = base + upper;
  SV** first_value = last_sub + 1;
  const int64_t count = TN_argstack_top - last_sub;
  const int32_t arybase = elem_array_base();

  // The value a subscript selects, or undefined outside the list; *at is
  // its position in the list (-1 outside).
  auto select = [&](SV* subscript, int64_t* at) -> SV* {
    *at = -1;
    int64_t ix = sv_integer_of(subscript);
    if (ix < 0) {
      ix += count;
      if (ix < 0) return &TN_sv_undef;
    } else {
      ix -= arybase;
      if (ix < 0 || ix >= count) return &TN_sv_undef;
    }
    SV* value = first_value[ix];
    if (!value) return &TN_sv_undef;
    *at = ix;
    return value;
  };

  int64_t at = -1;
  if (!elem_want_list()) {
    SV* result = last_sub >= first_sub ? select(*last_sub, &at) : &TN_sv_undef;
    pp_replace_list(lower, result);
    return op->next;
  }
  if (count == 0) {
    TN_argstack_top = first_sub - 1;
    return op->next;
  }
  bool something = (op->flags & opf::MOD) != 0;
  // A temporary picked twice is no longer marked TEMP (it stays on the
  // temporaries stack, as an aliased argument does): a consumer copying
  // the first pick must not take its string away from the second.
  const bool several = last_sub > first_sub;
  uint64_t picked_small[8] = {};
  std::vector<uint8_t> picked_large;
  for (SV** slot = first_sub; slot <= last_sub; ++slot) {
    SV* result = select(*slot, &at);
    if (several && at >= 0 && (result->FLAGS & TEMP)) {
      bool again;
      if (count <= 512) {
        again = (picked_small[at >> 6] >> (at & 63)) & 1;
        picked_small[at >> 6] |= uint64_t{1} << (at & 63);
      } else {
        if (picked_large.empty()) picked_large.assign(static_cast<size_t>(count), 0);
        again = picked_large[static_cast<size_t>(at)] != 0;
        picked_large[static_cast<size_t>(at)] = 1;
      }
      if (again) result->FLAGS &= ~TEMP;
    }
    *slot = result;
    if (!something && (result->FLAGS & (SV_DEFINED_BITS | GMG))) something = true;
  }
  TN_argstack_top = something ? last_sub : first_sub - 1;
  return op->next;
}

OP* pp_anonlist(OP* op) {
  const int32_t mark = mark_pop();
  const int64_t count = TN_argstack_top - (TN_argstack_base + mark);
  AV* av = av_create_from_stack(int64_t{mark} + 1, static_cast<int32_t>(count));
  pp_replace_list(mark, sv_make_temp(av));
  return op->next;
}

OP* pp_anonhash(OP* op) {
  const int32_t mark = mark_pop();
  HV* hv = hv_create();
  sv_make_temp(hv);
  // Positions as counts: a copy may run code that moves the stack.
  const int64_t last = TN_argstack_top - TN_argstack_base;
  for (int64_t i = mark + 1; i <= last; i += 2) {
    SV* key = TN_argstack_base[i];
    SV* value;
    if (i < last) {
      value = sv_copy_or_adopt(TN_argstack_base[i + 1]);
    } else {
      value = sv_create(0);
      if (TN_warnings_on) warn_message("Odd number of elements in hash assignment");
    }
    hv_store_by_value(hv, key, value, 0);
  }
  pp_replace_list(mark, hv);
  return op->next;
}
