// Helpers of the hooks of the smaller magic letters (the hooks themselves
// are declared in values/mg_hooks.h).
#pragma once

#include <cstdint>

#include "values/sv.h"

// The record a U magic's PTR points at: native callbacks called with the
// index and the value on get and set.
struct magic_user_funcs {
  int32_t (*get)(intptr_t index, SV* sv);
  int32_t (*set)(intptr_t index, SV* sv);
  intptr_t index;
};

// Makes targ an lvalue of the letter (x, v, ., k) over target, which it
// holds one count of; returns its body for the offsets.
pvlv_body* magic_lvalue_over(SV* targ, char type, SV* target);

// The array base ($[) of the current statement.
int32_t magic_array_base();

// Stores the assigned value's integer into the bit field a v lvalue
// describes (built with the vec operator).
void do_vec_store(SV* lv);

// Reads the bit field of width bits at bit offset of the len bytes s, as
// a vec lvalue reads it.
UV magic_bit_field_of(const unsigned char* s, int64_t len, int64_t offset, int32_t width);
