// Pads: the per-sub arrays of lexical variables and op targets, and the
// pad-name list that says where in the source each lexical is visible.
#pragma once

#include <cstdint>

#include "core/debug.h"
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

// A new code value (UNIQUE) that becomes TN_compiling_sub, with a fresh
// pad (slot 0 empty) and name list made current and its pad list holding
// the names at 0 and the pad at 1.
CV* pad_begin_compiling_sub();
int32_t pad_alloc(int32_t op_type, uint32_t slot_kind);
// The value in a slot of the current pad; the checked, traced path only
// under -DX or for slot 0 (which holds no target).
SV* pad_sv_traced(int32_t slot);
inline SV* pad_sv(int32_t slot) {
  if (__builtin_expect(slot == 0 || (TN_debug_flags & dbg::X) != 0, 0)) return pad_sv_traced(slot);
  return TN_pad_slots[slot];
}
void pad_free(int32_t slot);
void pad_swipe(int32_t slot);
int32_t pad_add_my_name(char* name);
int32_t pad_lookup_lexical(const char* name);
int32_t pad_find_outer(const char* name, int32_t slot, uint32_t seq, CV* sub, int32_t cx_index);
uint32_t pad_intro_pending();
void pad_close_scope_names(int32_t name_index);

// ---- Pad names ----
// A name's high bound while it is in scope (and its low bound while its
// declaration is pending).
constexpr int32_t PAD_NAME_IN_SCOPE = 999999999;
// The visible range of a name entry: low < s <= high (unsigned).
uint32_t pad_name_high(SV* entry);
bool pad_name_visible_at(SV* entry, uint32_t seq);
// The name entry of a slot, or null for an unnamed slot.
SV* pad_name_at(AV* names, int32_t index);
// A new name entry: the text, its low and high bounds.
SV* pad_name_create(const char* name, double low, int32_t high);
