// Services of subsystems not built yet that the value core already calls.
//
// Each has a weak definition in sv_pending.cpp that dies with a panic
// naming it; the owner's real definition replaces it at link time, and the
// declaration then belongs in the owner's header.
#pragma once

#include <cstdint>
#include <cstdio>

#include "values/sv.h"

// Magic: records, runners and TN_localize_phase live in the magic header.
#include "values/mg.h"

// Code values: frees the sub's body, pad list and outside link.
void cv_destroy_body(CV* cv);

// Globs, packages and method lookup: GP, gp_share, gp_release,
// gp_holds_object, gv_lookup, the stash functions, gv_find_method and their
// globals (TN_main_package, TN_current_package, TN_env_glob,
// TN_method_generation) live in the globs' headers.
#include "values/gv.h"
#include "values/method.h"

// I/O: closes the handle's streams; true on success.
bool io_close_streams(IO* io);

// Coercion: sv_force_string now lives in the coercions' header.
#include "values/sv_coerce.h"

// The save stack and scopes now live in the save stack's header.
#include "core/savestack.h"

// Taint checks are on (-T).
extern bool TN_taint_mode;

// Overloading: the dispatcher, its flags and the tables live in the
// overloading header.
#include "values/overload.h"

// ---- Used by assignment ----


// Sort: the first op of the comparison being run.
extern OP* TN_active_sort_sub;

// ---- Used by the conversions ----

// Patterns: how many embedded-code blocks a pattern compiled at run time
// may hold.
extern int32_t TN_regex_code_ok;
// eval: compiles the code of a pattern's code block as an eval block named
// after the prefix; returns the first op to run, stores the root op (made a
// null op) and the code's pad (with one more count).
OP* eval_compile_code_block(SV* code, OP** root_out, const char* name, AV** pad_out);

// ---- Used by release, destruction, comparison and blessing ----

// Locale: the collation state and transforms live in the locale header.
#include "core/locale.h"

// ---- Used by the coercions and reset ----


// Arrays: av_empty now lives in the arrays' header.
#include "values/av.h"

// ---- Used by the pattern executor ----

// The ^R glob, whose scalar holds the result of the last code block.
extern GV* TN_regex_result_glob;

// ---- Used by the jump chain and the call interface ----

// eval: non-zero while an eval compiles or runs (bit 0x4: keep $@); the
// root op of the innermost eval.
extern int32_t TN_eval_state;
extern OP* TN_eval_root_op;
// Patterns: the last successful match op.
extern PMOP* TN_current_match;
// Globs: the glob of $@.
extern GV* TN_eval_error_glob;
// Switches: $^P, and the text of -e.
extern int32_t TN_debugger_flags;
extern SV* TN_dash_e_text;
// Compiler: the BEGIN, INIT and END subs waiting to run.
extern AV* TN_begin_subs;
extern AV* TN_init_subs;
extern AV* TN_end_subs;
// Lexer: the line buffer of the code being compiled.
extern SV* TN_lex_line;
// Contexts: pops every entry above index of the current level, undoing each.
void context_unwind_to(int32_t index);

// ---- Used by the messages ----

// I/O: the glob of the handle read last (messages cite it); the ARGV glob.
extern GV* TN_recent_input_glob;
extern GV* TN_argv_glob;

// ---- Used by the save stack ----

// Compiler: the compile-time hints ($^H) and the glob of %^H.
extern uint32_t TN_hint_bits;
extern GV* TN_hint_glob;

// ---- Used by globs and packages ----

// Interpreter: the version text that $] holds, and the characters after
// which a format field may break its line ($:).
extern const char* TN_version_string;
extern const char* TN_chop_chars;

// ---- Used by the interpreter's life cycle ----


// ---- Used by the start-up and the switches ----

#include <cstdio>

// The name of the sub being compiled.
extern SV* TN_compiling_sub_name;
