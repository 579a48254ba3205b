// Hash access: fetch, store, delete and exists, by key bytes and by key
// value, with the paths of tied and magical hashes.
#include "core/memory.h"
#include "core/runloop.h"
#include "values/body_pool.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/hv_plain.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/mg_tie.h"
#include "values/sv_pending.h"

namespace {

// The one slot every tied fetch by bytes returns.
SV* tied_fetch_slot = nullptr;
// The one entry, and its value-key record, every tied fetch by value
// returns.
hash_entry tied_fetch_entry = {nullptr, nullptr, nullptr};

const char* value_key_text(SV* keysv) { return reinterpret_cast<const char*>(keysv); }

// A new undefined value with a count of 1.
SV* new_undefined() {
  SV* sv = sv_head_take();
  // The free list's order is that of the frees: its next head is asked
  // for now.
  if (TN_sv_free_heads) __builtin_prefetch(TN_sv_free_heads, 1);
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = SVt_NULL;
  return sv;
}

// A temporary element of a tied hash: FETCH runs when it is read.
SV* tied_element(HV* hv, const char* key, int32_t len) {
  SV* elem = sv_new_temp();
  mg_copy_to_element(hv, elem, key, len);
  return elem;
}

// Makes the bucket array of a hash without one; its entries carry their
// hash numbers while the pools are used.
void make_bucket_array(hv_body* b) {
  hv_bucket_array_create(b);
#ifndef TARN_POISON_FREED
  b->HASHED = hv_pooled_forms() ? 1 : 0;
#endif
}

// A new entry for a key the hash lacks, linked in. Out of line: the
// fetch of a present key stays short.
[[gnu::noinline]] hash_entry* link_entry(HV* hv, const char* key, int32_t len, SV* val, uint32_t hash) {
  hash_entry* entry = sv_hv(hv)->HASHED ? hv_hashed_entry_take(hash) : hash_entry_take();
  entry->key = (hv->FLAGS & SHAREKEYS) ? shared_key_acquire(key, len, hash)
                                       : hash_key_create(key, len, hash);
  entry->value = val;
  hv_link_new_entry(hv, entry, hash);
  return entry;
}

// The store shared by both key forms. keysv, when not null, is the key as
// a value, handed to the element magic as a copy.
hash_entry* store_entry(HV* hv, const char* key, int32_t len, SV* val, uint32_t hash, SV* keysv) {
  hv_body* b = sv_hv(hv);
  if (hv->FLAGS & SV_MAGICAL_BITS) {
    bool element_magic = false;
    bool stores_locally = true;
    hv_magic_kind(hv, &element_magic, &stores_locally);
    if (element_magic && val) {
      if (keysv) {
        const bool was_tainted = TN_expr_tainted;
        if (TN_taint_mode) TN_expr_tainted = sv_carries_taint(keysv);
        SV* key_copy = sv_temp_copy(keysv);
        if (TN_taint_mode && was_tainted) TN_expr_tainted = true;
        mg_copy_to_element(hv, val, value_key_text(key_copy), HASH_KEY_VALUE);
      } else {
        mg_copy_to_element(hv, val, key, len);
      }
    }
    if (!b->ARRAY && !stores_locally) return nullptr;
  }
  if (hash == 0) hash = hash_function(key, len);
  if (!b->ARRAY) make_bucket_array(b);
  if (hash_entry* entry = hv_find_entry(b, hash, key, len)) {
    sv_release(entry->value);
    entry->value = val;
    return entry;
  }
  return link_entry(hv, key, len, val, hash);
}

// Fetch shared by both key forms, for hashes that are not tied.
hash_entry* fetch_entry(HV* hv, const char* key, int32_t len, bool lvalue, uint32_t hash,
                        SV* keysv) {
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) {
    if (!lvalue) return nullptr;
    make_bucket_array(b);
  }
  if (hash == 0) hash = hash_function(key, len);
  // A key this creates is looked up in the shared key table next: in a
  // hash too big for the caches, its bucket is asked for now, while the
  // search below waits for memory.
  if (lvalue && b->MAX >= HV_PREFETCH_MIN_MAX && (hv->FLAGS & SHAREKEYS) && TN_shared_strings) {
    hv_body* shared = sv_hv(TN_shared_strings);
    if (shared->ARRAY) __builtin_prefetch(hv_bucket_head(shared, hash));
  }
  if (hash_entry* entry = hv_find_entry(b, hash, key, len)) return entry;
  if (!lvalue) return nullptr;
  SV* fresh = new_undefined();
  // Equals store_entry for a hash without magic: the key is known missing,
  // so the entry is made and linked without a second search.
  if (!(hv->FLAGS & SV_MAGICAL_BITS)) {
    return link_entry(hv, key, len, fresh, hash);
  }
  hash_entry* entry = store_entry(hv, key, len, fresh, hash, keysv);
  if (!entry) sv_release(fresh);
  return entry;
}

// The magical step of delete: the element's clear hooks run (DELETE of a
// tie, removal of an environment variable, forgetting a signal handler).
// A hash that does not store locally ends the delete here: *done is set
// and the result returned.
SV* delete_through_magic(SV* elem, bool stores_locally, bool* done) {
  if (elem) mg_run_clear(elem);
  *done = !stores_locally;
  if (stores_locally) return nullptr;
  if (elem && mg_lookup(elem, 'p')) {
    sv_detach_magic(elem, 'p');
    return elem;
  }
  return nullptr;
}

// The plain step of delete, shared by both key forms.
SV* delete_entry(HV* hv, const char* key, int32_t len, int32_t flags, uint32_t hash) {
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) return nullptr;
  if (hash == 0) hash = hash_function(key, len);
  hash_entry** head = hv_bucket_head(b, hash);
  for (hash_entry** link = head; *link; link = &(*link)->next) {
    hash_entry* entry = *link;
    if (hv_hash_of(b, entry) != hash || !hv_key_matches(entry->key, hash, key, len)) continue;
    *link = entry->next;
    if (link == head && !*head) --b->FILL;
    SV* result = nullptr;
    if (!(flags & HV_DELETE_DISCARD) && entry->value) result = sv_temp_copy(entry->value);
    if (entry == b->EITER) {
      hv->FLAGS |= LAZYDEL;
    } else {
      hv_entry_release(hv, entry);
    }
    --b->KEYS;
    return result;
  }
  return nullptr;
}

// The tie's answer to EXISTS for the key.
bool tied_exists(HV* hv, const char* key, int32_t len) {
  SV* elem = tied_element(hv, key, len);
  tie_exists(elem, mg_lookup(elem, 'p'));
  return sv_to_truth(elem);
}

}  // namespace

// ---- By key bytes ----

SV** hv_fetch_bytes(HV* hv, const char* key, int32_t len, bool lvalue) {
  if (!hv) return nullptr;
  if (hv_is_tied(hv)) {
    tied_fetch_slot = tied_element(hv, key, len);
    return &tied_fetch_slot;
  }
  // fetch_entry's search in line first (stash and method lookups): what
  // it finds is its answer; a missing key is made by fetch_entry.
  hv_body* b = sv_hv(hv);
  uint32_t hash = 0;
  if (b->ARRAY) {
    hash = hash_function(key, len);
    if (hash_entry* entry = hv_find_entry(b, hash, key, len)) return &entry->value;
  }
  if (!lvalue) return nullptr;
  hash_entry* made = fetch_entry(hv, key, len, true, hash, nullptr);
  return made ? &made->value : nullptr;
}

SV** hv_store_bytes(HV* hv, const char* key, int32_t len, SV* val, uint32_t hash) {
  if (!hv) return nullptr;
  hash_entry* entry = store_entry(hv, key, len, val, hash, nullptr);
  return entry ? &entry->value : nullptr;
}

SV* hv_delete_bytes(HV* hv, const char* key, int32_t len, int32_t flags) {
  if (!hv) return nullptr;
  if (hv->FLAGS & RMG) {
    bool element_magic = false;
    bool stores_locally = true;
    hv_magic_kind(hv, &element_magic, &stores_locally);
    if (element_magic) {
      SV** slot = hv_fetch_bytes(hv, key, len, true);
      bool done = false;
      SV* result = delete_through_magic(slot ? *slot : nullptr, stores_locally, &done);
      if (done) return result;
    }
  }
  return delete_entry(hv, key, len, flags, 0);
}

bool hv_exists_bytes(HV* hv, const char* key, int32_t len) {
  if (!hv) return false;
  if (hv_is_tied(hv)) return tied_exists(hv, key, len);
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) return false;
  return hv_find_entry(b, hash_function(key, len), key, len) != nullptr;
}

// ---- Counting into a hash without magic ----

void hv_plain_prepare(HV* hv) { make_bucket_array(sv_hv(hv)); }

hash_entry* hv_plain_add(HV* hv, const char* key, int32_t len, uint32_t hash, SV* value) {
  return link_entry(hv, key, len, value ? value : new_undefined(), hash);
}

// ---- By key value ----

hash_entry* hv_fetch_by_value(HV* hv, SV* keysv, bool lvalue, uint32_t hash) {
  if (!hv) return nullptr;
  if (hv_is_tied(hv)) {
    SV* key_copy = sv_temp_copy(keysv);
    SV* elem = tied_element(hv, value_key_text(key_copy), HASH_KEY_VALUE);
    if (!tied_fetch_entry.key) {
      tied_fetch_entry.key = static_cast<hash_key*>(
          guarded_malloc(static_cast<ptrdiff_t>(HASH_KEY_VALUE_SIZE)));
      tied_fetch_entry.key->hash = 0;
      tied_fetch_entry.key->len = HASH_KEY_VALUE;
    }
    hash_key_set_value(tied_fetch_entry.key, key_copy);
    tied_fetch_entry.value = elem;
    return &tied_fetch_entry;
  }
  int32_t len = 0;
  const char* key = sv_string_of(keysv, &len);
  return fetch_entry(hv, key, len, lvalue, hash, keysv);
}

hash_entry* hv_store_by_value(HV* hv, SV* keysv, SV* val, uint32_t hash) {
  if (!hv) return nullptr;
  int32_t len = 0;
  const char* key = sv_string_of(keysv, &len);
  return store_entry(hv, key, len, val, hash, keysv);
}

SV* hv_delete_by_value(HV* hv, SV* keysv, int32_t flags, uint32_t hash) {
  if (!hv) return nullptr;
  if (hv->FLAGS & RMG) {
    bool element_magic = false;
    bool stores_locally = true;
    hv_magic_kind(hv, &element_magic, &stores_locally);
    if (element_magic) {
      hash_entry* entry = hv_fetch_by_value(hv, keysv, true, hash);
      bool done = false;
      SV* result = delete_through_magic(entry ? entry->value : nullptr, stores_locally, &done);
      if (done) return result;
    }
  }
  int32_t len = 0;
  const char* key = sv_string_of(keysv, &len);
  return delete_entry(hv, key, len, flags, hash);
}

bool hv_exists_by_value(HV* hv, SV* keysv, uint32_t hash) {
  if (!hv) return false;
  if (hv_is_tied(hv)) {
    SV* key_copy = sv_temp_copy(keysv);
    return tied_exists(hv, value_key_text(key_copy), HASH_KEY_VALUE);
  }
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) return false;
  int32_t len = 0;
  const char* key = sv_string_of(keysv, &len);
  if (hash == 0) hash = hash_function(key, len);
  return hv_find_entry(b, hash, key, len) != nullptr;
}
