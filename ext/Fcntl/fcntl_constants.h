// The constants of the Fcntl extension.
#pragma once

struct fcntl_constant_row {
  const char* name;
  bool present;  // false: known, but the platform has no such constant
  long value;
};

// Every known name.
extern const fcntl_constant_row FCNTL_CONSTANTS[];
extern const int FCNTL_CONSTANT_COUNT;

// The value of a constant by name. errno becomes 0 for a name with a
// value, ENOENT for a known name the platform lacks (and for names that
// start with "L" but not "LOCK_", or "O" but not "O_"), EINVAL for any
// other name; the value is 0 in those cases.
long fcntl_constant_value(const char* name);
