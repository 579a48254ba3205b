// Subroutine and format definition, closures, native functions.
#pragma once

#include <cstdint>

#include "compiler/op.h"

using xsub_fn = void (*)(CV*);

CV* define_subroutine(int32_t floor, OP* name, OP* proto, OP* body);
void format_define(int32_t floor, OP* name, OP* body);
CV* xsub_register(const char* name, xsub_fn fn, const char* file);
void cv_destroy_body(CV* cv);
CV* cv_clone(CV* proto);
CV* cv_clone_into(CV* proto, CV* outer);
void cv_compare_proto(CV* cv, GV* gv, const char* proto);
SV* cv_constant_result(CV* cv);
SV* op_tree_constant_result(OP* start, CV* cv);
