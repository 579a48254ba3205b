// The compile-error reporters of the check routines; each reports a counted
// compile error and returns the op it was given.
#pragma once

#include <cstdint>

#include "compiler/op.h"

OP* op_err_missing_comma(OP* op);
OP* op_err_too_few_args(OP* op, const char* name);
OP* op_err_too_many_args(OP* op, const char* name);
OP* op_err_arg_type(int32_t argnum, const char* kind, const char* name, OP* arg);
const char* op_gv_display_name(GV* gv);
