// Counting into a hash without magic: the entry of a key found by its
// bytes, and a new one linked in, each as the lvalue fetch does it.
#pragma once

#include <cstdint>

#include "values/hv.h"
#include "values/hv_internal.h"

// Makes the bucket array of a hash that has none (out of line).
void hv_plain_prepare(HV* hv);

// Equals the lvalue fetch for a hash without magic (no tie, no element
// magic): the entry holding the key, or null when it is missing; makes the
// bucket array as that fetch does and sets *hash for hv_plain_add.
inline hash_entry* hv_plain_find(HV* hv, const char* key, int32_t len, uint32_t* hash) {
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) hv_plain_prepare(hv);
  const uint32_t h = hash_function(key, len);
  *hash = h;
  // A key this creates is looked up in the shared key table next: in a
  // hash too big for the caches, its bucket is asked for now.
  if (b->MAX >= HV_PREFETCH_MIN_MAX && (hv->FLAGS & SHAREKEYS) && TN_shared_strings) {
    hv_body* shared = sv_hv(TN_shared_strings);
    if (shared->ARRAY) __builtin_prefetch(hv_bucket_head(shared, h));
  }
  return hv_find_entry(b, h, key, len);
}

// Links a new entry holding value (a new undefined value when null) for a
// key hv_plain_find found missing, as that fetch creates one.
hash_entry* hv_plain_add(HV* hv, const char* key, int32_t len, uint32_t hash, SV* value);
