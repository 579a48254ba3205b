// Reading a value as true or false; nothing is cached.
#include <cmath>

#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {


// False for no string, the empty string and exactly "0"; so "00", "0.0"
// and " " are true.
bool string_truth(SV* sv) {
  const char* pv = sv_PV(sv);
  if (!pv) return false;
  const int32_t cur = sv_CUR(sv);
  return cur > 1 || (cur == 1 && pv[0] != '0');
}

bool number_truth(NV nv) { return nv != 0.0 && !std::isnan(nv); }

}  // namespace

bool sv_to_truth(SV* sv) {
  if (sv->FLAGS & GMG) mg_run_get(sv);
  const uint32_t f = sv->FLAGS;
  if (!(f & SV_DEFINED_BITS)) return false;
  if (!(f & ROK)) {
    if (f & pPOK) return string_truth(sv);
    if (f & pIOK) return sv_IV(sv) != 0;
    if (f & pNOK) return number_truth(sv_NV(sv));
    return false;
  }
  if (f & OVERLOAD) {
    if (SV* r = overload_call(sv, &TN_sv_undef, ovl_index::BOOL, ovl::NO_RIGHT | ovl::UNARY)) {
      if (r->FLAGS & POK) return string_truth(r);
      if (r->FLAGS & IOK) return sv_IV(r) != 0;
      if (r->FLAGS & NOK) return number_truth(sv_NV(r));
      return sv_to_truth(r);
    }
  }
  return sv_RV(sv) != nullptr;
}
