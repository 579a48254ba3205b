// Globs and scalars reached through a reference, a glob or a name: rv2gv
// and rv2sv.
#include "core/messages.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// An anonymous glob (no name, no package) holding the handle in its IO
// slot, for a reference to a handle used as a glob.
GV* deref_handle_glob(IO* io) {
  SV* sv = sv_new_temp();
  gv_setup(sv, nullptr, "", 0, false);
  GV* gv = static_cast<GV*>(sv);
  ++io->REFCNT;
  sv_gv(gv)->GP->IO = io;
  return gv;
}

// The common start of rv2gv and rv2sv for a value that is neither a
// reference nor a glob (after get magic): an undefined value warns or
// dies, a name is looked up. Null with *ended set when the op is over.
GV* deref_by_name(SV* sv, const char* what, uint32_t kind, OP** ended) {
  OP* op = TN_current_op;
  if (!sv_defined_bits(sv)) {
    if ((op->flags & opf::REF) || (op->private_ & opp::STRICT_REFS)) {
      *ended = die_unwind("Can't use an undefined value as %s reference", what);
      return nullptr;
    }
    if (TN_warnings_on) warn_message("Use of uninitialized value");
    *TN_argstack_top = &TN_sv_undef;
    *ended = op->next;
    return nullptr;
  }
  int32_t len = 0;
  const char* name = sv_string_of(sv, &len);
  if (op->private_ & opp::STRICT_REFS) {
    *ended = die_unwind("Can't use string (\"%.32s\") as %s ref while \"strict refs\" in use", name, what);
    return nullptr;
  }
  return gv_lookup(name, LOOKUP_ADD, kind);
}

}  // namespace

OP* pp_rv2gv(OP* op) {
  SV* sv = *TN_argstack_top;
  GV* gv = nullptr;
  if (!(sv->FLAGS & ROK) && sv_kind(sv) != SVt_PVGV && (sv->FLAGS & GMG)) mg_run_get(sv);
  if (sv->FLAGS & ROK) {
    SV* referent = sv_RV(sv);
    if (sv_kind(referent) == SVt_PVIO)
      gv = deref_handle_glob(static_cast<IO*>(referent));
    else if (sv_kind(referent) == SVt_PVGV)
      gv = static_cast<GV*>(referent);
    else
      return die_unwind("Not a GLOB reference");
  } else if (sv_kind(sv) == SVt_PVGV) {
    gv = static_cast<GV*>(sv);
  } else {
    OP* ended = nullptr;
    gv = deref_by_name(sv, "a symbol", SVt_PVGV, &ended);
    if (!gv) return ended;
  }
  if (op->private_ & opp::INTRO) save_glob_body(gv, !(op->flags & opf::SPECIAL));
  *TN_argstack_top = gv;
  return op->next;
}

OP* pp_rv2sv(OP* op) {
  SV* sv = *TN_argstack_top;
  GV* gv = nullptr;
  SV* result = nullptr;
  if (!(sv->FLAGS & ROK) && sv_kind(sv) != SVt_PVGV && (sv->FLAGS & GMG)) mg_run_get(sv);
  if (sv->FLAGS & ROK) {
    result = sv_RV(sv);
    const uint32_t k = sv_kind(result);
    if (k == SVt_PVAV || k == SVt_PVHV || k == SVt_PVCV) return die_unwind("Not a SCALAR reference");
  } else if (sv_kind(sv) == SVt_PVGV) {
    gv = static_cast<GV*>(sv);
  } else {
    OP* ended = nullptr;
    gv = deref_by_name(sv, "a SCALAR", SVt_PV, &ended);
    if (!gv) return ended;
  }
  if (gv) result = sv_gv(gv)->GP->SV;

  if (op->flags & opf::MOD) {
    if (op->private_ & opp::INTRO) {
      if (gv) {
        result = save_glob_scalar(gv);
      } else {
        // No glob slot to replace: the referent itself takes its old
        // contents back at scope exit and is undefined meanwhile.
        save_scalar_copy(result);
        sv_assign(result, &TN_sv_undef);
        pp_set_magic(result);
      }
    } else if (op->private_ & opp::DEREF_MASK) {
      sv_autovivify_deref(result, op->private_ & opp::DEREF_MASK);
    }
  }
  *TN_argstack_top = result;
  return op->next;
}
