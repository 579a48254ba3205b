// Magic records attached to values.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Attaches a magic record of type how, with its object and name, to sv.
magic_record* sv_attach_magic(SV* sv, SV* obj, int how, const char* name, int32_t namelen);
