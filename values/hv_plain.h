// Counting into a hash without magic: the entry of a key found by its
// bytes, and a new one linked in, each as the lvalue fetch does it.
#pragma once

#include <cstdint>

#include "values/hv.h"
#include "values/hv_internal.h"

// Makes the bucket array of a hash that has none (out of line).
void hv_plain_prepare(HV* hv);

// Bucket count, minus 1, from which a count asks for the next key's
// buckets ahead.
constexpr int32_t HV_PLAIN_AHEAD_MIN_MAX = 4095;

// 33 ** (len - 1), kept for the last length asked.
inline uint32_t hv_plain_roll_power(int32_t len) {
  static int32_t power_len = 1;
  static uint32_t power = 1;
  if (power_len != len) {
    uint32_t p = 1;
    for (int32_t i = 1; i < len; ++i) p *= 33u;
    power = p;
    power_len = len;
  }
  return power;
}

// Asks the caches for the buckets (of the hash and of the shared key
// table) of the key of len bytes one byte further on, key[len] being its
// last byte, as a substr walking a string counts next. Its hash is rolled
// from this key's: a guess, used for nothing but the hint.
inline void hv_plain_prefetch_next(hv_body* b, const hv_body* shared, uint32_t hash, const char* key,
                                   int32_t len) {
  auto byte = [](char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c))); };
  const uint32_t next = (hash - byte(key[0]) * hv_plain_roll_power(len)) * 33u + byte(key[len]);
  __builtin_prefetch(hv_bucket_head(b, next));
  if (shared) __builtin_prefetch(&shared->ARRAY[next & static_cast<uint32_t>(shared->MAX)]);
}

// Equals the lvalue fetch for a hash without magic (no tie, no element
// magic): the entry holding the key, or null when it is missing; makes the
// bucket array as that fetch does and sets *hash for hv_plain_add. With
// more_bytes, key[len] is readable and the next key is asked for ahead.
[[gnu::always_inline]] inline hash_entry* hv_plain_find(HV* hv, const char* key, int32_t len, uint32_t* hash,
                                                        bool more_bytes) {
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) hv_plain_prepare(hv);
  const uint32_t h = hash_function(key, len);
  *hash = h;
  if (b->MAX >= HV_PLAIN_AHEAD_MIN_MAX) {
    const hv_body* shared = nullptr;
    if ((hv->FLAGS & SHAREKEYS) && TN_shared_strings && sv_hv(TN_shared_strings)->ARRAY)
      shared = sv_hv(TN_shared_strings);
    // A key this creates is looked up in the shared key table next: in a
    // hash too big for the caches, its bucket is asked for now.
    if (shared && b->MAX >= HV_PREFETCH_MIN_MAX)
      __builtin_prefetch(&shared->ARRAY[h & static_cast<uint32_t>(shared->MAX)]);
    if (more_bytes && len > 0) hv_plain_prefetch_next(b, shared, h, key, len);
  }
  return hv_find_entry(b, h, key, len);
}

// Links a new entry holding value (a new undefined value when null) for a
// key hv_plain_find found missing, as that fetch creates one.
hash_entry* hv_plain_add(HV* hv, const char* key, int32_t len, uint32_t hash, SV* value);
