// Context searches, unwinding and the steps the loop, loop-control and
// return handlers share: finding the block a control op leaves, undoing
// the entries above it, and copying results down to where the block began.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "values/sv.h"
#include "values/sv_pending.h"  // context_unwind_to

// Searches of the current level's context array, from start down to 0;
// each gives the index found or -1.
//
// A labelled loop: sub, eval and substitution entries are passed (with a
// warning under -w), a pseudo-block (NULL entry) ends the search.
int32_t context_find_label(const char* label);
// The innermost loop, whatever its label; same walk as context_find_label.
int32_t context_find_loop(int32_t start);
// The innermost SUB or EVAL entry, in the current array or in a given one.
int32_t context_find_sub(int32_t start);
int32_t context_find_sub_in(const context_entry* contexts, int32_t start);
// The innermost EVAL entry.
int32_t context_find_eval(int32_t start);

// The want of the innermost sub call or eval: CXW_VOID, CXW_SCALAR or
// CXW_LIST; void when there is none.
int32_t context_want_of_sub();

// The ends of a numeric range (foreach and list ranges), truncated; dies
// "Range iterator outside integer range" when one lies outside the 32-bit
// range. False, with nothing converted, when the range is empty.
bool range_numeric_ends(SV* start, SV* end, int32_t* from, int32_t* to);
// The same with void reported as scalar.
int32_t context_want_no_void();

// Sort: the index of the entry a sort pushed on its own level; a return at
// or inside it ends the comparison. Owned by the sort op.
extern int32_t TN_sort_context_index;

// Substitution: frees a saved match state and clears the slot (nothing for
// an empty slot). Owned by the pattern ops.
void subst_state_free(saved_match_state** slot);

// Releases what a LOOP entry holds: the string-range value, the iteration
// variable's current value (the saved one goes back into its slot) and an
// iterated array other than the argument stack.
void cx_loop_release(const context_loop& loop);

// Copies the results above `from` (up to the stack top) down to the
// slots after `to`, shaped by want; with keep_temps a TEMP value moves as
// it is, anything else becomes a temporary copy. Sets the stack top.
void cx_copy_results(int32_t from, int32_t to, uint8_t want, bool keep_temps);
