// The immortal values: undefined, false ("" and 0) and true ("1" and 1).
#include "core/memory.h"
#include "values/sv.h"
#include "values/sv_set.h"

SV TN_sv_undef = {nullptr, SV_IMMORTAL_REFCNT, SVt_NULL | READONLY};
SV TN_sv_no = {nullptr, SV_IMMORTAL_REFCNT, SVt_NULL | READONLY};
SV TN_sv_yes = {nullptr, SV_IMMORTAL_REFCNT, SVt_NULL | READONLY};

namespace {

// Drops whatever an earlier set-up left in the head.
void reset_head(SV* sv) {
  if (sv->body) {
    if (sv_kind(sv) >= SVt_PV && !(sv->FLAGS & ROK) && sv_LEN(sv) != 0) guarded_free(sv_PV(sv));
    // Made by the steps below: always a full body from the allocator.
    if (sv_kind(sv) > SVt_PV) guarded_free(sv->body);
  }
  sv->body = nullptr;
  sv->FLAGS = SVt_NULL;
}

// A read-only value that is a string and a number at once.
void make_boolean(SV* sv, const char* text, size_t len, NV number) {
  reset_head(sv);
  sv->REFCNT = SV_IMMORTAL_REFCNT;
  sv_set_bytes(sv, text, len);
  sv_raise_type(sv, SVt_PVNV);
  sv_NV(sv) = number;
  sv->FLAGS |= SV_NUM_PAIR | READONLY;
}

}  // namespace

void sv_immortals_init() {
  reset_head(&TN_sv_undef);
  TN_sv_undef.REFCNT = SV_IMMORTAL_REFCNT;
  TN_sv_undef.FLAGS = SVt_NULL | READONLY;
  make_boolean(&TN_sv_no, "", 0, 0.0);
  make_boolean(&TN_sv_yes, "1", 1, 1.0);
}
