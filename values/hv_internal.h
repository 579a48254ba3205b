// Steps shared by the hash files: bucket arrays, lookup and linking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "values/hv.h"

// Bytes of a bucket array of n buckets: from 8 buckets on, room for 2n - 4
// heads (the allocator-friendly size), else exactly n.
inline int64_t hv_bucket_array_slots(int64_t n) { return n >= 8 ? 2 * n - 4 : n; }
inline size_t hv_bucket_array_bytes(int64_t n) {
  return static_cast<size_t>(hv_bucket_array_slots(n)) * sizeof(hash_entry*);
}

// The bucket count of a hash.
inline int64_t hv_bucket_count(const hv_body* b) { return int64_t{b->MAX} + 1; }

// The head of the bucket that a hash number falls into.
inline hash_entry** hv_bucket_head(hv_body* b, uint32_t hash) {
  return &b->ARRAY[hash & static_cast<uint32_t>(b->MAX)];
}

// True while new hashes and shared keys take the pooled forms below: the
// pools are used and the command line has been read (the main sub exists),
// so that a -D flag it gives is known before any hash takes them and a
// run under -Dm makes the allocations it always made.
bool hv_pooled_forms();

// Blocks cut from large chunks and kept on a list per size (a multiple
// of 8 up to 256 bytes) once given back; they never return to malloc and
// must not be given to free.
void* hv_block_take(size_t bytes);
void hv_block_give(void* block, size_t bytes);

// While the pools are used, a hash made then (HASHED set when its bucket
// array is made) gets entries that carry their hash number in the 8 bytes
// before them: searches and splits compare it without reading the key
// record. A hash keeps its form while it has entries.
constexpr size_t HASHED_ENTRY_BYTES = 8 + sizeof(hash_entry);
inline uint32_t hv_entry_hash(const hash_entry* entry) {
  uint32_t hash;
  std::memcpy(&hash, reinterpret_cast<const char*>(entry) - 8, sizeof hash);
  return hash;
}
inline hash_entry* hv_hashed_entry_take(uint32_t hash) {
  char* block = static_cast<char*>(hv_block_take(HASHED_ENTRY_BYTES));
  std::memcpy(block, &hash, sizeof hash);
  return reinterpret_cast<hash_entry*>(block + 8);
}
inline void hv_hashed_entry_give(hash_entry* entry) {
  hv_block_give(reinterpret_cast<char*>(entry) - 8, HASHED_ENTRY_BYTES);
}
// The hash number of an entry of b, read from where the entry keeps it.
inline uint32_t hv_hash_of(const hv_body* b, const hash_entry* entry) {
  return b->HASHED ? hv_entry_hash(entry) : static_cast<uint32_t>(entry->key->hash);
}

// The longest key hv_bytes_equal compares in words.
constexpr int32_t HV_WORD_COMPARE_MAX = 24;

// True when the len bytes at a and b are the same. Keys up to
// HV_WORD_COMPARE_MAX bytes are compared in (overlapping) words, which
// costs less than memcmp's call.
[[gnu::always_inline]] inline bool hv_bytes_equal(const char* a, const char* b, int32_t len) {
  auto word8 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  auto word4 = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (len >= 8) {
    if (len > HV_WORD_COMPARE_MAX) return std::memcmp(a, b, static_cast<size_t>(len)) == 0;
    if (word8(a) != word8(b) || word8(a + len - 8) != word8(b + len - 8)) return false;
    return len <= 16 || word8(a + 8) == word8(b + 8);
  }
  if (len >= 4) return word4(a) == word4(b) && word4(a + len - 4) == word4(b + len - 4);
  for (int32_t i = 0; i < len; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// True when the key record holds these bytes: hash first, then length,
// then the bytes.
[[gnu::always_inline]] inline bool hv_key_matches(const hash_key* key, uint32_t hash, const char* bytes, int32_t len) {
  if (static_cast<uint32_t>(key->hash) != hash || key->len != len) return false;
  return len <= 0 || hv_bytes_equal(hash_key_bytes(key), bytes, len);
}

// The entry holding the key, or null. Inline in the hot fetches.
[[gnu::always_inline]] inline hash_entry* hv_find_entry(hv_body* b, uint32_t hash, const char* key,
                                                        int32_t len) {
  if (b->HASHED) {
    for (hash_entry* entry = *hv_bucket_head(b, hash); entry; entry = entry->next) {
      if (hv_entry_hash(entry) == hash && hv_key_matches(entry->key, hash, key, len)) return entry;
    }
    return nullptr;
  }
  for (hash_entry* entry = *hv_bucket_head(b, hash); entry; entry = entry->next) {
    if (hv_key_matches(entry->key, hash, key, len)) return entry;
  }
  return nullptr;
}

// Bucket count, minus 1, from which a fetch that may create a key asks
// for the shared key table's bucket ahead.
constexpr int32_t HV_PREFETCH_MIN_MAX = 16383;

// Creates the zeroed bucket array of MAX + 1 heads.
void hv_bucket_array_create(hv_body* b);

// Frees a replaced bucket array of n buckets, or hands it to the
// value-head arena as its next block (64 buckets or more, none waiting).
void hv_bucket_array_retire(hash_entry** old, int64_t n);

// Links entry at the head of its bucket and counts it; doubles the hash
// when the bucket was empty and KEYS then exceeds MAX.
void hv_link_new_entry(HV* hv, hash_entry* entry, uint32_t hash);

// Releases the private entry a tied hash iterates with.
void hv_tied_entry_release(hash_entry* entry);
