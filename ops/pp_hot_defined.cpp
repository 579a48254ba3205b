// defined and undef.
#include "compiler/op_sub.h"
#include "core/context.h"
#include "core/memory.h"
#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

bool value_is_defined(SV* sv) {
  if (!sv || sv_kind(sv) == SVt_NULL) return false;
  switch (sv_kind(sv)) {
    case SVt_PVAV: return sv_av(sv)->MAX >= 0 || (sv->FLAGS & GMG);
    case SVt_PVHV: return sv_hv(sv)->ARRAY != nullptr || (sv->FLAGS & GMG);
    case SVt_PVCV: return sv_cv(sv)->ROOT != nullptr || sv_cv(sv)->XSUB != nullptr;
    default:
      if (sv->FLAGS & GMG) mg_run_get(sv);
      return sv_defined_bits(sv);
  }
}

void warn_constant_sub_undefined(CV* cv) {
  const cv_body* b = sv_cv(cv);
  if (b->FLAGS & CV_ANON) {
    warn_message("Constant subroutine %s undefined", "(anonymous)");
    return;
  }
  GV* gv = b->GV;
  if (gv && sv_gv(gv)->GP && sv_gv(gv)->GP->EGV) gv = sv_gv(gv)->GP->EGV;
  warn_message("Constant subroutine %s undefined", gv ? sv_gv(gv)->NAME : "");
}

// A sort sub runs without raising its depth: the SUB entry at the base of
// a sort level marks it as running.
bool runs_as_sort_sub(CV* cv) {
  for (stack_record* level = TN_current_stack_record; level; level = level->previous) {
    if (level->kind != SR_SORT || level->context_index < 0) continue;
    const context_entry& base = level->contexts[0];
    if (base.type == CXT_SUB && base.sub.sub == cv) return true;
  }
  return false;
}

// The sub or format body goes; its name glob stays.
void undef_code(CV* cv) {
  const cv_body* const b = sv_cv(cv);
  if (b->ROOT && !b->XSUB && (b->DEPTH != 0 || runs_as_sort_sub(cv)))
    fatal_error("Can't undef active subroutine");
  GV* name = b->GV;
  // The emptying releases the sub's count on its glob; the glob put back
  // keeps one of its own (and is not freed with the sub meanwhile).
  if (name) ++name->REFCNT;
  cv_destroy_body(cv);
  sv_cv(cv)->GV = name;
}

// A real glob gets a fresh, empty record of its own.
void undef_glob(GV* gv) {
  gp_release(gv);
  GP* gp = static_cast<GP*>(guarded_malloc(sizeof(GP)));
  *gp = GP{};
  gp = gp_share(gp);
  gp->SV = sv_create(0);
  gp->LINE = TN_current_stmt ? TN_current_stmt->line : 0;
  gp->EGV = gv;
  sv_gv(gv)->GP = gp;
  sv_gv(gv)->FLAGS |= GV_MULTI;
}

void undef_value(SV* sv) {
  if (sv->FLAGS & ROK) sv_drop_ref(sv);
  switch (sv_kind(sv)) {
    case SVt_NULL: return;
    case SVt_PVAV: av_destroy_body(static_cast<AV*>(sv)); return;
    case SVt_PVHV: hv_destroy_body(static_cast<HV*>(sv)); return;
    case SVt_PVCV:
      if (TN_warnings_on && cv_constant_result(static_cast<CV*>(sv)))
        warn_constant_sub_undefined(static_cast<CV*>(sv));
      undef_code(static_cast<CV*>(sv));
      return;
    case SVt_PVFM: undef_code(static_cast<CV*>(sv)); return;
    case SVt_PVGV:
      if (!(sv->FLAGS & FAKE)) {
        undef_glob(static_cast<GV*>(sv));
        return;
      }
      if (sv != &TN_sv_undef) {
        sv_assign(sv, &TN_sv_undef);
        pp_set_magic(sv);
      }
      return;
    default:
      // An offset start is undone by the free (from the allocation start).
      if (sv_kind(sv) >= SVt_PV && sv_PV(sv) && sv_LEN(sv) != 0) sv_free_string_buffer(sv);
      sv->FLAGS &= ~SV_FORGET_BITS;
      pp_set_magic(sv);
      return;
  }
}

}  // namespace

OP* pp_defined(OP* op) {
  *TN_argstack_top = value_is_defined(*TN_argstack_top) ? &TN_sv_yes : &TN_sv_no;
  return op->next;
}

OP* pp_undef(OP* op) {
  if (op->private_ == 0) {
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = &TN_sv_undef;
    TN_argstack_top = top;
    return op->next;
  }
  SV* sv = *TN_argstack_top;
  if (sv && !(sv->FLAGS & READONLY)) undef_value(sv);
  *TN_argstack_top = &TN_sv_undef;
  return op->next;
}
