// Tied variables: calling the methods of a tie object. The hooks of P, p
// and q magic (values/mg_hooks.h) and the tied array entry points
// (values/tie.h) are built on these.
#pragma once

#include <cstdint>

#include "values/mg.h"
#include "values/sv.h"

// Pushes a mark, the record's object and, by count: above 1 the record's
// key (a new temporary string of PTR, the PTR value itself for a value
// key, a new temporary integer of LEN for an array element, nothing
// otherwise), above 2 value; then calls the method by name with the
// call_flags. Returns the number of results.
int32_t tie_call_method(magic_record* mg, const char* name, int32_t flags, int32_t count,
                        SV* value);

// Calls the method (with the key) in scalar context inside a scope, a
// temporaries floor and a level of its own; its result, when there is one,
// is assigned to target.
void tie_call_into(SV* target, magic_record* mg, const char* name);

// The frame every method runs in: a scope, with floor a temporaries floor,
// and a stack level of kind tie-method. Leaving pops the level, releases
// the temporaries above the floor and leaves the scope.
void tie_frame_enter(bool floor);
void tie_frame_leave(bool floor);

// The result of a call that returned count values, popped from the
// argument stack; null when the method returned nothing (count 0, or the
// immortal undefined value a scalar call gives for an empty list).
SV* tie_pop_result(int32_t count);

// EXISTS for the element's key (its p record), the result copied into
// value; FIRSTKEY (key undefined) or NEXTKEY with key, the result copied
// into key.
void tie_exists(SV* value, magic_record* mg);
void tie_next_key(HV* hv, magic_record* mg, SV* key);

// The tie magic letter of a variable: P for arrays and hashes, q for any
// other value (scalars and handles).
inline char tie_letter_of(SV* variable) {
  const uint32_t kind = sv_kind(variable);
  return (kind == SVt_PVAV || kind == SVt_PVHV) ? 'P' : 'q';
}
