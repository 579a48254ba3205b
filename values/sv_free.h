// Dropping counts and freeing values.
#pragma once

#include <cstdint>

#include "core/debug.h"
#include "values/sv.h"

// Blessed values that are not I/O values.
extern int32_t TN_object_count;

// Freeing nested values recurses (a reference frees its referent, an array
// its elements). Past this nesting the values whose last count went are
// queued and freed by the outermost release instead, so that a long chain
// cannot exhaust the native stack. TN_release_depth is the nesting of the
// frees in progress.
constexpr int32_t RELEASE_NESTING_LIMIT = 1000;
extern int32_t TN_release_depth;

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
// The immortals are never freed. A plain value of the small kinds that
// owns nothing but its body is freed here directly.
inline void sv_release(SV* sv) {
  if (!sv) return;
  const uint32_t count = sv->REFCNT;
  if (count > 1) {
    sv->REFCNT = count - 1;
    return;
  }
  constexpr uint32_t not_plain = (SV_KIND_MASK & ~uint32_t{3}) | TEMP | READONLY | ROK;
  if (count == 1 && (sv->FLAGS & not_plain) == 0 && !(TN_debug_flags & dbg::D)) {
    sv->REFCNT = 0;
    switch (sv->FLAGS & 3) {
      case SVt_IV: body_iv_give(sv->body); break;
      case SVt_NV: body_nv_give(sv->body); break;
      case SVt_RV: body_rv_give(sv->body); break;
      default: break;
    }
    sv->body = TN_sv_free_heads;
    sv->FLAGS = SV_FREE_KIND;
    TN_sv_free_heads = sv;
    --TN_live_sv_count;
    return;
  }
  sv_release_general(sv);
}

// Frees what a value whose count is 0 owns and gives its body back; the
// head is left marked free (kind byte 0xff) unless DESTROY revived it.
void sv_clear_body(SV* sv);

// Runs DESTROY for a blessed value being cleared and drops its blessing;
// false when DESTROY made a new reference and the value stays alive.
bool sv_destroy_object(SV* sv);
