// References, blessing, pointer objects, kind words and class tests, and
// glob copies turned back into scalars.
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/pointer_objects.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

SV* sv_reference_taking(SV* target) {
  SV* sv = sv_head_take();
  sv->body = body_rv_take();
  sv->REFCNT = 1;
  sv->FLAGS = SVt_RV | ROK;
  if (target) target->FLAGS &= ~TEMP;
  sv_RV(sv) = target;
  return sv;
}

SV* sv_reference_to(SV* target) {
  if (target) ++target->REFCNT;
  return sv_reference_taking(target);
}

SV* sv_refer_to_new_value(SV* holder, const char* class_name) {
  // The guard runs first so that a refusal leaves no head behind.
  sv_make_writable(holder);
  SV* value = sv_head_take();
  value->body = nullptr;
  value->REFCNT = 0;
  value->FLAGS = 0;

  holder->FLAGS &= ~OVERLOAD;
  if (sv_kind(holder) < SVt_RV) sv_raise_type(holder, SVt_RV);
  holder->FLAGS &= ~SV_FORGET_BITS;
  // The referent takes the place of the string pointer: an owned buffer
  // is freed rather than lost (this also undoes an offset start).
  if (sv_kind(holder) >= SVt_PV)
    sv_free_string_buffer(holder);
  else if (holder->FLAGS & OOK)
    sv_undo_offset(holder);

  value->REFCNT = 1;
  sv_RV(holder) = value;
  holder->FLAGS |= ROK;
  if (class_name) sv_bless_into(holder, gv_stash_by_name(class_name, true));
  return value;
}

SV* sv_set_ref_pointer(SV* holder, const char* class_name, void* pointer) {
  if (!pointer) {
    sv_assign(holder, &TN_sv_undef);
    if (holder->FLAGS & SMG) mg_run_set(holder);
    return holder;
  }
  SV* value = sv_refer_to_new_value(holder, class_name);
  sv_set_integer(value, pointer_object_register(pointer, class_name));
  return holder;
}

SV* sv_set_ref_integer(SV* holder, const char* class_name, IV iv) {
  SV* value = sv_refer_to_new_value(holder, class_name);
  sv_set_integer(value, iv);
  return holder;
}

SV* sv_bless_into(SV* ref, HV* stash) {
  if (!(ref->FLAGS & ROK) || !sv_RV(ref)) fatal_error("Can't bless non-reference value");
  SV* target = sv_RV(ref);
  if (target->FLAGS & READONLY) fatal_error("Modification of a read-only value attempted");
  const bool counted = sv_kind(target) != SVt_PVIO;
  // The new package is counted before the old one goes, so that blessing
  // again into the same package cannot free it.
  ++stash->REFCNT;
  if (target->FLAGS & OBJECT) {
    if (counted) --TN_object_count;
    HV* old = sv_STASH(target);
    sv_STASH(target) = nullptr;
    sv_release(old);
  }
  if (sv_kind(target) < SVt_PVMG) sv_raise_type(target, SVt_PVMG);
  target->FLAGS |= OBJECT;
  if (counted) ++TN_object_count;
  sv_STASH(target) = stash;

  if (TN_overload_generation != 0 && overload_table_refresh(stash))
    ref->FLAGS |= OVERLOAD;
  else
    ref->FLAGS &= ~OVERLOAD;
  return ref;
}

void sv_drop_ref(SV* sv) {
  SV* target = sv_RV(sv);
  sv_RV(sv) = nullptr;
  sv->FLAGS &= ~(ROK | OVERLOAD);
  if (!target) return;
  // A referent nothing else holds may still be read in this statement.
  if (target->REFCNT == 1 && !(target->FLAGS & READONLY))
    sv_make_temp(target);
  else
    sv_release(target);
}

const char* sv_kind_name(SV* sv, bool use_class) {
  if (use_class && (sv->FLAGS & OBJECT)) return sv_hv(sv_STASH(sv))->NAME;
  switch (sv_kind(sv)) {
    case SVt_NULL:
    case SVt_IV:
    case SVt_NV:
    case SVt_RV:
    case SVt_PV:
    case SVt_PVIV:
    case SVt_PVNV:
    case SVt_PVMG:
    case SVt_PVBM: return (sv->FLAGS & ROK) ? "REF" : "SCALAR";
    case SVt_PVLV: return "LVALUE";
    case SVt_PVAV: return "ARRAY";
    case SVt_PVHV: return "HASH";
    case SVt_PVCV: return "CODE";
    case SVt_PVGV: return "GLOB";
    case SVt_PVFM: return "FORMAT";
    default: return "UNKNOWN";
  }
}

namespace {

// The blessed referent of a reference, or null.
SV* object_referred_to(SV* sv) {
  if (!sv) return nullptr;
  if (sv->FLAGS & GMG) mg_run_get(sv);
  if (!(sv->FLAGS & ROK)) return nullptr;
  SV* target = sv_RV(sv);
  return target && (target->FLAGS & OBJECT) ? target : nullptr;
}

}  // namespace

bool sv_refers_to_object(SV* sv) { return object_referred_to(sv) != nullptr; }

bool sv_is_exact_class(SV* sv, const char* name) {
  SV* target = object_referred_to(sv);
  if (!target) return false;
  const char* package = sv_hv(sv_STASH(target))->NAME;
  return package && std::strcmp(package, name) == 0;
}

void sv_glob_to_plain(SV* sv) {
  TN_ASSERT(sv_kind(sv) == SVt_PVGV);
  gv_body* gv = sv_gv(sv);
  sv->FLAGS &= ~FAKE;
  if (gv->GP) {
    gp_release(static_cast<GV*>(sv));
    gv->GP = nullptr;
  }
  HV* stash = gv->GVSTASH;
  gv->GVSTASH = nullptr;
  sv_release(stash);
  sv_detach_magic(sv, '*');
  guarded_free(gv->NAME);
  gv->NAME = nullptr;
  gv->FLAGS &= static_cast<uint8_t>(~GV_MULTI);
  // The body keeps its glob fields, which no longer count.
  sv->FLAGS = (sv->FLAGS & ~SV_KIND_MASK) | SVt_PVMG;
}
