// The table of live op records: every op made by op_alloc (or adopted by
// a loader) is entered with its record size and removed when freed, so
// code handed an op address from outside can check it before reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"

// compile: the open compile that made the op (op_compile_note), or 0.
void op_registry_add(const OP* op, size_t size, uint32_t compile = 0);
void op_registry_remove(const OP* op);
// The record size of a live op, or 0 when the address is no live op.
size_t op_registry_size(const OP* op);
// A number that tells this live op from any later one at the same address,
// or 0 when the address is no live op.
uint64_t op_registry_serial(const OP* op);
// The compile that made a live op and still answers for it (0: none).
uint32_t op_registry_compile(const OP* op);
void op_registry_set_compile(const OP* op, uint32_t compile);
// Frees an op record (no owned parts) and removes it from the table.
void op_record_free(OP* op);
