// Fused element access: `$a[i]`, `$r->[i]`, `$h{k}` and `$r->{k}` with a
// lexical or constant subscript, as one handler in place of the three or
// four ops (padav|padsv [rv2av] index aelem, padhv|padsv [rv2hv] key
// helem); and the element store `$a[i] = ...`, `$r->[i] = ...` with the
// sassign after the element.
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "ops/pp_fused.h"
#include "ops/pp_hot_reset.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_set.h"

namespace {

// Pushes sv when the stack has room without growing; false leaves the
// push (and the growth) to the first op's own handler.
inline bool push_in_room(SV* sv) {
  SV** top = TN_argstack_top;
  if (TN_argstack_limit - top < 1) return false;
  top[1] = sv;
  TN_argstack_top = top + 1;
  return true;
}

// Equals helem's rvalue path for a plain hash and a key without get magic:
// the value, the undefined value for a missing key, or false when the
// value has get magic (helem copies those).
inline bool plain_hash_value(SV* container, SV* key, SV** out) {
  if (sv_kind(container) != SVt_PVHV || (container->FLAGS & SV_MAGICAL_BITS) || (key->FLAGS & GMG))
    return false;
  hash_entry* entry = hv_fetch_by_value(static_cast<HV*>(container), key, false, 0);
  SV* value = entry ? entry->value : nullptr;
  if (!value) value = &TN_sv_undef;
  if (value->FLAGS & GMG) return false;
  *out = value;
  return true;
}

// Equals sassign for a destination that needs no taint rule; the store
// dies with sassign's own messages (read-only values) as the current op.
inline OP* store_into(SV* dst, OP* assign) {
  TN_current_op = assign;
  SV** top = TN_argstack_top;
  SV* src = *top;
  *top = dst;
  if (dst != src) {
    sv_assign(dst, src);
    pp_set_magic(dst);
  }
  return statement_then_next(assign->next);
}

// ---- padav index aelem [sassign] ----

template <bool STORE>
OP* fused_padav_aelem(OP* first = TN_current_op) {
  if (!fused_off()) {
    OP* index_op = first->next;
    OP* elem_op = index_op->next;
    SV* elem = plain_array_element(TN_pad_slots[first->targ], fused_operand_value(index_op));
    if (elem) {
      if constexpr (STORE) {
        if (!TN_taint_mode) return store_into(elem, elem_op->next);
      } else {
        if (push_in_room(elem)) return elem_op->next;
      }
    }
  }
  return pp_padav();
}

// ---- padsv rv2av index aelem [sassign] ----

template <bool STORE>
OP* fused_rv2av_aelem(OP* first = TN_current_op) {
  if (!fused_off()) {
    SV* av = plain_referent(TN_pad_slots[first->targ]);
    OP* index_op = first->next->next;
    OP* elem_op = index_op->next;
    SV* elem = av ? plain_array_element(av, fused_operand_value(index_op)) : nullptr;
    if (elem) {
      if constexpr (STORE) {
        if (!TN_taint_mode) return store_into(elem, elem_op->next);
      } else {
        if (push_in_room(elem)) return elem_op->next;
      }
    }
  }
  return pp_padsv();
}

// ---- padhv key helem ----

OP* fused_padhv_helem(OP* first = TN_current_op) {
  if (!fused_off()) {
    OP* key_op = first->next;
    OP* elem_op = key_op->next;
    TN_current_op = elem_op;
    SV* value = nullptr;
    if (plain_hash_value(TN_pad_slots[first->targ], fused_operand_value(key_op), &value))
      if (push_in_room(value)) return elem_op->next;
    TN_current_op = first;
  }
  return pp_padhv();
}

// ---- padsv rv2hv key helem ----

OP* fused_rv2hv_helem(OP* first = TN_current_op) {
  if (!fused_off()) {
    SV* hv = plain_referent(TN_pad_slots[first->targ]);
    OP* key_op = first->next->next;
    OP* elem_op = key_op->next;
    SV* value = nullptr;
    if (hv) {
      TN_current_op = elem_op;
      if (plain_hash_value(hv, fused_operand_value(key_op), &value))
        if (push_in_room(value)) return elem_op->next;
      TN_current_op = first;
    }
  }
  return pp_padsv();
}

// An aelem or helem that fetches one existing element and nothing else:
// no `local`, no deferred or autovivifying element.
bool plain_elem_op(const OP* o, uint16_t type) {
  return o && o->type == type && !(o->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK));
}

// An element passed to a sub (aelem with MOD and LVAL_DEFER, `f($r->[0])`):
// for an element present in a plain array the general aelem defers
// nothing and pushes the element itself, as the plain read does; a missing
// one takes the op's own path (which defers it).
bool deferred_arg_elem_op(const OP* o) {
  return o && o->type == OP_aelem && (o->flags & opf::MOD) &&
         (o->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK)) == opp::LVAL_DEFER;
}

bool read_elem_op(const OP* o) { return plain_elem_op(o, OP_aelem) || deferred_arg_elem_op(o); }

// A container op pushing the array or hash itself.
bool plain_container_op(const OP* o, uint16_t type) {
  return o && o->type == type && (o->flags & opf::REF) && !(o->private_ & opp::INTRO);
}

// A lexical holding a reference to dereference (autovivifying is a no-op
// for a defined reference, which is the only case the handler takes).
bool ref_holder_op(const OP* o) {
  return o && o->type == OP_padsv && o->targ != 0 && !(o->private_ & opp::INTRO);
}

// The sassign that stores the value below the element into it.
bool element_store_op(const OP* o) {
  return o && o->type == OP_sassign && !(o->private_ & opp::SASSIGN_BACKWARDS);
}

}  // namespace

op_handler fused_element_handler(const OP* o) {
  if (o->type == OP_padav && o->targ != 0 && plain_container_op(o, OP_padav)) {
    const OP* index_op = o->next;
    if (!fused_is_simple_operand(index_op) || !read_elem_op(index_op->next)) return nullptr;
    const OP* elem_op = index_op->next;
    if (plain_elem_op(elem_op, OP_aelem) && (elem_op->flags & opf::MOD) && element_store_op(elem_op->next))
      return fused_padav_aelem<true>;
    return fused_padav_aelem<false>;
  }
  if (o->type == OP_padhv && o->targ != 0 && plain_container_op(o, OP_padhv)) {
    const OP* key_op = o->next;
    if (!fused_is_simple_operand(key_op) || !plain_elem_op(key_op->next, OP_helem)) return nullptr;
    if (key_op->next->flags & opf::MOD) return nullptr;
    return fused_padhv_helem;
  }
  if (!ref_holder_op(o)) return nullptr;
  const OP* deref = o->next;
  if (plain_container_op(deref, OP_rv2av)) {
    const OP* index_op = deref->next;
    if (!fused_is_simple_operand(index_op) || !read_elem_op(index_op->next)) return nullptr;
    const OP* elem_op = index_op->next;
    if (plain_elem_op(elem_op, OP_aelem) && (elem_op->flags & opf::MOD) && element_store_op(elem_op->next))
      return fused_rv2av_aelem<true>;
    return fused_rv2av_aelem<false>;
  }
  if (plain_container_op(deref, OP_rv2hv)) {
    const OP* key_op = deref->next;
    if (!fused_is_simple_operand(key_op) || !plain_elem_op(key_op->next, OP_helem)) return nullptr;
    if (key_op->next->flags & opf::MOD) return nullptr;
    return fused_rv2hv_helem;
  }
  return nullptr;
}

const OP* fused_element_read_end(const OP* o) {
  const OP* index_op;
  if (!o) return nullptr;
  if (o->type == OP_padav && o->targ != 0 && plain_container_op(o, OP_padav)) {
    index_op = o->next;
  } else if (ref_holder_op(o) && plain_container_op(o->next, OP_rv2av)) {
    index_op = o->next->next;
  } else {
    return nullptr;
  }
  if (!fused_is_simple_operand(index_op) || !plain_elem_op(index_op->next, OP_aelem)) return nullptr;
  const OP* elem_op = index_op->next;
  if (elem_op->flags & opf::MOD) return nullptr;
  return elem_op;
}

OP* fused_element_read_run() {
  return TN_current_op->type == OP_padav ? fused_padav_aelem<false>() : fused_rv2av_aelem<false>();
}
