// Temporaries, constructors, references, blessing, kind words and taint
// marks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fmt_args.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "values/sv.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// ---- Temporaries ----

// Grows the temporaries stack by 128 entries, or by 512 once it holds 512.
[[gnu::cold, gnu::noinline]] void temps_extend();

// Puts a value on the temporaries stack, which takes over one count.
inline void temps_push(SV* sv) {
  if (++TN_temps_top >= TN_temps_capacity) temps_extend();
  TN_temps[TN_temps_top] = sv;
  sv->FLAGS |= TEMP;
}

// A new undefined temporary.
SV* sv_new_temp();
// The value made temporary, its count moving to the stack (null and the
// read-only immortals are returned unchanged).
SV* sv_make_temp(SV* sv);
// A new temporary copy of the value.
SV* sv_temp_copy(SV* sv);

// ---- Constructors: new values with a count of 1, owned by the caller ----

// A length of 0 takes the length of the NUL-terminated text; null bytes
// give an undefined value.
SV* sv_new_bytes(const char* bytes, size_t len);
// An integer or a number (inline, at the end).
inline SV* sv_new_integer(IV iv);
inline SV* sv_new_number(NV nv);
// A copy of the value; null for null and, with a warning, for a freed head.
SV* sv_new_copy(SV* sv);

// The text formatted from native arguments.
SV* sv_new_formatted_list(const char* fmt, const fmt_list* args);
template <class... A>
SV* sv_new_formatted(const char* fmt, A&&... a) {
  const fmt_arg args[] = {fmt_arg(a)..., fmt_arg(0)};  // the last one is never read
  const fmt_list list{args, sizeof...(A)};
  return sv_new_formatted_list(fmt, &list);
}

// ---- References ----

// A new reference to target: sv_reference_taking takes over the caller's
// count on it, sv_reference_to adds one.
SV* sv_reference_taking(SV* target);
SV* sv_reference_to(SV* target);

// Makes holder refer to a new undefined value, blessed into the package
// class_name (created when missing) unless that is null; returns the new
// value, which the reference owns.
SV* sv_refer_to_new_value(SV* holder, const char* class_name);

// Makes holder a pointer object of the class: a reference to a new
// integer holding the pointer's handle in the pointer-object table
// (values/pointer_objects.h). A null pointer leaves holder undefined.
SV* sv_set_ref_pointer(SV* holder, const char* class_name, void* pointer);
// Makes holder refer to a new integer value blessed into the class.
SV* sv_set_ref_integer(SV* holder, const char* class_name, IV iv);

// Blesses the referent of ref into the package; returns ref.
SV* sv_bless_into(SV* ref, HV* stash);

// Drops the reference a value holds; a referent nothing else holds lives
// on as a temporary until the next release.
void sv_drop_ref(SV* sv);

// ---- Kinds and classes ----

// "REF", "SCALAR", "LVALUE", "ARRAY", "HASH", "CODE", "GLOB", "FORMAT" or
// "UNKNOWN" for the value itself, or with use_class an object's package.
const char* sv_kind_name(SV* sv, bool use_class);

// True when the value refers to a blessed value (get magic runs first).
bool sv_refers_to_object(SV* sv);
// The same, and blessed into exactly the package named (no inheritance).
bool sv_is_exact_class(SV* sv, const char* name);

// Turns a glob copied into a scalar back into a plain scalar.
void sv_glob_to_plain(SV* sv);

// ---- Taint marks ----

void sv_mark_tainted(SV* sv);
void sv_clear_taint(SV* sv);
bool sv_carries_taint(SV* sv);

// Every store applies this: in taint mode, a value written while the
// current expression has read tainted data becomes tainted.
inline void sv_apply_taint_rule(SV* sv) {
  if (TN_taint_mode && TN_expr_tainted) sv_mark_tainted(sv);
}

// ---- Inline constructors ----

// What sv_set_integer and sv_set_number make of a new value, without the
// general store's steps.
inline SV* sv_new_integer(IV iv) {
  SV* sv = sv_head_take();
  sv->body = body_iv_take();
  sv->REFCNT = 1;
  sv->FLAGS = SVt_IV | SV_INT_PAIR;
  sv_IV(sv) = iv;
  sv_apply_taint_rule(sv);
  return sv;
}

inline SV* sv_new_number(NV nv) {
  SV* sv = sv_head_take();
  sv->body = body_nv_take();
  sv->REFCNT = 1;
  sv->FLAGS = SVt_NV | SV_NUM_PAIR;
  sv_NV(sv) = nv;
  sv_apply_taint_rule(sv);
  return sv;
}

// An integer or a number of the small kinds: what the general copy makes
// of it is what sv_new_integer or sv_new_number makes.
inline bool sv_quick_copyable(const SV* sv) {
  const uint32_t kind = sv_kind(sv);
  return (kind == SVt_IV && (sv->FLAGS & IOK)) || (kind == SVt_NV && (sv->FLAGS & NOK));
}

// A new copy of such a value made directly; null for any other value, under
// a -D flag (whose -Dm trace shows the general copy's steps) and in taint
// mode.
inline SV* sv_quick_copy(SV* sv) {
  if (TN_debug_flags || TN_taint_mode || !sv_quick_copyable(sv)) return nullptr;
  return sv_kind(sv) == SVt_IV ? sv_new_integer(sv_IV(sv)) : sv_new_number(sv_NV(sv));
}

// sv_create(0) then sv_assign(copy, src): a new value holding a copy of
// src, made directly where sv_quick_copy can.
inline SV* sv_new_assigned(SV* src) {
  if (SV* quick = sv_quick_copy(src)) return quick;
  SV* copy = sv_create(0);
  sv_assign(copy, src);
  return copy;
}
