// Fused counting into a hash: `$h{KEY}++` and `$h{KEY} += N` on a lexical
// hash or a hash reference held in a lexical, with a lexical or constant
// key or a `substr` of lexicals and constants as the key
// (padhv|padsv rv2hv KEY helem preinc, ... helem OPERAND add). The key's
// bytes are looked up directly (a substr key makes no string), the entry
// is found or created with one search and a plain number steps in place.
#include "compiler/opcodes.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
#include "ops/pp_string.h"
#include "values/hv_internal.h"
#include "values/hv_plain.h"
#include "values/sv_convert.h"
#include "values/sv_incdec.h"
#include "values/sv_new.h"

namespace {

// The substr op after its string operand (two or three operands); *count
// is the length operand's value, or null.
inline OP* substr_op_after(OP* string_op, SV** count) {
  OP* next = string_op->next->next;
  if (next->type == OP_substr) {
    *count = nullptr;
    return next;
  }
  *count = fused_operand_value(next);
  return next->next;
}

// A key's bytes and length.
struct key_text {
  const char* bytes;
  int32_t len;
};

// Equals helem's key for a plain key value: the string form, converted
// (and cached) as the fetch does. False for magic, references (their
// string may be overloaded) and undefined values (a warning), which the
// ops handle.
inline bool plain_key_bytes(SV* key, key_text* out) {
  if ((key->FLAGS & (GMG | ROK)) || !sv_defined_bits(key)) return false;
  out->bytes = sv_string_of(key, &out->len);
  return true;
}

// The longest key the quick count compares in words, in line.
constexpr int32_t QUICK_KEY_MAX = HV_WORD_COMPARE_MAX;

// Equals preinc on a value without magic or read-only flag: an integer
// below the top of the 32-bit range or a number steps in place; false
// leaves the value to preinc itself.
[[gnu::always_inline]] inline bool step_in_place(SV* sv) {
  const uint32_t f = sv->FLAGS;
  if (f & (SV_MAGICAL_BITS | READONLY)) return false;
  return sv_step_in_place(sv, true);
}

// Pushes the element and, for +=, its operand, then runs the step op
// (preinc or add) on them as the chain would.
template <bool ADD>
[[gnu::always_inline]] inline OP* run_step_on(SV* elem, OP* elem_op) {
  SV** top = TN_argstack_top;
  *++top = elem;
  OP* step = elem_op->next;
  if constexpr (ADD) {
    *++top = fused_operand_value(step);
    step = step->next;
  }
  TN_argstack_top = top;
  TN_current_op = step;
  return TN_op_handlers[step->type](step);
}

// The key hv_plain_find found missing: a new entry, counted as the ops
// count it; out of line, so that the counting of existing keys needs no
// frame.
template <bool ADD>
[[gnu::noinline]] OP* count_new_key(HV* hv, const char* key, int32_t len, uint32_t hash, OP* elem_op) {
  if constexpr (!ADD) {
    // Equals preinc on the new undefined element: the number 1.
    SV* elem = sv_new_number(1.0);
    hv_plain_add(hv, key, len, hash, elem);
    *++TN_argstack_top = elem;
    return elem_op->next->next;
  } else {
    return run_step_on<true>(hv_plain_add(hv, key, len, hash, nullptr)->value, elem_op);
  }
}

// Equals preinc_general on a value step_in_place refused that has no
// magic, read-only flag or unmodifiable kind (a string, undef, a
// reference, an integer at the top of the 32-bit range): its checks have
// passed, so the general step runs at once, as the op.
[[gnu::noinline]] OP* count_general_step(SV* elem, OP* elem_op) {
  OP* step = elem_op->next;
  TN_current_op = step;
  sv_auto_increment(elem);
  pp_set_magic(elem);
  *++TN_argstack_top = elem;
  return step->next;
}

// The count once the hash (checked plain) and the key's bytes are known:
// one search finds the entry or the slot of a new one, whose hash number
// the new entry takes; the value found is stepped. With more_bytes,
// key[len] is readable (a substr key) and the next key is asked for ahead.
template <bool ADD>
[[gnu::always_inline]] inline OP* count_at_key(OP* first, HV* hv, key_text key, bool more_bytes, OP* elem_op) {
  uint32_t hash = 0;
  hash_entry* entry = hv_plain_find(hv, key.bytes, key.len, &hash, more_bytes);
  if (!entry) return count_new_key<ADD>(hv, key.bytes, key.len, hash, elem_op);
  SV* elem = entry->value;
  // An empty slot is refused by helem ("non-creatable"): the ops say so,
  // from scratch, as handing helem the entry would take a second copy of
  // its message and lvalue code.
  if (!elem || elem == &TN_sv_undef) return fused_fallback(first);
  if constexpr (!ADD) {
    if (step_in_place(elem)) {
      *++TN_argstack_top = elem;
      return elem_op->next->next;
    }
    if (!(elem->FLAGS & (SV_MAGICAL_BITS | READONLY)) && sv_kind(elem) <= SVt_PVLV)
      return count_general_step(elem, elem_op);
  }
  return run_step_on<ADD>(elem, elem_op);
}

// The general form from a known key: a hash without buckets (made as the
// fetch makes them) or a key longer than QUICK_KEY_MAX.
template <bool ADD>
[[gnu::noinline]] OP* count_key_general(OP* first, HV* hv, key_text key, bool more_bytes, OP* elem_op) {
  return count_at_key<ADD>(first, hv, key, more_bytes, elem_op);
}

// The general form from the key value, for a key that is not a string
// (yet): its string form, converted and cached as the fetch does.
template <bool ADD>
[[gnu::noinline]] OP* count_key_value_general(OP* first, HV* hv, OP* key_op) {
  key_text key{nullptr, 0};
  if (!plain_key_bytes(fused_operand_value(key_op), &key)) return fused_fallback(first);
  return count_at_key<ADD>(first, hv, key, false, key_op->next);
}

// `$h{KEY}++` / `$h{KEY} += N`: DEREF for a reference in a lexical, SUBSTR
// for a substr key, ADD for the += form. Keys that are strings already, up
// to QUICK_KEY_MAX bytes, in a hash that has its buckets, are counted all
// in line and without a frame. The others hand over what is known (the
// hash, the key's bytes) to the general form out of line, which converts
// the key and makes the buckets as the fetch does.
template <bool DEREF, bool SUBSTR, bool ADD>
OP* fused_hash_count(OP* first = TN_current_op) {
  if (fused_off() || TN_taint_mode || TN_argstack_limit - TN_argstack_top < 2) return fused_fallback(first);
  SV* container = TN_pad_slots[first->targ];
  if constexpr (DEREF) {
    container = plain_referent(container);
    if (!container) return fused_fallback(first);
  }
  if (sv_kind(container) != SVt_PVHV || (container->FLAGS & SV_MAGICAL_BITS)) return fused_fallback(first);
  HV* hv = static_cast<HV*>(container);
  OP* key_op = DEREF ? first->next->next : first->next;
  OP* elem_op;
  key_text key{nullptr, 0};
  bool more_bytes = false;
  if constexpr (SUBSTR) {
    SV* count = nullptr;
    OP* substr_op = substr_op_after(key_op, &count);
    SV* string = fused_operand_value(key_op);
    if (!substr_plain_select(string, fused_operand_value(key_op->next), count, &key.bytes, &key.len))
      return fused_fallback(first);
    more_bytes = key.bytes + key.len < sv_PV(string) + sv_CUR(string);
    elem_op = substr_op->next;
  } else {
    SV* key_sv = fused_operand_value(key_op);
    // plain_key_bytes for a key that is a string already.
    if ((key_sv->FLAGS & (GMG | ROK | POK)) != POK) return count_key_value_general<ADD>(first, hv, key_op);
    key = {sv_PV(key_sv), sv_CUR(key_sv)};
    elem_op = key_op->next;
  }
  if (key.len > QUICK_KEY_MAX || !sv_hv(hv)->ARRAY)
    return count_key_general<ADD>(first, hv, key, more_bytes, elem_op);
  return count_at_key<ADD>(first, hv, key, more_bytes, elem_op);
}

// A container op pushing the hash itself: a lexical hash, or a lexical
// holding a reference followed by rv2hv. *key_op is the op after it.
bool hash_container(const OP* o, bool* deref, const OP** key_op) {
  if (o->type == OP_padhv) {
    if (o->targ == 0 || !(o->flags & opf::REF) || (o->private_ & opp::INTRO)) return false;
    *deref = false;
    *key_op = o->next;
    return true;
  }
  if (o->type != OP_padsv || o->targ == 0 || (o->private_ & opp::INTRO)) return false;
  const OP* rv2hv = o->next;
  if (!rv2hv || rv2hv->type != OP_rv2hv || !(rv2hv->flags & opf::REF) || (rv2hv->private_ & opp::INTRO))
    return false;
  *deref = true;
  *key_op = rv2hv->next;
  return true;
}

// The helem after a substr of two or three plain operands (no lvalue, no
// replacement) starting at o, or null.
const OP* substr_key_end(const OP* o) {
  if (!fused_is_simple_operand(o) || !fused_is_simple_operand(o->next)) return nullptr;
  const OP* next = o->next->next;
  int32_t operands = 2;
  if (fused_is_simple_operand(next)) {
    operands = 3;
    next = next->next;
  }
  if (!next || next->type != OP_substr || (next->flags & opf::MOD) || next->targ == 0) return nullptr;
  if ((next->private_ & 0x07) != operands) return nullptr;
  return next->next;
}

// A helem storing into the element: lvalue, no `local`, no deferred or
// autovivifying element.
bool counted_elem_op(const OP* o) {
  return o && o->type == OP_helem && (o->flags & opf::MOD) &&
         !(o->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK));
}

template <bool DEREF, bool SUBSTR>
op_handler pick(bool add) {
  return add ? fused_hash_count<DEREF, SUBSTR, true> : fused_hash_count<DEREF, SUBSTR, false>;
}

}  // namespace

op_handler fused_hash_count_handler(const OP* o) {
  bool deref = false;
  const OP* key_op = nullptr;
  if (!hash_container(o, &deref, &key_op) || !key_op) return nullptr;
  const OP* elem_op = substr_key_end(key_op);
  const bool substr = elem_op != nullptr;
  if (!substr) elem_op = fused_is_simple_operand(key_op) ? key_op->next : nullptr;
  if (!counted_elem_op(elem_op)) return nullptr;
  const OP* step = elem_op->next;
  if (!step) return nullptr;
  bool add;
  if (step->type == OP_preinc || step->type == OP_i_preinc) {
    add = false;
  } else if (fused_is_simple_operand(step) && step->next && step->next->type == OP_add &&
             (step->next->flags & opf::STACKED)) {
    add = true;
  } else {
    return nullptr;
  }
  if (deref) return substr ? pick<true, true>(add) : pick<true, false>(add);
  return substr ? pick<false, true>(add) : pick<false, false>(add);
}
