// Pseudo-hashes: arrays used as hashes with fixed fields. Element 0 holds
// a reference to the key map, a hash from field name to element index.
#include "core/messages.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"

// Finds a field's element in two steps: element 0 leads to the key map, and the map's value for
// the field is an index into the same array. Each operation finds the map afresh, so a replaced
// element 0 counts from the next call.
HV* pseudo_hash_key_map(AV* av) {
  SV** slot = av_fetch_index(av, 0, false);
  if (slot) {
    SV* first = *slot;
    // Get magic must run before the ROK test, because it may be what puts the reference there, as
    // with a tied element.
    if (first->FLAGS & GMG) mg_run_get(first);
    if (first->FLAGS & ROK) {
      SV* target = sv_RV(first);
      if (sv_kind(target) == SVt_PVHV) return static_cast<HV*>(target);
    }
  }
  fatal_error("Can't coerce array into hash");
}

int32_t pseudo_hash_index_of(SV* value) {
  const IV index = sv_integer_of(value);
  if (index < 1) fatal_error("Bad index while coercing array into hash");
  return index;
}

SV** pseudo_hash_fetch(AV* av, SV* key, bool lvalue, uint32_t hash) {
  HV* keys = pseudo_hash_key_map(av);
  hash_entry* entry = hv_fetch_by_value(keys, key, false, hash);
  if (!entry) fatal_error("No such array field");
  // A declared field whose element is unset gives null here unless lvalue is true.
  return av_fetch_index(av, pseudo_hash_index_of(entry->value), lvalue);
}

bool pseudo_hash_exists(AV* av, SV* key, uint32_t hash) {
  return hv_exists_by_value(pseudo_hash_key_map(av), key, hash);
}

hash_entry* pseudo_hash_iter_advance(AV* av) { return hv_iter_advance(pseudo_hash_key_map(av)); }

SV* pseudo_hash_iter_value(AV* av, hash_entry* entry) {
  SV* index_value = hv_iter_entry_value(pseudo_hash_key_map(av), entry);
  SV** slot = av_fetch_index(av, pseudo_hash_index_of(index_value), true);
  return slot ? *slot : &TN_sv_undef;
}
