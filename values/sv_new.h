// Temporaries, constructors, references, kind words and taint marks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runloop.h"
#include "core/stacks.h"
#include "values/sv.h"
#include "values/sv_pending.h"

// Grows the temporaries stack by 128 entries, or by 512 once it holds 512.
void temps_extend();

// Puts a value on the temporaries stack, which takes over one count.
inline void temps_push(SV* sv) {
  if (++TN_temps_top >= TN_temps_capacity) temps_extend();
  TN_temps[TN_temps_top] = sv;
  sv->FLAGS |= TEMP;
}

// A new undefined temporary.
SV* sv_new_temp();
// The value made temporary (null and read-only immortals unchanged).
SV* sv_make_temp(SV* sv);

// New values with a count of 1. A length of 0 takes the text's length.
SV* sv_new_bytes(const char* bytes, size_t len);
SV* sv_new_integer(IV iv);
SV* sv_new_number(NV nv);

// A new reference to target: sv_reference_taking takes over the caller's
// count on it, sv_reference_to adds one.
SV* sv_reference_taking(SV* target);
SV* sv_reference_to(SV* target);

// Drops the reference a value holds; a referent nothing else holds lives
// on as a temporary until the next release.
void sv_drop_ref(SV* sv);

// "REF", "SCALAR", "ARRAY", ... or, with use_class, an object's package.
const char* sv_kind_name(SV* sv, bool use_class);

// Turns a glob copied into a scalar back into a plain scalar.
void sv_glob_to_plain(SV* sv);

// Taint magic.
void sv_mark_tainted(SV* sv);

// Every store applies this: in taint mode, a value written while the
// current expression has read tainted data becomes tainted.
inline void sv_apply_taint_rule(SV* sv) {
  if (TN_taint_mode && TN_expr_tainted) sv_mark_tainted(sv);
}
