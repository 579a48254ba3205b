// Interpreter life-cycle globals.
#pragma once

#include <cstdint>

extern bool TN_active_interp;      // an interpreter exists
extern int32_t TN_destruct_level;  // how much destruction frees
