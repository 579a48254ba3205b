// String length, equality, byte order and collated order of values.
#include "values/sv_compare.h"

#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/messages.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

// The string form of a value: directly with POK, else converted; null is
// the empty string.
const char* string_form(SV* sv, int32_t* len) {
  if (!sv) {
    *len = 0;
    return "";
  }
  return sv_string_of(sv, len);
}

int sign_of(int r) { return (r > 0) - (r < 0); }

// The string forms of a and b. Getting b's may run code (get magic, an
// overloaded conversion) that changes a's buffer, or a itself when a is
// b: a's bytes are then kept in scratch first.
struct string_pair {
  const char* as;
  const char* bs;
  int32_t alen = 0;
  int32_t blen = 0;
  std::string kept;

  string_pair(SV* a, SV* b) {
    as = string_form(a, &alen);
    if (b && (b->FLAGS & (GMG | ROK))) {
      kept.assign(as, static_cast<size_t>(alen));
      as = kept.data();
    }
    bs = string_form(b, &blen);
  }
};

// The generation a cached key was made under: its first four bytes.
uint32_t key_generation(const void* key) {
  uint32_t generation;
  std::memcpy(&generation, key, sizeof generation);
  return generation;
}

}  // namespace

int32_t sv_string_length(SV* sv) {
  if (!sv) return 0;
  if (sv->FLAGS & GMG) return mg_run_length(sv);
  if (sv->FLAGS & POK) return sv_CUR(sv);
  int32_t len = 0;
  sv_to_string(sv, &len);
  return len;
}

bool sv_strings_equal(SV* a, SV* b) {
  const string_pair p(a, b);
  return p.alen == p.blen && std::memcmp(p.as, p.bs, static_cast<size_t>(p.alen)) == 0;
}

int sv_compare_bytes(SV* a, SV* b) {
  const string_pair p(a, b);
  if (p.alen == 0) return p.blen == 0 ? 0 : -1;
  if (p.blen == 0) return 1;
  const int32_t common = p.alen < p.blen ? p.alen : p.blen;
  const int r = std::memcmp(p.as, p.bs, static_cast<size_t>(common));
  if (r != 0) return sign_of(r);
  return p.alen == p.blen ? 0 : (p.alen < p.blen ? -1 : 1);
}

int sv_compare_collated(SV* a, SV* b) {
  if (TN_collation_is_c) return sv_compare_bytes(a, b);
  int32_t alen = 0;
  int32_t blen = 0;
  const char* akey = a ? sv_collation_key(a, &alen) : nullptr;
  const char* bkey = b ? sv_collation_key(b, &blen) : nullptr;
  if (!akey) alen = 0;
  if (!bkey) blen = 0;
  if (alen > 0 && blen > 0) {
    const int32_t common = alen < blen ? alen : blen;
    const int r = std::memcmp(akey, bkey, static_cast<size_t>(common));
    if (r != 0) return sign_of(r);
    // Equal key prefixes: the strings themselves decide.
    return sv_compare_bytes(a, b);
  }
  if (alen > 0) return 1;
  if (blen > 0) return -1;
  return sv_compare_bytes(a, b);
}

const char* sv_collation_key(SV* sv, int32_t* len) {
  magic_record* mg = nullptr;
  if (sv_kind(sv) >= SVt_PVMG && sv_MAGIC(sv)) mg = mg_lookup(sv, 'o');

  if (!mg || !mg->PTR || key_generation(mg->PTR) != TN_collation_generation) {
    if (mg && mg->PTR) {
      guarded_free(mg->PTR);
      mg->PTR = nullptr;
    }
    int32_t slen = 0;
    const char* s = sv_string_of(sv, &slen);
    int32_t klen = 0;
    char* key = collation_transform(s, slen, &klen);
    if (key) {
      if (sv->FLAGS & READONLY) {
        // Not cached in a read-only value: freed when the scope ends.
        save_free_buffer(key);
        *len = klen;
        return key + sizeof(uint32_t);
      }
      if (!mg) {
        sv_attach_magic(sv, nullptr, 'o', nullptr, 0);
        mg = mg_lookup(sv, 'o');
        TN_ASSERT(mg);
      }
      mg->PTR = key;
      mg->LEN = klen;
    } else if (mg) {
      mg->PTR = nullptr;
      mg->LEN = -1;
    }
  }

  if (!mg || !mg->PTR) {
    *len = 0;
    return nullptr;
  }
  *len = mg->LEN;
  return static_cast<const char*>(mg->PTR) + sizeof(uint32_t);
}
