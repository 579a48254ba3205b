// Sort blocks that compare two elements of one hash, keyed by $a and $b:
// { $h{$a} <=> $h{$b} }, { $h{$b} cmp $h{$a} } and the same through a
// reference ($r->{$a}, with $r lexical or global). Each item's element is
// fetched once, as the block's helem would, and the items are ordered by
// those values with the quicksort every sort runs through, so the order
// is the one the block gives.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "ops/pp_sort.h"
#include "ops/pp_sort_quick.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_compare.h"
#include "values/sv_convert.h"

namespace {

// The hash an operand's container ops lead to, read as their handlers
// would read it; null when they could do anything else (a missing hash,
// an undefined or magical reference, a reference to something else).
HV* plain_hash(SV* sv) {
  if (!sv || sv_kind(sv) != SVt_PVHV || (sv->FLAGS & SV_MAGICAL_BITS)) return nullptr;
  return static_cast<HV*>(sv);
}

HV* hash_of_reference(SV* ref) {
  if (!ref || (ref->FLAGS & (SV_MAGICAL_BITS | OVERLOAD)) || !(ref->FLAGS & ROK)) return nullptr;
  return plain_hash(sv_RV(ref));
}

bool plain_rvalue(const OP* o) {
  return !(o->flags & opf::MOD) && !(o->private_ & opp::INTRO);
}

// The op that leaves the reference: marked as an lvalue to autovivify,
// which does nothing to the defined reference hash_of_reference asks for.
bool reads_reference(const OP* o) { return !(o->private_ & opp::INTRO); }

// One operand `$h{$x}`: padhv, `gv rv2hv`, `padsv rv2hv` or
// `gv rv2sv rv2hv`, then gvsv of $a or $b, then an rvalue helem. Returns
// the op after the helem, with the hash and the key's glob; null when the
// ops are anything else.
OP* hash_operand(OP* o, HV** hv, const GV** key) {
  if (!o) return nullptr;
  *hv = nullptr;
  if (o->type == OP_padhv) {
    if (!plain_rvalue(o) || !(o->flags & opf::REF)) return nullptr;
    *hv = plain_hash(TN_pad_slots[o->targ]);
    o = o->next;
  } else {
    if (o->type == OP_padsv) {
      if (!reads_reference(o)) return nullptr;
      *hv = hash_of_reference(TN_pad_slots[o->targ]);
    } else if (o->type == OP_gv) {
      GV* gv = static_cast<GVOP*>(o)->gv;
      OP* n = o->next;
      GP* gp = gv ? sv_gv(gv)->GP : nullptr;
      if (!gp || !n) return nullptr;
      if (n->type == OP_rv2sv) {
        if (!reads_reference(n)) return nullptr;
        *hv = hash_of_reference(gp->SV);
        o = n;
      } else {
        *hv = plain_hash(gp->HV);
      }
    } else {
      return nullptr;
    }
    o = o->next;
    if (!o || o->type != OP_rv2hv || !(o->flags & opf::REF) || !plain_rvalue(o)) return nullptr;
    o = o->next;
  }
  if (!*hv || !o || o->type != OP_gvsv || !plain_rvalue(o)) return nullptr;
  *key = static_cast<GVOP*>(o)->gv;
  o = o->next;
  if (!o || o->type != OP_helem || !plain_rvalue(o) ||
      (o->private_ & (opp::LVAL_DEFER | opp::DEREF_MASK)))
    return nullptr;
  return o->next;
}

struct keyed_number {
  NV key;
  SV* item;
};

// A string value's bytes with their first eight read as one big-endian
// number, zero padded: two keys whose prefixes differ compare as those
// numbers do, as the bytes themselves would.
struct keyed_string {
  uint64_t prefix;
  const char* bytes;
  int32_t len;
  SV* item;
};

keyed_string string_key(SV* value, SV* item) {
  int32_t len = 0;
  const char* bytes = sv_string_of(value, &len);
  uint64_t prefix = 0;
  const int32_t head = len < 8 ? len : 8;
  for (int32_t k = 0; k < head; ++k) prefix |= uint64_t{static_cast<unsigned char>(bytes[k])} << (56 - 8 * k);
  return {prefix, bytes, len, item};
}

// sv_compare_bytes of the two keys' values: when the prefixes are equal
// the bytes past the eighth decide, then the lengths.
inline int compare_string_keys(const keyed_string& x, const keyed_string& y) {
  if (x.prefix != y.prefix) return x.prefix < y.prefix ? -1 : 1;
  if (x.len > 8 && y.len > 8) {
    const int32_t common = x.len < y.len ? x.len : y.len;
    const int r = std::memcmp(x.bytes + 8, y.bytes + 8, static_cast<size_t>(common - 8));
    if (r != 0) return r < 0 ? -1 : 1;
  }
  return x.len == y.len ? 0 : (x.len < y.len ? -1 : 1);
}

// The comparison of the items after `||`, if any.
enum class tie_break { none, strings, strings_reversed, numbers, numbers_reversed };

bool tie_break_numeric(tie_break t) {
  return t == tie_break::numbers || t == tie_break::numbers_reversed;
}

// What the second comparison gives for two items, as its ops compute it.
int compare_items(tie_break t, SV* x, SV* y) {
  switch (t) {
    case tie_break::strings: return sv_compare_bytes(x, y);
    case tie_break::strings_reversed: return sv_compare_bytes(y, x);
    case tie_break::numbers:
    case tie_break::numbers_reversed: {
      const NV l = sv_number_of(t == tie_break::numbers ? x : y);
      const NV r = sv_number_of(t == tie_break::numbers ? y : x);
      return l < r ? -1 : (l > r ? 1 : 0);
    }
    case tie_break::none: break;
  }
  return 0;
}

// The `or` after the first comparison, when its other branch is
// `gvsv($a) gvsv($b) scmp|ncmp` (either way round) leading to the same
// op as the `or` itself: that op, with the kind of comparison; else null.
OP* items_comparison(LOGOP* lo, const GV* a_glob, const GV* b_glob, tie_break* kind) {
  OP* first = lo->other;
  if (!first || first->type != OP_gvsv || !plain_rvalue(first)) return nullptr;
  OP* second = first->next;
  if (!second || second->type != OP_gvsv || !plain_rvalue(second)) return nullptr;
  OP* cmp = second->next;
  if (!cmp || (cmp->type != OP_ncmp && cmp->type != OP_scmp) || cmp->next != lo->next) return nullptr;
  if (cmp->type == OP_scmp && (cmp->private_ & opp::LOCALE)) return nullptr;
  const GV* l = static_cast<GVOP*>(first)->gv;
  const GV* r = static_cast<GVOP*>(second)->gv;
  bool reversed = false;
  if (l == b_glob && r == a_glob)
    reversed = true;
  else if (l != a_glob || r != b_glob)
    return nullptr;
  if (cmp->type == OP_scmp)
    *kind = reversed ? tie_break::strings_reversed : tie_break::strings;
  else
    *kind = reversed ? tie_break::numbers_reversed : tie_break::numbers;
  return lo->next;
}

// True when a comparison reads the value as it stands: an ordered number
// for <=> (no string to convert), a string for cmp.
bool compared_as_is(SV* v, bool numeric) {
  const uint32_t flags = v->FLAGS;
  if (!numeric) return (flags & POK) != 0;
  if (flags & NOK) return !std::isnan(sv_NV(v));
  return (flags & (IOK | POK)) == IOK;
}

template <class T, class Cmp>
void sort_keyed(SV** items, std::vector<T>& keyed, tie_break second, Cmp cmp) {
  if (second == tie_break::none) {
    sort_quick_of(keyed.data(), static_cast<int32_t>(keyed.size()), cmp);
  } else {
    sort_quick_of(keyed.data(), static_cast<int32_t>(keyed.size()), [&](const T& x, const T& y) {
      const int r = cmp(x, y);
      return r != 0 ? r : compare_items(second, x.item, y.item);
    });
  }
  for (size_t i = 0; i < keyed.size(); ++i) items[i] = keyed[i].item;
}

// Sorts the items by the strings values hold (POK, no magic; the sort
// runs no code that could change them), as sv_compare_bytes orders them.
void sort_strings_keyed(SV** items, SV* const* values, int32_t n, bool reversed, tie_break second) {
  std::vector<keyed_string> keyed(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) keyed[static_cast<size_t>(i)] = string_key(values[i], items[i]);
  if (reversed)
    sort_keyed(items, keyed, second, [](const keyed_string& x, const keyed_string& y) {
      return compare_string_keys(y, x);
    });
  else
    sort_keyed(items, keyed, second, compare_string_keys);
}

}  // namespace

bool sort_by_hash_elements(OP* start, SV** items, int32_t n, const GV* a_glob, const GV* b_glob) {
  if (TN_debug_flags) return false;
  OP* o = start;
  while (o && o->type == OP_null) o = o->next;
  HV* left_hv = nullptr;
  HV* right_hv = nullptr;
  const GV* left_key = nullptr;
  const GV* right_key = nullptr;
  OP* cmp = hash_operand(o, &left_hv, &left_key);
  cmp = hash_operand(cmp, &right_hv, &right_key);
  if (!cmp || left_hv != right_hv || (cmp->type != OP_ncmp && cmp->type != OP_scmp)) return false;
  OP* exit = cmp->next;
  if (cmp->type == OP_scmp && (cmp->private_ & opp::LOCALE)) return false;
  // `|| $a cmp $b` (or <=>, either way round): the items themselves
  // order those whose elements compare equal.
  tie_break second = tie_break::none;
  if (exit && exit->type == OP_or) {
    exit = items_comparison(static_cast<LOGOP*>(exit), a_glob, b_glob, &second);
    if (!exit) return false;
  }
  if (!exit || (exit->type != OP_scope && exit->type != OP_leave) || exit->next) return false;
  bool reversed = false;
  if (left_key == b_glob && right_key == a_glob)
    reversed = true;
  else if (left_key != a_glob || right_key != b_glob)
    return false;

  // Keys the helem would stringify with a hook, an overloaded or warned
  // conversion: the block runs.
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t flags = items[i]->FLAGS;
    if (flags & (SV_MAGICAL_BITS | ROK | OVERLOAD)) return false;
    if (TN_warnings_on && !(flags & (IOK | NOK | POK))) return false;
    if (second != tie_break::none && !compared_as_is(items[i], tie_break_numeric(second)))
      return false;
  }
  // The element of each item, as pp_helem fetches it for an rvalue; a
  // missing one reads as the undefined value: 0 and "" (without -w, which
  // would warn at each comparison). Values the comparison would convert
  // with a hook, overloading, a warning or a change of kind, or numbers
  // that are not ordered: the block runs (the key conversions made here
  // repeat there and find their caches).
  const bool numeric = cmp->type == OP_ncmp;
  std::vector<SV*> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    hash_entry* entry = hv_fetch_by_value(left_hv, items[i], false, 0);
    SV* v = entry ? entry->value : nullptr;
    if (!v || v == &TN_sv_undef) {
      if (TN_warnings_on) return false;
      v = &TN_sv_no;
    }
    if (v->FLAGS & (SV_MAGICAL_BITS | ROK | OVERLOAD)) return false;
    if (!compared_as_is(v, numeric)) return false;
    values[static_cast<size_t>(i)] = v;
  }

  if (numeric) {
    // The block converts both operands at each comparison; the first
    // conversion of each value caches what every later one reads.
    std::vector<keyed_number> keyed(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      keyed[static_cast<size_t>(i)] = {sv_number_of(values[static_cast<size_t>(i)]), items[i]};
    auto order = [](const keyed_number& x, const keyed_number& y) {
      return x.key < y.key ? -1 : (x.key > y.key ? 1 : 0);
    };
    if (reversed)
      sort_keyed(items, keyed, second, [&](const keyed_number& x, const keyed_number& y) { return order(y, x); });
    else
      sort_keyed(items, keyed, second, order);
  } else {
    sort_strings_keyed(items, values.data(), n, reversed, second);
  }
  return true;
}

void sort_by_string_bytes(SV** items, int32_t n, bool reversed) {
  sort_strings_keyed(items, items, n, reversed, tie_break::none);
}
