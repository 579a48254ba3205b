// The interpreter's life cycle: create, construct, parse, run, destruct and
// release, called in that order by the program's entry.
#pragma once

#include <cstdint>

#include "values/sv.h"

struct OP;
struct COP;

// The interpreter handle: a one-byte token; all state is in TN_ globals.
using interp_handle = void*;
// Called by the parse step after UNIVERSAL is registered.
using extension_hook = void (*)();

extern CV* TN_main_sub;          // the main program as a sub (owns its pad)
extern OP* TN_main_root_op;      // root of the main program's op tree
extern OP* TN_main_first_op;     // first op the main program runs
extern int64_t TN_start_time;    // $^T
extern SV* TN_parse_handler;     // $SIG{__PARSE__}-style hook value, counted
extern int32_t TN_lexer_state;   // 11: not parsing

// Start values of globals whose owners come later (weak, so an owner's
// definition replaces them).
extern int32_t TN_exec_keep_fd_limit;   // $^F
extern COP* TN_debugger_caller_stmt;
extern uint32_t TN_construct_line;      // NO_LINE: none
extern int32_t TN_stat_cache_status;
extern int32_t TN_stat_cache_op;        // the stat op type
extern uint32_t TN_assign_generation;
extern int32_t TN_bytecode_overflow;
extern int32_t TN_bytecode_obj_max;
extern char* TN_op_mask;
extern HV* TN_reaped_status;            // statuses of children reaped early
extern AV* TN_pipe_pids;                // child pid per descriptor of piped opens
extern char* TN_output_field_sep;       // $, (plain bytes)
extern GV* TN_stat_cache_glob;          // handle of the last stat
extern GV* TN_argvout_glob;             // ARGVOUT of in-place editing
extern void* TN_tied_key_record;        // scratch key of tied-hash iteration

// The debug-line source name of scope entries and exits.
constexpr const char* LIFECYCLE_SOURCE_NAME = "tarn";

void register_static_extensions();

interp_handle interpreter_create();
void interpreter_init(interp_handle h);
// 0 when the program compiled; otherwise the exit status to end with.
int32_t interpreter_load_program(interp_handle h, extension_hook hook, int32_t argc, char** argv,
                                 char** env);
// The exit status after the program and the END blocks ran.
int32_t interpreter_execute(interp_handle h);
void interpreter_teardown(interp_handle h);
// Leaves forked children out of the sanitizer build's exit leak check.
void leak_check_setup();
void interpreter_release(interp_handle h);

// The whole sequence main runs (on the interpreter's thread); ends the
// process with the script's status.
[[noreturn]] void interpreter_main(int32_t argc, char** argv);

// The effective destruct level: the larger of TN_destruct_level and
// TARN_DESTRUCT_LEVEL (atoi).
int32_t effective_destruct_level();

// The compiler's entry point: compiles the program the lexer was started
// on; non-zero on failure.
int32_t parse_program();
