// Op constructors: base, unary, binary and list ops, value-holding ops,
// list building; statements, packages, use/no, conditionals, loops and loop
// exits; anonymous data, dereference and code-reference conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"

// The one allocation point of every op: a zeroed record of `size` bytes
// with type and handler set; dies when the op mask traps the type.
OP* op_alloc(int32_t type, size_t size);
// True when the op mask forbids building the type.
bool op_type_masked(int32_t type);
// When the op mask forbids the type: frees a and b (either may be null)
// and dies with "%s trapped by operation mask".
void op_mask_trap(int32_t type, OP* a, OP* b);
// The record size of a new op of the type: at least minimum, and at least
// the size of the class the op table gives the type.
size_t op_record_size(int32_t type, size_t minimum);
// Runs the check routine of the op's type; the op to use in its place.
OP* op_run_check(OP* o);
OP* op_make_base(int32_t type, int32_t flags);
OP* op_make_unary(int32_t type, int32_t flags, OP* kid);
OP* op_make_binary(int32_t type, int32_t flags, OP* first, OP* last);
OP* op_make_list(int32_t type, int32_t flags, OP* first, OP* last);
OP* op_make_sv(int32_t type, int32_t flags, SV* sv);
OP* op_make_gv(int32_t type, int32_t flags, GV* gv);
OP* op_make_pv(int32_t type, int32_t flags, char* text);
OP* op_convert_to_list(int32_t type, int32_t flags, OP* op);
OP* op_append(int32_t type, OP* first, OP* last);
OP* op_prepend(int32_t type, OP* first, OP* last);
OP* op_join_lists(int32_t type, OP* first, OP* last);
OP* op_make_empty_list();
OP* op_wrap_in_list(OP* op);
OP* op_make_slice(int32_t flags, OP* subscripts, OP* list);
void op_check_subscript(OP* op);

OP* op_make_statement(int32_t flags, char* label, OP* stmt);
void package_declare(OP* name);
CV* module_use(bool is_use, int32_t floor, OP* version, OP* module, OP* args);
OP* op_make_logical(int32_t type, int32_t flags, OP* first, OP* other);
// The same with both operands by reference: an operand freed while a
// constant condition folds is set to null, so the caller knows which
// one survived.
OP* op_make_logical_at(int32_t type, int32_t flags, OP** first, OP** other);
// The truth of a `const` op as a condition folds it.
bool op_const_is_true(OP* const_op);
OP* op_make_cond(int32_t flags, OP* cond, OP* true_op, OP* false_op);
OP* op_make_range(int32_t flags, OP* left, OP* right);
OP* op_make_loop_simple(int32_t flags, int32_t debuggable, OP* cond, OP* body);
OP* op_make_while(int32_t flags, int32_t debuggable, LOOP* loop, uint32_t line, OP* cond,
                  OP* body, OP* cont);
OP* op_make_foreach(int32_t flags, char* label, uint32_t line, OP* var, OP* list, OP* body,
                    OP* cont);
OP* op_make_loop_exit(int32_t type, OP* label);

// The debugger's source-line elements: a line compiled under the debugger
// has a valid integer (1, it can take a breakpoint) and keeps a link to
// its statement op, which stmt_line_op gives back (null when there is
// none).
void stmt_line_link(SV* line, COP* stmt);
COP* stmt_line_op(SV* line);

OP* op_make_anon_list(OP* list);
OP* op_make_anon_hash(OP* list);
OP* op_make_anon_sub(int32_t floor, OP* proto, OP* body);
OP* op_make_deref_sv(OP* op);
OP* op_make_deref_av(OP* op);
OP* op_make_deref_hv(OP* op);
OP* op_make_deref_gv(int32_t type, OP* op);
OP* op_coerce_cv(int32_t flags, OP* op);
OP* oopsAV(OP* op);
OP* oopsHV(OP* op);
