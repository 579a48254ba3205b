// Hash operators: each, delete and exists (hashes, and pseudo-hash arrays
// where the op allows them).
#include <cstdint>

#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_set.h"

namespace {

constexpr const char* NOT_A_HASH = "Not a HASH reference";

}  // namespace

// Pops the container and steps its own iterator, through the hash or the pseudo-hash functions as
// its kind requires. While entries remain, list context gets key and value and other contexts the
// key alone; at the end, scalar context gets undef and list context nothing.
OP* pp_each(OP* op) {
  SV* container = *TN_argstack_top--;
  const uint32_t kind = sv_kind(container);
  if (kind != SVt_PVHV && kind != SVt_PVAV) return die_unwind(NOT_A_HASH);
  const bool is_hash = kind == SVt_PVHV;
  HV* hv = static_cast<HV*>(container);
  AV* av = static_cast<AV*>(container);
  hash_entry* entry = is_hash ? hv_iter_advance(hv) : pseudo_hash_iter_advance(av);
  const uint8_t want = elem_want_three_way();
  SV** top = argstack_room(TN_argstack_top, 2);
  if (entry) {
    *++top = hv_iter_key_temp(entry);
    if (want == opf::WANT_LIST) {
      // The key must be on the published stack before the value calls, which may use the stack
      // themselves; the top is read again afterwards.
      TN_argstack_top = top;
      SV* value = is_hash ? hv_iter_entry_value(hv, entry) : pseudo_hash_iter_value(av, entry);
      SV* targ = pp_target();
      sv_assign(targ, value);
      pp_set_magic(targ);
      top = argstack_room(TN_argstack_top, 1);
      *++top = targ;
    }
  } else if (want == opf::WANT_SCALAR) {
    *++top = &TN_sv_undef;
  }
  TN_argstack_top = top;
  return op->next;
}

// Takes a hash only, unlike each and exists. The slice form expects the keys above a mark with the
// container on top of them, and overwrites each key with its deleted value.
OP* pp_delete(OP* op) {
  const uint8_t want = elem_want_three_way();
  const int32_t flags = want == opf::WANT_VOID ? HV_DELETE_DISCARD : 0;

  if (op->private_ & opp::DELETE_SLICE) {
    const int32_t mark = mark_pop();
    SV* container = *TN_argstack_top--;
    const int64_t last = TN_argstack_top - TN_argstack_base;
    for (int64_t i = mark + 1; i <= last; ++i) {
      // Tested once per key, so an empty slice never looks at the container's kind.
      if (sv_kind(container) != SVt_PVHV) return die_unwind(NOT_A_HASH);
      SV* value = hv_delete_by_value(static_cast<HV*>(container), TN_argstack_base[i], flags, 0);
      TN_argstack_base[i] = value ? value : &TN_sv_undef;
    }
    SV** first = TN_argstack_base + mark + 1;
    if (want == opf::WANT_VOID) {
      TN_argstack_top = first - 1;
    } else if (want == opf::WANT_SCALAR) {
      // Scalar context keeps the last value: with mark 4 and keys in slots 5 to 7, slot 7 moves to
      // slot 5, the new top. An empty slice yields undef.
      SV* result = TN_argstack_top >= first ? *TN_argstack_top : &TN_sv_undef;
      TN_argstack_top = argstack_room(TN_argstack_top, 1);
      // Computed anew because making room may have moved the stack.
      first = TN_argstack_base + mark + 1;
      *first = result;
      TN_argstack_top = first;
    }
    return op->next;
  }

  SV* key = *TN_argstack_top--;
  SV* container = *TN_argstack_top--;
  if (sv_kind(container) != SVt_PVHV) return die_unwind(NOT_A_HASH);
  SV* value = hv_delete_by_value(static_cast<HV*>(container), key, flags, 0);
  if (want != opf::WANT_VOID) elem_push(value ? value : &TN_sv_undef);
  return op->next;
}

OP* pp_exists(OP* op) {
  SV* key = *TN_argstack_top--;
  SV* container = *TN_argstack_top--;
  bool found;
  switch (sv_kind(container)) {
    case SVt_PVHV: found = hv_exists_by_value(static_cast<HV*>(container), key, 0); break;
    case SVt_PVAV: found = pseudo_hash_exists(static_cast<AV*>(container), key, 0); break;
    default: return die_unwind(NOT_A_HASH);
  }
  elem_push(found ? &TN_sv_yes : &TN_sv_no);
  return op->next;
}
