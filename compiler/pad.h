// Pads: the per-sub arrays of lexical variables and op targets, and the
// pad-name list that says where in the source each lexical is visible.
#pragma once

#include <cstdint>

#include "values/sv.h"

extern CV* TN_compiling_sub;
extern AV* TN_pad_names;
extern AV* TN_current_pad;
extern SV** TN_pad_slots;          // always the element array of TN_current_pad
extern int32_t TN_pad_scan_index;
extern int32_t TN_pad_intro_first; // 0: no declaration pending
extern int32_t TN_pad_intro_last;
extern int32_t TN_pad_name_fill;
extern int32_t TN_pad_name_floor;
extern uint32_t TN_seq_counter;

int32_t pad_alloc(int32_t op_type, uint32_t slot_kind);
SV* pad_sv(int32_t slot);
void pad_free(int32_t slot);
void pad_swipe(int32_t slot);
int32_t pad_add_my_name(char* name);
int32_t pad_lookup_lexical(const char* name);
int32_t pad_find_outer(const char* name, int32_t slot, uint32_t seq, CV* sub, int32_t cx_index);
uint32_t pad_intro_pending();
void pad_close_scope_names(int32_t name_index);
