// Method lookup: the package, its @ISA (depth first, left to right), then
// UNIVERSAL. Results and misses are cached in the GP of the method's glob in
// the searched package, stamped with TN_method_generation; anything that can
// change an answer moves the generation on, so stale entries are seen at
// their next use.
#pragma once

#include <cstdint>

#include "values/sv.h"

// The method-cache generation (1 at start).
extern uint32_t TN_method_generation;

// Deepest @ISA chain searched before giving up.
constexpr int32_t METHOD_SEARCH_DEPTH_LIMIT = 100;

// The glob whose code slot holds the method named by the len bytes of name,
// found in stash or its bases, or null. level is 0 at the top; a negative
// level only looks and never creates cache slots.
GV* gv_find_method_at(HV* stash, const char* name, int32_t len, int32_t level);

// gv_find_method_autoload with autoloading on.
GV* gv_find_method(HV* stash, const char* name);

// The method of a name that may carry a package part ("Pkg::m", "SUPER::m").
// With autoload, a missing method or a declared-only stub gives the
// AUTOLOAD glob when there is one. A missing "import" gives TN_sv_yes.
GV* gv_find_method_autoload(HV* stash, const char* name, bool autoload);

// True when gv_find_method(stash, "DESTROY") is known to find nothing:
// both the stash's DESTROY and AUTOLOAD globs hold misses cached under the
// present method generation. False whenever that search has to run (and
// under any -D flag, whose -Do trace shows it).
bool gv_destructor_missing(HV* stash);

// gv_find_method(stash, name) for the len bytes of name, through a small
// cache of the lookups that found a sub defined in stash itself: the glob
// is taken from the cache only when stash still holds it under the name
// (its bucket is searched with the hash kept in the cache) and it still
// holds a defined sub of its own. Everything else, and any -D flag (-Do
// traces the search), takes gv_find_method.
GV* gv_find_method_cached(HV* stash, const char* name, int32_t len);

// The AUTOLOAD glob for the len bytes of name called in stash, or null; sets
// $AUTOLOAD in the package of the AUTOLOAD sub. method says the call is a
// method call (an inherited AUTOLOAD for a plain call is deprecated).
GV* gv_find_autoload(HV* stash, const char* name, int32_t len, bool method);
