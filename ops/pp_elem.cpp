// One element of an array or a hash: aelem and helem.
#include "core/messages.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_new.h"

namespace {

// The element pushed as the result: the slot's value, or the undefined
// value; a magical element read as an rvalue is copied.
void elem_push_result(SV** slot, bool lvalue) {
  SV* sv = (slot && *slot) ? *slot : &TN_sv_undef;
  if (!lvalue && (sv->FLAGS & GMG)) sv = sv_temp_copy(sv);
  elem_push(sv);
}

inline bool elem_missing(SV** slot) { return !slot || !*slot || *slot == &TN_sv_undef; }

}  // namespace

OP* pp_aelem(OP* op) {
  SV* index_sv = TN_argstack_top[0];
  SV* container = TN_argstack_top[-1];
  TN_argstack_top -= 2;

  // Equals the general path below for an element present in a plain array
  // (no magic on the array, the index or the element; no local, no
  // deferred or autovivifying element).
  int32_t k = 0;
  if (sv_kind(container) == SVt_PVAV && !(container->FLAGS & SV_MAGICAL_BITS) &&
      !(op->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK)) && elem_plain_index(index_sv, &k)) {
    k = elem_apply_base(k);
    const av_body* b = sv_av(static_cast<AV*>(container));
    if (k >= 0 && k <= b->FILL) {
      SV* elem = b->ARRAY[k];
      if (elem && elem != &TN_sv_undef && !(elem->FLAGS & GMG) && !sv_is_free(elem)) {
        *++TN_argstack_top = elem;
        return op->next;
      }
    }
  }

  int32_t index = sv_integer_of(index_sv);
  if (sv_kind(container) != SVt_PVAV) {
    elem_push(&TN_sv_undef);
    return op->next;
  }
  AV* av = static_cast<AV*>(container);
  const bool lvalue = (op->flags & opf::MOD) != 0;
  const bool defer = (op->private_ & opp::LVAL_DEFER) && index > elem_last_index(av);
  index = elem_apply_base(index);

  SV** slot = av_fetch_index(av, index, lvalue && !defer);
  if (lvalue) {
    if (elem_missing(slot)) {
      if (defer) {
        elem_push(elem_deferred(av, nullptr, index));
        return op->next;
      }
      return die_unwind("Modification of non-creatable array value attempted, subscript %d", index);
    }
    if (op->private_ & opp::INTRO) {
      SV* fresh = save_array_elem(av, index, slot);
      elem_push(fresh);
      return op->next;
    }
    if (op->private_ & opp::DEREF_MASK)
      sv_autovivify_deref(*slot, op->private_ & opp::DEREF_MASK);
  }
  elem_push_result(slot, lvalue);
  return op->next;
}

OP* pp_helem(OP* op) {
  SV* key = TN_argstack_top[0];
  SV* container = TN_argstack_top[-1];
  TN_argstack_top -= 2;
  const bool lvalue = (op->flags & opf::MOD) != 0;
  const bool defer = (op->private_ & opp::LVAL_DEFER) != 0;

  // Equals the general path below for an element present in a plain hash
  // (no magic on the hash or the element; no local, no deferred or
  // autovivifying element).
  if (sv_kind(container) == SVt_PVHV && !(container->FLAGS & SV_MAGICAL_BITS) &&
      !(key->FLAGS & GMG) && !(op->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK))) {
    hash_entry* entry = hv_fetch_by_value(static_cast<HV*>(container), key, lvalue, 0);
    SV* elem = entry ? entry->value : nullptr;
    if (elem && elem != &TN_sv_undef && !(elem->FLAGS & GMG)) {
      *++TN_argstack_top = elem;
      return op->next;
    }
    if (!lvalue) {
      elem_push_result(entry ? &entry->value : nullptr, false);
      return op->next;
    }
    // A missing lvalue element: the general path reports it.
  }

  SV** slot = nullptr;
  if (sv_kind(container) == SVt_PVHV) {
    hash_entry* entry = hv_fetch_by_value(static_cast<HV*>(container), key, lvalue && !defer, 0);
    slot = entry ? &entry->value : nullptr;
  } else if (sv_kind(container) == SVt_PVAV) {
    if (op->private_ & opp::INTRO) return die_unwind("Can't localize pseudo-hash element");
    slot = pseudo_hash_fetch(static_cast<AV*>(container), key, lvalue && !defer, 0);
  } else {
    elem_push(&TN_sv_undef);
    return op->next;
  }

  if (lvalue) {
    if (elem_missing(slot)) {
      if (defer) {
        elem_push(elem_deferred(container, key, 0));
        return op->next;
      }
      int32_t len = 0;
      const char* text = sv_string_of(key, &len);
      return die_unwind("Modification of non-creatable hash value attempted, subscript \"%s\"", text);
    }
    if (op->private_ & opp::INTRO) {
      // container is a hash here: pseudo-hashes refused INTRO above.
      HV* hv = static_cast<HV*>(container);
      if (sv_hv(hv)->NAME && sv_kind(*slot) == SVt_PVGV)
        save_glob_body(static_cast<GV*>(*slot), !(op->flags & opf::SPECIAL));
      else {
        elem_push(save_hash_elem(hv, key, slot));
        return op->next;
      }
    } else if (op->private_ & opp::DEREF_MASK) {
      sv_autovivify_deref(*slot, op->private_ & opp::DEREF_MASK);
    }
  }
  elem_push_result(slot, lvalue);
  return op->next;
}
