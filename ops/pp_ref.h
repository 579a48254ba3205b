// References made and inspected by the ops: the temporary reference the
// reference constructors share.
#pragma once

#include "values/sv.h"

// A new temporary reference to v: a deferred element refers to its
// (created) element, a pad temporary to a copy of itself, anything else to
// v itself with its TEMP flag cleared.
SV* sv_temp_reference_to(SV* v);

// Deferred elements: creates the element a deferred array or hash element
// stands for and makes it the lvalue's TARG (owned by the magic hooks).
void magic_deferred_elem_create(SV* lv);
