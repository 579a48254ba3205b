// Start-up: the main package and standard globals, the ids, the library
// path @INC, the program source, the standard handles and the program's
// variables ($0, $^X, @ARGV, %ENV, $$, -s variables).
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

#include "values/sv.h"

// ---- Globals ----

extern uid_t TN_real_uid;
extern uid_t TN_effective_uid;
extern gid_t TN_real_gid;
extern gid_t TN_effective_gid;

extern char* TN_inc_arch_suffix;   // "/<arch>/<version>/auto", made on first need
extern char* TN_program_name;      // the program's name as opened
extern FILE* TN_script_stream;     // the stream the lexer reads
extern struct stat TN_stat_scratch;


extern SV* TN_package_name;            // the name of the package being compiled
extern HV* TN_db_package;              // DB::
extern HV* TN_core_global_package;     // CORE::GLOBAL::
extern GV* TN_inc_glob;                // @INC and %INC
extern GV* TN_underscore_glob;         // *_
extern GV* TN_stdin_glob;              // STDIN
extern SV* TN_stat_cache_name;         // file name of the last stat
extern char* TN_os_name;               // $^O
extern SV* TN_format_top_output;       // format accumulators
extern SV* TN_format_body_target;
extern SV* TN_format_output;

// The start-up argument vector (for $^X) and environment; set by the parse
// step before anything here runs.
extern int32_t TN_startup_argc;
extern char** TN_startup_argv;
extern char** TN_startup_environ;

// ---- Steps of the parse step ----

// Reads the four ids; switches taint mode on for a set-id process whose
// real user is not root.
void capture_ids();
// Creates the main package, the shared string table's users, the standard
// globs (INC, ^H, _, @, ^R), DB:: and CORE::GLOBAL::, $@ and $/.
void create_main_stash();
// Adds TARN5LIB (with architecture subdirectories) or TARNLIB, the
// built-in directories and "." to @INC (the environment and "." skipped in
// taint mode).
void setup_inc_path();
// Pushes each directory of the colon-separated list onto @INC; with
// with_arch the existing architecture subdirectories first. Null: nothing.
void add_inc_dirs(const char* list, int32_t with_arch);
// The -S search of PATH; a new copy (guarded_malloc) of the path found, or
// null. Flags bit 0x1: die when nothing is found.
char* search_path_for_script(const char* name, int32_t search, const char* unused, int32_t flags);
// Opens the program source into TN_script_stream (dies when it cannot);
// *fd_out gets the descriptor of a "/dev/fd/N" name, else -1.
void open_program(const char* name, int32_t search, SV* inc_text, int32_t* fd_out);
// Refuses a set-id script (unless -u).
void check_setid_script();
// -x: skips the text before the "#!...tarn" line and applies its switches.
void skip_to_shebang();
// $", STDIN/STDOUT/STDERR and their lower-case aliases, $^O.
void create_std_handles();
// The -s variables, format accumulators, $0, $^X, @ARGV, %ENV and $$. The
// vector starts at the program name; env null means the process's own.
void setup_program_vars(int32_t argc, char** argv, char** env);
// Attaches special-variable magic named name to the scalar of that name.
void attach_magic_by_name(const char* variable, const char* name, int32_t len);
// Starts the lexer on the program stream; TN_compiling_sub_name := "main".
void start_lexer();
