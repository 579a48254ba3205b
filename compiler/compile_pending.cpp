// Stand-ins for the compiler services still being written: each dies with
// a panic naming itself. Weak: the real definition wins. Remove an entry
// when its function is written.
#include "compiler/lexer.h"
#include "compiler/parser.h"
#include "compiler/pad.h"
#include "compiler/op_tree.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_sub.h"
#include "compiler/op_pattern.h"
#include "compiler/op_errors.h"
#include "compiler/peep.h"
#include "core/messages.h"

__attribute__((weak)) OP* op_err_missing_comma(OP*) { fatal_error("panic: op_err_missing_comma"); }
__attribute__((weak)) OP* op_err_too_few_args(OP*, const char*) { fatal_error("panic: op_err_too_few_args"); }
__attribute__((weak)) OP* op_err_too_many_args(OP*, const char*) { fatal_error("panic: op_err_too_many_args"); }
__attribute__((weak)) OP* op_err_arg_type(int32_t, const char*, const char*, OP*) { fatal_error("panic: op_err_arg_type"); }
__attribute__((weak)) const char* op_gv_display_name(GV*) { fatal_error("panic: op_gv_display_name"); }
