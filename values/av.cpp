// Array creation, growth, reification and freeing of the storage.
#include "values/av.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "values/av_internal.h"
#include "values/av_slots.h"
#include "values/body_pool.h"
#include "values/mg.h"
#include "values/sv_adopt.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"
#include "values/tie.h"

void av_assertion_failed(int line) {
  fatal_error("Assertion failed: file \"%s\", line %d", "av", line);
}

void av_die_read_only() { fatal_error("Modification of a read-only value attempted"); }

void av_release_element(SV* sv) {
  if (sv && sv != &TN_sv_undef) sv_release(sv);
}

magic_record* av_tie_record(AV* av) {
  if (!(av->FLAGS & RMG)) return nullptr;
  return mg_lookup(av, 'P');
}

AV* av_create() {
  SV* sv = sv_head_take();
  // What sv_raise_type makes of an undefined value raised to SVt_PVAV: a
  // zeroed body, no magic, no package. (body_alloc, its pool taken inline.)
  static_assert(pool_serves(sizeof(av_body)));
  auto* b = static_cast<av_body*>(pools_active() ? pool_take(TN_body_pool, sizeof(av_body))
                                                 : body_alloc(sizeof(av_body)));
  std::memset(b, 0, sizeof(av_body));
  b->FILL = -1;
  b->MAX = -1;
  b->FLAGS = AV_REAL;
  sv->body = b;
  sv->REFCNT = 1;
  sv->FLAGS = SVt_PVAV;
  return static_cast<AV*>(sv);
}

AV* av_create_unfilled(int32_t count) {
  AV* av = av_create();
  if (count <= 0) return av;
  av_body* b = sv_av(av);
  b->ARRAY = b->ALLOC = av_slots_take(b, count);
  b->FILL = b->MAX = count - 1;
  return av;
}

namespace {

// A new array of count elements, element i stored by make(b, i): the array
// counts each element as soon as it is made, so it stays whole if making
// the next one dies.
template <class Make>
AV* av_create_made(int32_t count, Make make) {
  AV* av = av_create();
  if (count <= 0) return av;
  av_body* b = sv_av(av);
  SV** slots = av_slots_take(b, count);
  av_fill_placeholders(slots, 0, count - 1);
  b->ARRAY = b->ALLOC = slots;
  b->MAX = count - 1;
  for (int32_t i = 0; i < count; ++i) make(b, i);
  return av;
}

}  // namespace

AV* av_create_from(int32_t count, SV** values) {
  for (int32_t i = 0; i < count; ++i) {
    if (!values[i]) av_assertion_failed(290);
  }
  return av_create_made(count, [values](av_body* b, int32_t i) {
    SV* copy = sv_create(0);
    b->ARRAY[i] = copy;
    b->FILL = i;
    sv_assign(copy, values[i]);
  });
}

namespace {

// Equals the general loop of av_create_from_stack when every item is a
// lone temporary it takes over (or copies, when the list holds it twice),
// an undefined value (whose copy is a new undefined value with no flags)
// or an integer or number of the small kinds: nothing runs code, so the
// elements are stored in one pass. Null, with nothing made, when some item
// needs the general copy.
constexpr int32_t AV_QUICK_ITEMS = 32;

inline bool lone_temporary_reference(const SV* sv) {
  return sv->REFCNT == 1 && (sv->FLAGS & ~OVERLOAD) == (SVt_RV | ROK | TEMP);
}

// Such an item taken over, or copied at its second place in the list
// (where the first one took it over): a copy of a reference runs no code.
inline SV* adopt_or_copy_reference(SV* item, temps_mover& mover) {
  if (item->FLAGS & TEMP) return mover.move(item);
  SV* copy = sv_create(0);
  sv_assign(copy, item);
  return copy;
}

AV* av_create_from_plain_items(SV** items, int32_t count) {
  if (count > AV_QUICK_ITEMS || TN_debug_flags || TN_taint_mode) return nullptr;
  uint32_t adoptable = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (sv_adoptable_value(items[i]))
      adoptable |= uint32_t{1} << i;
    else if (sv_kind(items[i]) != SVt_NULL && !sv_quick_copyable(items[i]))
      return nullptr;
  }
  AV* av = av_create_unfilled(count);
  SV** slots = sv_av(av)->ARRAY;
  temps_mover mover;
  for (int32_t i = 0; i < count; ++i) {
    SV* item = items[i];
    // An item taken over earlier in this list has lost its TEMP flag.
    if (((adoptable >> i) & 1) && (item->FLAGS & TEMP)) {
      slots[i] = mover.move(item);
    } else if (sv_kind(item) == SVt_NULL) {
      SV* copy = sv_head_take();
      copy->body = nullptr;
      copy->REFCNT = 1;
      copy->FLAGS = 0;
      slots[i] = copy;
    } else {
      // An integer or number, or the second place of an item taken over:
      // a plain copy, no code runs.
      slots[i] = sv_new_assigned(item);
    }
  }
  mover.done();
  return av;
}

// The lone temporaries (whose string a copy takes over) that the list
// holds more than once, sorted; empty in the usual case.
std::vector<SV*> lone_temporaries_named_twice(SV** items, int32_t count) {
  std::vector<SV*> lone;
  for (int32_t i = 0; i < count; ++i)
    if ((items[i]->FLAGS & TEMP) && items[i]->REFCNT == 1 && !sv_adoptable(items[i])) lone.push_back(items[i]);
  std::vector<SV*> twice;
  if (lone.size() < 2) return twice;
  std::sort(lone.begin(), lone.end());
  for (size_t i = 1; i < lone.size(); ++i)
    if (lone[i] == lone[i - 1] && (twice.empty() || twice.back() != lone[i])) twice.push_back(lone[i]);
  return twice;
}

}  // namespace

AV* av_create_from_stack(int64_t first, int32_t count) {
  SV** const items = TN_argstack_base + first;
  // Equals av_create_from_plain_items (and so the general loop) when every
  // item is a lone temporary reference, the nodes of a tree.
  if (count <= AV_QUICK_ITEMS && !TN_debug_flags && !TN_taint_mode) {
    int32_t lone = 0;
    while (lone < count && items[lone] && lone_temporary_reference(items[lone])) ++lone;
    if (lone == count) {
      AV* av = av_create_unfilled(count);
      SV** slots = sv_av(av)->ARRAY;
      temps_mover mover;
      const int32_t left = mover.move_newest_references(items, count, slots);
      for (int32_t i = 0; i < left; ++i) slots[i] = adopt_or_copy_reference(items[i], mover);
      mover.done();
      return av;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!TN_argstack_base[first + i]) av_assertion_failed(290);
  }
  if (AV* quick = av_create_from_plain_items(TN_argstack_base + first, count)) return quick;
  const std::vector<SV*> twice = lone_temporaries_named_twice(TN_argstack_base + first, count);
  return av_create_made(count, [first, &twice](av_body* b, int32_t i) {
    SV* item = TN_argstack_base[first + i];
    // Equals the copy below when the item is a lone temporary (values/sv_adopt.h).
    if (sv_adoptable(item)) {
      b->ARRAY[i] = sv_adopt(item);
      b->FILL = i;
      return;
    }
    SV* copy = sv_create(0);
    b->ARRAY[i] = copy;
    b->FILL = i;
    if (!twice.empty() && std::binary_search(twice.begin(), twice.end(), item)) {
      // A held count keeps the copy from taking the buffer the item's
      // other places still read.
      ++item->REFCNT;
      struct drop_count {
        SV* sv;
        ~drop_count() { --sv->REFCNT; }
      } held{item};
      sv_assign(copy, item);
      return;
    }
    sv_assign(copy, item);
  });
}

namespace {

// Slots for a new last index: a power of two in bytes less 16, counted in
// 4-byte units, which fixes the capacity sequence 4, 12, 28, 60, ...
int64_t av_slots_for(int64_t new_last) {
  const uint64_t need = (static_cast<uint64_t>(new_last) + 1) * 4;
  uint64_t p = 16;
  while (p - 16 < need) p <<= 1;
  return static_cast<int64_t>((p - 16) / 4);
}

}  // namespace

void av_grow_to(AV* av, int32_t k) {
  if (magic_record* tie = av_tie_record(av)) {
    tie_array_extend(tie, static_cast<int32_t>(static_cast<uint32_t>(k) + 1u));
    return;
  }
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
    if (real) av_fill_placeholders(b->ALLOC, b->FILL + 1, b->FILL + static_cast<int64_t>(shifted));
    if (k <= static_cast<int64_t>(b->MAX) - AV_SLIDE_SPARE) return;
    new_last = static_cast<int64_t>(k) + b->MAX;
  } else if (!b->ALLOC) {
    const int32_t last = k < AV_FIRST_SLOTS - 1 ? AV_FIRST_SLOTS - 1 : k;
    const size_t count = static_cast<size_t>(last) + 1;
    SV** slots = static_cast<SV**>(slots_alloc(static_cast<int64_t>(count)));
    slots[0] = &TN_sv_undef;
    if (real) av_fill_placeholders(slots, 1, last);
    b->ARRAY = b->ALLOC = slots;
    b->MAX = last;
    return;
  } else {
    new_last = static_cast<int64_t>(k) + b->MAX / 5;
  }

  const int64_t slot_count = av_slots_for(new_last);
  if (slot_count - 1 < new_last || slot_count - 1 > INT32_MAX) av_assertion_failed(113);
  const int32_t new_max = static_cast<int32_t>(slot_count - 1);

  SV** old = b->ALLOC;
  const int32_t old_max = b->MAX;
  SV** fresh = static_cast<SV**>(slots_alloc(slot_count));
  std::memcpy(fresh, old, (static_cast<size_t>(old_max) + 1) * sizeof(SV*));
  if (old == b->INLINE) {
    // The body's room: nothing to free.
  } else if (old_max > AV_SPARE_CHUNK_MIN_MAX && !TN_spare_chunk) {
    // Big enough to carve value heads from: the arena takes it.
    TN_spare_chunk = old;
    TN_spare_chunk_size = (static_cast<size_t>(old_max) + 1) * sizeof(SV*);
  } else {
    slots_free(old, static_cast<int64_t>(old_max) + 1);
  }

  if (av == TN_current_argstack) {
    const ptrdiff_t top_index = TN_argstack_top - TN_argstack_base;
    TN_argstack_base = fresh;
    TN_argstack_top = fresh + top_index;
    TN_argstack_limit = fresh + new_max;
  }

  if (real) av_fill_placeholders(fresh, static_cast<int64_t>(old_max) + 1, new_max);
  b->ARRAY = b->ALLOC = fresh;
  b->MAX = new_max;
}

void av_destroy_body(AV* av) {
  if (!av) return;
  if (av_tie_record(av)) av_set_last_index(av, -1);
  av_body* b = sv_av(av);
  if (b->FLAGS & AV_REAL) {
    // Newest first; the array stays consistent if a release runs code.
    while (b->FILL >= 0) {
      SV* elem = b->ARRAY[b->FILL];
      b->ARRAY[b->FILL] = &TN_sv_undef;
      --b->FILL;
      av_release_element(elem);
    }
  }
  // The block's slots: those shifted off the front, then MAX + 1.
  av_slots_release(b);
  b->ALLOC = nullptr;
  b->ARRAY = nullptr;
  b->FILL = -1;
  b->MAX = -1;
  if (SV* len = b->ARYLEN) {
    b->ARYLEN = nullptr;
    sv_release(len);
  }
}

void av_reify(AV* av) {
  av_body* b = sv_av(av);
  if (b->FLAGS & AV_REAL) return;
  if (av_tie_record(av)) warn_message("av_reify called on tied array");
  if (b->ARRAY) av_fill_placeholders(b->ARRAY, static_cast<int64_t>(b->FILL) + 1, b->MAX);
  for (int32_t i = b->FILL; i >= 0; --i) {
    SV* elem = b->ARRAY[i];
    if (!elem) av_assertion_failed(35);
    if (elem == &TN_sv_undef) continue;
    if (sv_is_free(elem)) {
      // A value freed while the array held no count on it is a hole.
      b->ARRAY[i] = &TN_sv_undef;
      continue;
    }
    ++elem->REFCNT;
  }
  if (b->ALLOC) av_fill_placeholders(b->ALLOC, 0, b->ARRAY - b->ALLOC - 1);
  b->FLAGS |= AV_REAL;
}
