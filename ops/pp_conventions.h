// Steps shared by the op handlers: the target and set magic after a store,
// the truth test, the read-only check of a modified operand, the binary
// overload step, and the autovivification of a variable about to be
// dereferenced.
//
// The cached-form readers (the string under POK, the number under NOK, the
// integer under IOK, with a conversion only otherwise) are sv_string_of,
// sv_number_of and sv_integer_of of values/sv_convert.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "compiler/op.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "values/mg.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

// Indexes of the overloadable operations in the overload name table.
namespace ovl_op = ovl_index;

// The message of every store into a constant or a non-scalar.
constexpr const char* PP_READONLY_MESSAGE = "Modification of a read-only value attempted";

// The current op's target: its pad slot targ (slot 0 panics in pad_sv).
// Replaces the items above the mark by the one value (making room when the
// list was empty); the stack top is left at it.
inline void pp_replace_list(int32_t mark, SV* value) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  SV** first = TN_argstack_base + mark + 1;
  *first = value;
  TN_argstack_top = first;
}

// Runs the target's set magic, pushes it and goes on at the next op.
inline OP* pp_push_target(SV* targ);

inline SV* pp_target() { return pad_sv(static_cast<int32_t>(TN_current_op->targ)); }

// The target of a binary op: the left operand in the assignment form
// (x op= y), else the op's own target.
inline SV* pp_target_or_left(SV* left) {
  return (TN_current_op->flags & opf::STACKED) ? left : pp_target();
}

// Set magic after a store into sv.
inline void pp_set_magic(SV* sv) {
  if (sv->FLAGS & SMG) mg_run_set(sv);
}

inline OP* pp_push_target(SV* targ) {
  pp_set_magic(targ);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = targ;
  return TN_current_op->next;
}

// The quick steps of the truth test, on the value's flags f: the string
// decides whenever POK is set ("" and "0" are false, every other string
// ("0.0", "00", " ") true); then the integer, then the number, where NaN is
// true (with NAN_FALSE false, as `!` reads it); -1 when none of the three
// is set.
template <bool NAN_FALSE = false>
[[gnu::always_inline]] inline int pp_quick_truth(SV* sv, uint32_t f) {
  if (f & POK) {
    const int32_t len = sv_CUR(sv);
    return len > 1 || (len == 1 && sv_PV(sv)[0] != '0');
  }
  if (f & IOK) return sv_IV(sv) != 0;
  if (f & NOK) {
    if constexpr (NAN_FALSE) return sv_NV(sv) != 0.0 && !std::isnan(sv_NV(sv));
    return sv_NV(sv) != 0.0;
  }
  return -1;
}

// The truth of an item (NAN_FALSE: as `!` reads it): the quick steps,
// anything else is left to sv_to_truth.
template <bool NAN_FALSE = false>
inline bool pp_truth(SV* sv) {
  if (!sv) return false;
  const int quick = pp_quick_truth<NAN_FALSE>(sv, sv->FLAGS);
  return quick >= 0 ? quick != 0 : sv_to_truth(sv);
}

// Dies unless sv may be modified in place: read-only values and kinds past
// SVt_PVLV (arrays, hashes, code, globs, formats, handles) may not.
inline void pp_require_modifiable(SV* sv) {
  if ((sv->FLAGS & READONLY) || sv_kind(sv) > SVt_PVLV) fatal_error(PP_READONLY_MESSAGE);
}

// The overload step of a binary op whose operands are the two top items.
// When overloading answers, the two items are replaced by one (in the
// assignment form the left operand after the result is copied into it and
// its set magic ran, otherwise the result) and the result is true; false
// lets the op do its built-in work. assign_form passes the assignment
// variant flag to the dispatcher.
bool pp_overload_binary_call(int32_t op_index, bool assign_form);

inline bool pp_overload_binary(int32_t op_index, bool assign_form) {
  if (TN_overload_generation == 0) return false;
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  if (!((left && (left->FLAGS & OVERLOAD)) || (right && (right->FLAGS & OVERLOAD)))) return false;
  return pp_overload_binary_call(op_index, assign_form);
}

// The binary overload step with the assignment form read from STACKED.
inline bool pp_overload_binary(int32_t op_index) {
  return pp_overload_binary(op_index, (TN_current_op->flags & opf::STACKED) != 0);
}

// Makes an undefined variable about to be dereferenced a reference to a
// new value of the kind (opp::DEREF_SV, DEREF_AV or DEREF_HV); a defined
// one is left alone. Runs get magic first and set magic after; dies on a
// read-only value.
void sv_autovivify_deref(SV* sv, uint8_t kind);
