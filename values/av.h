// Arrays: growable vectors of value pointers with cheap removal at both
// ends. Empty slots of REAL arrays hold TN_sv_undef (the placeholder),
// never null. REAL arrays hold a count on each element; REIFY arrays hold
// none but take them before they are changed; arrays that are neither (the
// argument stacks) never count and leave stale pointers above FILL.
#pragma once

#include <cstdint>

#include "values/sv.h"

// ---- Creating, growing, freeing ----

// A new empty REAL array with no storage (FILL and MAX -1).
AV* av_create();
// A new REAL array of new copies of the count values (FILL = MAX = count - 1).
AV* av_create_from(int32_t count, SV** values);
// A new REAL array of count elements (FILL = MAX = count - 1) whose slots
// are not set: the caller stores a counted value in each before anything
// else can see the array.
AV* av_create_unfilled(int32_t count);

// Makes room up to index k (tied arrays get EXTEND instead).
void av_grow_to(AV* av, int32_t k);

// Removes every element, keeping the storage (clear hooks run first).
void av_empty(AV* av);
// Releases the elements (REAL arrays) and frees the storage.
void av_destroy_body(AV* av);

// Takes a count on each element of a REIFY array and makes it REAL.
void av_reify(AV* av);

// ---- Elements ----
// Negative indexes count from the end; one still negative gives null.

// The slot of element k, or null when it is missing and lvalue is false
// (with lvalue a new element is stored). A tied array gives one static slot
// holding a temporary element that calls FETCH when read.
SV** av_fetch_index(AV* av, int32_t k, bool lvalue);
// Stores v at k (null v: the placeholder); the array takes over the
// caller's count. The slot, or null (no array, a negative index, or a tied
// array, whose element magic v now carries).
SV** av_store_index(AV* av, int32_t k, SV* v);

// Push, pop, shift and unshift. The removed value comes with the count the
// array held; an empty array gives TN_sv_undef.
void av_append(AV* av, SV* v);
SV* av_remove_last(AV* av);
SV* av_remove_first(AV* av);
// Opens n slots at the front; the caller stores into indexes 0 to n - 1.
void av_prepend_slots(AV* av, int32_t n);

// The last index (the size hook's answer with RMG), -1 when empty.
int32_t av_last_index(AV* av);
// Truncates or extends to last index f (below -1 taken as -1).
void av_set_last_index(AV* av, int32_t f);

// The last index (with the array base) that the $#array value sv stands
// for, when reading sv through its get magic would change nothing: it
// already holds that integer and nothing else, with only its own magic
// on a plain array, outside taint mode. False otherwise (the get must run).
bool av_last_index_current(SV* sv, IV* last);

// The P record of a tied array (RMG and a P record), else null.
magic_record* av_tie_record(AV* av);

// ---- Pseudo-hashes: element 0 refers to a hash of field -> index ----

// The key map; dies "Can't coerce array into hash" without one.
HV* pseudo_hash_key_map(AV* av);
// The index a key map value names; dies below 1.
int32_t pseudo_hash_index_of(SV* value);
// The element of the field named by key; dies "No such array field".
SV** pseudo_hash_fetch(AV* av, SV* key, bool lvalue, uint32_t hash);
// Whether the field is declared (not whether its element is set).
bool pseudo_hash_exists(AV* av, SV* key, uint32_t hash);
// Iterates the key map; the element of an entry (created when missing).
hash_entry* pseudo_hash_iter_advance(AV* av);
SV* pseudo_hash_iter_value(AV* av, hash_entry* entry);

// ---- Geometry ----

// Slots of the first allocation, and the old MAX above which a replaced
// storage block is handed to the value-head arena.
constexpr int32_t AV_FIRST_SLOTS = 4;
constexpr int32_t AV_SPARE_CHUNK_MIN_MAX = 64;
// Spare slots a slide of the shifted-off front must leave to avoid growing.
constexpr int32_t AV_SLIDE_SPARE = 10;
