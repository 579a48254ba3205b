// New values, the write guard, and setting and appending strings.
#include "values/sv_set.h"

#include <cstring>

#include "compiler/op.h"
#include "core/messages.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

SV* sv_create(size_t size) {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = 0;
  if (size > 0) {
    sv_raise_type(sv, SVt_PV);
    const size_t want = sv_checked_length(size, 1);
    if (static_cast<uint32_t>(sv_LEN(sv)) < want) sv_reserve(sv, want);
  }
  return sv;
}

void sv_make_writable(SV* sv) {
  if ((sv->FLAGS & READONLY) && TN_current_stmt != &TN_compiling_stmt)
    fatal_error("Modification of a read-only value attempted");
  if (sv->FLAGS & ROK) sv_drop_ref(sv);
}

namespace {

// Offset of p from the start of the value's string when p points into it,
// else -1.
ptrdiff_t offset_in_string(SV* sv, const char* p) {
  if (sv_kind(sv) < SVt_PV || (sv->FLAGS & ROK)) return -1;
  const char* pv = sv_PV(sv);
  if (!pv || p < pv || p > pv + sv_CUR(sv)) return -1;
  return p - pv;
}

}  // namespace

void sv_set_bytes(SV* sv, const char* bytes, size_t len) {
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  if (!bytes) {
    sv->FLAGS &= ~SV_FORGET_BITS;
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    return;
  }
  if (sv_kind(sv) < SVt_PV)
    sv_raise_type(sv, SVt_PV);
  else if (sv_kind(sv) == SVt_PVGV && (sv->FLAGS & FAKE))
    sv_glob_to_plain(sv);
  // Bytes taken from the value's own string follow it when the offset
  // start is undone.
  if (sv->FLAGS & OOK) {
    const ptrdiff_t at = offset_in_string(sv, bytes);
    if (at >= 0) {
      sv_undo_offset(sv);
      bytes = sv_PV(sv) + at;
    }
  }
  char* pv = sv_reserve(sv, sv_checked_length(len, 1));
  std::memmove(pv, bytes, len);
  pv[len] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(len);
  sv->FLAGS &= ~SV_FORGET_BITS;
  sv->FLAGS |= SV_STR_PAIR;
  sv_apply_taint_rule(sv);
}

void sv_set_text(SV* sv, const char* text) {
  sv_set_bytes(sv, text, text ? std::strlen(text) : 0);
}

void sv_append_bytes(SV* sv, const char* bytes, size_t len) {
  if (!(sv->FLAGS & POK) || (sv->FLAGS & (READONLY | ROK))) {
    int32_t ignored = 0;
    sv_force_string(sv, &ignored);
  }
  const auto old = static_cast<size_t>(sv_CUR(sv));
  // The value's own string as the source follows a moved buffer.
  const ptrdiff_t at = offset_in_string(sv, bytes);
  char* pv = sv_reserve(sv, sv_checked_length(sv_checked_length(old, len), 1));
  if (at >= 0) bytes = pv + at;
  std::memmove(pv + old, bytes, len);
  const size_t cur = old + len;
  pv[cur] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(cur);
  sv->FLAGS &= ~SV_FORGET_BITS;
  sv->FLAGS |= SV_STR_PAIR;
  sv_apply_taint_rule(sv);
}

void sv_append_text(SV* sv, const char* text) {
  if (text) sv_append_bytes(sv, text, std::strlen(text));
}
