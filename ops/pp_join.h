// Joining a run of argument-stack items into one string.
#pragma once

#include "values/sv.h"

// Sets target to the string forms of the items from before_first + 1 to
// last, with separator's string between each two; set magic on the target
// afterwards. Undefined items count as empty strings.
void do_list_join(SV* target, SV* separator, SV** before_first, SV** last);
