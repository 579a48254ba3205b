// Hashes: byte-string keys to values, in power-of-two bucket arrays with
// chained entries. Keys of SHAREKEYS hashes live once in the shared key
// table. Key order is visible to scripts: new entries go at the head of
// their chain, and a bucket array doubles only when a store fills an empty
// bucket and KEYS then exceeds MAX.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/sv.h"

// A key record: hash, length, then the key bytes and a NUL. A length of
// HASH_KEY_VALUE marks a record whose byte area holds a counted value
// instead (tied hashes only).
struct hash_key {
  int32_t hash;
  int32_t len;
};
constexpr int32_t HASH_KEY_VALUE = -2;

struct hash_entry {
  hash_entry* next;  // next entry of the bucket chain
  hash_key* key;
  SV* value;         // holds one count (a share count in the shared key table)
};

inline char* hash_key_bytes(hash_key* key) { return reinterpret_cast<char*>(key + 1); }
inline const char* hash_key_bytes(const hash_key* key) {
  return reinterpret_cast<const char*>(key + 1);
}
// Bytes of a key record of len bytes, and of a record holding a value.
inline size_t hash_key_size(int32_t len) { return sizeof(hash_key) + static_cast<size_t>(len) + 1; }
constexpr size_t HASH_KEY_VALUE_SIZE = sizeof(hash_key) + sizeof(SV*);
// The value a HASH_KEY_VALUE record holds.
SV* hash_key_value(const hash_key* key);
void hash_key_set_value(hash_key* key, SV* value);

// Delete flag: give no result.
constexpr int32_t HV_DELETE_DISCARD = 2;

// Buckets of a new hash, minus 1.
constexpr int32_t HV_FIRST_MAX = 7;
// Entries cut from each block of the entry free list.
constexpr int HASH_ENTRIES_PER_BLOCK = 84;
// Buckets of the shared key table at start.
constexpr int32_t SHARED_STRINGS_PRESIZE = 512;
// Bucket count from which a replaced bucket array goes to the value-head
// arena.
constexpr int32_t HV_SPARE_CHUNK_MIN_BUCKETS = 64;

// The shared key table: one entry per distinct key of every SHAREKEYS
// hash, whose value slot counts the shares.
extern HV* TN_shared_strings;
extern hash_entry* TN_hash_entry_free_list;

// One step of the hash: h * 33 + the byte taken as a signed 8-bit number,
// in 32-bit wrap-around arithmetic (for a key hashed as it is scanned).
inline uint32_t hash_add_byte(uint32_t h, char c) {
  return h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
}

// hash_add_byte over the bytes from 0. Four bytes a step: the same sum
// with the powers of 33 applied at once.
[[gnu::always_inline]] inline uint32_t hash_function(const char* bytes, int32_t len) {
  auto byte = [bytes](int32_t i) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(static_cast<unsigned char>(bytes[i]))));
  };
  uint32_t h = 0;
  int32_t i = 0;
  for (; i + 4 <= len; i += 4)
    h = h * 1185921u + byte(i) * 35937u + byte(i + 1) * 1089u + byte(i + 2) * 33u + byte(i + 3);
  for (; i < len; ++i) h = hash_add_byte(h, bytes[i]);
  return h;
}

// ---- Creating ----

// A new empty SHAREKEYS hash with 8 buckets (none allocated yet), count 1.
HV* hv_create();
// A hash with the source's entries; the values are shared (counts raised).
HV* hv_create_copy(HV* src);
// Makes TN_shared_strings: a hash without SHAREKEYS, pre-sized to 512.
void shared_strings_create();

// ---- Access by key bytes ----
// A null hash gives null or false. A hash number of 0 is computed here.

// The value slot of the key, or null. With lvalue a missing key gets a new
// undefined value. A tied hash gives a static slot holding a temporary
// element that calls FETCH when read.
SV** hv_fetch_bytes(HV* hv, const char* key, int32_t len, bool lvalue);
// Stores val (its count passes to the hash); the value slot, or null when
// the hash's magic takes the value instead.
SV** hv_store_bytes(HV* hv, const char* key, int32_t len, SV* val, uint32_t hash);
// A temporary copy of the deleted value, or null (also with
// HV_DELETE_DISCARD in flags).
SV* hv_delete_bytes(HV* hv, const char* key, int32_t len, int32_t flags);
bool hv_exists_bytes(HV* hv, const char* key, int32_t len);

// ---- Access by key value (its string form is the key) ----

hash_entry* hv_fetch_by_value(HV* hv, SV* keysv, bool lvalue, uint32_t hash);
hash_entry* hv_store_by_value(HV* hv, SV* keysv, SV* val, uint32_t hash);
SV* hv_delete_by_value(HV* hv, SV* keysv, int32_t flags, uint32_t hash);
bool hv_exists_by_value(HV* hv, SV* keysv, uint32_t hash);

// ---- Iteration (one per hash, state in RITER, EITER and LAZYDEL) ----

// Resets the iterator; returns KEYS. Dies "Bad hash" for null.
int32_t hv_iter_start(HV* hv);
// The next entry, or null at the end (the next call starts over).
hash_entry* hv_iter_advance(HV* hv);
// The key's text and length (the string form of a value key).
char* hv_iter_key_text(hash_entry* entry, int32_t* len);
// The key as a new temporary value.
SV* hv_iter_key_temp(hash_entry* entry);
// The entry's value; for a tied hash a temporary that calls FETCH when read.
SV* hv_iter_entry_value(HV* hv, hash_entry* entry);
// Advances; the next value with its key, or null at the end.
SV* hv_iter_next_pair(HV* hv, char** key, int32_t* len);

// ---- Emptying, destroying, sizing ----

// Removes every entry and keeps the bucket array; runs the clear hooks.
void hv_empty(HV* hv);
// Removes every entry, frees the bucket array and NAME; MAX back to 7.
void hv_destroy_body(HV* hv);
// Grows the bucket array in one step to hold wanted keys.
void hv_presize(HV* hv, int32_t wanted);

// ---- Internal steps ----

void hv_entry_release(HV* hv, hash_entry* entry);
void hv_release_entries(HV* hv);
void hv_double(HV* hv);
// element_magic: some record of the chain has an upper-case letter;
// stores_locally: no record is P or S.
void hv_magic_kind(HV* hv, bool* element_magic, bool* stores_locally);
// True for a hash with RMG and a P record.
bool hv_is_tied(HV* hv);

// ---- Key records ----

hash_key* shared_key_acquire(const char* bytes, int32_t len, uint32_t hash);
void shared_key_release(const char* bytes, int32_t len, uint32_t hash);
void hash_key_release_shared(hash_key* key);
// Frees an entry of the shared key table with its key record.
void shared_table_entry_free(hash_entry* entry);
hash_key* hash_key_create(const char* bytes, int32_t len, uint32_t hash);

// ---- The entry free list ----

hash_entry* hash_entry_refill();
#ifdef TARN_POISON_FREED
// The fuzz build gives each entry an allocation of its own, so that the
// sanitizer sees its free (values/sv_quarantine.cpp).
hash_entry* hash_entry_take();
void hash_entry_give(hash_entry* entry);
#else
inline hash_entry* hash_entry_take() {
  hash_entry* entry = TN_hash_entry_free_list;
  if (!entry) entry = hash_entry_refill();
  TN_hash_entry_free_list = entry->next;
  // The list's order is that of the frees: its next entry is asked for now.
  if (entry->next) __builtin_prefetch(entry->next, 1);
  return entry;
}
inline void hash_entry_give(hash_entry* entry) {
  entry->next = TN_hash_entry_free_list;
  TN_hash_entry_free_list = entry;
}
#endif
