// Push, pop, shift and unshift: the operations at the two ends.
#include <cstring>

#include "values/av.h"
#include "values/av_internal.h"
#include "values/mg.h"
#include "values/tie.h"

// Adds and removes elements at both ends of an array. A tied array is handed to its tie methods
// once READONLY has been checked; otherwise the body is changed directly. Shifting only advances
// ARRAY past ALLOC, and unshifting takes that room back before it grows the block.
void av_append(AV* av, SV* v) {
  if (!av) return;
  if (av->FLAGS & READONLY) av_die_read_only();
  if (magic_record* tie = av_tie_record(av)) {
    tie_array_push(tie, v);
    return;
  }
  av_store_index(av, sv_av(av)->FILL + 1, v);
}

SV* av_remove_last(AV* av) {
  if (!av || av_last_index(av) < 0) return &TN_sv_undef;
  if (av->FLAGS & READONLY) av_die_read_only();
  if (magic_record* tie = av_tie_record(av)) return tie_array_pop(tie);
  av_body* b = sv_av(av);
  SV* elem = b->ARRAY[b->FILL];
  b->ARRAY[b->FILL] = &TN_sv_undef;
  --b->FILL;
  if (av->FLAGS & SMG) mg_run_set(av);
  return elem ? elem : &TN_sv_undef;
}

SV* av_remove_first(AV* av) {
  if (!av || av_last_index(av) < 0) return &TN_sv_undef;
  if (av->FLAGS & READONLY) av_die_read_only();
  if (magic_record* tie = av_tie_record(av)) return tie_array_shift(tie);
  av_body* b = sv_av(av);
  SV* elem = b->ARRAY[0];
  // av_prepend_slots can bring this slot back unfilled, and a store there releases what a REAL
  // array holds, so the value handed out must not stay in it.
  if (b->FLAGS & AV_REAL) b->ARRAY[0] = &TN_sv_undef;
  // The front moves; nothing is copied.
  ++b->ARRAY;
  --b->MAX;
  --b->FILL;
  if (av->FLAGS & SMG) mg_run_set(av);
  return elem ? elem : &TN_sv_undef;
}

void av_prepend_slots(AV* av, int32_t n) {
  if (!av || n <= 0) return;
  if (av->FLAGS & READONLY) av_die_read_only();
  if (magic_record* tie = av_tie_record(av)) {
    tie_array_unshift(tie, n);
    return;
  }
  av_body* b = sv_av(av);
  if ((b->FLAGS & (AV_REAL | AV_REIFY)) == AV_REIFY) av_reify(av);

  // Reuse the slots shifted off the front first.
  const ptrdiff_t front = b->ARRAY - b->ALLOC;
  // With 4 elements, 2 slots in front and n = 5, 2 are reused and FILL becomes 5; the other 3 grow
  // the array to FILL 8.
  const int32_t reused = front < n ? static_cast<int32_t>(front) : n;
  b->ARRAY -= reused;
  b->MAX += reused;
  b->FILL += reused;
  n -= reused;
  if (n == 0) return;

  const int32_t last = b->FILL;
  if (static_cast<int64_t>(last) + n > INT32_MAX) av_assertion_failed(113);
  av_grow_to(av, last + n);
  b->FILL += n;
  std::memmove(b->ARRAY + n, b->ARRAY, (static_cast<size_t>(last) + 1) * sizeof(SV*));
  av_fill_placeholders(b->ARRAY, 0, n - 1);
}
