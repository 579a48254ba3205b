// Hash iteration: one walk per hash, over buckets 0 .. MAX and each chain
// from its head. An entry deleted while the iterator stands on it
// (LAZYDEL) is freed at the next step. A tied hash walks with a private
// entry whose key record holds the key FIRSTKEY or NEXTKEY returned.
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/mg_tie.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

hash_entry* tied_advance(HV* hv) {
  hv_body* b = sv_hv(hv);
  magic_record* tie = mg_lookup(hv, 'P');
  SV* key = sv_new_temp();
  hash_entry* entry = b->EITER;
  if (!entry) {
    entry = hash_entry_take();
    auto* record =
        static_cast<hash_key*>(guarded_malloc(static_cast<ptrdiff_t>(HASH_KEY_VALUE_SIZE)));
    std::memset(record, 0, HASH_KEY_VALUE_SIZE);
    record->len = HASH_KEY_VALUE;
    entry->next = nullptr;
    entry->key = record;
    entry->value = nullptr;
    b->EITER = entry;
  } else if (SV* previous = hash_key_value(entry->key)) {
    sv_assign(key, previous);
    hash_key_set_value(entry->key, nullptr);
    sv_release(previous);
  }
  tie_next_key(hv, tie, key);
  if (sv_defined_bits(key)) {
    ++key->REFCNT;
    hash_key_set_value(entry->key, key);
    return entry;
  }
  b->EITER = nullptr;
  hv_tied_entry_release(entry);
  return nullptr;
}

}  // namespace

void hv_tied_entry_release(hash_entry* entry) {
  sv_release(entry->value);
  sv_release(hash_key_value(entry->key));
  guarded_free(entry->key);
  hash_entry_give(entry);
}

int32_t hv_iter_start(HV* hv) {
  if (!hv) fatal_error("Bad hash");
  hv_body* b = sv_hv(hv);
  hash_entry* entry = b->EITER;
  b->EITER = nullptr;
  b->RITER = -1;
  if (entry && (hv->FLAGS & LAZYDEL)) {
    hv->FLAGS &= ~LAZYDEL;
    hv_entry_release(hv, entry);
  } else if (entry && entry->key->len == HASH_KEY_VALUE) {
    // The private entry of an unfinished walk over a tied hash.
    hv_tied_entry_release(entry);
  }
  return b->KEYS;
}

hash_entry* hv_iter_advance(HV* hv) {
  if (!hv) fatal_error("Bad hash");
  if (hv_is_tied(hv)) return tied_advance(hv);
  hv_body* b = sv_hv(hv);
  if (!b->ARRAY) hv_bucket_array_create(b);
  hash_entry* previous = b->EITER;
  hash_entry* entry = previous ? previous->next : nullptr;
  while (!entry) {
    const uint32_t next = static_cast<uint32_t>(b->RITER) + 1u;
    if (next > static_cast<uint32_t>(b->MAX)) {
      b->RITER = -1;
      break;
    }
    b->RITER = static_cast<int32_t>(next);
    entry = b->ARRAY[next];
  }
  if (previous && (hv->FLAGS & LAZYDEL)) {
    hv->FLAGS &= ~LAZYDEL;
    hv_entry_release(hv, previous);
  } else if (previous && previous->key->len == HASH_KEY_VALUE) {
    // Left over from a walk made while the hash was tied.
    hv_tied_entry_release(previous);
  }
  b->EITER = entry;
  return entry;
}

char* hv_iter_key_text(hash_entry* entry, int32_t* len) {
  hash_key* key = entry->key;
  if (key->len == HASH_KEY_VALUE) return sv_string_of(hash_key_value(key), len);
  *len = key->len;
  return hash_key_bytes(key);
}

SV* hv_iter_key_temp(hash_entry* entry) {
  hash_key* key = entry->key;
  if (key->len == HASH_KEY_VALUE) return sv_temp_copy(hash_key_value(key));
  SV* sv = sv_new_temp();
  sv_set_bytes(sv, hash_key_bytes(key), static_cast<size_t>(key->len));
  return sv;
}

SV* hv_iter_entry_value(HV* hv, hash_entry* entry) {
  if (!hv_is_tied(hv)) return entry->value;
  SV* elem = sv_new_temp();
  hash_key* key = entry->key;
  if (key->len == HASH_KEY_VALUE) {
    mg_copy_to_element(hv, elem, reinterpret_cast<const char*>(hash_key_value(key)),
                       HASH_KEY_VALUE);
  } else {
    mg_copy_to_element(hv, elem, hash_key_bytes(key), key->len);
  }
  return elem;
}

SV* hv_iter_next_pair(HV* hv, char** key, int32_t* len) {
  hash_entry* entry = hv_iter_advance(hv);
  if (!entry) return nullptr;
  *key = hv_iter_key_text(entry, len);
  return hv_iter_entry_value(hv, entry);
}
