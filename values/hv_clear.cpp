// Releasing entries, emptying, destroying and copying hashes.
#include <cstring>

#include "core/memory.h"
#include "values/body_pool.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/mg.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

namespace {

// True for a glob whose record holds a real subroutine (not a cached
// method).
bool glob_holds_sub(SV* sv) {
  if (!sv || sv_kind(sv) != SVt_PVGV) return false;
  const GP* gp = sv_gv(sv)->GP;
  return gp && gp->CV && gp->CVGEN == 0;
}

// Bucket distances of the look-ahead of a release walk.
constexpr int64_t AHEAD_ENTRY = 16;
constexpr int64_t AHEAD_PARTS = 8;
constexpr int64_t AHEAD_SHARED = 4;
constexpr int64_t AHEAD_HEAD = 2;

// Asks the caches for what releasing the chains of the buckets ahead of
// bucket i will read: their entries, then the keys and values, then the
// value bodies and the shared table's buckets. Only live entries of the
// hash are read (the bucket array as it is now); nothing is changed.
// Forced inline: out of line, a body of prefetches alone passes for one
// without effects and its calls are dropped.
[[gnu::always_inline]] inline void release_look_ahead(const hv_body* b, int64_t i, int64_t n, const hv_body* shared) {
  hash_entry* const* array = b->ARRAY;
  if (i + AHEAD_ENTRY < n) {
    if (hash_entry* e = array[i + AHEAD_ENTRY]) __builtin_prefetch(e);
  }
  if (i + AHEAD_PARTS < n) {
    if (hash_entry* e = array[i + AHEAD_PARTS]) {
      __builtin_prefetch(e->key);
      __builtin_prefetch(e->value);
    }
  }
  if (i + AHEAD_SHARED < n) {
    if (hash_entry* e = array[i + AHEAD_SHARED]) {
      if (e->value) __builtin_prefetch(e->value->body);
      if (shared && shared->ARRAY) {
        __builtin_prefetch(&shared->ARRAY[static_cast<uint32_t>(e->key->hash) &
                                          static_cast<uint32_t>(shared->MAX)]);
      }
    }
  }
  if (shared && shared->ARRAY && i + AHEAD_HEAD < n) {
    if (hash_entry* e = array[i + AHEAD_HEAD]) {
      hash_entry* head = shared->ARRAY[static_cast<uint32_t>(e->key->hash) &
                                       static_cast<uint32_t>(shared->MAX)];
      if (head) __builtin_prefetch(head);
    }
  }
}

}  // namespace

void hv_entry_release(HV* hv, hash_entry* entry) {
  if (!entry) return;
  SV* value = entry->value;
  if (sv_hv(hv)->NAME && glob_holds_sub(value)) ++TN_method_generation;
  sv_release(value);
  hash_key* key = entry->key;
  if (key->len == HASH_KEY_VALUE) {
    sv_release(hash_key_value(key));
    guarded_free(key);
  } else if (hv->FLAGS & SHAREKEYS) {
    hash_key_release_shared(key);
  } else {
    guarded_free(key);
  }
  if (sv_hv(hv)->HASHED)
    hv_hashed_entry_give(entry);
  else
    hash_entry_give(entry);
}

void hv_release_entries(HV* hv) {
  hv_body* b = sv_hv(hv);
  const bool shared_table = hv == TN_shared_strings;
  // The iterator's entry is either in a chain (released by the walk), or
  // lazily deleted, or the private entry of a tied walk: tell which before
  // the walk frees anything.
  hash_entry* current = b->EITER;
  const bool lazy = current && (hv->FLAGS & LAZYDEL);
  const bool tied_entry = current && !lazy && current->key->len == HASH_KEY_VALUE;
  b->EITER = nullptr;
  // Each chain is taken out of its bucket before its entries go, so that a
  // destructor run meanwhile finds no freed entry in the hash.
  // The look-ahead reads the bucket array afresh at each step: a
  // destructor may have changed the hash meanwhile.
  const hv_body* shared =
      (hv->FLAGS & SHAREKEYS) && TN_shared_strings ? sv_hv(TN_shared_strings) : nullptr;
  // A hash of a few buckets (an object's fields) is walked without it: its
  // chains sit within the distances, and the tests cost more than they save.
  const bool ahead = !shared_table && b->ARRAY && hv_bucket_count(b) > AHEAD_PARTS;
  for (int64_t i = 0; b->ARRAY && i < hv_bucket_count(b); ++i) {
    if (ahead) release_look_ahead(b, i, hv_bucket_count(b), shared);
    hash_entry* entry = b->ARRAY[i];
    if (!entry) continue;
    b->ARRAY[i] = nullptr;
    while (entry) {
      hash_entry* next = entry->next;
      if (shared_table) {
        // Its entries hold share counts, not values.
        shared_table_entry_free(entry);
      } else {
        hv_entry_release(hv, entry);
      }
      entry = next;
    }
  }
  // Then the iterator is reset as hv_iter_start does.
  b->RITER = -1;
  if (lazy) {
    hv->FLAGS &= ~LAZYDEL;
    hv_entry_release(hv, current);
  } else if (tied_entry) {
    hv_tied_entry_release(current);
  }
}

void hv_empty(HV* hv) {
  if (!hv) return;
  hv_release_entries(hv);
  hv_body* b = sv_hv(hv);
  b->FILL = 0;
  b->KEYS = 0;
  if (b->ARRAY) {
    std::memset(b->ARRAY, 0, static_cast<size_t>(hv_bucket_count(b)) * sizeof(hash_entry*));
  }
  if (hv->FLAGS & RMG) mg_run_clear(hv);
}

void hv_destroy_body(HV* hv) {
  if (!hv) return;
  hv_release_entries(hv);
  hv_body* b = sv_hv(hv);
  slots_free(b->ARRAY, hv_bucket_array_slots(hv_bucket_count(b)));
  guarded_free(b->NAME);
  b->ARRAY = nullptr;
  b->NAME = nullptr;
  b->HASHED = 0;
  b->MAX = HV_FIRST_MAX;
  b->FILL = 0;
  b->KEYS = 0;
  if (hv->FLAGS & RMG) mg_run_clear(hv);
}

HV* hv_create_copy(HV* src) {
  HV* copy = hv_create();
  hv_body* from = sv_hv(src);
  int32_t max = from->MAX;
  while (max != 0 && int64_t{max} + 1 >= 2 * int64_t{from->FILL}) max /= 2;
  sv_hv(copy)->MAX = max;
  if (from->FILL == 0) return copy;
  // The walk goes over the buckets directly, so the source's iterator
  // stays where it stood.
  for (int64_t i = 0; i < hv_bucket_count(from); ++i) {
    for (hash_entry* entry = from->ARRAY[i]; entry; entry = entry->next) {
      SV* value = entry->value;
      if (value) ++value->REFCNT;
      hv_store_bytes(copy, hash_key_bytes(entry->key), entry->key->len, value,
                     static_cast<uint32_t>(entry->key->hash));
    }
  }
  return copy;
}
