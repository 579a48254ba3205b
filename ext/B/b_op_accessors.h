// The accessor tables of package B, in registration order, each ended
// by a row with a null name.
#pragma once

#include "ext/B/b_functions.h"

extern const b_function_row b_op_accessor_rows[];
extern const b_function_row b_sv_accessor_rows[];
extern const b_function_row b_gv_io_accessor_rows[];
extern const b_function_row b_aggregate_accessor_rows[];
