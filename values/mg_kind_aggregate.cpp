// Hooks of $#array (#) and of the keys lvalue (k).
#include "compiler/op.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_kind.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

// Without a current statement the base is 0.
int32_t magic_array_base() { return TN_current_stmt ? TN_current_stmt->arybase : 0; }

int32_t magic_get_array_last(SV* sv, magic_record* mg) {
  AV* av = static_cast<AV*>(mg->OBJ);
  if (!av) {
    sv_assign(sv, &TN_sv_undef);
    return 0;
  }
  // An array with RMG has its size asked of its len hook, since FILL describes only the real
  // storage.
  const int32_t last = (av->FLAGS & RMG) ? mg_run_size(av) : sv_av(av)->FILL;
  // The sum is unsigned so that it wraps instead of overflowing. Last index 2 with base 1 reads as
  // 3.
  sv_set_integer(sv, static_cast<IV>(static_cast<uint32_t>(last) +
                                     static_cast<uint32_t>(magic_array_base())));
  return 0;
}

int32_t magic_set_array_last(SV* sv, magic_record* mg) {
  AV* av = static_cast<AV*>(mg->OBJ);
  if (!av) return 0;
  const uint32_t value = static_cast<uint32_t>(sv_integer_of(sv));
  // Reverses the read: assigning 3 with base 1 sets last index 2.
  av_set_last_index(av, static_cast<int32_t>(value - static_cast<uint32_t>(magic_array_base())));
  return 0;
}

int32_t magic_get_key_count(SV* sv, magic_record*) {
  HV* hv = static_cast<HV*>(sv_lv(sv)->TARG);
  int32_t count = 0;
  if (hv) {
    hv_iter_start(hv);
    // A tied hash is counted by walking it, which costs one step per key.
    if (hv_is_tied(hv)) {
      while (hv_iter_advance(hv)) ++count;
    } else {
      count = sv_hv(hv)->KEYS;
    }
  }
  sv_set_integer(sv, count);
  return 0;
}

int32_t magic_set_key_count(SV* sv, magic_record*) {
  HV* hv = static_cast<HV*>(sv_lv(sv)->TARG);
  // Assigning only presizes the hash; no keys are added here.
  if (hv) hv_presize(hv, sv_integer_of(sv));
  return 0;
}
