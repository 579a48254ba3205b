// Arrays: growable vectors of value pointers with cheap removal at both
// ends. Empty slots of REAL arrays hold TN_sv_undef, never null.
#pragma once

#include <cstdint>

#include "values/sv.h"

// A new empty REAL array with no storage (FILL and MAX -1).
AV* av_create();

// Makes room up to index k (tied arrays get EXTEND instead).
void av_grow_to(AV* av, int32_t k);

// Releases the elements (REAL arrays) and frees the storage.
void av_destroy_body(AV* av);

// Slots of the first allocation and the old MAX above which a replaced
// storage block is handed to the value-head arena.
constexpr int32_t AV_FIRST_SLOTS = 4;
constexpr int32_t AV_SPARE_CHUNK_MIN_MAX = 64;
