// Op constructors: base, unary, binary and list ops, value-holding ops,
// list building; statements, packages, use/no, conditionals, loops and loop
// exits; anonymous data, dereference and code-reference conversion.
#pragma once

#include <cstdint>

#include "compiler/op.h"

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
OP* op_make_cond(int32_t flags, OP* cond, OP* true_op, OP* false_op);
OP* op_make_range(int32_t flags, OP* left, OP* right);
OP* op_make_loop_simple(int32_t flags, int32_t debuggable, OP* cond, OP* body);
OP* op_make_while(int32_t flags, int32_t debuggable, LOOP* loop, uint32_t line, OP* cond,
                  OP* body, OP* cont);
OP* op_make_foreach(int32_t flags, char* label, uint32_t line, OP* var, OP* list, OP* body,
                    OP* cont);
OP* op_make_loop_exit(int32_t type, OP* label);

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
