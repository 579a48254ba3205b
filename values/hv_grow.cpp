// Bucket arrays: creation, doubling, pre-sizing and the split of chains.
#include <cstring>

#include "core/memory.h"
#include "values/body_pool.h"
#include "values/hv_internal.h"

namespace {

// A new bucket array of n buckets, or null when the allocation failed
// (tolerated: the caller keeps the old size).
hash_entry** allocate_tolerated(int64_t n) {
  TN_alloc_failure_ok = true;
  void* fresh = slots_alloc(hv_bucket_array_slots(n));
  TN_alloc_failure_ok = false;
  return static_cast<hash_entry**>(fresh);
}

// Moves the entries of old buckets 0 .. old_count - 1 whose hash falls
// elsewhere under the new MAX to the head of their new bucket. The entries
// that stay keep their order; those that move end up reversed.
void redistribute(hv_body* b, int64_t old_count) {
  const uint32_t mask = static_cast<uint32_t>(b->MAX);
  hash_entry** array = b->ARRAY;
  for (int64_t i = 0; i < old_count; ++i) {
    // The entries and keys of the buckets ahead, asked for early: entries
    // only move to buckets from old_count on, so these stay put.
    if (i + 48 < old_count && array[i + 48]) __builtin_prefetch(array[i + 48]);
    if (i + 16 < old_count && array[i + 16]) {
      if (hash_entry* second = array[i + 16]->next) __builtin_prefetch(second);
      if (!b->HASHED) __builtin_prefetch(array[i + 16]->key);
    }
    if (!array[i]) continue;
    hash_entry** link = &array[i];
    while (hash_entry* entry = *link) {
      const uint32_t target = hv_hash_of(b, entry) & mask;
      if (target == static_cast<uint64_t>(i)) {
        link = &entry->next;
        continue;
      }
      *link = entry->next;
      if (!array[target]) ++b->FILL;
      entry->next = array[target];
      array[target] = entry;
    }
    if (!array[i]) --b->FILL;
  }
}

}  // namespace

void hv_bucket_array_create(hv_body* b) {
  const int64_t n = hv_bucket_count(b);
  const size_t bytes = hv_bucket_array_bytes(n);
  b->ARRAY = static_cast<hash_entry**>(slots_alloc(hv_bucket_array_slots(n)));
  std::memset(b->ARRAY, 0, bytes);
}

void hv_bucket_array_retire(hash_entry** old, int64_t n) {
  if (n >= HV_SPARE_CHUNK_MIN_BUCKETS && !TN_spare_chunk) {
    TN_spare_chunk = old;
    TN_spare_chunk_size = hv_bucket_array_bytes(n);
  } else {
    slots_free(old, hv_bucket_array_slots(n));
  }
}

void hv_link_new_entry(HV* hv, hash_entry* entry, uint32_t hash) {
  hv_body* b = sv_hv(hv);
  hash_entry** head = hv_bucket_head(b, hash);
  const bool was_empty = *head == nullptr;
  entry->next = *head;
  *head = entry;
  ++b->KEYS;
  if (was_empty) {
    ++b->FILL;
    if (b->KEYS > b->MAX) hv_double(hv);
  }
}

void hv_double(HV* hv) {
  hv_body* b = sv_hv(hv);
  const int64_t n = hv_bucket_count(b);
  if (!b->ARRAY || 2 * n - 1 > INT32_MAX) return;  // MAX would not fit: keep the size
  hash_entry** fresh = allocate_tolerated(2 * n);
  if (!fresh) return;
  const size_t half = static_cast<size_t>(n) * sizeof(hash_entry*);
  std::memcpy(fresh, b->ARRAY, half);
  std::memset(reinterpret_cast<char*>(fresh) + half, 0, half);
  hv_bucket_array_retire(b->ARRAY, n);
  b->ARRAY = fresh;
  b->MAX = static_cast<int32_t>(2 * n - 1);
  redistribute(b, n);
}

void hv_presize(HV* hv, int32_t wanted) {
  if (!hv) return;
  hv_body* b = sv_hv(hv);
  const int64_t old_count = hv_bucket_count(b);
  if (old_count >= wanted) return;
  int64_t count = 1;
  while (count < wanted) count <<= 1;
  // The count itself must fit a 32-bit signed number.
  if (count > INT32_MAX) return;
  const size_t bytes = hv_bucket_array_bytes(count);
  hash_entry** fresh = allocate_tolerated(count);
  if (!fresh) return;
  if (b->ARRAY) {
    const size_t kept = static_cast<size_t>(old_count) * sizeof(hash_entry*);
    std::memcpy(fresh, b->ARRAY, kept);
    hv_bucket_array_retire(b->ARRAY, old_count);
    std::memset(reinterpret_cast<char*>(fresh) + kept, 0, bytes - kept);
  } else {
    std::memset(fresh, 0, bytes);
  }
  b->ARRAY = fresh;
  b->MAX = static_cast<int32_t>(count - 1);
  if (b->FILL != 0) redistribute(b, old_count);
}
