// The POSIX extension's table of named constants and its lookup.
#pragma once

#include <cstdint>

enum class posix_constant_kind : uint8_t {
  fixed,     // the platform's value
  computed,  // a macro applied to the argument
  missing,   // a known name the platform does not provide
};

struct posix_constant_entry {
  const char* name;
  posix_constant_kind kind;
  double (*value)(int32_t arg);  // null for a missing name
};

// Sorted by name (bytewise).
extern const posix_constant_entry TN_posix_constant_table[];
extern const int32_t TN_posix_constant_count;

// The value of the constant named by the NUL-terminated name. errno tells
// the outcome: 0 for a fixed value, EAGAIN for one computed from arg,
// ENOENT (result 0) for a name the platform lacks, EINVAL (result 0) for a
// name the table does not hold.
double posix_constant_value(const char* name, int32_t arg);
