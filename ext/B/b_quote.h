// The quoting functions of package B.
#pragma once

#include <cstdint>

#include "values/sv.h"

// New values: the text as a double-quoted literal (undefined: 0), and its
// first byte as a single-quoted literal.
SV* sv_quote_c_string(SV* sv);
SV* sv_quote_c_char(SV* sv);
