// keys and values, and a hash in list context: the list of keys, of value
// copies, or of both; the count in scalar context, and the keys lvalue
// that pre-sizes the hash when assigned to.
#include <cstdint>

#include "compiler/opcodes.h"
#include "core/debug.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_doop.h"
#include "ops/pp_elem.h"
#include "values/mg_kind.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_format.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Makes the target a keys lvalue ('k' magic) over the hash.
void keys_make_lvalue(SV* targ, HV* hv) { magic_lvalue_over(targ, 'k', hv); }

}  // namespace

// Pops the container and pushes its keys, values or count. The op comes from TN_current_op, so a
// caller such as pp_padhv, whose type is neither keys nor values, gets both, each key before its
// value.
OP* do_hash_keys_values() {
  OP* op = TN_current_op;
  SV* container = *TN_argstack_top--;
  const uint8_t want = elem_want_three_way();
  const bool dokeys = op->type != OP_values;
  const bool dovalues = op->type != OP_keys;
  const bool lvalue = (op->flags & opf::MOD) != 0;

  // A null container pushes nothing, except that an lvalue still pushes its target, detached from
  // any earlier hash. TARG is cleared before the release so that code run by the release cannot
  // find the old pointer.
  if (!container) {
    if (lvalue) {
      SV* targ = pp_target();
      if (sv_kind(targ) == SVt_PVLV) {
        SV* old = sv_lv(targ)->TARG;
        sv_lv(targ)->TARG = nullptr;
        if (old) sv_release(old);
      }
      elem_push(targ);
    }
    return op->next;
  }

  const bool is_hash = sv_kind(container) == SVt_PVHV;
  // For a pseudo-hash, the key map drives the iteration while the values come from the array.
  HV* keys = is_hash ? static_cast<HV*>(container) : pseudo_hash_key_map(static_cast<AV*>(container));
  // The reset comes before the void test, so even a call in void context restarts the iteration.
  hv_iter_start(keys);

  if (want == opf::WANT_VOID) return op->next;

  if (want == opf::WANT_SCALAR) {
    SV* targ = pp_target();
    if (lvalue) {
      keys_make_lvalue(targ, keys);
    } else {
      int32_t count = sv_hv(keys)->KEYS;
      // A tied hash is counted by walking it, as KEYS is not used for its count.
      if (hv_is_tied(keys)) {
        count = 0;
        while (hv_iter_advance(keys)) ++count;
      }
      sv_set_integer(targ, count);
      pp_set_magic(targ);
    }
    elem_push(targ);
    return op->next;
  }

  const int64_t per_entry = (dokeys ? 1 : 0) + (dovalues ? 1 : 0);
  // The product is taken in 64 bits: 1,500,000,000 keys with values need 3,000,000,000 slots,
  // which exceeds INT32_MAX and is refused below.
  const int64_t room = static_cast<int64_t>(sv_hv(keys)->KEYS) * per_entry;
  if (room > 0) {
    if (room > INT32_MAX) sv_out_of_memory();
    TN_argstack_top = argstack_room(TN_argstack_top, static_cast<int32_t>(room));
  }
  const bool show_buckets = (TN_debug_flags & dbg::H) != 0;
  while (hash_entry* entry = hv_iter_advance(keys)) {
    if (dokeys) elem_push(hv_iter_key_temp(entry));
    if (dovalues) {
      SV* copy = sv_new_temp();
      // Under this flag the bucket calculation replaces the value: hash 13 with MAX 7 gives
      // "13%8=5".
      if (show_buckets) {
        const uint32_t hash = static_cast<uint32_t>(entry->key->hash);
        const uint32_t max = static_cast<uint32_t>(sv_hv(keys)->MAX);
        sv_set_formatted(copy, "%lu%%%d=%lu", static_cast<unsigned long>(hash),
                         static_cast<int32_t>(max + 1), static_cast<unsigned long>(hash & max));
      } else {
        SV* value = is_hash ? hv_iter_entry_value(keys, entry)
                            : pseudo_hash_iter_value(static_cast<AV*>(container), entry);
        sv_assign(copy, value);
      }
      elem_push(copy);
    }
  }
  return op->next;
}

OP* pp_keys(OP*) { return do_hash_keys_values(); }

OP* pp_values(OP*) { return do_hash_keys_values(); }
