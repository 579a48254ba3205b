// Running commands (from an argument list or from one command text),
// applying chmod/chown/kill/unlink/utime over a list, and access checks.
#pragma once

#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>

#include "core/pipe.h"
#include "sys/io_services.h"  // stat_allows_access and the ACCESS_ bits
#include "values/sv.h"

// The shell that runs command texts with metacharacters: "/bin/sh".
extern const char* TN_shell_path;

// Replaces the process with the program of the items above mark up to
// top (program, when given with a non-empty string, names the file to
// run; otherwise the first item does). Returns false: only on failure.
bool proc_exec_list(SV* program, SV** mark, SV** top);

// Replaces the process with the command text: run directly, split into
// words, when it is simple, else through the shell. A final newline is
// removed in place. Returns false: only on failure.
bool proc_exec_command(char* command);

// Releases the argument vector and the command copy of a failed exec.
void proc_exec_cleanup();

// Carries out op_type (OP_chmod, OP_chown, OP_kill, OP_unlink, OP_utime)
// on the items above mark up to top; the number of successes.
int32_t apply_to_list(int32_t op_type, SV** mark, SV** top);
// The handler body of the ops over a list of names or ids (chmod, chown,
// kill, unlink, utime): the count that apply_to_list gives, in the op's
// target, replaces the list.
OP* apply_to_list_op();

// True when the user (effective ids when effective is set, else real
// ones) is in group gid, as primary or supplementary group.
bool user_in_group(gid_t gid, int32_t effective);
