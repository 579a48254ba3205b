// The native functions of package B and its record accessors, as the
// bootstrap registers them.
#pragma once

#include "compiler/op_sub.h"
#include "values/sv.h"

// Calls the method on an object for every op under opsv, pre-order.
void op_tree_walk(SV* opsv, const char* method);

void xs_B_main_cv(CV* cv);
void xs_B_main_root(CV* cv);
void xs_B_main_start(CV* cv);
void xs_B_comppadlist(CV* cv);
void xs_B_sv_undef(CV* cv);
void xs_B_sv_yes(CV* cv);
void xs_B_sv_no(CV* cv);
void xs_B_walkoptree(CV* cv);
void xs_B_walkoptree_debug(CV* cv);
void xs_B_byteload_fh(CV* cv);
void xs_B_byteload_string(CV* cv);
void xs_B_address(CV* cv);
void xs_B_svref_2object(CV* cv);
void xs_B_ppname(CV* cv);
void xs_B_hash(CV* cv);
void xs_B_cast_I32(CV* cv);
void xs_B_minus_c(CV* cv);
void xs_B_cstring(CV* cv);
void xs_B_cchar(CV* cv);
void xs_B_threadsv_names(CV* cv);

// One row of an accessor table: qualified name and native function.
struct b_function_row {
  const char* name;
  xsub_fn fn;
};
