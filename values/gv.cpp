// Glob records and their sharing, turning a value into a glob, the slots
// made on demand, and new I/O handle values.
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "values/gv.h"

#include <cstring>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

HV* TN_main_package = nullptr;
HV* TN_current_package = nullptr;
int32_t TN_compile_error_count = 0;
GV* TN_sig_glob = nullptr;
GV* TN_env_glob = nullptr;
SV* TN_formfeed_sv = nullptr;
bool TN_match_vars_seen = false;
uint32_t TN_unique_glob_count = 0;

namespace {

COP* stmt_in_effect() { return TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt; }

bool is_glob(const SV* sv) { return sv && sv_kind(sv) == SVt_PVGV; }

bool is_object(const SV* sv) { return sv && (sv->FLAGS & OBJECT); }

// The placeholder of a declared sub becomes a sub without a body in the
// glob's code slot; proto (owned, or null) becomes its prototype.
void make_declared_sub(SV* gv, char* proto) {
  GP* gp = sv_gv(gv)->GP;
  scope_enter();
  begin_subroutine_compile(0, 0);
  CV* cv = TN_compiling_sub;  // the record takes over its count
  gp->CV = cv;
  scope_exit();
  ++TN_method_generation;
  cv_body* body = sv_cv(cv);
  body->GV = static_cast<GV*>(gv);
  ++gv->REFCNT;
  body->FILEGV = stmt_in_effect()->filegv;
  body->CVSTASH = TN_current_package;
  if (proto) {
    sv_set_text(cv, proto);
    guarded_free(proto);
  }
}

}  // namespace

// ---- Records ----

GP* gp_share(GP* gp) {
  ++gp->REFCNT;
  if (gp->CV) {
    if (gp->CVGEN) {
      // A record with several names is never a method cache slot.
      sv_release(gp->CV);
      gp->CV = nullptr;
      gp->CVGEN = 0;
    } else {
      // A new name for a sub can change what a method call finds.
      ++TN_method_generation;
    }
  }
  return gp;
}

void gp_release(GV* gv) {
  gv_body* g = sv_gv(gv);
  GP* gp = g->GP;
  if (!gp) return;
  if (gp->REFCNT == 0) {
    warn_message("Attempt to free unreferenced glob pointers");
    return;
  }
  if (gp->CV) ++TN_method_generation;
  if (--gp->REFCNT > 0) {
    if (gp->EGV == gv) gp->EGV = nullptr;
    return;
  }
  sv_release(gp->SV);
  sv_release(gp->AV);
  sv_release(gp->HV);
  sv_release(gp->IO);
  sv_release(gp->CV);
  sv_release(gp->FORM);
  guarded_free(gp);
  g->GP = nullptr;
}

bool gp_holds_object(GP* gp) {
  return is_object(gp->SV) || is_object(gp->AV) || is_object(gp->HV) || is_object(gp->IO) ||
         is_object(gp->CV);
}

// ---- Making globs ----

void gv_setup(SV* sv, HV* stash, const char* name, int32_t len, bool multi) {
  const bool had_kind = sv_kind(sv) != SVt_NULL;
  if (sv->FLAGS & ROK) {
    SV* target = sv_RV(sv);
    sv->FLAGS &= ~ROK;
    sv_RV(sv) = nullptr;
    sv_release(target);
  }
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
  char* proto = (sv->FLAGS & POK) ? sv_PV(sv) : nullptr;

  sv_raise_type(sv, SVt_PVGV);
  gv_body* g = sv_gv(sv);
  if (proto) {
    // The buffer is held in proto now (a copy when the value did not own it).
    if (g->LEN <= 0) proto = dup_string_len(proto, g->CUR);
    sv->FLAGS &= ~SV_STR_PAIR;
  } else if (g->LEN > 0) {
    guarded_free(g->PV);
  }
  g->PV = nullptr;
  g->CUR = 0;
  g->LEN = 0;

  auto* gp = static_cast<GP*>(guarded_malloc(static_cast<ptrdiff_t>(sizeof(GP))));
  std::memset(gp, 0, sizeof(GP));
  g->GP = gp_share(gp);
  gp->SV = sv_create(0);
  COP* stmt = stmt_in_effect();
  gp->LINE = stmt->line;
  gp->FILEGV = stmt->filegv;
  gp->CVGEN = 0;
  gp->EGV = static_cast<GV*>(sv);

  sv_attach_magic(sv, sv, '*', name, len);

  g = sv_gv(sv);
  g->GVSTASH = stash;
  if (stash) ++stash->REFCNT;
  g->NAME = dup_string_len(name, len);
  g->NAMELEN = len;
  if (multi) g->FLAGS |= GV_MULTI;

  if (had_kind) {
    sv->FLAGS &= ~SV_INT_PAIR;
    make_declared_sub(sv, proto);
  }
}

void gv_setup_slot(GV* gv, uint32_t kind) {
  switch (kind) {
    case SVt_PVAV: gv_ensure_array(gv); break;
    case SVt_PVHV: gv_ensure_hash(gv); break;
    case SVt_PVIO: gv_ensure_io(gv); break;
    default: break;
  }
}

GV* gv_ensure_array(GV* gv) {
  if (!is_glob(gv)) fatal_error("Bad symbol for array");
  GP* gp = sv_gv(gv)->GP;
  if (!gp->AV) gp->AV = av_create();
  return gv;
}

GV* gv_ensure_hash(GV* gv) {
  if (!is_glob(gv)) fatal_error("Bad symbol for hash");
  GP* gp = sv_gv(gv)->GP;
  if (!gp->HV) gp->HV = hv_create();
  return gv;
}

GV* gv_ensure_io(GV* gv) {
  if (!is_glob(gv)) fatal_error("Bad symbol for filehandle");
  GP* gp = sv_gv(gv)->GP;
  if (!gp->IO) gp->IO = io_create();
  return gv;
}

IO* io_create() {
  SV* sv = sv_create(0);
  sv_raise_type(sv, SVt_PVIO);
  sv->REFCNT = 1;
  sv->FLAGS |= OBJECT;
  HV* stash = gv_stash_by_name("FileHandle", false);
  if (!stash) stash = gv_stash_by_name("IO::Handle", true);
  sv_STASH(sv) = stash;
  if (stash) ++stash->REFCNT;
  return static_cast<IO*>(sv);
}
