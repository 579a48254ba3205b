// Array and hash slices: aslice and hslice.
#include "core/messages.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/hv.h"

namespace {

// Unless the op wants a list, the items above the mark become one: the
// last, or the undefined value when there are none.
void slice_finish(int32_t mark) {
  if (elem_want_list()) return;
  SV** first = TN_argstack_base + mark + 1;
  // With the mark at 4 and items at 5, 6 and 7, the item at 7 moves to 5 and the top becomes 5.
  // With no items the top is still 4, below first.
  if (TN_argstack_top >= first) {
    *first = *TN_argstack_top;
  } else {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    // Making room can move the stack, so first is worked out again from the base.
    first = TN_argstack_base + mark + 1;
    *first = &TN_sv_undef;
  }
  TN_argstack_top = first;
}

}  // namespace

OP* pp_aslice(OP* op) {
  const int32_t mark = mark_pop();
  SV* container = *TN_argstack_top--;
  const bool lvalue = (op->flags & opf::MOD) != 0;
  const bool intro = (op->private_ & opp::INTRO) != 0;

  if (sv_kind(container) == SVt_PVAV) {
    AV* av = static_cast<AV*>(container);
    // Positions are kept instead of pointers, so they stay right if a call in the loops moves the
    // stack.
    const int64_t first = mark + 1;
    const int64_t last = TN_argstack_top - TN_argstack_base;
    if (lvalue && intro) {
      // Grow once before the elements are localized.
      int32_t max = -1;
      // Subscripts 2, 9 and -1 give a max of 9. Negative ones never raise it, as it starts at -1.
      for (int64_t i = first; i <= last; ++i) {
        const int32_t elem = sv_integer_of(TN_argstack_base[i]);
        if (elem > max) max = elem;
      }
      if (max > sv_av(av)->MAX) av_grow_to(av, max);
    }
    // Elements present in a plain array (no magic, no local, no -D flag)
    // are taken directly; equals av_fetch_index's answer for them.
    const bool plain = !intro && !(av->FLAGS & SV_MAGICAL_BITS) && TN_debug_flags == 0;
    for (int64_t i = first; i <= last; ++i) {
      const int32_t elem = elem_apply_base(sv_integer_of(TN_argstack_base[i]));
      if (plain && elem >= 0 && elem <= sv_av(av)->FILL) {
        SV* present = sv_av(av)->ARRAY[elem];
        if (present && present != &TN_sv_undef && !sv_is_free(present)) {
          // The result overwrites its own subscript, so the slice needs no extra room and keeps
          // the order of the subscripts.
          TN_argstack_base[i] = present;
          continue;
        }
      }
      SV** slot = av_fetch_index(av, elem, lvalue);
      if (lvalue) {
        // The shared undefined value counts as missing: an assignment through it would not reach
        // the array.
        if (!slot || !*slot || *slot == &TN_sv_undef)
          return die_unwind("Modification of non-creatable array value attempted, subscript %d", elem);
        if (intro) save_array_elem(av, elem, slot);
      }
      // The slot is read after save_array_elem, so the result is what it holds once localized.
      TN_argstack_base[i] = (slot && *slot) ? *slot : &TN_sv_undef;
    }
  }
  slice_finish(mark);
  return op->next;
}

OP* pp_hslice(OP* op) {
  const int32_t mark = mark_pop();
  SV* container = *TN_argstack_top--;
  const bool lvalue = (op->flags & opf::MOD) != 0;
  const bool intro = (op->private_ & opp::INTRO) != 0;
  const bool is_hash = sv_kind(container) == SVt_PVHV;

  // Refusing this first means that intro implies a hash further down, which the cast for
  // save_hash_elem relies on.
  if (!is_hash && intro) return die_unwind("Can't localize pseudo-hash element");
  if (is_hash || sv_kind(container) == SVt_PVAV) {
    const int64_t first = mark + 1;
    const int64_t last = TN_argstack_top - TN_argstack_base;
    for (int64_t i = first; i <= last; ++i) {
      // The key is held past the fetch because the error text and save_hash_elem need it; its
      // stack position is overwritten last.
      SV* key = TN_argstack_base[i];
      SV** slot;
      if (is_hash) {
        hash_entry* entry = hv_fetch_by_value(static_cast<HV*>(container), key, lvalue, 0);
        slot = entry ? &entry->value : nullptr;
      } else {
        slot = pseudo_hash_fetch(static_cast<AV*>(container), key, lvalue, 0);
      }
      if (lvalue) {
        if (!slot || !*slot || *slot == &TN_sv_undef) {
          int32_t len = 0;
          const char* text = sv_string_of(key, &len);
          return die_unwind("Modification of non-creatable hash value attempted, subscript \"%s\"", text);
        }
        if (intro) save_hash_elem(static_cast<HV*>(container), key, slot);
      }
      TN_argstack_base[i] = (slot && *slot) ? *slot : &TN_sv_undef;
    }
  }
  slice_finish(mark);
  return op->next;
}
