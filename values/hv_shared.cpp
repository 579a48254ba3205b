// The shared key table: one key record per distinct key of all SHAREKEYS
// hashes, with the number of shares in the entry's value slot.
#include <cstdint>
#include <cstring>

#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/body_pool.h"
#include "values/hv.h"
#include "values/hv_internal.h"

HV* TN_shared_strings = nullptr;

namespace {

uintptr_t share_count(const hash_entry* entry) { return reinterpret_cast<uintptr_t>(entry->value); }
void set_share_count(hash_entry* entry, uintptr_t count) {
  entry->value = reinterpret_cast<SV*>(count);
}

// While the pools are used, a table entry and its key record share one
// block, the record right behind the entry: a lookup reads one place, and
// one block is taken and given per key. Otherwise (-Dm, sanitizer and
// poisoning builds, keys too long for a size class) each comes from its
// own allocation as before. Which form an entry has is told by the
// address of its record.
size_t joined_block_bytes(int32_t len) {
  const size_t bytes = sizeof(hash_entry) + hash_key_size(len);
  return (bytes + POOL_GRAIN - 1) & ~(POOL_GRAIN - 1);
}

hash_key* joined_key(hash_entry* entry) { return reinterpret_cast<hash_key*>(entry + 1); }

}  // namespace

// ---- Blocks of hashed and joined entries ----

bool hv_pooled_forms() { return pools_active() && TN_main_sub != nullptr; }

namespace {

constexpr size_t HV_BLOCK_CHUNK_BYTES = 64 * 1024;
struct block_store {
  void* lists[POOL_CLASSES] = {};
  char* next = nullptr;
  char* end = nullptr;
};
block_store hv_blocks;

}  // namespace

void* hv_block_take(size_t bytes) {
  void*& list = hv_blocks.lists[pool_class_of(bytes)];
  if (void* block = list) {
    list = *static_cast<void**>(block);
    if (list) __builtin_prefetch(list, 1);
    return block;
  }
  if (static_cast<size_t>(hv_blocks.end - hv_blocks.next) < bytes) {
    hv_blocks.next = static_cast<char*>(guarded_malloc(HV_BLOCK_CHUNK_BYTES));
    hv_blocks.end = hv_blocks.next + HV_BLOCK_CHUNK_BYTES;
  }
  void* block = hv_blocks.next;
  hv_blocks.next += bytes;
  return block;
}

void hv_block_give(void* block, size_t bytes) {
  void*& list = hv_blocks.lists[pool_class_of(bytes)];
  *static_cast<void**>(block) = list;
  list = block;
}

namespace {

hash_entry* table_entry_create(const char* bytes, int32_t len, uint32_t hash) {
#ifndef TARN_POISON_FREED
  const size_t size = joined_block_bytes(len);
  if (pool_serves(size) && hv_pooled_forms()) {
    auto* entry = static_cast<hash_entry*>(hv_block_take(size));
    hash_key* key = joined_key(entry);
    key->hash = static_cast<int32_t>(hash);
    key->len = len;
    char* dst = hash_key_bytes(key);
    if (len > 0) std::memcpy(dst, bytes, static_cast<size_t>(len));
    dst[len] = '\0';
    entry->key = key;
    return entry;
  }
#endif
  hash_entry* entry = hash_entry_take();
  entry->key = hash_key_create(bytes, len, hash);
  return entry;
}

}  // namespace

void shared_table_entry_free(hash_entry* entry) {
  hash_key* key = entry->key;
  if (key == joined_key(entry)) {
    hv_block_give(entry, joined_block_bytes(key->len));
    return;
  }
  guarded_free(key);
  hash_entry_give(entry);
}

void shared_strings_create() {
  TN_shared_strings = hv_create();
  TN_shared_strings->FLAGS &= ~SHAREKEYS;
  hv_presize(TN_shared_strings, SHARED_STRINGS_PRESIZE);
}

hash_key* shared_key_acquire(const char* bytes, int32_t len, uint32_t hash) {
  if (hash == 0) hash = hash_function(bytes, len);
  if (!TN_shared_strings) shared_strings_create();
  HV* table = TN_shared_strings;
  hv_body* b = sv_hv(table);
  if (!b->ARRAY) hv_bucket_array_create(b);
  hash_entry* found = nullptr;
  for (hash_entry* entry = *hv_bucket_head(b, hash); entry; entry = entry->next) {
    if (hv_key_matches(entry->key, hash, bytes, len)) {
      found = entry;
      break;
    }
  }
  if (!found) {
    found = table_entry_create(bytes, len, hash);
    set_share_count(found, 0);
    hv_link_new_entry(table, found, hash);
  }
  set_share_count(found, share_count(found) + 1);
  return found->key;
}

namespace {

// Drops one count of the shared table's entry for hash that matches;
// the entry goes when its count reaches 0. False when none matches.
template <class Match>
bool shared_entry_release(uint32_t hash, Match matches) {
  HV* table = TN_shared_strings;
  hv_body* b = table ? sv_hv(table) : nullptr;
  if (!b || !b->ARRAY) return false;
  hash_entry** head = hv_bucket_head(b, hash);
  for (hash_entry** link = head; *link; link = &(*link)->next) {
    hash_entry* entry = *link;
    if (!matches(entry)) continue;
    const uintptr_t count = share_count(entry) - 1;
    set_share_count(entry, count);
    if (count == 0) {
      *link = entry->next;
      if (link == head && !*head) --b->FILL;
      shared_table_entry_free(entry);
      --b->KEYS;
    }
    return true;
  }
  return false;
}

}  // namespace

void shared_key_release(const char* bytes, int32_t len, uint32_t hash) {
  if (hash == 0) hash = hash_function(bytes, len);
  if (!shared_entry_release(hash, [&](const hash_entry* e) { return hv_key_matches(e->key, hash, bytes, len); }))
    warn_message("Attempt to free non-existent shared string");
}

void hash_key_release_shared(hash_key* key) {
  // The table holds one record per key: the entry whose record this is
  // is the one a match of the bytes finds, found without reading the
  // records of the chain.
  const uint32_t hash = static_cast<uint32_t>(key->hash);
  if (!shared_entry_release(hash, [key](const hash_entry* e) { return e->key == key; }))
    shared_key_release(hash_key_bytes(key), key->len, hash);
}
