// uc, lc, ucfirst, lcfirst and quotemeta. The case changes work on a pad
// temporary in place and on a copy in the target otherwise; only ASCII
// letters change unless the locale hint was in effect.
#include <cctype>
#include <cstring>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The four case ops are thin entries into case_change, which picks a per-byte function from the
// direction and the op's LOCALE bit and runs it over the first byte or the whole length. Its
// result stands in the operand's own stack slot, so the stack depth does not change. quotemeta
// does not edit its operand: it builds a new string in the target and puts that in the slot.
enum class case_scope { FIRST, ALL };

unsigned char ascii_upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
// The unsigned char parameter keeps bytes from 0x80 up from reaching toupper as negative values,
// which it does not accept.
unsigned char locale_upper(unsigned char c) { return static_cast<unsigned char>(std::toupper(c)); }
unsigned char locale_lower(unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); }

OP* case_change(bool upper, case_scope scope) {
  OP* op = TN_current_op;
  SV** top = TN_argstack_top;
  SV* sv = *top;
  if (!(sv->FLAGS & PADTMP)) {
    SV* targ = pp_target();
    sv_assign(targ, sv);
    sv = targ;
    *top = targ;
  }
  int32_t len = 0;
  char* s;
  // Only a plain writable string gives its buffer directly. Numbers, references and read-only
  // values go through sv_force_string first, because the loops below write into s.
  if ((sv->FLAGS & (POK | READONLY | ROK)) == POK) {
    s = sv_PV(sv);
    len = sv_CUR(sv);
  } else {
    s = sv_force_string(sv, &len);
  }

  unsigned char (*change)(unsigned char);
  if (op->private_ & opp::LOCALE) {
    TN_expr_tainted = true;
    if (TN_taint_mode) sv_mark_tainted(sv);
    change = upper ? locale_upper : locale_lower;
  } else {
    change = upper ? ascii_upper : ascii_lower;
  }
  auto* p = reinterpret_cast<unsigned char*>(s);
  if (scope == case_scope::FIRST) {
    if (len > 0 && *p) *p = change(*p);
  } else {
    for (int32_t i = 0; i < len; ++i) p[i] = change(p[i]);
  }
  return op->next;
}

bool quote_plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

OP* pp_ucfirst(OP*) { return case_change(true, case_scope::FIRST); }
OP* pp_lcfirst(OP*) { return case_change(false, case_scope::FIRST); }
OP* pp_uc(OP*) { return case_change(true, case_scope::ALL); }
OP* pp_lc(OP*) { return case_change(false, case_scope::ALL); }

OP* pp_quotemeta(OP* op) {
  SV** top = TN_argstack_top;
  SV* targ = pp_target();
  int32_t len = 0;
  const char* s = sv_string_of(*top, &len);
  if (len <= 0) {
    sv_set_bytes(targ, "", 0);
  } else {
    if (sv_kind(targ) < SVt_PV) sv_raise_type(targ, SVt_PV);
    // The worst case, every byte quoted, reserved once.
    char* out = sv_reserve(targ, sv_checked_length(2 * static_cast<uint64_t>(len), 1));
    char* w = out;
    for (int32_t i = 0; i < len; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      // NUL and bytes from 0x80 up are quoted too. For "a-b" room is reserved for 6 bytes and 4
      // are written: a, backslash, - and b.
      if (!quote_plain(c)) *w++ = '\\';
      *w++ = static_cast<char>(c);
    }
    *w = '\0';
    sv_CUR(targ) = static_cast<int32_t>(w - out);
    targ->FLAGS = (targ->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  }
  *top = targ;
  return op->next;
}
