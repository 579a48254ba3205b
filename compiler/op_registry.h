// The table of live op records: every op made by op_alloc (or adopted by
// a loader) is entered with its record size and removed when freed, so
// code handed an op address from outside can check it before reading.
#pragma once

#include <cstddef>

#include "compiler/op.h"

void op_registry_add(const OP* op, size_t size);
void op_registry_remove(const OP* op);
// The record size of a live op, or 0 when the address is no live op.
size_t op_registry_size(const OP* op);
// Frees an op record (no owned parts) and removes it from the table.
void op_record_free(OP* op);
