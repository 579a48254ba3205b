// The least of the I/O services the start-up and teardown need: the
// default output handle and the access test on a stat record.
#pragma once

#include <cstdint>
#include <sys/stat.h>

#include "values/sv.h"

// The handle print and write use without one (counted), or null.
extern GV* TN_default_output;

// Makes gv the default output handle (null clears it), moving the counts.
void io_set_default_output(GV* gv);

// Access bits of stat_allows_access.
constexpr int32_t ACCESS_READ = 0x100;
constexpr int32_t ACCESS_WRITE = 0x80;
constexpr int32_t ACCESS_EXECUTE = 0x40;

// 1 when the process may access the file of st that way (bit one of the
// ACCESS_ values), for the effective ids (effective 1) or the real ones.
int32_t stat_allows_access(int32_t bit, int32_t effective, const struct stat* st);

// Ends an in-place edit still under way when the program ends.
void io_inplace_teardown();
