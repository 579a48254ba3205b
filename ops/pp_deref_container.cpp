// Arrays and hashes reached through a reference, a glob or a name:
// rv2av and rv2hv.
#include <cstdio>

#include "core/messages.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_doop.h"
#include "ops/pp_elem.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_set.h"

namespace {

// Finds the container the top item stands for: true with *container set
// when there is one; otherwise the op has ended (an undefined value without
// strict refs, or a die) and *ended is the op to run next.
bool deref_container(bool hash, SV** container, OP** ended) {
  OP* op = TN_current_op;
  SV* sv = *TN_argstack_top;
  const char* what = hash ? "a HASH" : "an ARRAY";
  const uint32_t kind = hash ? SVt_PVHV : SVt_PVAV;
  GV* gv = nullptr;

  for (int round = 0;; ++round) {
    if (sv->FLAGS & ROK) {
      SV* referent = sv_RV(sv);
      const uint32_t k = sv_kind(referent);
      if (k == kind || (hash && k == SVt_PVAV)) {
        *container = referent;
        return true;
      }
      *ended = die_unwind(hash ? "Not a HASH reference" : "Not an ARRAY reference");
      return false;
    }
    const uint32_t k = sv_kind(sv);
    if (k == kind || (hash && k == SVt_PVAV)) {
      *container = sv;
      return true;
    }
    if (k == SVt_PVGV) {
      gv = static_cast<GV*>(sv);
      break;
    }
    if (round == 0 && (sv->FLAGS & GMG)) {
      mg_run_get(sv);
      if (sv->FLAGS & ROK) continue;
    }
    if (!sv_defined_bits(sv)) {
      if ((op->flags & opf::REF) || (op->private_ & opp::STRICT_REFS)) {
        *ended = die_unwind("Can't use an undefined value as %s reference", what);
        return false;
      }
      if (TN_warnings_on) warn_message("Use of uninitialized value");
      if (elem_want_list())
        --TN_argstack_top;
      else
        *TN_argstack_top = &TN_sv_undef;
      *ended = op->next;
      return false;
    }
    int32_t len = 0;
    const char* name = sv_string_of(sv, &len);
    if (op->private_ & opp::STRICT_REFS) {
      *ended = die_unwind("Can't use string (\"%.32s\") as %s ref while \"strict refs\" in use", name, what);
      return false;
    }
    gv = gv_lookup(name, LOOKUP_ADD, kind);
    break;
  }

  GP* gp = sv_gv(gv)->GP;
  if (hash) {
    if (!gp->HV) gv_ensure_hash(gv);
    *container = (op->private_ & opp::INTRO) ? save_glob_hash(gv) : sv_gv(gv)->GP->HV;
  } else {
    if (!gp->AV) gv_ensure_array(gv);
    *container = (op->private_ & opp::INTRO) ? save_glob_array(gv) : sv_gv(gv)->GP->AV;
  }
  return true;
}

}  // namespace

OP* pp_rv2av(OP* op) {
  SV* found = nullptr;
  OP* ended = nullptr;
  if (!deref_container(false, &found, &ended)) return ended;
  AV* av = static_cast<AV*>(found);
  if (op->flags & opf::REF) {
    *TN_argstack_top = av;
    return op->next;
  }
  const int32_t count = elem_last_index(av) + 1;
  if (elem_want_list()) {
    // The elements replace the array; the position is kept as a slot count
    // because fetching through magic may move the stack.
    const int64_t at = (TN_argstack_top - TN_argstack_base) - 1;
    TN_argstack_top = argstack_room(TN_argstack_top - 1, count > 0 ? count : 0);
    if (av->FLAGS & RMG) {
      for (int32_t i = 0; i < count; ++i) {
        SV** slot = av_fetch_index(av, i, false);
        TN_argstack_base[at + 1 + i] = (slot && *slot) ? *slot : &TN_sv_undef;
      }
    } else {
      // Holes are pushed as the undefined value, never as null items.
      SV** elems = sv_av(av)->ARRAY;
      for (int32_t i = 0; i < count; ++i) TN_argstack_base[at + 1 + i] = elems[i] ? elems[i] : &TN_sv_undef;
    }
    TN_argstack_top = TN_argstack_base + at + (count > 0 ? count : 0);
    return op->next;
  }
  SV* targ = pp_target();
  sv_set_integer(targ, count);
  pp_set_magic(targ);
  *TN_argstack_top = targ;
  return op->next;
}

OP* pp_rv2hv(OP* op) {
  SV* found = nullptr;
  OP* ended = nullptr;
  if (!deref_container(true, &found, &ended)) return ended;
  *TN_argstack_top = found;
  if (op->flags & opf::REF) return op->next;
  if (elem_want_list()) return do_hash_keys_values();

  HV* hv = sv_kind(found) == SVt_PVAV ? pseudo_hash_key_map(static_cast<AV*>(found)) : static_cast<HV*>(found);
  SV* targ = pp_target();
  const hv_body* body = sv_hv(hv);
  if (body->FILL != 0) {
    char text[48];
    std::snprintf(text, sizeof text, "%ld/%ld", static_cast<long>(body->FILL),
                  static_cast<long>(body->MAX) + 1);
    sv_set_text(targ, text);
  } else {
    sv_set_integer(targ, 0);
  }
  pp_set_magic(targ);
  *TN_argstack_top = targ;
  return op->next;
}
