// What the POSIX extension's native functions share: the argument and
// result forms, the checked objects and the registration table.
#pragma once

#include <csignal>
#include <cstdint>
#include <termios.h>

#include "compiler/op_sub.h"
#include "values/sv.h"

// ---- Argument forms ----

// The number form truncated toward zero, clamped to the 64-bit range (NaN
// gives 0); for process ids, modes, times and offsets.
int64_t posix_truncated(SV* sv);
// The same, clamped to the range of a platform int.
int posix_truncated_int(SV* sv);

// ---- Result forms ----

// A new temporary holding a system call's status: undefined for -1,
// "0 but true" for 0, else the value (a number when it does not fit 32 bits).
SV* posix_sysret(int64_t status);
// Makes room for count result slots from ST(0) up.
void posix_result_room(const xs_frame& f, int32_t count);
// A new temporary integer, or number when the value does not fit 32 bits.
SV* posix_new_whole(int64_t value);
// A new temporary copy of a NUL-terminated text; undefined for null.
SV* posix_new_text(const char* text);

// Leave one result in ST(0), keeping errno as the platform call left it:
// a status by posix_sysret, a whole number by posix_new_whole.
void posix_return_status(const xs_frame& f, int64_t status);
void posix_return_whole(const xs_frame& f, int64_t value);
// Leave a new object of the class holding record as the one result.
void posix_return_object(const xs_frame& f, const char* class_name, void* record);

// Dies "POSIX::NAME not implemented on this architecture".
[[noreturn]] void posix_not_implemented(const char* name);

// Runs the handlers of signals that arrived during a blocking call.
void posix_dispatch_signals();

// ---- Objects ----

inline constexpr const char* POSIX_SIGSET_CLASS = "POSIX::SigSet";
inline constexpr const char* POSIX_TERMIOS_CLASS = "POSIX::Termios";
inline constexpr const char* POSIX_SIGACTION_CLASS = "POSIX::SigAction";

// True when sv is a reference to an object whose class is class_name or
// inherits from it.
bool posix_isa(SV* sv, const char* class_name);
// The set behind a POSIX::SigSet object (a derived class too); dies
// "ARG is not of type POSIX::SigSet" for anything else and refuses a
// stale or forged object.
sigset_t* posix_sigset_arg(SV* sv, const char* arg_name);
// The set behind an object of exactly the class POSIX::SigSet, else null.
sigset_t* posix_sigset_exact(SV* sv);
// Makes holder a new POSIX::SigSet object holding a copy of set.
void posix_sigset_new_into(SV* holder, const sigset_t* set);
struct termios* posix_termios_arg(SV* sv);

// ---- Registration ----

struct posix_function {
  const char* name;  // qualified
  xsub_fn fn;
};

// Each family's functions, in registration order.
struct posix_function_list {
  const posix_function* rows;
  int32_t count;
};
posix_function_list posix_sigset_functions();
posix_function_list posix_termios_functions();
posix_function_list posix_constant_functions();
posix_function_list posix_locale_functions();
posix_function_list posix_math_functions();
posix_function_list posix_signal_functions();
posix_function_list posix_signal_mask_functions();
posix_function_list posix_process_functions();
posix_function_list posix_string_functions();
posix_function_list posix_terminal_functions();
posix_function_list posix_time_functions();

// The extension's functions in registration order; the count.
extern const char* const TN_posix_function_names[];
extern const int32_t TN_posix_function_count;
// The native function registered under a qualified name, or null.
xsub_fn posix_function_named(const char* name);

// Puts the user's numeric locale in force for a conversion that reads it.
void posix_numeric_local();
