// The fuzz build's quarantine of freed heads (values/sv_quarantine.cpp).
#pragma once

#include "values/sv.h"

// True when the head waits in the quarantine (it is poisoned: not to be read).
bool sv_head_quarantined(const SV* sv);
