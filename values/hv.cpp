// Hashes: the hash function, key records, the entry free list, creation
// and the magic kind of a hash.
#include "values/hv.h"

#include <cstring>

#include "core/memory.h"
#include "values/hv_internal.h"
#include "values/mg.h"
#include "values/sv_pending.h"

hash_entry* TN_hash_entry_free_list = nullptr;

// HASHED lives in padding: a hash body keeps its size.
static_assert(sizeof(hv_body) == 80);

// ---- Key records ----

SV* hash_key_value(const hash_key* key) {
  SV* value;
  std::memcpy(&value, hash_key_bytes(key), sizeof value);
  return value;
}

void hash_key_set_value(hash_key* key, SV* value) {
  std::memcpy(hash_key_bytes(key), &value, sizeof value);
}

hash_key* hash_key_create(const char* bytes, int32_t len, uint32_t hash) {
  auto* key = static_cast<hash_key*>(guarded_malloc(static_cast<ptrdiff_t>(hash_key_size(len))));
  key->hash = static_cast<int32_t>(hash);
  key->len = len;
  char* dst = hash_key_bytes(key);
  if (len > 0) std::memcpy(dst, bytes, static_cast<size_t>(len));
  dst[len] = '\0';
  return key;
}

// ---- The entry free list ----

hash_entry* hash_entry_refill() {
  auto* block = static_cast<hash_entry*>(
      guarded_malloc(static_cast<ptrdiff_t>(HASH_ENTRIES_PER_BLOCK * sizeof(hash_entry))));
  for (int i = 0; i < HASH_ENTRIES_PER_BLOCK - 1; ++i) block[i].next = &block[i + 1];
  block[HASH_ENTRIES_PER_BLOCK - 1].next = TN_hash_entry_free_list;
  TN_hash_entry_free_list = block;
  return block;
}

// ---- Creation ----

HV* hv_create() {
  SV* sv = sv_head_take();
  // What sv_raise_type makes of an undefined value raised to SVt_PVHV: a
  // zeroed body, no magic, no package.
  auto* b = static_cast<hv_body*>(body_alloc(sizeof(hv_body)));
  std::memset(b, 0, sizeof(hv_body));
  b->MAX = HV_FIRST_MAX;
  b->RITER = -1;
  sv->body = b;
  sv->REFCNT = 1;
  sv->FLAGS = SVt_PVHV | SHAREKEYS;
  return static_cast<HV*>(sv);
}

// ---- Magic ----

void hv_magic_kind(HV* hv, bool* element_magic, bool* stores_locally) {
  *element_magic = false;
  *stores_locally = true;
  for (magic_record* mg = sv_MAGIC(hv); mg; mg = mg->MOREMAGIC) {
    const char type = mg->TYPE;
    if (type >= 'A' && type <= 'Z') *element_magic = true;
    if (type == 'P' || type == 'S') *stores_locally = false;
  }
}

bool hv_is_tied(HV* hv) { return (hv->FLAGS & RMG) && mg_lookup(hv, 'P'); }
