// The subroutine attributes that the attrs extension sets and reads.
#pragma once

#include <cstdint>

// CV_ATTR_METHOD for a name whose first six characters are "method",
// CV_ATTR_LOCKED for "locked", else 0.
uint16_t attrs_flag_for_name(const char* name);
