// The chop and chomp workers: the last byte, or the record separator, cut
// off the end of a string; arrays and hashes are done element by element.
#include <cstdint>
#include <cstring>

#include "ops/pp_chop.h"
#include "ops/pp_conventions.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_coerce.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

constexpr uint32_t NUMERIC_FORMS = IOK | NOK | pIOK | pNOK;

// Calls fn on every present element of an array, or every value of a hash
// (resetting its iterator); false for a scalar.
template <class Fn>
bool chop_each_member(SV* sv, Fn fn) {
  if (sv_kind(sv) == SVt_PVAV) {
    AV* av = static_cast<AV*>(sv);
    const int32_t max = (av->FLAGS & RMG) ? mg_run_size(av) : sv_av(av)->FILL;
    for (int32_t i = 0; i <= max; ++i) {
      SV** slot = av_fetch_index(av, i, false);
      if (slot && *slot && *slot != &TN_sv_undef) fn(*slot);
    }
    return true;
  }
  if (sv_kind(sv) == SVt_PVHV) {
    HV* hv = static_cast<HV*>(sv);
    hv_iter_start(hv);
    while (hash_entry* entry = hv_iter_advance(hv)) fn(hv_iter_entry_value(hv, entry));
    return true;
  }
  return false;
}

// Cuts count bytes off the end of the string s of length len.
void chop_cut(SV* sv, char* s, int32_t len, int32_t count) {
  if (sv->FLAGS & READONLY) fatal_error(PP_READONLY_MESSAGE);
  s[len - count] = '\0';
  sv_CUR(sv) = len - count;
  sv->FLAGS &= ~NUMERIC_FORMS;
}

}  // namespace

void do_chop_value(SV* result, SV* operand) {
  if (chop_each_member(operand, [result](SV* member) { do_chop_value(result, member); })) return;

  int32_t len = 0;
  char* s = sv_string_of(operand, &len);
  if (len != 0 && !(operand->FLAGS & POK)) s = sv_force_string(operand, &len);
  if (s && len >= 1) {
    if (operand->FLAGS & READONLY) fatal_error(PP_READONLY_MESSAGE);
    sv_set_bytes(result, s + len - 1, 1);
    chop_cut(operand, s, len, 1);
  } else {
    sv_set_bytes(result, "", 0);
  }
  pp_set_magic(operand);
}

int32_t do_chomp_value(SV* operand) {
  SV* rs = TN_record_sep;
  if (!rs || !sv_defined_bits(rs)) return 0;

  int32_t count = 0;
  if (chop_each_member(operand, [&count](SV* member) {
        count = static_cast<int32_t>(static_cast<uint32_t>(count) +
                                     static_cast<uint32_t>(do_chomp_value(member)));
      }))
    return count;

  int32_t len = 0;
  char* s = sv_string_of(operand, &len);
  if (len != 0 && !(operand->FLAGS & pPOK)) s = sv_force_string(operand, &len);
  if (s && len > 0) {
    int32_t sep_len = 0;
    const char* sep = sv_string_of(rs, &sep_len);
    if (sep_len == 0) {
      if (s[len - 1] == '\n') {
        count = 1;
        while (count < len && s[len - 1 - count] == '\n') ++count;
      }
    } else if (sep_len == 1) {
      if (s[len - 1] == sep[0]) count = 1;
    } else if (len >= sep_len && std::memcmp(s + len - sep_len, sep, static_cast<size_t>(sep_len)) == 0) {
      count = sep_len;
    }
    if (count > 0) chop_cut(operand, s, len, count);
  }
  pp_set_magic(operand);
  return count;
}
