// Array elements by index: fetch and store, with the paths of tied,
// read-only and set-magical arrays.
#include "core/stacks.h"
#include "values/av.h"
#include "values/av_internal.h"
#include "values/mg.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The one slot every tied fetch returns; the next tied fetch overwrites it.
SV* tied_fetch_slot = nullptr;

// A missing element made present for an lvalue fetch.
SV** store_new_element(AV* av, int32_t k) {
  const bool counted = (sv_av(av)->FLAGS & (AV_REAL | AV_REIFY)) != 0;
  return av_store_index(av, k, counted ? sv_create(0) : sv_new_temp());
}

}  // namespace

int32_t av_last_index(AV* av) {
  if (av->FLAGS & RMG) return mg_run_size(av);
  return sv_av(av)->FILL;
}

SV** av_fetch_index(AV* av, int32_t k, bool lvalue) {
  if (!av) return nullptr;
  if (!av_resolve_index(av, &k)) return nullptr;

  if (av_tie_record(av)) {
    SV* elem = sv_new_temp();
    mg_copy_to_element(av, elem, nullptr, k);
    tied_fetch_slot = elem;
    return &tied_fetch_slot;
  }

  av_body* b = sv_av(av);
  if (k > b->FILL) return lvalue ? store_new_element(av, k) : nullptr;

  SV* elem = b->ARRAY[k];
  const bool reify = (b->FLAGS & AV_REIFY) != 0;
  if (elem == &TN_sv_undef || (reify && (!elem || sv_is_free(elem)))) {
    b->ARRAY[k] = &TN_sv_undef;
    return lvalue ? store_new_element(av, k) : nullptr;
  }
  return &b->ARRAY[k];
}

SV** av_store_index(AV* av, int32_t k, SV* v) {
  if (!av) return nullptr;
  if (!v) v = &TN_sv_undef;
  if (!av_resolve_index(av, &k)) return nullptr;

  if ((av->FLAGS & READONLY) && k >= av_last_index(av)) av_die_read_only();

  if (av_tie_record(av)) {
    // The caller runs v's set magic, which calls STORE.
    if (v != &TN_sv_undef) mg_copy_to_element(av, v, nullptr, k);
    return nullptr;
  }

  av_body* b = sv_av(av);
  if ((b->FLAGS & (AV_REAL | AV_REIFY)) == AV_REIFY) av_reify(av);
  if (k > b->MAX) av_grow_to(av, k);

  const bool real = (b->FLAGS & AV_REAL) != 0;
  SV* old = nullptr;
  if (k > b->FILL) {
    if (!real) {
      av_fill_placeholders(b->ARRAY, static_cast<int64_t>(b->FILL) + 1, static_cast<int64_t>(k) - 1);
      if (av == TN_current_argstack && k > TN_argstack_top - TN_argstack_base)
        TN_argstack_top = TN_argstack_base + k;
    }
    b->FILL = k;
  } else if (real) {
    old = b->ARRAY[k];
  }
  b->ARRAY[k] = v;
  // Released after the slot took v, so code the release runs sees the
  // new element.
  av_release_element(old);

  if (av->FLAGS & SMG) {
    if (v != &TN_sv_undef) {
      int letter = sv_MAGIC(av)->TYPE;
      if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
      sv_attach_magic(v, av, letter, nullptr, k);
    }
    mg_run_set(av);
  }
  return &b->ARRAY[k];
}
