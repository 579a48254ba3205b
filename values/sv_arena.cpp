// Value-head arenas: blocks carved into heads, the free list and the
// live-head count.
#include <cstdint>

#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/sv.h"
#include "values/sv_arena.h"
#ifdef TARN_POISON_FREED
#include "values/sv_quarantine.h"
#endif

int32_t TN_live_sv_count = 0;
SV* TN_sv_arenas = nullptr;
SV* TN_sv_free_heads = nullptr;
void* TN_spare_chunk = nullptr;
size_t TN_spare_chunk_size = 0;

namespace {

// A spare chunk is an old bucket or slot array of pointers. It is carved
// into as many heads as it held pointer slots of the original 4-byte
// width divided by the original 12-byte head, so arena sizes (and with
// them the walk order at destruction) do not depend on the pointer width.
size_t spare_chunk_heads(size_t bytes) { return bytes / (3 * sizeof(void*)); }

}  // namespace

void sv_arena_add(void* block, size_t bytes, uint32_t flags) {
  SV* heads = static_cast<SV*>(block);
  const size_t count = bytes / sizeof(SV);
  TN_ASSERT(count >= 2 && count <= UINT32_MAX);
  heads[0].body = TN_sv_arenas;
  heads[0].REFCNT = static_cast<uint32_t>(count);
  heads[0].FLAGS = flags;
  TN_sv_arenas = heads;
  for (size_t i = 1; i < count; ++i) {
    heads[i].body = i + 1 < count ? &heads[i + 1] : nullptr;
    heads[i].REFCNT = 0;
    heads[i].FLAGS = SV_FREE_KIND;
  }
  TN_sv_free_heads = &heads[1];
}

SV* sv_arena_refill() {
  const size_t spare_heads = TN_spare_chunk ? spare_chunk_heads(TN_spare_chunk_size) : 0;
  if (spare_heads >= 2) {
    void* chunk = TN_spare_chunk;
    TN_spare_chunk = nullptr;
    TN_spare_chunk_size = 0;
    sv_arena_add(chunk, spare_heads * sizeof(SV), 0);
  } else {
    sv_arena_add(guarded_malloc(static_cast<ptrdiff_t>(SV_ARENA_BYTES)), SV_ARENA_BYTES, 0);
  }
  SV* sv = TN_sv_free_heads;
  TN_sv_free_heads = static_cast<SV*>(sv->body);
  ++TN_live_sv_count;
  return sv;
}

namespace {

// A free head; in the fuzz build one held back in the quarantine is
// poisoned and is not read.
bool head_is_free(const SV* sv) {
#ifdef TARN_POISON_FREED
  if (sv_head_quarantined(sv)) return true;
#endif
  return sv_is_free(sv);
}

// The arena whose heads include the address, else null.
const SV* arena_holding(const SV* sv) {
  const auto addr = reinterpret_cast<uintptr_t>(sv);
  for (SV* arena = TN_sv_arenas; arena; arena = static_cast<SV*>(arena->body)) {
    const auto first = reinterpret_cast<uintptr_t>(arena + 1);
    const auto end = reinterpret_cast<uintptr_t>(arena + arena->REFCNT);
    if (addr >= first && addr < end) return arena;
  }
  return nullptr;
}

}  // namespace

bool sv_in_some_arena(const SV* sv) { return arena_holding(sv) != nullptr; }

bool sv_is_live_head(const SV* sv) {
  const SV* arena = arena_holding(sv);
  if (!arena) return false;
  const auto offset = reinterpret_cast<uintptr_t>(sv) - reinterpret_cast<uintptr_t>(arena + 1);
  return offset % sizeof(SV) == 0 && !head_is_free(sv);
}

void sv_head_free(SV* sv) {
  if ((TN_debug_flags & dbg::D) && !sv_in_some_arena(sv)) {
    warn_message("Attempt to free non-arena SV: 0x%lx", sv);
    return;
  }
  sv->body = TN_sv_free_heads;
  sv->FLAGS = SV_FREE_KIND;
  TN_sv_free_heads = sv;
  --TN_live_sv_count;
}

void sv_arena_walk(void (*visitor)(SV*)) {
  for (SV* arena = TN_sv_arenas; arena; arena = static_cast<SV*>(arena->body)) {
    const uint32_t count = arena->REFCNT;
    for (uint32_t i = 1; i < count; ++i) {
      SV* sv = arena + i;
      if (!head_is_free(sv)) visitor(sv);
    }
  }
}

void sv_arenas_release() {
#ifdef TARN_POISON_FREED
  sv_quarantine_forget();
#endif
  SV* arena = TN_sv_arenas;
  while (arena) {
    SV* next = static_cast<SV*>(arena->body);
    guarded_free(arena);
    arena = next;
  }
  guarded_free(TN_spare_chunk);
  TN_sv_arenas = nullptr;
  TN_sv_free_heads = nullptr;
  TN_spare_chunk = nullptr;
  TN_spare_chunk_size = 0;
}
