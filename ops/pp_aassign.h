// List assignment: the hand-over with the id variables' set hooks, the
// value tests and copies its common shapes share, and the installer
// of its fused forms.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "values/sv.h"

// 0x100 while a list assignment runs; the set hooks of $<, $>, $( and $)
// then store the new id and record 0x1, 0x2, 0x10 or 0x20 here instead of
// calling the system. Defined with those hooks (values/mg_special_ids.cpp).
extern int32_t TN_deferred_id_changes;

namespace id_change {
constexpr int32_t RUNNING = 0x100;
constexpr int32_t REAL_UID = 0x1;
constexpr int32_t EFFECTIVE_UID = 0x2;
constexpr int32_t REAL_GID = 0x10;
constexpr int32_t EFFECTIVE_GID = 0x20;
}  // namespace id_change

// A scalar target that sv_assign writes without magic, a write guard or a
// reference to drop.
inline bool aassign_plain_scalar_target(const SV* sv) {
  return sv_kind(sv) <= SVt_PVNV && !(sv->FLAGS & (SV_MAGICAL_BITS | READONLY | ROK));
}

// A value made of numbers only (undefined, an integer, a number): a copy
// of it needs no buffer and holds no count.
inline bool aassign_numeric_value(const SV* sv) {
  const uint32_t kind = sv_kind(sv);
  return (kind <= SVt_NV || kind == SVt_PVIV || kind == SVt_PVNV) &&
         !(sv->FLAGS & (SV_MAGICAL_BITS | ROK | POK | pPOK));
}

// A copy of a numeric value on the native stack: what a temporary copy
// would give sv_assign to read, with no value made and none to free.
struct aassign_numeric_copy {
  SV head;
  pvnv_body body;
};

inline void aassign_take_numeric_copy(aassign_numeric_copy& copy, SV* sv) {
  const uint32_t kind = sv_kind(sv);
  copy.body.PV = nullptr;
  copy.body.CUR = copy.body.LEN = 0;
  copy.body.IV = (kind == SVt_IV || kind >= SVt_PVIV) ? sv_IV(sv) : 0;
  copy.body.NV = (kind == SVt_NV || kind == SVt_PVNV) ? sv_NV(sv) : 0.0;
  copy.head.body = &copy.body;
  copy.head.REFCNT = 1;
  copy.head.FLAGS = sv->FLAGS;
}

// A scalar kind that holds an integer in its body.
inline bool aassign_integer_kind(uint32_t kind) {
  constexpr uint32_t KINDS = (1u << SVt_IV) | (1u << SVt_PVIV) | (1u << SVt_PVNV);
  return kind < 32 && ((KINDS >> kind) & 1u);
}

// True when storing a copy of src into dst is sv_assign's integer store:
// src holds an integer and nothing else, dst is a plain scalar holding no
// reference (which the store would have to let go) that takes it without
// being raised to another kind.
inline bool aassign_integer_store_fits(const SV* dst, const SV* src) {
  const uint32_t skind = sv_kind(src);
  const uint32_t dkind = sv_kind(dst);
  return (src->FLAGS & (SV_FORGET_BITS | SV_MAGICAL_BITS)) == SV_INT_PAIR && aassign_integer_kind(skind) &&
         aassign_integer_kind(dkind) && !(dst->FLAGS & (SV_MAGICAL_BITS | READONLY | OOK | ROK)) &&
         (skind == SVt_IV || dkind >= skind);
}

// sv_assign's integer store, for a target aassign_integer_store_fits.
inline void aassign_store_integer(SV* dst, IV iv) {
  dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_INT_PAIR;
  sv_IV(dst) = iv;
}

// A plain array target: no magic, writable, holding counts on its
// elements, none shifted off the front, every element a placeholder or a
// small scalar without magic or a reference (releasing it runs no code).
bool aassign_plain_array_target(AV* av);

// What the list assignment does, outside taint mode, to such an array
// with count values (none null, none with get magic, none of them its
// elements): each element
// becomes a new copy of its value (a lone old element of the same kind is
// overwritten in place), elements past count are released. made[i], when
// made is given, receives element i.
void aassign_fill_plain_array(AV* av, SV* const* values, int64_t count, SV** made);

// Called by the peephole pass at an aassign: when the assignment is a
// fused form, `my (LEXICALS) = @ARRAY;`, `my (LEXICALS) = (CONSTANTS OR
// LEXICALS);`, a slice copy `@a[I, J] = @b[K, L];`, a copy between
// slices by ranges `@a[I .. J] = (reverse) @b[K .. L];` or an array copy
// `@a = @b;` of lexicals, all in void context, installs the fused handler
// on the pushmark that starts it. Nothing changes otherwise.
void aassign_fuse(OP* assign);

// The range slices' part of aassign_fuse: true when it installed the
// handler (ops/pp_aassign_range.cpp).
bool aassign_fuse_range_slices(OP* mark, OP* assign);
