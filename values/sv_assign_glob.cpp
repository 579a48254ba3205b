// The glob parts of scalar assignment: *a = *b (aliasing, also through a
// reference to a glob) and *a = \value (replacing one slot).
#include "compiler/op_sub.h"
#include "values/sv_assign_glob.h"

#include <cstring>

#include "compiler/op.h"
#include "core/context.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

COP* stmt_in_effect() { return TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt; }

// True while a sort comparison runs and cv is the sub it runs.
bool is_active_sort_sub(CV* cv) {
  return cv && TN_active_sort_sub && TN_current_stack_record &&
         TN_current_stack_record->kind == SR_SORT && sv_cv(cv)->START == TN_active_sort_sub;
}

// The name of the glob that made the record, else the glob's own.
const char* effective_name(SV* gv) {
  GP* gp = sv_gv(gv)->GP;
  if (gp && gp->EGV) return sv_gv(gp->EGV)->NAME;
  return sv_gv(gv)->NAME;
}

bool same_bytes(SV* a, SV* b) {
  int32_t alen = 0;
  int32_t blen = 0;
  const char* at = sv_string_of(a, &alen);
  const char* bt = sv_string_of(b, &blen);
  return alen == blen && (alen == 0 || std::memcmp(at, bt, static_cast<size_t>(alen)) == 0);
}

// Subs loaded on demand are redefined silently.
bool named_in_autouse(CV* cv) {
  GV* gv = sv_cv(cv)->GV;
  if (!gv) return false;
  HV* stash = sv_gv(gv)->GVSTASH;
  return stash && sv_hv(stash)->NAME && std::strcmp(sv_hv(stash)->NAME, "autouse") == 0;
}

// The checks and warnings of replacing the defined sub old by sub.
void check_sub_redefinition(SV* gv, CV* old, CV* sub) {
  SV* constant = cv_constant_result(old);
  bool changed = true;
  if (constant) {
    OP* start = sv_cv(sub)->START;
    SV* now = start ? op_tree_constant_result(start, nullptr) : nullptr;
    changed = !now || !same_bytes(constant, now);
  }
  if (is_active_sort_sub(old))
    fatal_error("Can't redefine active sort subroutine %s", effective_name(gv));
  if ((TN_warnings_on || (constant && changed)) && !named_in_autouse(old)) {
    if (constant)
      warn_message("Constant subroutine %s redefined", effective_name(gv));
    else
      warn_message("Subroutine %s redefined", effective_name(gv));
  }
  cv_compare_proto(old, static_cast<GV*>(gv), (sub->FLAGS & POK) ? sv_PV(sub) : nullptr);
}

// A localized glob gets a record of its own for the scope.
void give_fresh_record(SV* gv) {
  gv_body* g = sv_gv(gv);
  --g->GP->REFCNT;
  g->FLAGS &= ~GV_INTRO;
  auto* gp = static_cast<GP*>(guarded_malloc(static_cast<ptrdiff_t>(sizeof(GP))));
  std::memset(gp, 0, sizeof(GP));
  g->GP = gp_share(gp);
  gp->SV = sv_create(0);
  gp->LINE = stmt_in_effect()->line;
  gp->EGV = static_cast<GV*>(gv);
}

}  // namespace

void sv_glob_mark_assigned(SV* gv) {
  gv_body* g = sv_gv(gv);
  g->FLAGS |= GV_MULTI;
  if (g->GVSTASH != stmt_in_effect()->stash)
    g->FLAGS |= GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV | GV_IMPORT_CV;
}

void sv_glob_alias(SV* dst, SV* src) {
  gv_body* s = sv_gv(src);
  if (sv_kind(dst) == SVt_PVGV) {
    GP* gp = sv_gv(dst)->GP;
    if (gp && is_active_sort_sub(gp->CV))
      fatal_error("Can't redefine active sort subroutine %s", sv_gv(dst)->NAME);
  } else {
    // A scalar becomes a copy of the glob, which it can turn back from.
    sv_raise_type(dst, SVt_PVGV);
    sv_attach_magic(dst, dst, '*', s->NAME, s->NAMELEN);
    gv_body* d = sv_gv(dst);
    d->GVSTASH = s->GVSTASH;
    if (d->GVSTASH) ++d->GVSTASH->REFCNT;
    d->NAME = dup_string_len(s->NAME, s->NAMELEN);
    d->NAMELEN = s->NAMELEN;
    dst->FLAGS |= FAKE;
  }
  dst->FLAGS &= ~SV_FORGET_BITS;
  if (dst->FLAGS & OOK) sv_undo_offset(dst);
  gv_body* d = sv_gv(dst);
  d->FLAGS &= ~GV_INTRO;
  gp_release(static_cast<GV*>(dst));
  d->GP = gp_share(s->GP);
  sv_apply_taint_rule(dst);
  sv_glob_mark_assigned(dst);
}

void sv_glob_assign_slot(SV* gv, SV* ref) {
  SV* target = sv_RV(ref);
  TN_ASSERT(target);
  ++target->REFCNT;  // the slot will own it
  gv_body* g = sv_gv(gv);
  TN_ASSERT(g->GP);
  const bool intro = (g->FLAGS & GV_INTRO) != 0;
  if (intro) give_fresh_record(gv);
  g->FLAGS |= GV_MULTI;

  GP* gp = g->GP;
  SV** slot;
  uint8_t import_bit;
  switch (sv_kind(target)) {
    case SVt_PVAV:
      slot = reinterpret_cast<SV**>(&gp->AV);
      import_bit = GV_IMPORT_AV;
      break;
    case SVt_PVHV:
      slot = reinterpret_cast<SV**>(&gp->HV);
      import_bit = GV_IMPORT_HV;
      break;
    case SVt_PVCV:
      slot = reinterpret_cast<SV**>(&gp->CV);
      import_bit = GV_IMPORT_CV;
      break;
    case SVt_PVIO:
      slot = reinterpret_cast<SV**>(&gp->IO);
      import_bit = 0;
      break;
    default:
      slot = &gp->SV;
      import_bit = GV_IMPORT_SV;
      break;
  }

  SV* old = nullptr;
  if (intro)
    save_svptr_slot(slot);
  else
    old = *slot;

  if (sv_kind(target) == SVt_PVCV) {
    CV* sub = static_cast<CV*>(target);
    CV* present = gp->CV;
    if (present != sub) {
      if (present && gp->CVGEN == 0 && (sv_cv(present)->ROOT || sv_cv(present)->XSUB))
        check_sub_redefinition(gv, present, sub);
      gp->CV = sub;
      gp->CVGEN = 0;
      g->FLAGS |= GV_ASSUMECV;
      ++TN_method_generation;
    }
  } else {
    *slot = target;
  }

  if (import_bit && g->GVSTASH != stmt_in_effect()->stash) g->FLAGS |= import_bit;
  if (old) sv_release(old);
  if (intro) save_release_scalar(target);
  sv_apply_taint_rule(gv);
}
