// The stat cache shared by stat, lstat and the file tests, and the two
// routines that fill it for the tests. The handle _ stands for the record
// of the last call.
#pragma once

#include <cstdint>
#include <sys/stat.h>

#include "values/sv.h"

// The record of the last stat, lstat or fstat made for a script.
extern struct stat TN_stat_result;
// Declared with the other start values in core/lifecycle.h:
//   TN_stat_cache_status  0 success, negative failure (start -1)
//   TN_stat_cache_op      OP_lstat or OP_stat (start OP_stat)
//   TN_stat_cache_glob    handle last stat'ed through its descriptor, or null
// and in core/startup.h: TN_stat_cache_name, the name last stat'ed ("" for
// a handle).

// Takes the current file test's operand (its own glob for a bareword
// handle, else popped) and fills the cache; the status (0 or negative).
int32_t io_stat_for_test();
// The same for -l, with lstat; dies on a handle other than _ and on _ when
// the cached call was not an lstat.
int32_t io_lstat_for_test();

// The glob of an operand value: a glob, or the glob a reference points to;
// null for anything else.
GV* stat_operand_glob(SV* sv);
// Warns that a failed call of kind what ("stat", "lstat", "open") was made
// on a name holding a newline, when warnings are on and it does.
void stat_warn_newline(const char* what, const char* name, int32_t len);
// Records a name in the cache (glob none) and calls stat or lstat on it.
int32_t stat_cache_by_name(SV* name_sv, int32_t op_type);
// A stat value as the script sees it: an integer when it fits 32 bits,
// else a number.
void stat_set_value(SV* sv, int64_t value);
