// Command pipes and child reaping: running a command (or a copy of the
// interpreter) connected to a stream, waiting for it when the stream is
// closed, and the saved-action signal wrappers used while waiting.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>

#include "values/mg_special.h"

// Runs command with a pipe to its standard input (mode "w") or from its
// standard output (mode "r"); the command "-" forks a copy of the
// interpreter instead, and the child gets null. The parent's stream, or
// null when the pipe or the fork failed.
FILE* pipe_open(const char* command, const char* mode);
// Closes a stream of pipe_open and waits for its child: the wait status,
// or -1 with errno set.
int32_t pipe_close(FILE* stream);

// Reaps a child: pid above 0 a given child, below 0 any child, 0 none.
// A status recorded earlier in TN_reaped_status is taken (and removed)
// before the system is asked. The pid reaped, or -1.
int32_t reap_child(int32_t pid, int* status, int flags);

// Installs handler with an empty mask and no flags, storing the previous
// action in saved; the platform's result (0, or -1).
int signal_install_save(int32_t sig, signal_handler handler, struct sigaction* saved);
// Puts back an action stored by signal_install_save; the platform's result.
int signal_reinstall(int32_t sig, const struct sigaction* saved);
