// Interpreter life-cycle globals.
#include "core/interp.h"

bool TN_active_interp = false;
int32_t TN_destruct_level = 0;
