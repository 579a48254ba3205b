// Subroutine and format definition, closures, native functions.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/stacks.h"

using xsub_fn = void (*)(CV*);

// Installs the compiled sub (body null: a declaration) named by the name
// op (null: anonymous) and unwinds the save stack to floor; the sub, or
// null for a declaration that left a placeholder in the stash.
CV* define_subroutine(int32_t floor, OP* name, OP* proto, OP* body);
// Installs the compiled format named by the name op (null: STDOUT).
void format_define(int32_t floor, OP* name, OP* body);
// Registers a native function under the qualified name (null: anonymous)
// with the source-file name; the code value.
CV* xsub_register(const char* name, xsub_fn fn, const char* file);
// Empties a code value: body, prototype, links and pad list.
void cv_destroy_body(CV* cv);
// A new closure of an anonymous sub (or format) prototype, capturing from
// the prototype's outer sub or from outer.
CV* cv_clone(CV* proto);
CV* cv_clone_into(CV* proto, CV* outer);
// Warns "Prototype mismatch: ..." when the prototypes differ; cv may be a
// stash placeholder (its string, when it has one, is the prototype).
void cv_compare_proto(CV* cv, GV* gv, const char* proto);
// The value of a constant sub (empty prototype, one constant), or null.
SV* cv_constant_result(CV* cv);
// The single constant a body yields, or null; start is a body's first op
// or its unlinked lineseq.
SV* op_tree_constant_result(OP* start, CV* cv);

// ---- Native functions ----
// A native function is called with its code value after the caller pushed
// a mark and the arguments. Arguments and results are reached by index
// from the stack base: the argument stack may move during the call.
struct xs_frame {
  int32_t ax;     // index of the first argument, ST(0)
  int32_t items;  // number of arguments
};
// Pops the mark: the frame of the arguments.
xs_frame xs_enter();
// Argument (and result slot) i of the frame.
inline SV*& xs_arg(const xs_frame& f, int32_t i) { return TN_argstack_base[f.ax + i]; }
// Dies "Usage: NAME(params)" with the sub's qualified name.
[[noreturn]] void xs_usage(CV* cv, const char* params);
// Leaves count results written from ST(0) up (0: none).
void xs_return(const xs_frame& f, int32_t count);
// The bootstrap's version check of the module named by ST(0) against the
// version compiled into the extension; dies on a mismatch.
void xs_version_check(const xs_frame& f, const char* compiled_version);
