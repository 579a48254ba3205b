// Steps shared by the dereference, element, slice and list-assignment
// handlers: the two-way and three-way want, the array base of the current
// statement, and the deferred element that stands for a missing element.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/context.h"
#include "core/runloop.h"
#include "values/sv.h"

// The want of the current op: WANT_VOID, WANT_SCALAR or WANT_LIST, asking
// the enclosing sub or eval when the op's bits are 0.
uint8_t elem_want_three_way();

// True when the current op wants a list; bits 0 ask the enclosing sub or
// eval, whose void counts as scalar.
bool elem_want_list();

// $[ of the statement being run (0 before any statement).
inline int32_t elem_array_base() { return TN_current_stmt ? TN_current_stmt->arybase : 0; }

// A subscript after the array base: positive ones are reduced by it, zero
// and negative ones stay (they count from the end). Wraps like an IV.
inline int32_t elem_apply_base(int32_t index) {
  if (index <= 0) return index;
  return static_cast<int32_t>(static_cast<uint32_t>(index) - static_cast<uint32_t>(elem_array_base()));
}

// The last index of an array, from its size magic when it has RMG.
int32_t elem_last_index(AV* av);

// A new temporary deferred element ('y' magic) standing for element index
// of an array (key null) or for the key of a hash or pseudo-hash (key
// copied). The element holds one count on the container.
SV* elem_deferred(SV* container, SV* key, int32_t index);

// Pushes one item on the argument stack (making room first).
void elem_push(SV* sv);
