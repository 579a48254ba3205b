// New values, the write guard, and setting, adopting and appending strings.
#include "values/sv_set.h"

#include <cstring>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/body_pool.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

SV* sv_create(size_t size) {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  // Kind and flags start clear because sv_raise_type reads the present kind from FLAGS.
  sv->FLAGS = 0;
  if (size > 0) {
    sv_raise_type(sv, SVt_PV);
    // One byte more for the NUL: a size of 10 asks for 11.
    const size_t want = sv_checked_length(size, 1);
    if (static_cast<uint32_t>(sv_LEN(sv)) < want) sv_reserve(sv, want);
  }
  return sv;
}

void sv_make_writable(SV* sv) {
  if ((sv->FLAGS & READONLY) && TN_current_stmt != &TN_compiling_stmt)
    fatal_error("Modification of a read-only value attempted");
  // The referent shares its field with the string pointer, so it must go before a store treats
  // that field as a buffer.
  if (sv->FLAGS & ROK) sv_drop_ref(sv);
}

void sv_free_string_buffer(SV* sv) {
  char* pv = sv_PV(sv);
  int32_t len = sv_LEN(sv);
  if (sv->FLAGS & OOK) {
    // The allocation begins IV bytes before the offset start.
    pv -= sv_IV(sv);
    // With PV 3 bytes past the start (IV 3) and LEN 13, the allocation is the 16 bytes from PV -
    // 3.
    len += sv_IV(sv);
    sv_IV(sv) = 0;
    sv->FLAGS &= ~OOK;
  }
  // A LEN of 0 means the value does not own the bytes: they are only detached, not freed.
  if (pv && sv_LEN(sv) != 0) string_buffer_free(pv, len);
  sv_PV(sv) = nullptr;
  sv_CUR(sv) = 0;
  sv_LEN(sv) = 0;
}

namespace {

// Offset of p from the start of the value's string when p points into it
// (up to its NUL), else -1.
ptrdiff_t offset_in_string(SV* sv, const char* p) {
  // With ROK the string field holds a referent, so comparing addresses with it would mean nothing.
  if (!p || sv_kind(sv) < SVt_PV || (sv->FLAGS & ROK)) return -1;
  const char* pv = sv_PV(sv);
  if (!pv || p < pv || p > pv + sv_CUR(sv)) return -1;
  return p - pv;
}

// The value becomes undefined.
void forget_value(SV* sv) {
  // The buffer stays with the value, so a later store can reuse it.
  sv->FLAGS &= ~SV_FORGET_BITS;
  if (sv->FLAGS & OOK) sv_undo_offset(sv);
}

}  // namespace

void sv_set_bytes(SV* sv, const char* bytes, size_t len) {
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  if (!bytes) {
    forget_value(sv);
    return;
  }
  if (sv_kind(sv) < SVt_PV)
    sv_raise_type(sv, SVt_PV);
  else if (sv_kind(sv) == SVt_PVGV && (sv->FLAGS & FAKE))
    sv_glob_to_plain(sv);
  // Bytes taken from the value's own string follow it when its offset
  // start is undone by the reserve.
  if (sv->FLAGS & OOK) {
    // Measured before the undo moves the string: for "cdef" with bytes at "ef", the offset is 2
    // both before and after.
    const ptrdiff_t at = offset_in_string(sv, bytes);
    if (at >= 0) {
      sv_undo_offset(sv);
      bytes = sv_PV(sv) + at;
    }
  }
  char* pv = sv_reserve(sv, sv_checked_length(len, 1));
  // Source and target may overlap, which memcpy would not allow.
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

void sv_adopt_buffer(SV* sv, char* buffer, size_t len) {
  if (sv->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(sv);
  if (sv_kind(sv) < SVt_PV) sv_raise_type(sv, SVt_PV);
  if (!buffer) {
    forget_value(sv);
    return;
  }
  const size_t size = sv_checked_length(len, 1);
  // The old buffer is freed first, so the adopted one must not be the value's own string.
  sv_free_string_buffer(sv);
  // Resized to exactly len + 1 bytes, so the NUL fits and LEN matches the allocation; the caller's
  // pointer may be stale afterwards.
  buffer = static_cast<char*>(guarded_realloc(buffer, static_cast<ptrdiff_t>(size)));
  buffer[len] = '\0';
  sv_PV(sv) = buffer;
  sv_CUR(sv) = static_cast<int32_t>(len);
  sv_LEN(sv) = static_cast<int32_t>(size);
  sv->FLAGS &= ~SV_FORGET_BITS;
  sv->FLAGS |= SV_STR_PAIR;
  sv_apply_taint_rule(sv);
}

char* sv_plain_string(SV* sv) {
  if ((sv->FLAGS & (POK | READONLY | ROK)) != POK) {
    int32_t ignored = 0;
    return sv_force_string(sv, &ignored);
  }
  return sv_PV(sv);
}

void sv_append_bytes(SV* sv, const char* bytes, size_t len) {
  sv_plain_string(sv);
  const auto old = static_cast<size_t>(sv_CUR(sv));
  // The value's own string as the source follows a moved buffer.
  const ptrdiff_t at = offset_in_string(sv, bytes);
  char* pv = sv_reserve(sv, sv_checked_length(sv_checked_length(old, len), 1));
  // Appending "bc" from within "abc" itself: the offset is 1, so the source becomes pv + 1 in the
  // new buffer and the result is "abcbc".
  if (at >= 0) bytes = pv + at;
  if (len > 0) std::memmove(pv + old, bytes, len);
  const size_t cur = old + len;
  pv[cur] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(cur);
  sv->FLAGS &= ~SV_FORGET_BITS;
  sv->FLAGS |= SV_STR_PAIR;
  sv_apply_taint_rule(sv);
}

void sv_append_text(SV* sv, const char* text) {
  // Null leaves the value as it is, whereas sv_set_text makes it undefined.
  if (text) sv_append_bytes(sv, text, std::strlen(text));
}

void sv_append_value(SV* dst, SV* src) {
  if (!src) return;
  int32_t len = 0;
  const char* text = sv_string_of(src, &len);
  // When src is dst, text may lie in the buffer being grown; sv_append_bytes finds it again by
  // offset.
  if (text) sv_append_bytes(dst, text, static_cast<size_t>(len));
}
