// How a value receives new contents: new values, the write guard, scalar
// assignment, setting and appending strings, adopting a buffer, cutting
// the front, replacing a substring and taking over another value's body.
//
// None of these runs set magic except sv_insert: a caller that writes a
// value with SMG runs mg_run_set after the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "values/sv.h"
#include "values/sv_convert.h"

// A new undefined value with a count of 1; a size above 0 raises it to
// SVt_PV with a buffer of size + 1 bytes.
SV* sv_create(size_t size);

// The write guard: dies on READONLY (except while compiling) and drops a
// held reference. Stores call it when the value has READONLY or ROK.
void sv_make_writable(SV* sv);


// Copies src into dst (null src: undefined): scalar assignment, with glob
// aliasing for a glob source and slot assignment for a reference stored
// into a glob. A lone temporary's string buffer is taken over, not copied.
void sv_assign_general(SV* dst, SV* src);

// Equals the steps of sv_assign_general for a number or integer without a
// string of the PVIV/PVNV kinds (a number kept in a lexical) into a plain
// scalar whose kind holds it, outside taint mode: copied by the source's
// flags, the integer first. False for everything else.
[[gnu::always_inline]] inline bool sv_assign_stringless_number(SV* dst, SV* src) {
  const uint32_t sflags = src->FLAGS;
  const uint32_t skind = sflags & SV_KIND_MASK;
  const uint32_t dkind = sv_kind(dst);
  if ((skind != SVt_PVIV && skind != SVt_PVNV) || (sflags & (ROK | pPOK)) || dkind < skind ||
      dkind > SVt_PVNV || (dst->FLAGS & (SV_WRITE_GUARD_BITS | OOK)) || TN_taint_mode)
    return false;
  const uint32_t kept = dst->FLAGS & ~SV_FORGET_BITS;
  if (sflags & pIOK) {
    dst->FLAGS = kept | SV_INT_PAIR;
    sv_IV(dst) = sv_IV(src);
  } else if (sflags & pNOK) {
    sv_NV(dst) = sv_NV(src);
    dst->FLAGS = kept | SV_NUM_PAIR;
    if (sflags & IOK) {
      dst->FLAGS |= SV_INT_PAIR;
      sv_IV(dst) = sv_IV(src);
    }
  } else {
    dst->FLAGS = kept;
  }
  return true;
}

// Equals the steps of sv_assign_general for a plain string (the PV kind,
// its string alone, no magic, no offset) into a plain scalar of the string
// kinds whose buffer already holds it, outside taint mode: the bytes
// copied, the flags those of a string. A lone temporary, whose buffer the
// general copy takes over, and every other case give false.
[[gnu::always_inline]] inline bool sv_assign_fitting_string(SV* dst, SV* src) {
  constexpr uint32_t LOOKED_AT = SV_KIND_MASK | SV_FORGET_BITS | SV_MAGICAL_BITS | OOK;
  const uint32_t sflags = src->FLAGS;
  if ((sflags & LOOKED_AT) != (SVt_PV | SV_STR_PAIR)) return false;
  if ((sflags & TEMP) && src->REFCNT == 1 && sv_LEN(src) != 0) return false;
  const uint32_t dkind = sv_kind(dst);
  if (dkind < SVt_PV || dkind > SVt_PVNV || (dst->FLAGS & (SV_WRITE_GUARD_BITS | OOK | SV_MAGICAL_BITS)) ||
      TN_taint_mode)
    return false;
  const int32_t len = sv_CUR(src);
  if (len >= sv_LEN(dst)) return false;
  char* const pv = sv_PV(dst);
  if (len > 0) std::memmove(pv, sv_PV(src), static_cast<size_t>(len));
  pv[len] = '\0';
  sv_CUR(dst) = len;
  dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  return true;
}

// Equals sv_assign_general for an integer, number, reference or undefined
// source of the small kinds into a plain scalar of a kind that needs no
// conversion, outside taint mode; false (nothing copied) for anything
// else, so that a caller can leave the general copy to its own slow path.
[[gnu::always_inline]] inline bool sv_try_assign(SV* dst, SV* src) {
  if (src && dst != src && !(dst->FLAGS & (SV_WRITE_GUARD_BITS | OOK)) && !TN_taint_mode) {
    const uint32_t dkind = sv_kind(dst);
    const uint32_t sflags = src->FLAGS;
    switch (sv_kind(src)) {
      case SVt_NULL:
        if (dkind <= SVt_PVNV) {
          dst->FLAGS &= ~SV_FORGET_BITS;
          return true;
        }
        break;
      case SVt_IV:
        if ((sflags & IOK) && (dkind == SVt_IV || dkind == SVt_PVIV || dkind == SVt_PVNV)) {
          dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_INT_PAIR;
          sv_IV(dst) = sv_IV(src);
          return true;
        }
        break;
      case SVt_NV:
        if ((sflags & NOK) && (dkind == SVt_NV || dkind == SVt_PVNV)) {
          sv_NV(dst) = sv_NV(src);
          dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_NUM_PAIR;
          return true;
        }
        break;
      case SVt_RV:
        if ((sflags & (ROK | pIOK | pNOK | OVERLOAD)) == ROK && dkind == SVt_RV) {
          SV* target = sv_RV(src);
          if (target) ++target->REFCNT;
          sv_RV(dst) = target;
          dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | ROK;
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

inline void sv_assign(SV* dst, SV* src) {
  if (!sv_try_assign(dst, src)) sv_assign_general(dst, src);
}

// Equals sv_assign for a dst that is a plain scalar (no magic, neither
// read-only nor holding a reference) outside taint mode: an integer,
// number, reference or undefined src of its own small kind, or a number
// of the PVIV/PVNV kinds without a string, is copied by setting the body
// and flags as the general copy leaves them.
[[gnu::always_inline]] inline void sv_assign_into_plain(SV* dst, SV* src) {
  constexpr uint32_t LOOKED_AT = SV_KIND_MASK | SV_FORGET_BITS | SV_MAGICAL_BITS;
  const uint32_t dkind = sv_kind(dst);
  if (dst != src && !(dst->FLAGS & OOK)) {
    switch (src->FLAGS & LOOKED_AT) {
      case SVt_IV | SV_INT_PAIR:
        if (dkind == SVt_IV || dkind == SVt_PVIV || dkind == SVt_PVNV) {
          dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_INT_PAIR;
          sv_IV(dst) = sv_IV(src);
          return;
        }
        break;
      case SVt_NV | SV_NUM_PAIR:
        if (dkind == SVt_NV || dkind == SVt_PVNV) {
          sv_NV(dst) = sv_NV(src);
          dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_NUM_PAIR;
          return;
        }
        break;
      case SVt_RV | ROK:
        if (dkind == SVt_RV) {
          SV* target = sv_RV(src);
          if (target) ++target->REFCNT;
          sv_RV(dst) = target;
          dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | ROK;
          return;
        }
        break;
      case SVt_NULL:
        if (dkind <= SVt_PVNV) {
          dst->FLAGS &= ~SV_FORGET_BITS;
          return;
        }
        break;
      default:
        break;
    }
    // A number kept in a lexical, a string that fits: sv_assign_general's
    // first steps, inline.
    if (sv_assign_stringless_number(dst, src) || sv_assign_fitting_string(dst, src)) return;
  }
  sv_assign(dst, src);
}

// Sets the string to len bytes (null bytes: the value becomes undefined).
// The bytes may lie in the value's own buffer.
void sv_set_bytes(SV* sv, const char* bytes, size_t len);
// The same with a NUL-terminated text.
void sv_set_text(SV* sv, const char* text);

// Makes buffer (allocated with guarded_malloc, len bytes) the value's
// string; the value owns it afterwards. A null buffer makes it undefined.
void sv_adopt_buffer(SV* sv, char* buffer, size_t len);

// Cuts the bytes before new_start (a pointer into the value's string)
// without moving the rest: the value gets an offset start (OOK).
void sv_drop_front(SV* sv, const char* new_start);

// Appends len bytes, or a NUL-terminated text (null: nothing). The bytes
// may be the value's own string.
void sv_append_bytes(SV* sv, const char* bytes, size_t len);
void sv_append_text(SV* sv, const char* text);
// Appends the string form of src (null: nothing).
void sv_append_value(SV* dst, SV* src);

// Replaces the len bytes at offset with count bytes; a string shorter than
// offset + len is first padded with NUL bytes. Runs set magic.
void sv_insert(SV* sv, size_t offset, size_t len, const char* bytes, size_t count);

// sv takes over donor's body (and keeps its own magic and count); the
// donor's head is freed.
void sv_replace(SV* sv, SV* donor);

// ---- Helpers of the stores ----

// The value's string as a usable plain string (POK, neither READONLY nor
// ROK), made one through sv_force_string when it is not.
char* sv_plain_string(SV* sv);

// Frees the string buffer the value owns (from its allocation start when
// it has an offset, which is cleared); PV, CUR and LEN become 0.
void sv_free_string_buffer(SV* sv);
