// The string form of a compiled-pattern object: "(?" and its modifiers,
// ":", the pattern text and ")", built once and kept in its r magic.
#include <cstring>
#include <string>

#include "core/memory.h"
#include "regex/regexp.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

// The modifier letters and their bits, in the order of "msix".
struct modifier {
  char letter;
  uint16_t bit;
};
constexpr modifier MODIFIERS[4] = {
    {'m', rxf::PM_m}, {'s', rxf::PM_s}, {'i', rxf::PM_i}, {'x', rxf::PM_x}};

// An object blessed into "Regexp" with nothing but its blessing and r
// magic, as qr// makes it.
bool is_pattern_object(SV* target) {
  constexpr uint32_t examined = OBJECT | GMG | SMG | RMG | SV_DEFINED_BITS;
  if (sv_kind(target) != SVt_PVMG || (target->FLAGS & examined) != (OBJECT | RMG)) return false;
  HV* stash = sv_STASH(target);
  const char* name = stash ? sv_hv(stash)->NAME : nullptr;
  return name && std::strcmp(name, "Regexp") == 0;
}

}  // namespace

char* sv_pattern_text_new(const regexp* rx, int32_t* len) {
  std::string text = "(?";
  int set = 0;
  for (const modifier& m : MODIFIERS) {
    if (rx->rx_flags & m.bit) {
      text += m.letter;
      ++set;
    }
  }
  if (set < 4) {
    text += '-';
    for (int i = 3; i >= 0; --i)
      if (!(rx->rx_flags & MODIFIERS[i].bit)) text += MODIFIERS[i].letter;
  }
  text += ':';
  if (rx->precomp && rx->precomp_len > 0) text.append(rx->precomp, static_cast<size_t>(rx->precomp_len));
  text += ')';
  const size_t n = sv_checked_length(text.size(), 0);
  auto* copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(n + 1)));
  std::memcpy(copy, text.c_str(), n + 1);
  *len = static_cast<int32_t>(n);
  return copy;
}

char* sv_pattern_object_text(SV* target, int32_t* len) {
  if (!is_pattern_object(target)) return nullptr;
  magic_record* mg = mg_lookup(target, 'r');
  if (!mg) return nullptr;
  const regexp* rx = reinterpret_cast<const regexp*>(mg->OBJ);
  if (!mg->PTR) {
    int32_t n = 0;
    mg->PTR = sv_pattern_text_new(rx, &n);
    mg->LEN = n;
  }
  // Interpolating the object into a new pattern keeps its code blocks
  // allowed; the count saturates at the "any number" value.
  const int64_t allowed = int64_t{TN_regex_code_ok} + re_code_block_count(rx);
  TN_regex_code_ok = allowed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(allowed);
  *len = mg->LEN;
  return mg->PTR;
}
