// Special variables, the process environment behind %ENV, and the %SIG
// tables with the signal interface they use.
//
// Signals are dispatched deferred: the native handler only records that a
// signal arrived; the run loop runs the script handlers between two ops
// (signal_dispatch_pending, values/signals.h).
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "values/sv.h"

struct OP;

// ---- Special variables ----

// Usable length of the argument area that $0 rewrites; 0 until computed.
extern int32_t TN_argv_area_len;

// Writes the program name into the argument area the process started with.
void program_name_set(const char* name, int32_t len);

// ---- Environment ----

// The key of an element's record (%ENV, %SIG): its bytes, or the string of
// a key value.
std::string magic_element_key(const magic_record* mg);

// Index of the entry for name in environ, or of its terminating null.
int32_t env_index(const char* name);
// Sets (value null: deletes) an environment entry.
void env_set(const char* name, const char* value);

// ---- Signals ----

// Gives the %SIG hash an undefined entry for every signal name (index 1 up
// to the end of the names) and clears the handler and name tables at those
// indexes.
void signal_names_seed_hash(HV* sig_hash);

// Handler values of the platform's interface.
using signal_handler = void (*)(int);

// The signal names at the positions of their Linux numbers, closed by a
// null entry, and the number of each position.
constexpr int32_t SIGNAL_TABLE_SIZE = NSIG;
extern const char* const TN_signal_name_strings[SIGNAL_TABLE_SIZE + 1];
extern const int32_t TN_signal_numbers[SIGNAL_TABLE_SIZE];

// By signal number: the %SIG element holding the handler, and a read-only
// value with the name the script used as key (both counted, or null).
extern SV* TN_signal_handlers[SIGNAL_TABLE_SIZE];
extern SV* TN_signal_name_values[SIGNAL_TABLE_SIZE];

// The native handler installed for signals with a script handler: it
// records the signal for the run loop.
extern const signal_handler TN_signal_handler_fn;
void signal_record(int sig);

// The number of the signal named by text (from index 1; "CLD" is CHLD);
// 0 for an unknown name.
int32_t signal_number(const char* name);

// Installs handler (TN_signal_handler_fn, SIG_IGN or SIG_DFL) with an
// empty mask and no restart flag, so that blocking calls return EINTR;
// the dispatcher goes in with its signal information, which tells a
// fault raised by an instruction apart. The previous handler, or SIG_ERR.
signal_handler signal_install(int32_t sig, signal_handler handler);
// The handler in effect, or SIG_ERR.
signal_handler signal_query(int32_t sig);
// Installs handler (as signal_install takes it) with the mask and the
// platform's SA_ flags (a null mask only queries); when old_mask is not null, the previous action's
// mask and flags (the dispatcher's own SA_SIGINFO left out) are stored in
// *old_mask and *old_flags. The platform call's status, errno set on -1.
int signal_install_action(int32_t sig, signal_handler handler, const sigset_t* mask, int flags,
                          sigset_t* old_mask, int* old_flags);

// Runs the script handler of signal n; the op to resume at when a die of
// the dispatcher itself found its eval without a jump, else null.
OP* signal_dispatch(int32_t n);

// ---- Pieces of the special-variable hooks ----

struct magic_record;

// For the match variables ($&, $1..., $+, the prematch and $'): true, with
// the bytes of the current match in *start and *len (*start null when the
// variable is undefined now). False for every other name.
bool special_match_span(const magic_record* mg, const char** start, int32_t* len);
// Get hooks of the variables of the selected output handle ($^ $~ $= $- $%
// $|) and their set hooks; false for other names.
bool special_get_handle_var(SV* sv, char name);
bool special_set_handle_var(SV* sv, char name);
// Get and set hooks of $< $> $( $); false for other names.
bool special_get_id_var(SV* sv, char name);
bool special_set_id_var(SV* sv, char name);
