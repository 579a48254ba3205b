// List assignment: aassign.
#include <unistd.h>

#include "core/jump.h"
#include "core/messages.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_aassign.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The values from the cursor to last (slot counts from the base) go into
// the array; each becomes a new element that also replaces its stack slot.
void aassign_array(AV* av, int64_t& cursor, int64_t last) {
  av_empty(av);
  const int64_t remaining = last - cursor + 1;
  if (remaining > 0) av_grow_to(av, static_cast<int32_t>(remaining - 1));
  const bool magical = sv_magical(av);
  for (int32_t i = 0; cursor <= last; ++i, ++cursor) {
    SV* value = TN_argstack_base[cursor];
    if (!value) fatal_error("Assertion failed: file \"%s\", line %d", "pp_hot", 613);
    SV* elem = sv_new_assigned(value);
    TN_argstack_base[cursor] = elem;
    SV** stored = av_store_index(av, i, elem);
    if (magical) {
      mg_run_set(elem);
      if (!stored) sv_release(elem);
    }
    TN_expr_tainted = false;
  }
}

// Stores one key and value into the hash; the value is a new one.
void aassign_hash_store(HV* hv, SV* key, SV* from, bool magical, SV** value_slot) {
  SV* value = from ? sv_new_assigned(from) : sv_create(0);
  if (value_slot) *value_slot = value;
  hash_entry* entry = hv_store_by_value(hv, key, value, 0);
  if (magical) {
    mg_run_set(value);
    if (!entry) sv_release(value);
  }
  TN_expr_tainted = false;
}

void aassign_hash(HV* hv, int64_t& cursor, int64_t first, int64_t last) {
  hv_empty(hv);
  const bool magical = sv_magical(hv);
  while (last - cursor >= 1) {
    SV* key = TN_argstack_base[cursor];
    if (!key) key = &TN_sv_no;
    aassign_hash_store(hv, key, TN_argstack_base[cursor + 1], magical, &TN_argstack_base[cursor + 1]);
    cursor += 2;
  }
  if (cursor == last && TN_argstack_base[cursor]) {
    SV* key = TN_argstack_base[cursor];
    if (TN_warnings_on) {
      const bool container_ref = cursor == first && (key->FLAGS & ROK) &&
                                 (sv_kind(sv_RV(key)) == SVt_PVAV || sv_kind(sv_RV(key)) == SVt_PVHV);
      warn_message(container_ref ? "Reference found where even-sized list expected"
                                 : "Odd number of elements in hash assignment");
    }
    aassign_hash_store(hv, key, nullptr, magical, nullptr);
  }
  cursor = last + 1;
}

// ---- The common shapes ----
// Each equals the general loop in pp_aassign for the values and targets
// it accepts; anything else is left to that loop before a value changes.

constexpr int64_t MAX_NUMERIC_COPIES = 8;

// Targets that are all plain scalars. With common variables the values
// are first copied (as the general path does into temporaries), which
// here is done for up to eight numeric values only.
bool assign_plain_scalars(bool common, int64_t& cursor, int64_t last_value, int64_t first_target,
                          int64_t last_target) {
  SV** const base = TN_argstack_base;
  for (int64_t t = first_target; t <= last_target; ++t)
    if (!aassign_plain_scalar_target(base[t])) return false;
  const int64_t first_value = cursor;
  int64_t at = first_value;
  if (common) {
    aassign_numeric_copy copies[MAX_NUMERIC_COPIES];
    if (last_value - first_value + 1 > MAX_NUMERIC_COPIES) return false;
    for (int64_t v = first_value; v <= last_value; ++v) {
      SV* value = base[v];
      if (!value || !aassign_numeric_value(value)) return false;
      aassign_take_numeric_copy(copies[v - first_value], value);
    }
    for (int64_t t = first_target; t <= last_target; ++t) {
      SV* target = base[t];
      TN_expr_tainted = false;
      sv_assign(target, at <= last_value ? &copies[at - first_value].head : &TN_sv_undef);
      if (at <= last_value) base[at++] = target;
    }
  } else {
    for (int64_t t = first_target; t <= last_target; ++t) {
      SV* target = base[t];
      TN_expr_tainted = false;
      SV* value = at <= last_value ? base[at] : nullptr;
      sv_assign(target, value ? value : &TN_sv_undef);
      if (at <= last_value) base[at++] = target;
    }
  }
  cursor = at;
  return true;
}

// The values from the cursor to last into a plain array, as aassign_array
// does; each slot of the stack then holds the element made of its value.
void assign_plain_array(AV* av, int64_t& cursor, int64_t last) {
  const int64_t count = last - cursor + 1;
  SV** values = TN_argstack_base + cursor;
  aassign_fill_plain_array(av, values, count, values);
  cursor = last + 1;
}

// Plain scalars, then at most one plain array taking the rest (no common
// variables with the array). False, with nothing changed, otherwise.
bool assign_common_shapes(bool common, int64_t& cursor, int64_t last_value, int64_t first_target,
                        int64_t last_target, bool& container_target) {
  SV* last = TN_argstack_base[last_target];
  if (sv_kind(last) != SVt_PVAV)
    return assign_plain_scalars(common, cursor, last_value, first_target, last_target);
  if (common || !aassign_plain_array_target(static_cast<AV*>(last))) return false;
  // Get magic could see the array half assigned.
  for (int64_t v = cursor; v <= last_value; ++v)
    if (!TN_argstack_base[v] || (TN_argstack_base[v]->FLAGS & GMG)) return false;
  if (!assign_plain_scalars(false, cursor, last_value, first_target, last_target - 1)) return false;
  container_target = true;
  assign_plain_array(static_cast<AV*>(last), cursor, last_value);
  return true;
}

// Applies the id changes the set hooks deferred; null, or the op of a die.
OP* aassign_apply_ids() {
  const int32_t changes = TN_deferred_id_changes;
  if (changes & (id_change::REAL_UID | id_change::EFFECTIVE_UID)) {
    if (TN_real_uid != TN_effective_uid) return die_unwind("No setreuid available");
    (void)setuid(TN_real_uid);  // a refusal shows in the ids read back
    TN_real_uid = getuid();
    TN_effective_uid = geteuid();
  }
  if (changes & (id_change::REAL_GID | id_change::EFFECTIVE_GID)) {
    if (TN_real_gid != TN_effective_gid) return die_unwind("No setregid available");
    (void)setgid(TN_real_gid);
    TN_real_gid = getgid();
    TN_effective_gid = getegid();
  }
  if (TN_real_uid != 0 && (TN_real_uid != TN_effective_uid || TN_real_gid != TN_effective_gid))
    TN_taint_mode = true;
  return nullptr;
}

OP* aassign_run() {
  OP* op = TN_current_op;
  // Positions are slot counts from the base: assignments may run magic
  // that moves the stack.
  const int64_t last_value = mark_pop();
  const int64_t first_value = static_cast<int64_t>(mark_pop()) + 1;
  const int64_t first_target = last_value + 1;
  const int64_t last_target = TN_argstack_top - TN_argstack_base;
  TN_deferred_id_changes = id_change::RUNNING;

  const bool at_run_time = TN_current_stmt != &TN_compiling_stmt;
  bool container_target = false;
  int64_t cursor = first_value;
  const bool common = (op->private_ & opp::AASSIGN_COMMON) != 0;
  // The common shapes (plain scalars, a plain array) equal the general
  // loop below; no -D flag and no taint mode.
  if (TN_debug_flags == 0 && !TN_taint_mode && first_target <= last_target &&
      assign_common_shapes(common, cursor, last_value, first_target, last_target, container_target))
    goto assigned;

  if (common) {
    for (int64_t i = first_value; i <= last_value; ++i) {
      if (!TN_argstack_base[i]) continue;
      TN_expr_tainted = false;
      TN_argstack_base[i] = sv_temp_copy(TN_argstack_base[i]);
    }
  }

  for (int64_t t = first_target; t <= last_target; ++t) {
    SV* target = TN_argstack_base[t];
    TN_expr_tainted = false;
    switch (sv_kind(target)) {
      case SVt_PVAV:
        container_target = true;
        aassign_array(static_cast<AV*>(target), cursor, last_value);
        break;
      case SVt_PVHV:
        container_target = true;
        aassign_hash(static_cast<HV*>(target), cursor, first_value, last_value);
        break;
      default:
        if ((target->FLAGS & READONLY) && at_run_time) {
          if (sv_is_immortal(target)) {
            if (cursor <= last_value) ++cursor;
            break;
          }
          TN_deferred_id_changes = 0;
          return die_unwind(PP_READONLY_MESSAGE);
        }
        if (target->FLAGS & ROK) sv_drop_ref(target);
        if (cursor <= last_value) {
          SV* value = TN_argstack_base[cursor];
          sv_assign(target, value ? value : &TN_sv_undef);
          TN_argstack_base[cursor++] = target;
        } else {
          sv_assign(target, &TN_sv_undef);
        }
        pp_set_magic(target);
        break;
    }
  }

assigned:
  if (TN_deferred_id_changes & ~id_change::RUNNING) {
    if (OP* died = aassign_apply_ids()) {
      TN_deferred_id_changes = 0;
      return died;
    }
  }
  TN_deferred_id_changes = 0;

  const uint8_t want = op->flags & opf::WANT_MASK;
  switch (want != opf::WANT_UNKNOWN ? want : elem_want_three_way()) {
    case opf::WANT_VOID:
      TN_argstack_top = TN_argstack_base + first_value - 1;
      break;
    case opf::WANT_SCALAR: {
      SV* targ = pp_target();
      TN_argstack_top = argstack_room(TN_argstack_top, 1);  // () = () leaves no slot
      sv_set_integer(targ, static_cast<IV>(last_value - first_value + 1));
      pp_set_magic(targ);
      TN_argstack_base[first_value] = targ;
      TN_argstack_top = TN_argstack_base + first_value;
      break;
    }
    default:
      if (container_target) {
        TN_argstack_top = TN_argstack_base + last_value;
      } else {
        // One item per target: consumed slots already hold their targets.
        const int64_t targets = last_target - first_target + 1;
        for (int64_t k = cursor - first_value; k < targets; ++k)
          TN_argstack_base[first_value + k] = TN_argstack_base[first_target + k];
        TN_argstack_top = TN_argstack_base + first_value + targets - 1;
      }
      break;
  }
  return op->next;
}

}  // namespace

// ---- Shared with the fused forms ----

namespace {

// An element whose release runs no code: a placeholder, or a small
// scalar with no magic and no reference.
inline bool plain_element(const SV* sv) {
  return sv == &TN_sv_undef ||
         (sv_kind(sv) <= SVt_PVNV && !(sv->FLAGS & (SV_MAGICAL_BITS | ROK)));
}

// The element the general path makes of value (a new value, sv_assign'ed),
// written into old in place when old is a lone element of the same kind
// that value would give: an integer or a number.
SV* array_element_from(SV* old, SV* value) {
  const uint32_t kind = sv_kind(value);
  if (kind == SVt_IV && (value->FLAGS & IOK)) {
    if (old && old->REFCNT == 1 && (old->FLAGS & ~(SV_FORGET_BITS & ~ROK)) == SVt_IV) {
      old->FLAGS = SVt_IV | SV_INT_PAIR;
      sv_IV(old) = sv_IV(value);
      return old;
    }
    if (old) sv_release(old);
    return sv_new_integer(sv_IV(value));
  }
  if (kind == SVt_NV && (value->FLAGS & NOK)) {
    if (old && old->REFCNT == 1 && (old->FLAGS & ~(SV_FORGET_BITS & ~ROK)) == SVt_NV) {
      old->FLAGS = SVt_NV | SV_NUM_PAIR;
      sv_NV(old) = sv_NV(value);
      return old;
    }
    if (old) sv_release(old);
    return sv_new_number(sv_NV(value));
  }
  if (old) sv_release(old);
  SV* elem = sv_create(0);
  sv_assign(elem, value);
  return elem;
}

#ifndef TARN_POISON_FREED
// sv_new_integer for a run of new elements, the head and body free lists
// held in locals meanwhile (nothing in between allocates or frees); an
// empty list is refilled by sv_new_integer itself. Outside taint mode
// only (sv_new_integer's taint rule has nothing to do there).
struct integer_run {
  SV* heads = TN_sv_free_heads;
  void* bodies = TN_iv_body_free;
  int32_t taken = 0;

  SV* make(IV iv) {
    SV* sv = heads;
    void* slot = bodies;
    if (!sv || !slot) [[unlikely]] {
      store();
      SV* fresh = sv_new_integer(iv);
      heads = TN_sv_free_heads;
      bodies = TN_iv_body_free;
      return fresh;
    }
    heads = static_cast<SV*>(sv->body);
    bodies = *static_cast<void**>(slot);
    ++taken;
    sv->body = static_cast<char*>(slot) - offsetof(pviv_body, IV);
    sv->REFCNT = 1;
    sv->FLAGS = SVt_IV | SV_INT_PAIR;
    sv_IV(sv) = iv;
    return sv;
  }
  void store() {
    TN_sv_free_heads = heads;
    TN_iv_body_free = bodies;
    TN_live_sv_count += taken;
    taken = 0;
  }
};
#endif

}  // namespace

bool aassign_plain_array_target(AV* av) {
  if (av->REFCNT == 0 || (av->FLAGS & (SV_MAGICAL_BITS | READONLY))) return false;
  const av_body* b = sv_av(av);
  if (!(b->FLAGS & AV_REAL) || b->ARRAY != b->ALLOC) return false;
  for (int32_t i = 0; i <= b->FILL; ++i)
    if (!plain_element(b->ARRAY[i])) return false;
  return true;
}

void aassign_fill_plain_array(AV* av, SV* const* values, int64_t count, SV** made) {
  av_body* b = sv_av(av);
  // av_grow_to does nothing else for a plain array with the room.
  if (count - 1 > b->MAX) av_grow_to(av, static_cast<int32_t>(count - 1));
  const int32_t filled = static_cast<int32_t>(count);
  int32_t i = 0;
  for (; i < filled && i <= b->FILL; ++i) {
    SV* old = b->ARRAY[i];
    b->ARRAY[i] = &TN_sv_undef;
    if (old == &TN_sv_undef) old = nullptr;
    SV* elem = array_element_from(old, values[i]);
    b->ARRAY[i] = elem;
    if (made) made[i] = elem;
  }
  // Past the old elements: new ones only (making them runs no code), an
  // integer as sv_new_integer makes it (what sv_create and sv_assign give).
  SV** array = b->ARRAY;
#ifndef TARN_POISON_FREED
  // A run of plain integers (the loop below's sv_new_integer branch) made
  // with the free lists in registers.
  if (!TN_taint_mode && i < filled) {
    const int32_t start = i;
    integer_run run;
    for (; i < filled; ++i) {
      SV* value = values[i];
      if ((value->FLAGS & (SV_KIND_MASK | IOK)) != (SVt_IV | IOK)) break;
      SV* elem = run.make(sv_IV(value));
      array[i] = elem;
      if (made) made[i] = elem;
    }
    run.store();
    if (i > start) b->FILL = i - 1;
  }
#endif
  for (; i < filled; ++i) {
    SV* value = values[i];
    SV* elem = (value->FLAGS & (SV_KIND_MASK | IOK)) == (SVt_IV | IOK) ? sv_new_integer(sv_IV(value))
                                                                      : array_element_from(nullptr, value);
    array[i] = elem;
    b->FILL = i;
    if (made) made[i] = elem;
  }
  TN_expr_tainted = false;
  while (b->FILL >= filled) {
    SV* elem = b->ARRAY[b->FILL];
    b->ARRAY[b->FILL] = &TN_sv_undef;
    --b->FILL;
    if (elem != &TN_sv_undef) sv_release(elem);
  }
}

OP* pp_aassign(OP*) {
  try {
    return aassign_run();
  } catch (const tarn_jump&) {
    // A die in a set hook or a tied STORE ends the assignment: the id
    // variables' hooks must not go on deferring their changes.
    TN_deferred_id_changes = 0;
    throw;
  }
}
