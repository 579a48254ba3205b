// Guarded allocation wrappers and string duplication.
//
// All interpreter data is allocated here. Under -Dm every call writes a
// trace line; a failed allocation ends the script with "Out of memory!"
// (exit status 1, END blocks run) unless TN_alloc_failure_ok is set.
#pragma once

#include <cstddef>
#include <cstdint>

extern int32_t TN_alloc_trace_seq;   // running number of traced allocation events
extern bool TN_alloc_failure_ok;     // while set, a failed allocation returns null

// "Out of memory!" and the end of the script.
[[noreturn]] void memory_exhausted();
// Sizes are signed so that a negative request is caught ("panic: malloc").
// A size of 0 still gives a valid (one-byte) block.
void* guarded_malloc(ptrdiff_t size);
// Size 0 frees the block and returns null; a null pointer allocates.
void* guarded_realloc(void* ptr, ptrdiff_t size);
// A null pointer is allowed.
void guarded_free(void* ptr);

// New NUL-terminated copies, freed with guarded_free.
char* dup_string(const char* text);
char* dup_string_len(const char* bytes, ptrdiff_t len);
