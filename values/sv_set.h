// New values, the write guard, and setting and appending strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/sv.h"
#include "values/sv_convert.h"

// A new undefined value with a count of 1; a size above 0 raises it to
// SVt_PV with a buffer of size + 1 bytes.
SV* sv_create(size_t size);

// The write guard: dies on READONLY (except while compiling) and drops a
// held reference.
void sv_make_writable(SV* sv);

// Room for newlen bytes in the value's own buffer; the same as sv_reserve.
inline char* sv_grow(SV* sv, size_t newlen) { return sv_reserve(sv, newlen); }

// Sets the string to len bytes (null bytes: the value becomes undefined).
void sv_set_bytes(SV* sv, const char* bytes, size_t len);
// The same with a NUL-terminated text.
void sv_set_text(SV* sv, const char* text);

// Appends len bytes, or a NUL-terminated text (null: nothing).
void sv_append_bytes(SV* sv, const char* bytes, size_t len);
void sv_append_text(SV* sv, const char* text);
