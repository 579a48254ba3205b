// B objects: blessed references whose referent holds the address of an
// op, value or magic record, the class rules that name them, and the
// checks that an address handed back by a script is a live record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"
#include "compiler/op_sub.h"
#include "values/mg.h"
#include "values/sv.h"

// none, the undefined value, yes and no; filled by the bootstrap.
extern SV* b_special_table[4];
extern int32_t b_walk_debug;

// The op class number 0..13 of an op (null: 0) and its class name.
int op_class_of(const OP* op);
const char* op_class_name(const OP* op);
// Class name of a value's kind.
const char* b_value_class_name(uint32_t kind);

// Makes target a reference to a new value blessed into the class that
// holds the address (or special index); each returns target.
SV* b_set_object(SV* target, const char* class_name, const void* address);
SV* sv_wrap_object(SV* target, SV* sv);
SV* magic_wrap_object(SV* target, magic_record* mg, SV* owner);
SV* op_wrap_object(SV* target, const OP* op);

// Stores an address in sv: an unsigned integer when it fits 32 bits,
// else a number (exact for every user address).
void b_store_address(SV* sv, const void* address);
// The address an object's referent holds (dies for an address that no
// pointer can hold).
uintptr_t b_object_address(SV* referent);

// The live record behind the accessor argument named argname; each dies
// "<argname> is not a reference" for a plain value and cleanly for an
// address that is no live record of that sort.
OP* b_arg_op(SV* arg, const char* argname);
SV* b_arg_value(SV* arg, const char* argname);
magic_record* b_arg_magic(SV* arg, const char* argname);

// The value whose chain held a magic record handed out (null: none).
SV* b_magic_owner(const magic_record* mg);
// True when the address is a value head in use (an arena head or an
// immortal).
bool b_live_value(const SV* sv);
// An op that is live and whose record holds `bytes` bytes; dies otherwise.
void b_require_op_bytes(const OP* op, size_t bytes, const char* field);

// Result helpers of native functions: writes sv to ST(0) (making room
// when there were no arguments) and leaves one result.
void b_return_one(const xs_frame& f, SV* sv);
// New temporaries for results.
SV* b_temp_integer(IV iv);
SV* b_temp_bytes(const char* bytes, size_t len);
SV* b_temp_text(const char* text);
SV* b_new_object_temp();
