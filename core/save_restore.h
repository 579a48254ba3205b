// The undo steps of leave_scope that move values and magic back into
// place. Each is called after the entry's words were popped, so a die
// from script code they run unwinds through the rest of the stack.
#pragma once

#include <cstdint>

#include "core/savestack.h"
#include "values/sv.h"

// Scalar restore: saved (holding the entry's count) goes back into slot.
void save_restore_scalar(SV** slot, SV* saved);
// Aggregate restore into the glob's array or hash slot.
void save_restore_glob_array(GV* gv, AV* saved);
void save_restore_glob_hash(GV* gv, HV* saved);
// Element restore; key is null for an array element.
void save_restore_array_elem(AV* av, int32_t index, SV* saved);
void save_restore_hash_elem(HV* hv, SV* key, SV* saved);
// Glob-body restore.
void save_restore_glob_body(GV* gv, GP* saved, char* pv, int32_t cur, int32_t len);
// Pad-slot clear of slot index of TN_pad_slots.
void save_restore_pad_clear(intptr_t index);
// The bits of a value no clear in place takes (blessed, read-only,
// magical, offset string start).
constexpr uint32_t PAD_CLEAR_UNUSUAL = OBJECT | READONLY | SV_MAGICAL_BITS | OOK;
static_assert((PAD_CLEAR_UNUSUAL & SV_KIND_MASK) == 0 && PAD_CLEAR_UNUSUAL > SV_KIND_MASK && ROK > SV_KIND_MASK);

// Equals that clear where it runs no code and nothing else sees the
// value, in two steps written once for every in-place clear. First a
// plain scalar only the pad holds (no magic, reference, blessing, offset
// or write guard): its value is forgotten. False, with nothing done, for
// every other value.
[[gnu::always_inline]] inline bool pad_clear_plain_in_place(SV* sv) {
  // One test for the kind (SVt_IV up to SVt_PVLV) and the unusual bits.
  const uint32_t flags = sv->FLAGS;
  if (sv->REFCNT > 1 || (flags & (PAD_CLEAR_UNUSUAL | ROK | SV_KIND_MASK)) - 1 >= SVt_PVLV) return false;
  sv->FLAGS = flags & ~SV_FORGET_BITS;
  return true;
}

// Then such a scalar holding a reference whose referent something else
// holds too: the count is dropped (sv_drop_ref of a referent that stays)
// and the value forgotten. False, with nothing done, for a referent's last
// holder (the referent lives on as a temporary) and for a shared or
// blessed value (the general clear replaces it).
[[gnu::always_inline]] inline bool pad_clear_ref_in_place(SV* sv) {
  const uint32_t flags = sv->FLAGS;
  if (!(flags & ROK) || sv->REFCNT > 1 || (flags & (PAD_CLEAR_UNUSUAL | SV_KIND_MASK)) - 1 >= SVt_PVLV) return false;
  SV* const target = sv_RV(sv);
  if (!target || target->REFCNT <= 1) return false;
  sv_RV(sv) = nullptr;
  --target->REFCNT;
  sv->FLAGS = flags & ~SV_FORGET_BITS;
  return true;
}

// The pad_clear entry of slot index undone: in place where one of the two
// steps above takes the value, else by the general clear.
[[gnu::always_inline]] inline void pad_clear_undo(intptr_t index) {
  SV* const sv = TN_pad_slots[index];
  if (!pad_clear_plain_in_place(sv) && !pad_clear_ref_in_place(sv)) save_restore_pad_clear(index);
}

// The pad_clear entries on top of the save stack (w[top - 1] down to
// floor) undone by pad_clear_plain_in_place, one after another as
// leave_scope undoes them, stopping at the first other entry or value
// (leave_scope's pad_clear_undo takes that one); the new top (TN_save_top
// is left for the caller to set: nothing here runs code).
inline int32_t pad_clears_in_place(const save_word* w, int32_t top, int32_t floor) {
  SV** const pad = TN_pad_slots;
  const save_word* p = w + top;
  const save_word* const last = w + floor + 2;  // the lowest top an entry fits under
  while (p >= last && p[-1].iv == static_cast<intptr_t>(save_kind::pad_clear) &&
         pad_clear_plain_in_place(pad[p[-2].iv]))
    p -= 2;
  return static_cast<int32_t>(p - w);
}
