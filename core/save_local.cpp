// The pushers of local values: scalars, elements, glob slots and glob
// bodies, and the localizing of a scalar slot that keeps its magic.
#include <cstring>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Gives a scalar, element, aggregate or glob body a temporary state for the current scope and
// pushes the save-stack entry that brings the old one back. The slot pushers write their entry
// first and then swap the slot, so anything pushed during the swap is undone before the entry
// itself. A scalar shares its magic chain with the new value, while an aggregate hands it over.
// Room for data and kind words is reserved before the first push, since single-word pushes do not
// check.
constexpr uint32_t PRIVATE_OK_BITS = pIOK | pNOK | pPOK;

bool has_chain(SV* sv) {
  // The kind test comes first so that sv_MAGIC is not read from a lesser kind.
  return sv_kind(sv) >= SVt_PVMG && sv_kind(sv) != SVt_PVGV && sv_MAGIC(sv) != nullptr;
}

// An aggregate the glob's slot gets for the scope; the old one's chain
// moves along and the new one's set hooks run.
void localize_aggregate(SV** slot, SV* old, SV* fresh) {
  *slot = fresh;
  if (!sv_MAGIC(old)) return;
  sv_MAGIC(fresh) = sv_MAGIC(old);
  fresh->FLAGS |= old->FLAGS & SV_MAGICAL_BITS;
  // Chain and magic bits leave old together; restore_aggregate moves both back.
  old->FLAGS &= ~SV_MAGICAL_BITS;
  sv_MAGIC(old) = nullptr;
  TN_localize_phase = 1;
  if (sv_magical(fresh)) mg_run_set(fresh);
  TN_localize_phase = 0;
}

GP* glob_record(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  TN_ASSERT(gp);
  return gp;
}

uint32_t line_in_effect() {
  const COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
  return stmt->line;
}

}  // namespace

SV* localize_scalar_slot(SV** slot) {
  SV* old = *slot;
  SV* sv = sv_create(0);
  *slot = sv;
  if (old && has_chain(old)) {
    sv_raise_type(sv, sv_kind(old));
    if (old->FLAGS & GMG) {
      const bool outer_tainted = TN_expr_tainted;
      // Cleared so that the flag afterwards shows only what this get read; the enclosing
      // expression's own taint is then put back.
      TN_expr_tainted = false;
      mg_run_get(old);
      const bool read_tainted = TN_expr_tainted;
      TN_expr_tainted = outer_tainted;
      if (TN_taint_mode && read_tainted) {
        if (magic_record* mg = mg_lookup(old, 't')) {
          // This entry lies above the caller's, so OBJ is put back before old returns to the slot.
          save_svptr_slot(&mg->OBJ);
          mg->OBJ = old;
        }
      }
      old->FLAGS |= (old->FLAGS & PRIVATE_OK_BITS) >> 8;
    }
    // Both values share the chain until the restore takes it back.
    sv_MAGIC(sv) = sv_MAGIC(old);
    sv->FLAGS |= old->FLAGS & SV_MAGICAL_BITS;
    TN_localize_phase = 1;
    if (sv->FLAGS & SMG) mg_run_set(sv);
    TN_localize_phase = 0;
  }
  return sv;
}

void save_scalar_copy(SV* sv) {
  SV* copy = sv_create(0);
  sv_assign(copy, sv);
  save_reserve(3);
  save_push_ptr(sv);
  save_push_ptr(copy);
  save_push_kind(save_kind::scalar_value);
}

SV* save_glob_scalar(GV* gv) {
  GP* gp = glob_record(gv);
  save_reserve(3);
  ++gv->REFCNT;
  save_push_ptr(gv);
  SV* old = gp->SV;
  // Old now has two counts: the slot's, which localize_scalar_slot does not release, and the
  // entry's, which save_restore_scalar drops.
  if (old) ++old->REFCNT;
  save_push_ptr(old);
  save_push_kind(save_kind::glob_scalar);
  return localize_scalar_slot(&gp->SV);
}

// Only the bare address is recorded, so the slot must still be there at scope exit.
SV* save_scalar_ref_slot(SV** slot) {
  save_reserve(3);
  save_push_ptr(slot);
  SV* old = *slot;
  if (old) ++old->REFCNT;
  save_push_ptr(old);
  save_push_kind(save_kind::scalar_ref_slot);
  return localize_scalar_slot(slot);
}

SV* save_array_elem(AV* av, int32_t index, SV** slot) {
  save_reserve(4);
  ++av->REFCNT;
  save_push_ptr(av);
  // The index is kept, not the slot address, because the array's storage may move; the restore
  // fetches the element anew.
  save_push_int(index);
  SV* old = *slot;
  if (old) ++old->REFCNT;
  save_push_ptr(old);
  save_push_kind(save_kind::array_elem);
  return localize_scalar_slot(slot);
}

SV* save_hash_elem(HV* hv, SV* key, SV** slot) {
  save_reserve(4);
  ++hv->REFCNT;
  save_push_ptr(hv);
  ++key->REFCNT;
  save_push_ptr(key);
  SV* old = *slot;
  if (old) ++old->REFCNT;
  save_push_ptr(old);
  save_push_kind(save_kind::hash_elem);
  return localize_scalar_slot(slot);
}

AV* save_glob_array(GV* gv) {
  GP* gp = glob_record(gv);
  if (!gp->AV) gp->AV = av_create();
  AV* old = gp->AV;
  const uint8_t av_flags = sv_av(old)->FLAGS;
  if ((av_flags & AV_REIFY) && !(av_flags & AV_REAL)) av_reify(old);
  save_reserve(3);
  save_push_ptr(gv);
  // The slot's count on old passes to the entry; gv gets no extra count here, unlike in
  // save_glob_scalar.
  save_push_ptr(old);
  save_push_kind(save_kind::glob_array);
  AV* av = av_create();
  localize_aggregate(reinterpret_cast<SV**>(&gp->AV), old, av);
  return av;
}

HV* save_glob_hash(GV* gv) {
  GP* gp = glob_record(gv);
  if (!gp->HV) gp->HV = hv_create();
  HV* old = gp->HV;
  save_reserve(3);
  save_push_ptr(gv);
  save_push_ptr(old);
  save_push_kind(save_kind::glob_hash);
  HV* hv = hv_create();
  localize_aggregate(reinterpret_cast<SV**>(&gp->HV), old, hv);
  return hv;
}

void save_glob_body(GV* gv, bool empty) {
  gv_body* g = sv_gv(gv);
  save_reserve(6);
  save_push_int(g->LEN);
  g->LEN = 0;  // the buffer now belongs to the entry
  save_push_int(g->CUR);
  save_push_ptr(g->PV);
  g->PV = nullptr;
  g->CUR = 0;
  gv->FLAGS &= ~(POK | pPOK);
  ++gv->REFCNT;
  save_push_ptr(gv);
  save_push_ptr(g->GP);
  save_push_kind(save_kind::glob_body);
  if (empty) {
    GP* old = g->GP;
    // Taking away a sub with CVGEN 0 can change method lookup, so the generation moves on, and
    // again at the restore.
    if (old && old->CV && old->CVGEN == 0) ++TN_method_generation;
    auto* gp = static_cast<GP*>(guarded_malloc(static_cast<ptrdiff_t>(sizeof(GP))));
    std::memset(gp, 0, sizeof(GP));
    g->GP = gp_share(gp);
    gp->SV = sv_create(0);
    gp->LINE = line_in_effect();
    gp->EGV = gv;
  } else {
    // The restore releases the glob's record before putting the saved one back, so the shared
    // record needs this second count.
    gp_share(g->GP);
  }
  g->FLAGS |= GV_INTRO;
}
