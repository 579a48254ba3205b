// The lexer state shared by the tokenizer, its scanners and the
// interpolation sub-lexer, and the entry points they offer each other.
//
// Positions in the line buffer are offsets (lex_pos) from the start of the
// text of TN_lex_line, so that they stay valid when the buffer grows while a
// line is appended or a here-document is read. lex_at() turns one into a
// pointer that is good until the buffer next grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "compiler/op.h"
#include "compiler/tokens.h"
#include "values/sv.h"

using lex_pos = std::ptrdiff_t;

// ---- lexer states (TN_lexer_state) ----
namespace lxs {
enum : int32_t {
  TOKENQUEUED = 0,
  PICTURELINES = 1,
  INTERPLITERAL = 2,
  INTERPCONCAT = 3,
  INTERPSUBSCRIPT = 4,
  INTERPCLOSE = 5,
  INTERPBEGIN = 6,
  INTERPENTER = 7,
  INTERPCASEMOD = 8,
  INTERPCODE = 9,
  MAINCODE = 10,
  NOTLEXING = 11,
};
}  // namespace lxs

// ---- what the tokenizer expects next (TN_lexer_expect) ----
namespace xp {
enum : int32_t {
  OPERATOR = 0,
  TERM = 1,
  REF = 2,
  STATE = 3,
  BLOCK = 4,
  TERMBLOCK = 5,
};
}  // namespace xp

// The name of an expectation, as the -Dp trace prints it.
const char* lex_expect_name(int32_t expect);

// A handler's answer meaning "the state changed without a token: lex again".
constexpr int32_t LEX_AGAIN = -2;

constexpr int32_t TOKEN_TEXT_SIZE = 256;
constexpr int32_t TOKEN_QUEUE_SIZE = 5;

// ---- the lexer state ----
extern int32_t TN_lexer_state;
extern int32_t TN_lexer_expect;
extern SV* TN_lex_line;
extern lex_pos TN_lexer_cursor;
extern lex_pos TN_lex_buf_end;
extern lex_pos TN_line_start;
extern lex_pos TN_lexer_token_start;
extern lex_pos TN_lexer_prev_token_start;
extern char TN_token_text[TOKEN_TEXT_SIZE];
extern int32_t TN_bracket_depth;
extern char* TN_bracket_stack;        // one lexer_expect byte per open '{' or '['
extern int32_t TN_bracket_stack_size; // bytes allocated for TN_bracket_stack
extern char* TN_casemod_stack;        // 12 bytes at unit start, NUL-terminated
extern int32_t TN_casemod_stack_size;
extern int32_t TN_casemod_depth;
extern int32_t TN_interp_parts;
extern int32_t TN_interp_join;
extern int32_t TN_fake_bracket;
extern int32_t TN_format_bracket;
extern int32_t TN_interp_saved_state;
extern int32_t TN_interp_pending_type;
extern OP* TN_interp_pending_op;
extern int32_t TN_interp_op_type;
extern PMOP* TN_interp_pattern_op;
extern SV* TN_scanned_text;
extern SV* TN_scanned_replacement;
extern OP* TN_scanned_op;
extern int32_t TN_queue_types[TOKEN_QUEUE_SIZE];
extern parse_cell TN_queue_values[TOKEN_QUEUE_SIZE];
extern int32_t TN_queue_count;
extern int32_t TN_deferred_state;
extern int32_t TN_deferred_expect;
extern lex_pos TN_last_uniop_pos;     // -1: none
extern lex_pos TN_last_listop_pos;    // -1: none
extern uint16_t TN_last_op_type;
extern int32_t TN_string_open_delim;
extern int32_t TN_string_close_delim;
extern int32_t TN_string_start_line;
extern int32_t TN_string_end_line;
extern FILE* TN_script_stream;
extern AV* TN_source_filters;
extern uint32_t TN_construct_line;    // NO_LINE: none

// ---- state of the word, variable and keyword handlers ----
extern int32_t TN_pending_ident;      // a scanned variable name waits in TN_token_text
extern int32_t TN_in_my_declaration;
extern HV* TN_my_class_stash;
extern SV* TN_bareword_proto;
extern HV* TN_core_global_package;  // the stash of CORE::GLOBAL (core/startup.cpp)
extern SV* TN_compiling_sub_name;
extern int32_t TN_preamble_done;
extern int32_t TN_study_seen;
extern int32_t TN_vec_seen;

// Pointer to the byte at position p of the line buffer (valid until it grows).
inline char* lex_at(lex_pos p) { return sv_PV(TN_lex_line) + p; }
// The byte at p as an unsigned value (0 at and past the buffer end).
inline unsigned char lex_byte(lex_pos p) {
  return p < TN_lex_buf_end ? static_cast<unsigned char>(sv_PV(TN_lex_line)[p]) : 0;
}

// ASCII character classes; bytes from 128 up are no letters or digits.
inline bool lex_is_alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool lex_is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool lex_is_word(unsigned char c) { return lex_is_alpha(c) || lex_is_digit(c) || c == '_'; }
inline bool lex_is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 11;
}

// ---- lexer state, source lines, token queue, source filters ----
using source_filter_fn = int32_t (*)(int32_t index, SV* buf, int32_t maxlen);
void lex_begin(SV* line);
void lex_finish();
char* lex_read_line(SV* buf, FILE* stream, size_t append_offset);
SV* filter_add(source_filter_fn fn, SV* data);
int32_t filter_read(int32_t index, SV* buf, int32_t maxlen);
lex_pos lex_skip_blanks(lex_pos p);
void lex_line_directive(lex_pos line_start);
void lex_keep_line_for_debugger(lex_pos line_start, lex_pos line_end);
void lex_queue_token(int32_t token);
// Saves a pointer-sized global (a position or a pointer) on the save
// stack; it is put back at scope exit.
void lex_save_word_at(void* slot);
template <class T>
void lex_save_word(T* slot) {
  static_assert(sizeof(T) == sizeof(void*));
  lex_save_word_at(slot);
}
// Scope-exit hooks: free the unit's bracket and case-modifier stacks as
// they are then (the tokenizer may have grown them).
void lex_free_bracket_stack(void*);
void lex_free_casemod_stack(void*);
const char* lex_debugger_preamble();
// Stores value in the next queue slot and queues token ("panic: token
// queue overflow" past five pending tokens).
void lex_queue_push(int32_t token, parse_cell value);
// The TOKENQUEUED state: takes the token queued last, sets TN_token_value
// from its cell, and puts the deferred state and expectation back when the
// queue is empty.
int32_t lex_queue_next();
// The function of a filter's data value.
source_filter_fn filter_function(SV* data);
// Closes a source stream: standard input is only cleared of its error and
// end-of-file state; via_pipe closes a preprocessor pipe (waiting for it).
void lex_close_stream(FILE* stream, bool via_pipe);
// The stream now belongs to a handle (DATA): a scope exit must not bring
// it back as the script stream.
void lex_stream_handed_over(FILE* stream);
// Scope-exit hooks of lex_begin: the saved stream, the saved expectation
// (for TN_lexer_expect and for TN_deferred_expect).
void lex_restore_input(void* saved_stream);
void lex_undo_expect(void* saved_expect);
void lex_undo_deferred_expect(void* saved_expect);
// Sets the line buffer's length (NUL-terminated there); a value that is
// not a string kind is an internal error reported with the caller's line.
void lex_set_length(SV* buf, lex_pos len, int line);
// The line buffer becomes the text; every position goes to its start and
// the buffer end to its end.
void lex_set_buffer(const char* text, size_t len);
void lex_set_text(const char* text);

// ---- the tokenizer ----
int32_t yylex();
// Words: a bareword, label, keyword, sub or method call at p (cursor at it).
int32_t lex_word(lex_pos p);
// Lines and the end of the text: the handlers the dispatcher calls for the
// NUL at the buffer end, control-D/Z, a newline or '#', and a '=' at the
// start of a line that opens a documentation block. Each returns a token or
// LEX_AGAIN (the cursor set where lexing goes on).
int32_t lex_buffer_end(lex_pos p);
int32_t lex_end_of_text();
int32_t lex_newline_or_comment(lex_pos p);
int32_t lex_doc_block(lex_pos p);
// __END__ and __DATA__: hands the rest of the stream to the DATA handle.
int32_t lex_data_marker(bool is_data);
// The program preamble: the buffer becomes the debugger text, the -M/-m
// lines and the opening of the -n/-p loop, lexed from its start.
void lex_build_preamble();
// Examines the #! line in the buffer (line 1 of a program): runs another
// interpreter named there, or applies the switches after "tarn -"; when
// they turn on the debugger or the -n/-p loop the buffer is emptied so
// that the preamble is built again.
void lex_shebang_line();

// ---- scanners ----
lex_pos scan_delimited(lex_pos p);  // -1: input ended first
lex_pos scan_match(lex_pos p, int32_t op_type);
lex_pos scan_substitution(lex_pos p);
lex_pos scan_transliteration(lex_pos p);
void pm_modifier_flag(uint16_t* pmflags, int32_t letter);
SV* lex_unescape_single(SV* text);
SV* lex_overload_constant(const char* text, int32_t len, const char* key, SV* value, SV* source,
                          const char* kind);
lex_pos scan_here_document(lex_pos p);
lex_pos scan_angle_operator(lex_pos p);
lex_pos scan_format_lines(lex_pos p);
lex_pos scan_num(lex_pos p);
// Scans a word into dest; *out_len gets its length.
lex_pos scan_bareword(lex_pos p, char* dest, int32_t dest_size, bool allow_package,
                      int32_t* out_len);
lex_pos scan_variable_name(lex_pos p, lex_pos end, char* dest, int32_t dest_size,
                           bool check_unary);

// ---- interpolation ----
int32_t lex_quote_start();
int32_t lex_quote_enter();
int32_t lex_quote_leave();
lex_pos scan_interp_const(lex_pos p);
int32_t lex_guess_subscript(lex_pos p);
// States 3 to 8 of the dispatcher.
int32_t lex_interp_state();

// ---- queued words, list operators, diagnostics ----
int32_t lex_assign_suffix(int32_t token);
int32_t lex_list_operator(int32_t op_type, int32_t expect, lex_pos p);
lex_pos lex_queue_word(lex_pos p, int32_t token, bool check_keyword, bool allow_package,
                       bool allow_tick);
void lex_queue_ident(const char* name, int32_t sigil);
lex_pos lex_queue_version(lex_pos p);
int32_t lex_guess_indirect_method(lex_pos p, GV* gv);
void lex_comma_after_listop(lex_pos p, const char* op_name, const char* what);
void lex_warn_operator_expected(const char* what, lex_pos p);
[[noreturn]] void lex_err_missing_terminator(const char* terminator);
void lex_warn_deprecated(const char* text);
void lex_warn_commaless();
void lex_warn_ambiguous_unary();
