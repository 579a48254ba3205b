// Shared steps of the system-level I/O ops: the handle of an operand, the
// call to a tied handle's method, and the retry of a call that a caught
// signal interrupted.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/op.h"
#include "values/sv.h"

// The input stream of a handle operand (a glob with an I/O body), or null.
FILE* sysio_input_stream(SV* handle);
// The I/O body of a handle operand, or null.
io_body* sysio_body(SV* handle);
// When the handle operand at first (the first item above mark) is tied,
// calls the tie object's method with the items as its arguments (the
// object in the handle's place) and leaves its result in their place;
// returns true then.
bool sysio_call_tied(SV** first, int32_t mark, const char* method);
// After a call failed with errno EINTR: runs the script handlers of the
// pending signals and gives true (the caller tries again); otherwise false.
bool sysio_retry_interrupted();

// flock's operations (bits of the script's number).
namespace lockop {
constexpr int32_t SHARED = 1;
constexpr int32_t EXCLUSIVE = 2;
constexpr int32_t NONBLOCKING = 4;
constexpr int32_t UNLOCK = 8;
}  // namespace lockop

// Locks or unlocks the whole file of descriptor fd with a record lock:
// shared is a read lock, exclusive a write lock; with NONBLOCKING the call
// fails at once when the lock is held, otherwise it waits. 0 on success,
// -1 with errno set (EINVAL for an operation that is none of these).
int flock_via_fcntl(int fd, int32_t operation);

// The room a string argument of fcntl and ioctl is given, and the guard
// byte written just past its length to catch a call that wrote too much.
constexpr int32_t CONTROL_ARG_ROOM = 256;
constexpr char CONTROL_ARG_GUARD = 17;

// Makes arg a plain string of at least CONTROL_ARG_ROOM bytes (a shorter
// one is NUL-padded) with the guard just past it; returns its buffer.
char* control_arg_prepare(SV* arg);
// After the call: false when the guard was overwritten; otherwise the
// guard becomes the string's NUL and arg's set magic runs.
bool control_arg_intact(SV* arg);
