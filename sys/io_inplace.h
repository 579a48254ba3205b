// In-place editing of the files that <> walks through under -i. The edited
// text goes to a private file beside the original; only when that file has
// been written and closed without error does it take the original's name
// (the original having moved to its backup name, or being dropped), so a
// failed edit never loses the original.
#pragma once

#include <cstdint>

#include "core/lifecycle.h"
#include "values/sv.h"

// TN_argvout_glob (core/lifecycle.h) is ARGVOUT, where the edited text goes.
extern char* TN_inplace_name;    // the name of the file being edited, or null
extern int32_t TN_inplace_mode;  // its permission bits; 0 when no edit is pending
extern int32_t TN_inplace_out_fd;  // the descriptor of ARGVOUT's stream, or -1

// Starts editing the file just opened on ARGV, whose name is name_sv ("-" when dash: standard input is edited to standard output).
// False (after its warning) when the file is to be skipped.
bool inplace_begin(SV* name_sv, bool dash);
// Ends the edit under way, if any: the new text takes the file's name, or,
// when writing it failed, the failure is reported and the original kept.
void inplace_finish_pending();
// The end of @ARGV: ARGVOUT closed and STDOUT the default output again.
void inplace_end_of_list();
