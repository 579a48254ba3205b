// The glob parts of scalar assignment: aliasing one glob to another and
// storing a reference into one slot of a glob.
#pragma once

#include "values/sv.h"

// dst (of a kind up to SVt_PVGV) shares the glob record of the glob src;
// a destination that is not a glob becomes a copy of one (FAKE).
void sv_glob_alias(SV* dst, SV* src);

// The marks of a glob that was assigned to: MULTI, and the four IMPORT
// bits when it belongs to another package than the statement in effect.
void sv_glob_mark_assigned(SV* gv);

// *glob = \value: the referent of ref replaces the glob's slot of its kind
// (localized when the glob has INTRO).
void sv_glob_assign_slot(SV* gv, SV* ref);
