// Op sets: bit strings with one bit per op type (op n is bit n % 8 of byte
// n / 8), the table mapping op names and ":tags" to op numbers or sets, and
// the steps that merge a set into the compiler's op mask.
#pragma once

#include <cstdint>

#include "compiler/opcodes.h"
#include "values/sv.h"

// Bytes of an op set; the spare bits of the last byte stay clear.
constexpr int32_t OPSET_LEN = (TN_OP_COUNT + 7) / 8;
// Bytes of the local mask of a compartment call; the op count must be below.
constexpr int32_t OPCODE_MASK_BUFFER = 448;
static_assert(TN_OP_COUNT < OPCODE_MASK_BUFFER, "the compartment mask buffer holds every op");

// The name table and the full set, built by opcode_init_name_table.
extern HV* opcode_tag_table;
extern SV* opcode_full_set;

// Builds (or rebuilds) the name table and the full set.
void opcode_init_name_table();

// A new op set (count 1): a verified copy of from, or all clear when null.
SV* opcode_make_opset(SV* from);
// True when sv is a valid op set; otherwise false, or with fatal a die
// "Invalid opset: REASON".
bool opcode_check_opset(SV* sv, bool fatal);
// The table entry of the name: null when there is none and fatal is false;
// with fatal a missing name dies with the message its first byte selects.
SV* opcode_lookup_bitspec(const char* name, int32_t len, bool fatal);
// Enters a new tag with a read-only copy of the set; a defined name dies.
void opcode_define_tag(const char* name, int32_t len, SV* opset);
// Sets (on) or clears the bits a bitspec names (an op number or a set)
// in the bitmap; name is the argument's name for messages.
void set_opset_bits(char* bitmap, SV* bitspec, bool on, const char* name);
// Marks the ops of the set as forbidden in the current op mask.
void opcode_mask_merge(SV* opset);
// Saves the current mask for the scope and installs buffer (of
// OPCODE_MASK_BUFFER bytes) as a copy of it with the set merged in.
void opcode_mask_push_local(SV* opset, char* buffer);
