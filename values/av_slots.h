// The element block of an array: pooled slots, or for a small array the
// room at the end of its own body, so that body and elements are one
// allocation (one load fewer on every element read). Every writer that
// frees or resizes an element block goes through here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/debug.h"
#include "core/memory.h"
#include "values/body_pool.h"
#include "values/sv.h"

constexpr int32_t AV_INLINE_SLOTS = static_cast<int32_t>(sizeof(av_body::INLINE) / sizeof(SV*));

inline bool av_slots_inline(const av_body* b) { return b->ALLOC == b->INLINE; }

// A block of count slots for b, which has none yet: the body's room when
// they fit and allocations are not traced (-Dm shows every element block
// as its own malloc), else slots_alloc's.
inline SV** av_slots_take(av_body* b, int32_t count) {
  if (count <= AV_INLINE_SLOTS && (TN_debug_flags & dbg::m) == 0) return b->INLINE;
  return static_cast<SV**>(slots_alloc(count));
}

// Frees b's element block (MAX + 1 slots and those shifted off the front)
// unless it is the body's room; ALLOC and ARRAY are left to the caller.
inline void av_slots_release(av_body* b) {
  if (av_slots_inline(b)) return;
  slots_free(b->ALLOC, static_cast<int64_t>(b->MAX) + 1 + (b->ARRAY - b->ALLOC));
}

// Gives b (whose ARRAY is ALLOC) a block of count slots keeping the first
// ones, as guarded_realloc of the block does; ARRAY follows.
inline void av_slots_resize(av_body* b, int32_t count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(SV*);
  if (av_slots_inline(b)) {
    auto* fresh = static_cast<SV**>(guarded_malloc(static_cast<ptrdiff_t>(bytes)));
    const int32_t kept = std::min(count, b->MAX + 1);
    if (kept > 0) std::memcpy(fresh, b->INLINE, static_cast<size_t>(kept) * sizeof(SV*));
    b->ALLOC = fresh;
  } else {
    b->ALLOC = static_cast<SV**>(guarded_realloc(b->ALLOC, static_cast<ptrdiff_t>(bytes)));
  }
  b->ARRAY = b->ALLOC;
}
