// The compiler's error reporter: a counted compile error with the file, the
// line and the text it stands near; its warning form; the deprecation of
// "do" for sub calls.
#include <cstdio>
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/parser.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_format.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// The count is raised before it is compared with this limit, so nine errors are survived and the
// tenth ends compilation.
constexpr int32_t TOO_MANY_ERRORS = 10;
// A bit of TN_eval_state that lex_warn_syntax raises around one report to turn it into a warning.
constexpr int32_t EVAL_ERRORS_AS_WARNINGS = 0x2;
constexpr lex_pos CONTEXT_LIMIT = 200;

// The file name value of the current statement, or null.
SV* statement_file_name() {
  const COP* cop = TN_current_stmt;
  GV* file = cop ? cop->filegv : nullptr;
  if (!file || sv_kind(file) != SVt_PVGV || !sv_gv(file)->GP) return nullptr;
  return sv_gv(file)->GP->SV;
}

// The start position, moved past blanks, when the text from it to the
// cursor can serve as the context.
bool context_from(lex_pos& start) {
  const lex_pos cursor = TN_lexer_cursor;
  // Both bounds are strict: a start at or past the cursor, or 200 or more bytes behind it, is
  // refused and left unmoved.
  if (!(start < cursor && cursor - start < CONTEXT_LIMIT)) return false;
  while (start < cursor && lex_is_space(lex_byte(start))) ++start;
  // Text made only of blanks still succeeds, with start equal to the cursor, and is then printed
  // as an empty near "".
  return true;
}

// Appends the "near ..." or positional word of the report.
void append_context(SV* msg) {
  const int32_t la = TN_parse_lookahead;
  // Without a script stream, a ';' lookahead is reported as the end of the input too.
  if (la == 0 || (la == ';' && !TN_script_stream)) {
    sv_append_text(msg, "at EOF\n");
    return;
  }
  if (TN_lex_line) {
    const lex_pos cursor = TN_lexer_cursor;
    lex_pos start = -1;
    // The previous token is preferred, as it shows what led up to the error: with it at 10, the
    // current token at 14 and the cursor at 18, the eight bytes from 10 are quoted.
    if (TN_lexer_prev_token_start < cursor && cursor - TN_lexer_prev_token_start < CONTEXT_LIMIT &&
        TN_lexer_prev_token_start != TN_lexer_token_start && TN_lexer_token_start != cursor) {
      // The range was just tested, so the result is not needed; the call is made to step over
      // blanks, and it moves the lexer's own position.
      context_from(TN_lexer_prev_token_start);
      start = TN_lexer_prev_token_start;
    } else if (context_from(TN_lexer_token_start)) {
      start = TN_lexer_token_start;
    }
    if (start >= 0) {
      // The precision ends the quote at the cursor, since the line buffer goes on beyond it.
      sv_append_formatted(msg, "near \"%.*s\"\n", static_cast<int>(cursor - start), lex_at(start));
      return;
    }
  }
  if (la > 255) {
    // Codes above 255 are grammar tokens with no character to print.
    sv_append_text(msg, "next token ???\n");
  } else if ((la & 0x7f) == 0x7f) {
    // A lookahead of -1 (none) also has its low seven bits set, so it lands here and is described
    // by the lexer state.
    const bool main_code = TN_lexer_state == lxs::MAINCODE ||
                           (TN_lexer_state == lxs::TOKENQUEUED && TN_deferred_state == lxs::MAINCODE);
    sv_append_text(msg, main_code              ? "at end of line\n"
                        : TN_interp_pattern_op ? "within pattern\n"
                                               : "within string\n");
  } else {
    const int c = la & 0xff;
    // Control characters print in caret form: a tab is 9, and 9 ^ 64 is 73, giving ^I. Bytes from
    // 127 up print in octal, so 200 becomes \310.
    if (c < 32)
      sv_append_formatted(msg, "next char ^%c\n", c ^ 64);
    else if (c < 127)
      sv_append_formatted(msg, "next char %c\n", c);
    else
      sv_append_formatted(msg, "next char \\%03o\n", c);
  }
}

}  // namespace

OP* parse_error_report(const char* message) {
  SV* file = statement_file_name();
  const long line = TN_current_stmt ? static_cast<long>(TN_current_stmt->line) : 0;
  SV* msg = sv_new_bytes(message, std::strlen(message));
  if (file)
    sv_append_formatted(msg, " at %_ line %ld, ", file, line);
  else
    sv_append_formatted(msg, " at %s line %ld, ", "", line);
  append_context(msg);

  if (TN_string_start_line < TN_string_end_line &&
      (line == TN_string_end_line || line == static_cast<long>(TN_string_end_line) + 1)) {
    sv_append_formatted(msg, "  (Might be a runaway multi-line %c%c string starting on line %ld)\n",
                        TN_string_open_delim, TN_string_close_delim,
                        static_cast<long>(TN_string_start_line));
    // Clearing the end line keeps later errors from repeating the hint for the same string.
    TN_string_end_line = 0;
  }

  // This bit must be tested first, because it also makes TN_eval_state nonzero and would otherwise
  // select the eval branch.
  if (TN_eval_state & EVAL_ERRORS_AS_WARNINGS) {
    warn_message("%_", msg);
  } else if (TN_eval_state != 0 && TN_eval_error_glob) {
    // Appending lets several errors of one eval collect in its error value.
    sv_append_value(sv_gv(TN_eval_error_glob)->GP->SV, msg);
  } else {
    std::fwrite(sv_PV(msg), 1, static_cast<size_t>(sv_CUR(msg)), stderr);
  }
  sv_release(msg);

  // A declaration broken off by the error must not colour the parsing of what follows.
  TN_in_my_declaration = 0;
  TN_my_class_stash = nullptr;
  if (++TN_compile_error_count >= TOO_MANY_ERRORS) {
    if (file)
      fatal_error("%_ has too many errors.\n", file);
    fatal_error("%s has too many errors.\n", "");
  }
  return nullptr;
}

void lex_warn_syntax(const char* message) {
  // Cancels the increment inside the report: a count of 9 goes to 8 and back to 9, so a warning
  // cannot trip the error limit.
  --TN_compile_error_count;
  TN_eval_state |= EVAL_ERRORS_AS_WARNINGS;
  parse_error_report(message);
  TN_eval_state &= ~EVAL_ERRORS_AS_WARNINGS;
}

void parse_warn_do_sub() { lex_warn_deprecated("\"do\" to call subroutines"); }
