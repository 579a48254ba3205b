// The shared key table: one key record per distinct key of all SHAREKEYS
// hashes, with the number of shares in the entry's value slot.
#include <cstdint>

#include "core/memory.h"
#include "core/messages.h"
#include "values/hv.h"
#include "values/hv_internal.h"

HV* TN_shared_strings = nullptr;

namespace {

uintptr_t share_count(const hash_entry* entry) { return reinterpret_cast<uintptr_t>(entry->value); }
void set_share_count(hash_entry* entry, uintptr_t count) {
  entry->value = reinterpret_cast<SV*>(count);
}

}  // namespace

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
    found = hash_entry_take();
    found->key = hash_key_create(bytes, len, hash);
    set_share_count(found, 0);
    hv_link_new_entry(table, found, hash);
  }
  set_share_count(found, share_count(found) + 1);
  return found->key;
}

void shared_key_release(const char* bytes, int32_t len, uint32_t hash) {
  if (hash == 0) hash = hash_function(bytes, len);
  HV* table = TN_shared_strings;
  hv_body* b = table ? sv_hv(table) : nullptr;
  if (b && b->ARRAY) {
    hash_entry** head = hv_bucket_head(b, hash);
    for (hash_entry** link = head; *link; link = &(*link)->next) {
      hash_entry* entry = *link;
      if (!hv_key_matches(entry->key, hash, bytes, len)) continue;
      const uintptr_t count = share_count(entry) - 1;
      set_share_count(entry, count);
      if (count == 0) {
        *link = entry->next;
        if (link == head && !*head) --b->FILL;
        guarded_free(entry->key);
        hash_entry_give(entry);
        --b->KEYS;
      }
      return;
    }
  }
  warn_message("Attempt to free non-existent shared string");
}

void hash_key_release_shared(hash_key* key) {
  shared_key_release(hash_key_bytes(key), key->len, static_cast<uint32_t>(key->hash));
}
