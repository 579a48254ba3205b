// The call interface: native code running script code, fetching variables
// and subs by name, loading a module, and the BEGIN/INIT/END runner.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "values/sv.h"

// call_flags: what a call through call_sub wants and how it treats dies.
namespace callf {
constexpr int32_t SCALAR = 0x0;       // one result (the default)
constexpr int32_t LIST = 0x1;         // a list of results
constexpr int32_t DISCARD = 0x2;      // own scope and temporaries floor; results dropped, 0 returned
constexpr int32_t EVAL = 0x4;         // a die is caught into $@ and the call returns
constexpr int32_t NO_ARGS = 0x8;      // no new @_: the sub sees the caller's
constexpr int32_t KEEP_ERROR = 0x10;  // $@ is neither cleared nor replaced; with EVAL, appended to
constexpr int32_t NO_DEBUGGER = 0x20; // not routed through DB::sub
constexpr int32_t VOID = 0x80;        // no result; wins over LIST
}  // namespace callf

// The handlers that start a call: the subroutine-call op, the string-eval
// op and the method op. They default to pp_entersub, pp_entereval and
// pp_method; tests put handlers of their own in their place.
extern op_handler TN_call_entry_handler;
extern op_handler TN_eval_entry_handler;
extern op_handler TN_method_entry_handler;

// Calls a code value, a reference to one or a subroutine name. The caller
// has pushed a mark and the arguments; the results are left above the mark
// and their number is returned.
int32_t call_sub(SV* sub, int32_t flags);
// Calls the method of that name on the invocant, which the caller pushed
// after a mark, before the arguments.
int32_t call_method_by_name(const char* name, int32_t flags);
// call_sub and call_method_by_name on a stack level of the given kind:
// loop control and goto in the code find none of the caller's loops and
// labels. The caller pushes the mark and the arguments on its own level;
// the results are copied back above that mark.
int32_t call_sub_on_level(int32_t kind, SV* sub, int32_t flags);
int32_t call_method_on_level(int32_t kind, const char* name, int32_t flags);
// Compiles and runs the text of code as a string eval; no mark is needed.
int32_t eval_string_value(SV* code, int32_t flags);

// The package scalar of a qualified name, or null when there is none and
// create is false.
SV* get_scalar_by_name(const char* name, bool create);
// The sub of a qualified name, or null; with create a missing sub is
// declared (calling it dies as undefined).
CV* get_sub_by_name(const char* name, bool create);
// Loads a module as require would; a failure is left in $@.
void require_file_by_name(const char* name);

// Runs and empties a list of BEGIN, INIT or END subs; scopes are left down
// to old_scope when one fails.
void run_block_list(int32_t old_scope, AV* list);
