// Array creation, growth and freeing of the storage.
#include "values/av.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/sv_free.h"
#include "values/tie.h"

AV* av_create() {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = SVt_NULL;
  sv_raise_type(sv, SVt_PVAV);
  av_body* b = sv_av(sv);
  b->ARRAY = nullptr;
  b->ALLOC = nullptr;
  b->FILL = -1;
  b->MAX = -1;
  b->ARYLEN = nullptr;
  b->FLAGS = AV_REAL;
  return static_cast<AV*>(sv);
}

namespace {

void fill_placeholders(SV** slots, int64_t from, int64_t to) {
  for (int64_t i = from; i <= to; ++i) slots[i] = &TN_sv_undef;
}

// Slots for a new last index: a power of two in bytes less 16, counted in
// 4-byte units as the growth rule is defined.
int64_t av_slots_for(int64_t new_last) {
  const uint64_t need = (static_cast<uint64_t>(new_last) + 1) * 4;
  uint64_t p = 16;
  while (p - 16 < need) p <<= 1;
  return static_cast<int64_t>((p - 16) / 4);
}

}  // namespace

void av_grow_to(AV* av, int32_t k) {
  if ((av->FLAGS & RMG) &&
      tie_array_extend(av, static_cast<int32_t>(static_cast<uint32_t>(k) + 1u)))
    return;
  av_body* b = sv_av(av);
  if (k <= b->MAX) return;
  const bool real = (b->FLAGS & AV_REAL) != 0;

  int64_t new_last;
  if (b->ARRAY != b->ALLOC) {
    // Take back the slots shifted off the front first.
    const ptrdiff_t shifted = b->ARRAY - b->ALLOC;
    std::memmove(b->ALLOC, b->ARRAY, static_cast<size_t>(b->FILL + 1) * sizeof(SV*));
    b->MAX = static_cast<int32_t>(b->MAX + shifted);
    b->ARRAY = b->ALLOC;
    if (real) fill_placeholders(b->ALLOC, b->FILL + 1, b->FILL + static_cast<int64_t>(shifted));
    if (k <= static_cast<int64_t>(b->MAX) - 10) return;
    new_last = static_cast<int64_t>(k) + b->MAX;
  } else if (!b->ALLOC) {
    const int32_t last = k < AV_FIRST_SLOTS - 1 ? AV_FIRST_SLOTS - 1 : k;
    SV** slots = static_cast<SV**>(
        guarded_malloc(static_cast<ptrdiff_t>((static_cast<int64_t>(last) + 1) * sizeof(SV*))));
    slots[0] = &TN_sv_undef;
    if (real) fill_placeholders(slots, 1, last);
    b->ARRAY = b->ALLOC = slots;
    b->MAX = last;
    return;
  } else {
    new_last = static_cast<int64_t>(k) + b->MAX / 5;
  }

  const int64_t slot_count = av_slots_for(new_last);
  TN_ASSERT(slot_count - 1 >= new_last && slot_count - 1 <= INT32_MAX);
  const int32_t new_max = static_cast<int32_t>(slot_count - 1);

  SV** old = b->ALLOC;
  const int32_t old_max = b->MAX;
  SV** fresh = static_cast<SV**>(guarded_malloc(static_cast<ptrdiff_t>(slot_count * sizeof(SV*))));
  std::memcpy(fresh, old, static_cast<size_t>(old_max + 1) * sizeof(SV*));
  if (old_max > AV_SPARE_CHUNK_MIN_MAX && !TN_spare_chunk) {
    // Big enough to carve value heads from: the arena takes it.
    TN_spare_chunk = old;
    TN_spare_chunk_size = static_cast<size_t>(old_max + 1) * sizeof(SV*);
  } else {
    guarded_free(old);
  }

  if (av == TN_current_argstack) {
    const ptrdiff_t top_index = TN_argstack_top - TN_argstack_base;
    TN_argstack_base = fresh;
    TN_argstack_top = fresh + top_index;
    TN_argstack_limit = fresh + new_max;
  }

  if (real) fill_placeholders(fresh, static_cast<int64_t>(old_max) + 1, new_max);
  b->ARRAY = b->ALLOC = fresh;
  b->MAX = new_max;
}

void av_destroy_body(AV* av) {
  if (!av) return;
  if (av->FLAGS & RMG) tie_array_store_size(av, 0);
  av_body* b = sv_av(av);
  if (b->FLAGS & AV_REAL) {
    // Newest first; the array stays consistent if a release runs code.
    while (b->FILL >= 0) {
      SV* elem = b->ARRAY[b->FILL];
      b->ARRAY[b->FILL] = &TN_sv_undef;
      --b->FILL;
      if (elem && elem != &TN_sv_undef) sv_release(elem);
    }
  }
  guarded_free(b->ALLOC);
  b->ALLOC = nullptr;
  b->ARRAY = nullptr;
  b->FILL = -1;
  b->MAX = -1;
  if (SV* len = b->ARYLEN) {
    b->ARYLEN = nullptr;
    sv_release(len);
  }
}
