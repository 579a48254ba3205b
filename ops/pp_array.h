// Steps shared by the array operators.
#pragma once

#include <cstdint>

#include "values/mg.h"

// Calls a method of a tied array's object with the list above the mark:
// the array's own slot (the first item) becomes the object, the mark is
// pushed again, and the method runs inside a scope of its own with the
// call flags. The results are left above the mark.
void array_call_tied(int32_t mark, magic_record* tie, const char* method, int32_t flags);
