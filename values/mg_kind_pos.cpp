// Hooks of the match position: g on a scalar matched with the g modifier,
// and the pos lvalue (.) whose target is that scalar.
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_kind.h"
#include "values/sv_compare.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// The g record of the target, or null.
magic_record* position_record(SV* target) {
  if (!target || sv_kind(target) < SVt_PVMG) return nullptr;
  return mg_lookup(target, 'g');
}

}  // namespace

int32_t magic_reset_match_pos(SV* sv, magic_record* mg) {
  mg->LEN = -1;
  sv->FLAGS &= ~SCREAM;
  return 0;
}

int32_t magic_get_match_pos(SV* sv, magic_record*) {
  magic_record* pos = position_record(sv_lv(sv)->TARG);
  if (pos && pos->LEN >= 0) {
    sv_set_integer(sv, static_cast<IV>(static_cast<uint32_t>(pos->LEN) +
                                       static_cast<uint32_t>(magic_array_base())));
  } else {
    sv_assign(sv, &TN_sv_undef);
  }
  return 0;
}

int32_t magic_set_match_pos(SV* sv, magic_record*) {
  SV* target = sv_lv(sv)->TARG;
  if (!target) return 0;
  magic_record* pos = position_record(target);
  const bool defined = sv_defined_bits(sv);
  if (!pos) {
    if (!defined) return 0;
    pos = sv_attach_magic(target, nullptr, 'g', nullptr, 0);
  } else if (!defined) {
    pos->LEN = -1;
    return 0;
  }
  const int64_t len = (target->FLAGS & POK) ? sv_CUR(target) : sv_string_length(target);
  int64_t p = static_cast<int64_t>(sv_integer_of(sv)) - magic_array_base();
  if (p < 0) {
    p += len;
    if (p < 0) p = 0;
  } else if (p > len) {
    p = len;
  }
  pos->LEN = static_cast<int32_t>(p);
  pos->FLAGS &= static_cast<uint8_t>(~mgf::DIR_TAINTED);
  return 0;
}
