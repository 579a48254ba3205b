// Size-class free lists for the bodies and small blocks that are malloc'ed
// one at a time: the bigger value bodies, array element blocks of a few
// slots and the bucket arrays of small hashes.
//
// Each class holds blocks of one exact size (a multiple of POOL_GRAIN bytes,
// up to POOL_MAX_BYTES), linked through their first word. Every block is a
// real malloc block of its class's size, so a pooled block that some other
// code frees with guarded_free or resizes with guarded_realloc stays sound.
//
// The pools are bypassed under -Dm (the allocation trace shows each malloc
// and free as before) and in sanitizer builds, where freed memory must go
// back to malloc for use-after-free to be caught.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/debug.h"
#include "core/memory.h"
#include "values/sv.h"

constexpr size_t POOL_GRAIN = 8;
constexpr size_t POOL_MAX_BYTES = 256;
constexpr size_t POOL_CLASSES = POOL_MAX_BYTES / POOL_GRAIN + 1;
// Blocks kept per class; beyond it a freed block goes back to malloc.
constexpr uint32_t POOL_MAX_HELD = 1u << 16;

struct pool_stats {
  uint64_t reused = 0;    // takes served from a list
  uint64_t fresh = 0;     // takes served by malloc
  uint64_t kept = 0;      // gives put on a list
  uint64_t returned = 0;  // gives handed back to free (class full)
};

struct size_pool {
  void* lists[POOL_CLASSES] = {};
  uint32_t held[POOL_CLASSES] = {};
  pool_stats stats;
};

extern size_pool TN_body_pool;

// True for a size some class holds.
constexpr bool pool_serves(size_t bytes) {
  return bytes != 0 && bytes <= POOL_MAX_BYTES && bytes % POOL_GRAIN == 0;
}
constexpr size_t pool_class_of(size_t bytes) { return bytes / POOL_GRAIN; }

// A block of bytes (pool_serves(bytes)): from its list, else from malloc.
inline void* pool_take(size_pool& pool, size_t bytes) {
  const size_t c = pool_class_of(bytes);
  void* block = pool.lists[c];
  if (!block) {
    ++pool.stats.fresh;
    return guarded_malloc(static_cast<ptrdiff_t>(bytes));
  }
  pool.lists[c] = *static_cast<void**>(block);
  --pool.held[c];
  ++pool.stats.reused;
  return block;
}

// Gives back a block of at least bytes (pool_serves(bytes)).
inline void pool_give(size_pool& pool, void* block, size_t bytes) {
  const size_t c = pool_class_of(bytes);
  if (pool.held[c] >= POOL_MAX_HELD) {
    ++pool.stats.returned;
    guarded_free(block);
    return;
  }
  *static_cast<void**>(block) = pool.lists[c];
  pool.lists[c] = block;
  ++pool.held[c];
  ++pool.stats.kept;
}

// Frees every block the pool holds.
void pool_drain(size_pool& pool);

// True while the interpreter's pools are used.
inline bool pools_active() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return (TN_debug_flags & dbg::m) == 0;
#endif
}

// A body of size bytes comes from body_alloc (values/sv.h), pooled; this
// gives it back with the same size (or a smaller one). Either may meet a
// block that came from (or goes to) plain malloc.
void body_free(void* body, size_t size);
// body_free with the pool taken inline, for a size the pool serves.
inline void body_give(void* body, size_t size) {
  if (pools_active())
    pool_give(TN_body_pool, body, size);
  else
    body_free(body, size);
}

// Bytes of the body of a kind from SVt_PVIV up; 0 for the others.
inline size_t sv_body_bytes(uint32_t kind) {
  switch (kind) {
    case SVt_PVIV: return sizeof(pviv_body);
    case SVt_PVNV: return sizeof(pvnv_body);
    case SVt_PVMG: return sizeof(pvmg_body);
    case SVt_PVBM: return sizeof(bm_body);
    case SVt_PVLV: return sizeof(pvlv_body);
    case SVt_PVAV: return sizeof(av_body);
    case SVt_PVHV: return sizeof(hv_body);
    case SVt_PVCV: return sizeof(cv_body);
    case SVt_PVGV: return sizeof(gv_body);
    case SVt_PVFM: return sizeof(fm_body);
    case SVt_PVIO: return sizeof(io_body);
    default: return 0;
  }
}

// A block of count pointer slots (element blocks, bucket arrays), pooled
// while it fits a class. slots_free must not be told more slots than the
// block was made with (fewer only wastes the difference).
inline void* slots_alloc(int64_t count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(void*);
  if (count > 0 && pool_serves(bytes) && pools_active()) return pool_take(TN_body_pool, bytes);
  return guarded_malloc(static_cast<ptrdiff_t>(bytes));
}
inline void slots_free(void* block, int64_t count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(void*);
  if (block && count > 0 && pool_serves(bytes) && pools_active()) {
    pool_give(TN_body_pool, block, bytes);
    return;
  }
  guarded_free(block);
}

// String buffers of a scalar up to STRING_POOL_MAX bytes. While the pools
// run and no -D flag is set (a -D run keeps the exact sizes its traces and
// dumps show), a new one is made in whole grains from the pool; any buffer
// whose length is a size the pool serves goes back to it, since its block
// holds at least its length.
constexpr size_t STRING_POOL_MAX = 64;

// True for a buffer length the pool takes and gives.
inline bool string_pool_serves(size_t bytes) {
  return bytes <= STRING_POOL_MAX && pool_serves(bytes) && pools_active();
}

// The length a buffer of size bytes is made with.
inline size_t string_buffer_bytes(size_t size) {
  if (size > STRING_POOL_MAX || TN_debug_flags || !pools_active()) return size;
  return (size + POOL_GRAIN - 1) & ~(POOL_GRAIN - 1);
}
// A new buffer of bytes (a length string_buffer_bytes gave).
inline char* string_buffer_new(size_t bytes) {
  if (string_pool_serves(bytes)) return static_cast<char*>(pool_take(TN_body_pool, bytes));
  return static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(bytes)));
}
// Frees the buffer pv of length len (its LEN: the block holds at least that).
inline void string_buffer_free(char* pv, int32_t len) {
  const auto bytes = static_cast<size_t>(len);
  if (string_pool_serves(bytes)) {
    pool_give(TN_body_pool, pv, bytes);
    return;
  }
  guarded_free(pv);
}
