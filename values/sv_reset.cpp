// reset: clearing package variables by the first letter of their names,
// or re-arming the package's match-once patterns.
#include <unistd.h>

#include <cstdint>

#include "compiler/op.h"
#include "values/hv.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// Run flag of a match-once pattern that has matched.
constexpr uint8_t PM_MATCHED_ONCE = 0x1;

// Forgets the scalar's value and empties its string, keeping the buffer.
void reset_scalar(SV* sv) {
  // A held reference is given up properly rather than lost: the string
  // field would otherwise still point at the referent.
  if (sv->FLAGS & ROK) sv_drop_ref(sv);
  sv->FLAGS &= ~SV_FORGET_BITS;
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
  if (sv_kind(sv) >= SVt_PV) {
    sv_CUR(sv) = 0;
    if (sv_PV(sv)) sv_PV(sv)[0] = '\0';
  }
  sv_apply_taint_rule(sv);
}

void reset_glob(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  if (!gp) return;
  if (gp->SV) reset_scalar(gp->SV);
  if (gp->AV) av_empty(gp->AV);
  if (gp->HV && !sv_hv(gp->HV)->NAME) {
    hv_empty(gp->HV);
    if (gv == TN_env_glob && environ) environ[0] = nullptr;
  }
}

void reset_marked(HV* stash, const bool (&marked)[256]) {
  hv_body* hv = sv_hv(stash);
  for (int32_t i = 0; i <= hv->MAX; ++i) {
    for (hash_entry* entry = hv->ARRAY[i]; entry; entry = entry->next) {
      const hash_key* key = entry->key;
      if (key->len <= 0 || !marked[static_cast<unsigned char>(hash_key_bytes(key)[0])]) continue;
      // A declaration placeholder that is not a glob yet holds no variables.
      SV* value = entry->value;
      if (value && sv_kind(value) == SVt_PVGV) reset_glob(static_cast<GV*>(value));
    }
  }
}

}  // namespace

void sv_reset_vars(const char* letters, HV* stash) {
  if (!stash) return;
  hv_body* hv = sv_hv(stash);
  if (*letters == '\0') {
    for (PMOP* pm = hv->PMROOT; pm; pm = pm->pmnext)
      pm->pmrunflags = static_cast<uint8_t>(pm->pmrunflags & ~PM_MATCHED_ONCE);
    return;
  }
  if (!hv->ARRAY) return;

  bool marked[256] = {};
  const auto* s = reinterpret_cast<const unsigned char*>(letters);
  while (*s) {
    unsigned first = *s;
    unsigned last = first;
    if (s[1] == '-' && s[2] != '\0') {
      last = s[2];
      s += 3;
    } else {
      s += 1;
    }
    for (unsigned c = first; c <= last; ++c) marked[c] = true;
    reset_marked(stash, marked);
  }
}
