// The I/O routines: opening handles, closing them, end-of-file and
// position tests, printing one value, the ARGV walk and line input.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/op.h"
#include "sys/io_services.h"
#include "values/sv.h"

// ---- Globals ----

// Set to 1 by every io_open; a piped open replaces it with the child's
// process id (0 in the child of a forking open). The open op returns it.
extern int32_t TN_fork_pid;
// Length of $, (TN_output_field_sep, core/lifecycle.h); 0: none.
extern int32_t TN_output_field_sep_len;
// $#: the output format of numbers, or null (the default).
extern char* TN_number_format;

// io_type_code: the TYPE byte of an io_body.
namespace iot {
constexpr char READ = '<';
constexpr char WRITE = '>';
constexpr char APPEND = 'a';
constexpr char READ_WRITE = '+';
constexpr char PIPE = '|';
constexpr char STANDARD = '-';
constexpr char SOCKET = 's';
constexpr char CLOSED = ' ';
}  // namespace iot

// ---- Opening ----

// Attaches streams to the handle of gv (given an IO body when it has
// none). With raw clear, text (len bytes) is a mode-and-name text and
// flags, perm are ignored; with raw set, text is a NUL-terminated file
// name opened with open(2) and flags, perm. supplied is used only by the
// "&" form with an empty name. True when the handle is open; otherwise
// errno tells why.
bool io_open(GV* gv, const char* text, int32_t len, bool raw, int32_t flags, int32_t perm,
             FILE* supplied);

// ---- Handle helpers ----

// Closes the handle of gv (null: TN_argv_glob). explicit_close is the close
// op's: it warns on an unopened handle and resets the format counters.
bool io_close_glob(GV* gv, bool explicit_close);
// True at the end of the handle's input (or when it is not open). With the
// current op's SPECIAL flag (eof() with empty parentheses) an exhausted
// ARGV file moves on to the next one.
bool io_at_eof(GV* gv);
// The buffered position, or -1 (warning "tell() on unopened file").
int64_t io_tell(GV* gv);
// fseek; true on success (warning "seek() on unopened file").
bool io_seek(GV* gv, int64_t offset, int32_t whence);
// lseek on the descriptor; the new position or -1 (warning "sysseek() on
// unopened file").
int64_t io_sysseek(GV* gv, int64_t offset, int32_t whence);
// Binary mode: nothing to do here; mode other than 1 dies.
bool io_binmode(FILE* stream, char type, int32_t mode);
// Prints one value (null: nothing) as print does, honouring $#.
bool io_print_value(SV* sv, FILE* stream);

// The name of the effective glob of gv (its EGV, else itself), for messages.
const char* io_handle_name(GV* gv);

// ---- ARGV ----

// The stream of the next file named in @ARGV, opened on gv, or null when
// the list is exhausted.
FILE* io_next_argv_file(GV* gv);

// ---- Line input ----

// The worker of readline, rcatline and glob: reads from the handle of
// TN_recent_input_glob what the current op wants and returns its next.
OP* do_line_input();
// Opens on gv the expansion of a glob pattern (the words of its string,
// each expanded in process, a word that matches nothing kept as it is),
// one name a line; false when the stream could not be made.
bool line_input_glob_open(GV* gv, SV* pattern);

// Taint checks live in their own header.
#include "core/taint.h"
