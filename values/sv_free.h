// Dropping counts and freeing values.
#pragma once

#include <cstdint>

#include "core/debug.h"
#include "values/body_pool.h"
#include "values/sv.h"

// Blessed values that are not I/O values.
extern int32_t TN_object_count;

// The flags that keep a value out of the small plain kinds (IV, NV, RV
// without a referent, undef), which own nothing but their body.
constexpr uint32_t SV_NOT_SMALL_PLAIN = (SV_KIND_MASK & ~uint32_t{3}) | TEMP | READONLY | ROK;

// A freed value's head back on the free list.
inline void sv_head_give(SV* sv) {
  sv->REFCNT = 0;
  sv->body = TN_sv_free_heads;
  sv->FLAGS = SV_FREE_KIND;
  TN_sv_free_heads = sv;
  --TN_live_sv_count;
}

// A PVIV or PVNV number with nothing but its caches and no string buffer
// of its own.
inline bool sv_plain_number_without_buffer(SV* sv, uint32_t flags) {
  constexpr uint32_t caches = IOK | NOK | POK | pIOK | pNOK | pPOK;
  const uint32_t kind = flags & SV_KIND_MASK;
  if ((kind != SVt_PVIV && kind != SVt_PVNV) || (flags & ~(SV_KIND_MASK | caches))) return false;
  return !sv_PV(sv) || sv_LEN(sv) == 0;
}

// Equals sv_release_general's free for the last count (REFCNT 1; flags
// are sv's) on a value that owns nothing but its body: one of the small
// plain kinds, or a plain number without a buffer. Freed here, true; for
// any other value false, nothing done. Such a free runs no code and
// recurses nothing, so it needs no nesting check. The small kinds take the
// general path under -DD (sv_head_free checks the head's arena), the
// numbers under any -D flag (the general clear; -Dm traces the body).
inline bool sv_free_if_plain(SV* sv, uint32_t flags) {
  if (!(flags & SV_NOT_SMALL_PLAIN)) {
    if (TN_debug_flags & dbg::D) return false;
    switch (flags & 3) {
      case SVt_IV: body_iv_give(sv->body); break;
      case SVt_NV: body_nv_give(sv->body); break;
      case SVt_RV: body_rv_give(sv->body); break;
      default: break;
    }
  } else if (sv_plain_number_without_buffer(sv, flags) && !TN_debug_flags) {
    body_give(sv->body, sv_body_bytes(flags & SV_KIND_MASK));
  } else {
    return false;
  }
  sv_head_give(sv);
  return true;
}

// The release of everything the inline path below does not handle.
void sv_release_general(SV* sv);

// sv_release's inline free (below) of lone plain integers, many in a row: the
// free lists are held here and stored back by store(), which must run
// before anything else takes or gives a head or an integer body.
struct sv_free_lists {
  SV* heads = TN_sv_free_heads;
  void* bodies = TN_iv_body_free;
  int32_t freed = 0;

  void give_integer(SV* sv) {
    body_slot_give<offsetof(pviv_body, IV)>(bodies, sv->body);
    sv->REFCNT = 0;
    sv->body = heads;
    sv->FLAGS = SV_FREE_KIND;
    heads = sv;
    ++freed;
  }
  void store() {
    TN_sv_free_heads = heads;
    TN_iv_body_free = bodies;
    TN_live_sv_count -= freed;
  }
};

// True for a scalar whose free runs no code of its own: a kind up to PVNV
// (no magic, no blessing) holding no reference.
inline bool sv_frees_quietly(uint32_t flags) {
  return !(flags & (SV_MAGICAL_BITS | OBJECT | ROK)) && (flags & SV_KIND_MASK) <= SVt_PVNV;
}

// Drops one count (null: nothing); frees the value when none is left.
// The immortals are never freed. A plain value that owns nothing but its
// body is freed here directly (sv_free_if_plain).
inline void sv_release(SV* sv) {
  if (!sv) return;
  const uint32_t count = sv->REFCNT;
  if (count > 1) {
    sv->REFCNT = count - 1;
    return;
  }
  if (count == 1 && sv_free_if_plain(sv, sv->FLAGS)) return;
  sv_release_general(sv);
}

// Frees what a value whose count is 0 owns and gives its body back; the
// head is left marked free (kind byte 0xff) unless DESTROY revived it.
void sv_clear_body(SV* sv);

// Runs DESTROY for a blessed value being cleared and drops its blessing;
// false when DESTROY made a new reference and the value stays alive.
bool sv_destroy_object(SV* sv);
