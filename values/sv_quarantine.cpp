// The fuzz build's stand-in for the head, body and hash-entry free lists:
// a freed head waits in a ring with its body word poisoned before it is
// handed out again, and small bodies and hash entries are allocations of
// their own. A stale pointer that reaches a freed value's body is then
// reported where it does so; a count or flags written on a freed head are
// reported when the head enters or leaves the ring. (The count and flags
// stay readable: arrays without counts on their elements look at them.)
#ifdef TARN_POISON_FREED

#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>

#include "values/hv.h"
#include "values/sv.h"
#include "values/sv_convert.h"

namespace {

constexpr size_t QUARANTINE_HEADS = size_t{1} << 16;

SV* g_ring[QUARANTINE_HEADS];
size_t g_first = 0;   // oldest head in the ring
size_t g_count = 0;
SV* g_ready = nullptr;  // heads out of the ring, linked through body

void poison_head(SV* sv) { ASAN_POISON_MEMORY_REGION(&sv->body, sizeof sv->body); }
void unpoison_head(SV* sv) { ASAN_UNPOISON_MEMORY_REGION(&sv->body, sizeof sv->body); }

// A head on the free list must still look freed.
void check_freed(const SV* sv) {
  if (sv->REFCNT == 0 && sv->FLAGS == SV_FREE_KIND) return;
  std::fprintf(stderr, "quarantine: freed head %p was written (count %u, flags 0x%x)\n",
               static_cast<const void*>(sv), sv->REFCNT, sv->FLAGS);
  std::abort();
}

// The heads freed since the last take move into the ring; the oldest ones
// it pushes out become ready for use.
void drain_free_heads() {
  SV* sv = TN_sv_free_heads;
  TN_sv_free_heads = nullptr;
  while (sv) {
    check_freed(sv);
    SV* next = static_cast<SV*>(sv->body);
    if (g_count == QUARANTINE_HEADS) {
      SV* old = g_ring[g_first];
      g_first = (g_first + 1) % QUARANTINE_HEADS;
      --g_count;
      unpoison_head(old);
      check_freed(old);
      old->body = g_ready;
      g_ready = old;
    }
    poison_head(sv);
    g_ring[(g_first + g_count) % QUARANTINE_HEADS] = sv;
    ++g_count;
    sv = next;
  }
}

}  // namespace

SV* sv_head_take_quarantined() {
  drain_free_heads();
  if (SV* sv = g_ready) {
    g_ready = static_cast<SV*>(sv->body);
    ++TN_live_sv_count;
    return sv;
  }
  SV* sv = sv_arena_refill();
  // The rest of a new arena was never used: it is ready at once.
  while (SV* fresh = TN_sv_free_heads) {
    TN_sv_free_heads = static_cast<SV*>(fresh->body);
    fresh->body = g_ready;
    g_ready = fresh;
  }
  return sv;
}

void sv_quarantine_forget() {
  for (size_t i = 0; i < g_count; ++i) unpoison_head(g_ring[(g_first + i) % QUARANTINE_HEADS]);
  g_first = g_count = 0;
  g_ready = nullptr;
}

bool sv_head_quarantined(const SV* sv) { return __asan_address_is_poisoned(sv) != 0; }

void* body_slot_malloc() {
  void* slot = std::malloc(sizeof(pv_body) > sizeof(NV) ? sizeof(pv_body) : sizeof(NV));
  if (!slot) sv_out_of_memory();
  return slot;
}

void body_slot_free(void* slot) { std::free(slot); }

hash_entry* hash_entry_take() {
  auto* entry = static_cast<hash_entry*>(std::malloc(sizeof(hash_entry)));
  if (!entry) sv_out_of_memory();
  return entry;
}

void hash_entry_give(hash_entry* entry) { std::free(entry); }

#endif
