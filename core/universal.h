// The methods every class inherits from UNIVERSAL (isa, can, VERSION) and
// the class-membership test under them.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Deepest @ISA chain the membership search follows.
constexpr int32_t ISA_SEARCH_DEPTH_LIMIT = 100;

// True when the package is the class named by the len bytes of name or
// inherits from it, false when not (immortal values); undefined for a null
// stash. Answers are cached per package until the method generation moves.
SV* isa_search(HV* stash, const char* name, int32_t len, int32_t depth);

// The membership test of any value: a reference is a member of its
// referent's kind name ("ARRAY", ...) and, when blessed, of its class and
// bases; any other value of the package its text names and that
// package's bases.
bool sv_isa_package(SV* sv, const char* name);

// Registers UNIVERSAL::isa, UNIVERSAL::can and UNIVERSAL::VERSION.
void register_universal();
