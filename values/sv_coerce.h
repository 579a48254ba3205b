// Coercions that operators need: a value to its I/O handle, to a code
// value, or to a plain string it owns and may modify; and the clearing of
// package variables by the first letter of their names (reset).
#pragma once

#include <cstdint>

#include "values/sv.h"

// The I/O value of an I/O value, a glob, a reference to either, or a
// handle name; dies with "Bad filehandle: %s" when there is none.
IO* sv_to_io_body(SV* sv);

// The code value of a code value, a reference to one, a glob or a sub name
// (looked up with lookup_flags, the globs' lookup flags). The sub's or
// glob's package goes to *stash_out and the glob consulted (or null) to
// *gv_out. With lookup_flags set, a glob without a sub gets a declared
// stub. Null when there is no sub; arrays and hashes give null.
CV* sv_to_code(SV* sv, HV** stash_out, GV** gv_out, int32_t lookup_flags);

// Makes the value a plain string held in its own buffer (POK and pPOK)
// and returns that buffer; *len (when not null) gets its length. Dies on a
// read-only value (except while compiling) and on values that cannot be
// strings.
char* sv_force_string(SV* sv, int32_t* len);

// reset: with empty letters, lets the package's match-once patterns match
// again; otherwise clears the scalars, arrays and (non-package) hashes of
// the package whose names begin with one of the letters ("a-z" ranges
// allowed). A null package does nothing.
void sv_reset_vars(const char* letters, HV* stash);
