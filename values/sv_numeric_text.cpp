// Reading a value as a string: integers and numbers are formatted into the
// value's own buffer, references get their kind word and address.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/messages.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {


// Texts handed out without a value behind them; callers never write them.
char empty_text[] = "";
char null_reference_text[] = "NULLREF";

char* give(char* text, int32_t n, int32_t* len) {
  if (len) *len = n;
  return text;
}

// The kind word of a referent in a reference's string form; unlike the
// words of ref(), a reference to a reference is a SCALAR and an I/O
// value is an IO.
const char* referent_kind_word(const SV* target) {
  switch (sv_kind(target)) {
    case SVt_NULL:
    case SVt_IV:
    case SVt_NV:
    case SVt_RV:
    case SVt_PV:
    case SVt_PVIV:
    case SVt_PVNV:
    case SVt_PVMG:
    case SVt_PVBM: return "SCALAR";
    case SVt_PVLV: return "LVALUE";
    case SVt_PVAV: return "ARRAY";
    case SVt_PVHV: return "HASH";
    case SVt_PVCV: return "CODE";
    case SVt_PVGV: return "GLOB";
    case SVt_PVFM: return "FORMAT";
    case SVt_PVIO: return "IO";
    default: return "UNKNOWN";
  }
}

// "KIND(0x...)" or "Class=KIND(0x...)", in a new temporary.
char* referent_text(SV* target, int32_t* len) {
  std::string text;
  if (target->FLAGS & OBJECT) {
    text = sv_kind_name(target, true);
    text += '=';
  }
  text += referent_kind_word(target);
  char address[2 + 2 + 16 + 1];
  std::snprintf(address, sizeof address, "(0x%lx)",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(target)));
  text += address;
  SV* tmp = sv_new_temp();
  sv_set_bytes(tmp, text.data(), text.size());
  return give(sv_PV(tmp), sv_CUR(tmp), len);
}

char* reference_text(SV* sv, int32_t* len) {
  if (sv->FLAGS & OVERLOAD) {
    if (SV* r = overload_call(sv, &TN_sv_undef, ovl_index::STRING, ovl::NO_RIGHT | ovl::UNARY)) {
      if (r->FLAGS & POK) return give(sv_PV(r), sv_CUR(r), len);
      return sv_to_string(r, len);
    }
  }
  SV* target = sv_RV(sv);
  if (!target) return give(null_reference_text, 7, len);
  int32_t pattern_len = 0;
  if (char* pattern = sv_pattern_object_text(target, &pattern_len))
    return give(pattern, pattern_len, len);
  return referent_text(target, len);
}

// A text formatted for a magical or read-only value: stored in its buffer
// with only the private flag, so that the next read formats again.
char* store_formatted(SV* sv, const char* text, int n, int32_t* len) {
  if (sv_kind(sv) < SVt_PV) sv_raise_type(sv, SVt_PV);
  char* pv = sv_reserve(sv, static_cast<size_t>(n) + 1);
  std::memcpy(pv, text, static_cast<size_t>(n) + 1);
  sv_CUR(sv) = n;
  sv->FLAGS |= pPOK;
  return give(pv, n, len);
}

// Digits of an integer or a number; errno survives the formatting.
int format_integer(char* buf, IV iv) { return sv_integer_digits(buf, iv); }

int format_number(char* buf, size_t size, NV nv) {
  const int saved_errno = errno;
  const int n = sv_number_digits(buf, size, nv);
  errno = saved_errno;
  return n;
}

constexpr size_t FORMAT_BUFFER = 32;
// Room for the text of any number ("%.15g" needs at most 23 bytes).
constexpr size_t NUMBER_TEXT_RESERVE = 28;

}  // namespace

int sv_number_digits(char* buf, size_t size, NV nv) {
  numeric_locale_ensure_standard();
  const int n = std::snprintf(buf, size, "%.*g", 15, nv);
  if (n < 0) {
    buf[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(n) < size ? n : static_cast<int>(size) - 1;
}

char* sv_to_string(SV* sv, int32_t* len) {
  if (!sv) return give(empty_text, 0, len);
  if ((sv->FLAGS & (POK | GMG)) == POK) return give(sv_PV(sv), sv_CUR(sv), len);
  char buf[FORMAT_BUFFER];
  if (sv->FLAGS & GMG) {
    mg_run_get(sv);
    // After the hooks an integer wins over a number.
    if (sv->FLAGS & pPOK) return give(sv_PV(sv), sv_CUR(sv), len);
    if (sv->FLAGS & pIOK) return store_formatted(sv, buf, format_integer(buf, sv_IV(sv)), len);
    if (sv->FLAGS & pNOK) return store_formatted(sv, buf, format_number(buf, sizeof buf, sv_NV(sv)), len);
    if (!(sv->FLAGS & ROK)) {
      sv_warn_uninitialized(sv);
      return give(empty_text, 0, len);
    }
  }
  if (sv->FLAGS & ROK) return reference_text(sv, len);
  if (sv->FLAGS & READONLY) {
    if (sv->FLAGS & pNOK) return store_formatted(sv, buf, format_number(buf, sizeof buf, sv_NV(sv)), len);
    if (sv->FLAGS & pIOK) return store_formatted(sv, buf, format_integer(buf, sv_IV(sv)), len);
    if (TN_warnings_on) warn_message("Use of uninitialized value");
    return give(empty_text, 0, len);
  }

  // A plain value: the number wins over the integer.
  if (sv_kind(sv) < SVt_PV) sv_raise_type(sv, SVt_PV);
  const int saved_errno = errno;
  if (sv->FLAGS & pNOK) {
    if (sv_kind(sv) < SVt_PVNV) sv_raise_type(sv, SVt_PVNV);
    char* pv = sv_reserve(sv, NUMBER_TEXT_RESERVE);
    sv_CUR(sv) = sv_number_digits(pv, static_cast<size_t>(sv_LEN(sv)), sv_NV(sv));
  } else if (sv->FLAGS & pIOK) {
    if (sv_kind(sv) < SVt_PVIV) sv_raise_type(sv, SVt_PVIV);
    const uint32_t had_iok = sv->FLAGS & IOK;
    const IV iv = sv_IV(sv);
    sv_set_integer_text(sv, iv);
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    sv_IV(sv) = iv;
    sv->FLAGS |= pIOK | had_iok;
  } else {
    errno = saved_errno;
    sv_warn_uninitialized(sv);
    return give(empty_text, 0, len);
  }
  errno = saved_errno;
  sv->FLAGS |= SV_STR_PAIR;
  if (TN_debug_flags & dbg::c)
    std::fprintf(stderr, "0x%lx 2pv(%s)\n",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(sv)), sv_PV(sv));
  return give(sv_PV(sv), sv_CUR(sv), len);
}
