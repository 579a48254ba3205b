// Temporaries, constructors, references, kind words and taint marks.
#include "values/sv_new.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

void temps_extend() {
  const int32_t step = TN_temps_capacity >= 512 ? 512 : 128;
  if (TN_temps_capacity > INT32_MAX - step) sv_out_of_memory();
  const int32_t capacity = TN_temps_capacity + step;
  TN_temps = static_cast<SV**>(guarded_realloc(
      TN_temps, static_cast<ptrdiff_t>(static_cast<size_t>(capacity) * sizeof(SV*))));
  TN_temps_capacity = capacity;
}

namespace {

SV* new_head(uint32_t flags) {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = flags;
  return sv;
}

}  // namespace

SV* sv_new_temp() {
  SV* sv = new_head(TEMP);
  temps_push(sv);
  return sv;
}

SV* sv_make_temp(SV* sv) {
  if (!sv || (sv_is_immortal(sv) && (sv->FLAGS & READONLY))) return sv;
  temps_push(sv);
  return sv;
}

SV* sv_new_bytes(const char* bytes, size_t len) {
  SV* sv = new_head(0);
  if (len == 0 && bytes) len = std::strlen(bytes);
  sv_set_bytes(sv, bytes, len);
  return sv;
}

SV* sv_new_integer(IV iv) {
  SV* sv = new_head(0);
  sv_set_integer(sv, iv);
  return sv;
}

SV* sv_new_number(NV nv) {
  SV* sv = new_head(0);
  sv_set_number(sv, nv);
  return sv;
}

SV* sv_reference_taking(SV* target) {
  SV* sv = new_head(0);
  sv_raise_type(sv, SVt_RV);
  if (target) target->FLAGS &= ~TEMP;
  sv_RV(sv) = target;
  sv->FLAGS |= ROK;
  return sv;
}

SV* sv_reference_to(SV* target) {
  if (target) ++target->REFCNT;
  return sv_reference_taking(target);
}

void sv_drop_ref(SV* sv) {
  SV* target = sv_RV(sv);
  sv_RV(sv) = nullptr;
  sv->FLAGS &= ~(ROK | OVERLOAD);
  if (!target) return;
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

void sv_mark_tainted(SV* sv) { sv_attach_magic(sv, nullptr, 't', nullptr, 0); }

__attribute__((weak)) void sv_glob_to_plain(SV*) { fatal_error("panic: sv_glob_to_plain"); }
