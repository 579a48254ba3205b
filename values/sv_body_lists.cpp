// Free lists of the small bodies: integer slots, number slots, reference
// bodies and string bodies, each refilled one block at a time; and the
// size-class pools behind the bigger bodies (values/body_pool.h).
//
// A slot on a list holds the link to the next free slot in its first word,
// so every slot is at least a pointer wide. Integer and number blocks
// start with a link to the previous block of their kind and leave the
// first slot offsetof(IV) / offsetof(NV) bytes into the block: the body
// pointer of an SVt_IV or SVt_NV value (the slot minus that offset) then
// still points into the block.
#include <cstddef>

#include "core/memory.h"
#include "values/body_pool.h"
#include "values/sv.h"

void* TN_iv_body_free = nullptr;
void* TN_iv_body_blocks = nullptr;
void* TN_nv_body_free = nullptr;
void* TN_nv_body_blocks = nullptr;
void* TN_rv_body_free = nullptr;
void* TN_pv_body_free = nullptr;

namespace {

constexpr size_t IV_SLOT_BYTES = sizeof(void*);
constexpr size_t NV_SLOT_BYTES = sizeof(NV) > sizeof(void*) ? sizeof(NV) : sizeof(void*);
constexpr size_t RV_SLOT_BYTES = sizeof(void*);
constexpr size_t PV_SLOT_BYTES = sizeof(pv_body);

constexpr size_t IV_FIRST_SLOT = offsetof(pviv_body, IV);
constexpr size_t NV_FIRST_SLOT = offsetof(pvnv_body, NV);

static_assert(IV_SLOT_BYTES >= sizeof(IV));
static_assert(PV_SLOT_BYTES >= sizeof(void*));
static_assert(IV_FIRST_SLOT >= sizeof(void*) && NV_FIRST_SLOT >= sizeof(void*),
              "the block link must fit in front of the first slot");
static_assert(IV_FIRST_SLOT % alignof(void*) == 0 && NV_FIRST_SLOT % alignof(double) == 0);

// Cuts count slots of slot_bytes, starting at first, into a list; returns
// the first slot.
void* carve_slots(char* first, size_t slot_bytes, int count) {
  for (int i = 0; i < count; ++i) {
    char* slot = first + static_cast<size_t>(i) * slot_bytes;
    *reinterpret_cast<void**>(slot) = i + 1 < count ? slot + slot_bytes : nullptr;
  }
  return first;
}

char* new_block(size_t bytes) {
  return static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(bytes)));
}

}  // namespace

void* body_iv_refill() {
  char* block = new_block(IV_FIRST_SLOT + IV_SLOTS_PER_BLOCK * IV_SLOT_BYTES);
  *reinterpret_cast<void**>(block) = TN_iv_body_blocks;
  TN_iv_body_blocks = block;
  TN_iv_body_free = carve_slots(block + IV_FIRST_SLOT, IV_SLOT_BYTES, IV_SLOTS_PER_BLOCK);
  return TN_iv_body_free;
}

void* body_nv_refill() {
  char* block = new_block(NV_FIRST_SLOT + NV_SLOTS_PER_BLOCK * NV_SLOT_BYTES);
  *reinterpret_cast<void**>(block) = TN_nv_body_blocks;
  TN_nv_body_blocks = block;
  TN_nv_body_free = carve_slots(block + NV_FIRST_SLOT, NV_SLOT_BYTES, NV_SLOTS_PER_BLOCK);
  return TN_nv_body_free;
}

void* body_rv_refill() {
  char* block = new_block(RV_SLOTS_PER_BLOCK * RV_SLOT_BYTES);
  TN_rv_body_free = carve_slots(block, RV_SLOT_BYTES, RV_SLOTS_PER_BLOCK);
  return TN_rv_body_free;
}

void* body_pv_refill() {
  char* block = new_block(PV_BODIES_PER_BLOCK * PV_SLOT_BYTES);
  TN_pv_body_free = carve_slots(block, PV_SLOT_BYTES, PV_BODIES_PER_BLOCK);
  return TN_pv_body_free;
}

size_pool TN_body_pool;

void* body_alloc(size_t size) {
  if (pool_serves(size) && pools_active()) return pool_take(TN_body_pool, size);
  return guarded_malloc(static_cast<ptrdiff_t>(size));
}

void body_free(void* body, size_t size) {
  if (body && pool_serves(size) && pools_active()) {
    pool_give(TN_body_pool, body, size);
    return;
  }
  guarded_free(body);
}

void pool_drain(size_pool& pool) {
  for (size_t c = 0; c < POOL_CLASSES; ++c) {
    void* block = pool.lists[c];
    while (block) {
      void* next = *static_cast<void**>(block);
      guarded_free(block);
      block = next;
    }
    pool.lists[c] = nullptr;
    pool.held[c] = 0;
  }
}
