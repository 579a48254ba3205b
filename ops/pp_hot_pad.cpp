// The lexical arrays and hashes, and the two ops that stand for nothing:
// stub (an empty expression) and scalar (context already applied).
#include <cstring>

#include "core/savestack.h"
#include "ops/pp_elem.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_doop.h"
#include "values/av.h"
#include "values/sv_format.h"
#include "values/sv_new.h"

namespace {

// The element count of an array: the size magic's answer with RMG.
int32_t pad_array_count(AV* av) {
  const int32_t last = (av->FLAGS & RMG) ? mg_run_size(av) : sv_av(av)->FILL;
  return last + 1;
}

}  // namespace

OP* pp_stub(OP* op) {
  if (elem_want_three_way() == opf::WANT_SCALAR) {
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = &TN_sv_undef;
    TN_argstack_top = top;
  }
  return op->next;
}

OP* pp_scalar(OP* op) { return op->next; }

OP* pp_padav(OP* op) {
  AV* av = static_cast<AV*>(pad_sv(static_cast<int32_t>(op->targ)));
  if (op->private_ & opp::INTRO) save_pad_clear(&TN_pad_slots[op->targ]);
  if (op->flags & opf::REF) {
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = av;
    TN_argstack_top = top;
    return op->next;
  }
  if (elem_want_three_way() == opf::WANT_LIST) {
    const int32_t count = pad_array_count(av);
    if (count <= 0) return op->next;
    SV** top = argstack_room(TN_argstack_top, count);
    TN_argstack_top = top;
    if (av->FLAGS & SV_MAGICAL_BITS) {
      // Magical arrays go element by element; fetching may run code that
      // uses the stack, so the position is kept as a slot count.
      const int64_t at = top - TN_argstack_base;
      for (int32_t i = 0; i < count; ++i) {
        SV** slot = av_fetch_index(av, i, false);
        TN_argstack_base[at + 1 + i] = (slot && *slot) ? *slot : &TN_sv_undef;
      }
      TN_argstack_top = TN_argstack_base + at + count;
    } else {
      SV** elems = sv_av(av)->ARRAY;
      for (int32_t i = 0; i < count; ++i) top[1 + i] = elems[i] ? elems[i] : &TN_sv_undef;
      TN_argstack_top = top + count;
    }
    return op->next;
  }
  const int32_t count = pad_array_count(av);
  SV* n = sv_new_temp();
  sv_set_integer(n, count);
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = n;
  TN_argstack_top = top;
  return op->next;
}

OP* pp_padhv(OP* op) {
  HV* hv = static_cast<HV*>(pad_sv(static_cast<int32_t>(op->targ)));
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = hv;
  TN_argstack_top = top;
  if (op->private_ & opp::INTRO) save_pad_clear(&TN_pad_slots[op->targ]);
  if (op->flags & opf::REF) return op->next;
  switch (elem_want_three_way()) {
    case opf::WANT_LIST: return do_hash_keys_values();
    case opf::WANT_SCALAR: {
      SV* usage = sv_new_temp();
      const hv_body* b = sv_hv(hv);
      if (b->FILL != 0)
        sv_set_formatted(usage, "%ld/%ld", static_cast<long>(b->FILL), static_cast<long>(b->MAX) + 1);
      else
        sv_set_integer(usage, 0);
      *TN_argstack_top = usage;
      return op->next;
    }
    default: return op->next;
  }
}

OP* pp_padany(OP*) { return die_unwind("NOT IMPL LINE %d", 203); }
