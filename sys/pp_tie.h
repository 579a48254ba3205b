// Steps shared by the ops that tie a variable (tie, dbmopen) and by the
// ops on tied handles.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Calls a tie constructor on a level of its own, with the count values
// from args as its arguments: the sub code when not null, else the method
// of that name on args[0]. The result, or TN_sv_undef when none came back.
SV* tie_run_constructor(SV* code, const char* method, SV** args, int32_t count);

// When object refers to an object, the variable's magic of the letter is
// replaced by tie magic holding it; anything else leaves it untouched.
void tie_bind(SV* variable, SV* object, char letter);

// Calls the method of a tied handle's object in scalar context, on a scope
// of its own, with the items above mark as its arguments, the first of
// them replaced by the object; its result replaces the items.
void tie_call_handle_method(SV* object, int32_t mark, const char* method);
