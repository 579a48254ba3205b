// The bytecode loader: rebuilds values and ops from a stream of one-byte
// instructions with big-endian operands.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/op.h"
#include "values/sv.h"

// Instructions are numbered 0 to this.
constexpr int BYTECODE_LAST_INSTRUCTION = 118;

// Highest index of the object table, -1 while it is empty.
extern int32_t TN_bytecode_obj_max;

// Runs instructions from the stream until instruction 0 (result 0) or
// the end of the stream where an instruction was expected (result -1).
// A malformed stream dies with a message.
int bytecode_run(FILE* in);
// Stores an object in the table, growing it; returns the object.
void* bytecode_table_store(void* object, uint32_t index);
// Entry index of the object table, or null when there is none.
void* bytecode_table_at(uint32_t index);
// The entry point of B::byteload_fh.
int bytecode_load_file(FILE* in);
