// Increment and decrement, including the counting of text.
#include "values/sv_incdec.h"

#include <cstdint>
#include <cstring>

#include "compiler/op.h"
#include "core/messages.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {


bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Letters, then digits, and nothing else (either part may be empty).
bool counts_as_text(const char* s, size_t len) {
  size_t i = 0;
  while (i < len && is_letter(s[i])) ++i;
  while (i < len && is_digit(s[i])) ++i;
  return i == len;
}

// Counts the text up by one from its last character; a carry out of the
// first character grows it by one in front ("1" before digits, else a
// copy of the letter).
void increment_text(SV* sv) {
  char* pv = sv_PV(sv);
  for (char* d = pv + sv_CUR(sv) - 1; d >= pv; --d) {
    if (is_digit(*d)) {
      if (*d != '9') {
        ++*d;
        return;
      }
      *d = '0';
    } else if (*d != 'z' && *d != 'Z') {
      ++*d;
      return;
    } else {
      *d = static_cast<char>(*d - ('z' - 'a'));
    }
  }
  const auto cur = static_cast<size_t>(sv_CUR(sv));
  pv = sv_reserve(sv, sv_checked_length(cur, 2));
  std::memmove(pv + 1, pv, cur + 1);
  pv[0] = is_digit(pv[1]) ? '1' : pv[1];
  sv_CUR(sv) = static_cast<int32_t>(cur + 1);
}

double string_number(SV* sv) {
  numeric_locale_ensure_standard();
  return sv_decimal_atof(sv_PV(sv));
}

void forget(SV* sv) {
  sv->FLAGS &= ~SV_FORGET_BITS;
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
}

void add_to_number(SV* sv, double step) {
  forget(sv);
  sv->FLAGS |= SV_NUM_PAIR;
  sv_NV(sv) += step;
}

// The guard and the reference rules both steps share; true when an
// overloaded operation did the work.
bool prepare_step(SV* sv, int32_t overload_op) {
  if ((sv->FLAGS & READONLY) && TN_current_stmt != &TN_compiling_stmt)
    fatal_error("Modification of a read-only value attempted");
  if (sv->FLAGS & ROK) {
    if ((sv->FLAGS & OVERLOAD) &&
        overload_call(sv, &TN_sv_undef, overload_op, ovl::NO_RIGHT | ovl::UNARY))
      return true;
    // The referent's address, read as a number: an unsigned integer when
    // it fits in 32 bits, else a number.
    const auto addr = reinterpret_cast<uintptr_t>(sv_RV(sv));
    sv_drop_ref(sv);
    if (addr <= UINT32_MAX)
      sv_set_unsigned(sv, static_cast<UV>(addr));
    else
      sv_set_number(sv, static_cast<NV>(addr));
  }
  if (sv->FLAGS & GMG) mg_run_get(sv);
  return false;
}

}  // namespace

void sv_auto_increment(SV* sv) {
  if (!sv) return;
  if (prepare_step(sv, ovl_index::INCREMENT)) return;
  const uint32_t flags = sv->FLAGS;
  if (flags & pNOK) {
    add_to_number(sv, 1.0);
    return;
  }
  if (flags & pIOK) {
    if (sv_IV(sv) == INT32_MAX) {
      sv_set_number(sv, 2147483648.0);
      return;
    }
    forget(sv);
    sv->FLAGS |= SV_INT_PAIR;
    ++sv_IV(sv);
    return;
  }
  if ((flags & pPOK) && sv_CUR(sv) > 0) {
    if (counts_as_text(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))))
      increment_text(sv);
    else
      sv_set_number(sv, string_number(sv) + 1.0);
    return;
  }
  sv_set_number(sv, 1.0);
}

void sv_auto_decrement(SV* sv) {
  if (!sv) return;
  if (prepare_step(sv, ovl_index::DECREMENT)) return;
  const uint32_t flags = sv->FLAGS;
  if (flags & pNOK) {
    add_to_number(sv, -1.0);
    return;
  }
  if (flags & pIOK) {
    if (sv_IV(sv) == INT32_MIN) {
      sv_set_number(sv, -2147483649.0);
      return;
    }
    forget(sv);
    sv->FLAGS |= SV_INT_PAIR;
    --sv_IV(sv);
    return;
  }
  if (flags & pPOK) {
    sv_set_number(sv, string_number(sv) - 1.0);
    return;
  }
  sv_set_number(sv, -1.0);
}
