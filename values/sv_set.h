// How a value receives new contents: new values, the write guard, scalar
// assignment, setting and appending strings, adopting a buffer, cutting
// the front, replacing a substring and taking over another value's body.
//
// None of these runs set magic except sv_insert: a caller that writes a
// value with SMG runs mg_run_set after the store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/sv.h"
#include "values/sv_convert.h"

// A new undefined value with a count of 1; a size above 0 raises it to
// SVt_PV with a buffer of size + 1 bytes.
SV* sv_create(size_t size);

// The write guard: dies on READONLY (except while compiling) and drops a
// held reference. Stores call it when the value has READONLY or ROK.
void sv_make_writable(SV* sv);


// Copies src into dst (null src: undefined): scalar assignment, with glob
// aliasing for a glob source and slot assignment for a reference stored
// into a glob. A lone temporary's string buffer is taken over, not copied.
void sv_assign(SV* dst, SV* src);

// Sets the string to len bytes (null bytes: the value becomes undefined).
// The bytes may lie in the value's own buffer.
void sv_set_bytes(SV* sv, const char* bytes, size_t len);
// The same with a NUL-terminated text.
void sv_set_text(SV* sv, const char* text);

// Makes buffer (allocated with guarded_malloc, len bytes) the value's
// string; the value owns it afterwards. A null buffer makes it undefined.
void sv_adopt_buffer(SV* sv, char* buffer, size_t len);

// Cuts the bytes before new_start (a pointer into the value's string)
// without moving the rest: the value gets an offset start (OOK).
void sv_drop_front(SV* sv, const char* new_start);

// Appends len bytes, or a NUL-terminated text (null: nothing). The bytes
// may be the value's own string.
void sv_append_bytes(SV* sv, const char* bytes, size_t len);
void sv_append_text(SV* sv, const char* text);
// Appends the string form of src (null: nothing).
void sv_append_value(SV* dst, SV* src);

// Replaces the len bytes at offset with count bytes; a string shorter than
// offset + len is first padded with NUL bytes. Runs set magic.
void sv_insert(SV* sv, size_t offset, size_t len, const char* bytes, size_t count);

// sv takes over donor's body (and keeps its own magic and count); the
// donor's head is freed.
void sv_replace(SV* sv, SV* donor);

// ---- Helpers of the stores ----

// The value's string as a usable plain string (POK, neither READONLY nor
// ROK), made one through sv_force_string when it is not.
char* sv_plain_string(SV* sv);

// Frees the string buffer the value owns (from its allocation start when
// it has an offset, which is cleared); PV, CUR and LEN become 0.
void sv_free_string_buffer(SV* sv);
