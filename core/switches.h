// Command-line switches: the command-line loop, TARN5OPT, the single-switch
// parser shared with the #! line, the usage text and the -e source filter.
#pragma once

#include <cstdint>

#include "values/sv.h"

// ---- Globals set by switches (bytes are 0 or 1) ----

extern SV* TN_record_sep_default;       // -0: the $/ each compiled unit starts with
extern uint8_t TN_auto_split;           // -a
extern uint8_t TN_compile_only;         // -c
extern char* TN_split_pattern;          // -F pattern (start value " ")
extern uint8_t TN_split_pattern_given;  // -F given
extern char* TN_inplace_ext;            // -i: null without -i, "" for no backup
extern uint8_t TN_chomp_input;          // -l
extern char* TN_output_record_sep;      // $\ (plain bytes, may hold NULs)
extern int32_t TN_output_record_sep_len;
extern AV* TN_prelude_lines;            // -M, -m, -V: lines compiled before the program
extern uint8_t TN_read_loop;            // -n
extern uint8_t TN_print_loop;           // -p
extern uint8_t TN_preprocess_source;    // -P
extern uint8_t TN_switch_vars;          // -s
extern uint8_t TN_core_dump_pending;    // -u
extern uint8_t TN_unsafe_allowed;       // -U
extern uint8_t TN_extract_script;       // -x
extern char* TN_extract_dir;            // -x directory, or null

// The debugger's variables (setup_debugger_vars).
extern AV* TN_db_args;
extern GV* TN_db_db_glob;
extern GV* TN_db_dbline_glob;
extern GV* TN_db_sub_glob;
extern SV* TN_db_single;
extern SV* TN_db_trace;
extern SV* TN_db_signal;

// The -D letters; letter i sets bit (1 << i). Any -D also sets DEBUG_ANY.
constexpr const char* DEBUG_LETTERS = "psltocPmfrxuLHXD";
constexpr uint32_t DEBUG_ANY = 0x80000000u;

// ---- The single-switch parser ----

// Applies the switch at text (its letter first). Returns where further
// switch letters may follow, or null when the switch consumed the rest or
// ended the switches.
char* parse_switch(char* text);

// Prints the usage line and the switch table to standard output.
void print_usage(const char* name);
// Dies when the process runs set-id: "No %s allowed while running setuid"
// (or setgid), with what as the %s.
void refuse_if_setid(const char* what);
// Creates @DB::args, *DB::DB, *DB::dbline, *DB::sub, $DB::single,
// $DB::trace and $DB::signal.
void setup_debugger_vars();
// The source filter of -e: appends the next line of TN_dash_e_text to buf;
// 1 when a line was appended, 0 at the end.
int32_t filter_dash_e_source(int32_t index, SV* buf, int32_t maxlen);
// Sends SIGABRT to the process itself (-u).
void dump_core_abort();

// ---- The command line and TARN5OPT ----

// What the command-line loop found out.
struct switch_scan {
  // The program file to open: an argument, "/dev/null" (-V), "-" (standard
  // input when no program argument was given); null with -e (open_program
  // then opens "/dev/null" and names the program "-e").
  const char* program_file;
  // Index of the element that stands for the program name: the script's
  // arguments follow it. setup_program_vars takes (argc - program_index,
  // argv + program_index).
  int32_t program_index;
  bool search_path;  // -S
};

// The command-line loop over argv[1..]: handles every switch (dying on a
// bad one) and picks the program file. inc_text collects "-Idir " for the
// preprocessor route.
void switches_read_command_line(int32_t argc, char** argv, SV* inc_text, switch_scan* out);
// Applies the switches of TARN5OPT (only "DIMUdmw"); ignored in taint mode.
void switches_read_env_options();
