// Terms the dispatcher hands to a scanner: file tests, numbers and the
// quoted strings ('...', "..." and `...`).
#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/messages.h"
#include "values/gv.h"

namespace {

// The op type of the file test -c, OP_null for a letter that names none.
int32_t file_test_op(unsigned char c) {
  // Case matters: `r` gives OP_fteread and `R` gives OP_ftrread.
  switch (c) {
    case 'r': return OP_fteread;
    case 'w': return OP_ftewrite;
    case 'x': return OP_fteexec;
    case 'o': return OP_fteowned;
    case 'R': return OP_ftrread;
    case 'W': return OP_ftrwrite;
    case 'X': return OP_ftrexec;
    case 'O': return OP_ftrowned;
    case 'e': return OP_ftis;
    case 'z': return OP_ftzero;
    case 's': return OP_ftsize;
    case 'f': return OP_ftfile;
    case 'd': return OP_ftdir;
    case 'l': return OP_ftlink;
    case 'p': return OP_ftpipe;
    case 'S': return OP_ftsock;
    case 'b': return OP_ftblk;
    case 'c': return OP_ftchr;
    case 't': return OP_fttty;
    case 'u': return OP_ftsuid;
    case 'g': return OP_ftsgid;
    case 'k': return OP_ftsvtx;
    case 'T': return OP_fttext;
    case 'B': return OP_ftbinary;
    case 'M': return OP_ftmtime;
    case 'A': return OP_ftatime;
    case 'C': return OP_ftctime;
    default: return OP_null;
  }
}

// A format's argument line lexed at its own level.
bool in_format_arguments() {
  // Outside a format both values can be 0, so the bracket must be nonzero before the two are
  // compared.
  return TN_format_bracket && TN_format_bracket == TN_bracket_depth;
}

// Decides whether a double-quoted string needs more than a constant. A backslash counts too, as
// escapes must be processed: `a\n` gives true, `abc` false. A null text gives false.
bool text_interpolates(SV* text) {
  if (!text) return false;
  const char* s = sv_PV(text);
  // The length comes from the value, so a null byte inside the text does not end the search.
  for (int32_t i = 0, n = sv_CUR(text); i < n; ++i) {
    if (s[i] == '$' || s[i] == '@' || s[i] == '\\') return true;
  }
  return false;
}

}  // namespace

int32_t lex_file_test(lex_pos p) {
  const unsigned char letter = lex_byte(p + 1);
  // Returning 0 here leaves the cursor and expectation untouched, so minus() can go on to its
  // other readings.
  if (!lex_is_alpha(letter) || lex_is_word(lex_byte(p + 2))) return 0;
  lex_pos s = p + 2;
  while (lex_byte(s) == ' ' || lex_byte(s) == '\t') ++s;
  if (lex_byte(s) == '=' && lex_byte(s + 1) == '>') {
    // -e => 1: the letter is a word quoted by the arrow
    TN_lexer_cursor = lex_queue_word(p + 1, tok::WORD, false, false, false);
    TN_lexer_expect = xp::TERM;
    return '-';
  }
  const int32_t op_type = file_test_op(letter);
  if (op_type == OP_null) fatal_error("Unrecognized file test: -%c", static_cast<char>(letter));
  if (letter == 'M' || letter == 'A' || letter == 'C') gv_lookup("\024", LOOKUP_ADD, SVt_PV);
  // Records the test as the last named unary operator. TN_last_op_type is OP_fteread for every
  // letter; the actual test goes in ival, so `-d` leaves OP_ftdir there.
  TN_last_uniop_pos = TN_lexer_token_start;
  TN_last_op_type = OP_fteread;
  TN_token_value.ival = op_type;
  TN_lexer_expect = xp::TERM;
  TN_lexer_cursor = s;
  return tok::UNIOP;
}

int32_t lex_number(lex_pos p) {
  // Saved before the scan and the assignment below; the warning itself must wait for the number's
  // end.
  const bool operator_expected = TN_lexer_expect == xp::OPERATOR;
  const lex_pos s = scan_num(p);
  if (operator_expected) lex_warn_operator_expected("Number", s);
  lex_note_line();
  TN_lexer_cursor = s;
  TN_lexer_expect = xp::OPERATOR;
  return tok::THING;
}

int32_t lex_quote(lex_pos p) {
  const unsigned char quote = lex_byte(p);
  const bool operator_expected = TN_lexer_expect == xp::OPERATOR;
  if (operator_expected && in_format_arguments()) {
    // a format argument line without its comma: the string comes next call
    lex_warn_commaless();
    // The cursor stays on the quote, and TERM keeps the next call from returning another comma.
    TN_lexer_expect = xp::TERM;
    return ',';
  }
  // A negative result means that no closing quote was found. The operator warning then uses the
  // buffer's end, and the missing terminator is reported after it.
  const lex_pos s = scan_delimited(p);
  if (operator_expected)
    lex_warn_operator_expected(quote == '`' ? "Backticks" : "String", s < 0 ? TN_lex_buf_end : s);
  if (s < 0) lex_err_missing_terminator(nullptr);
  // Backticks keep OP_backtick whether or not they interpolate. A double-quoted string with
  // nothing to interpolate becomes OP_const, just like a single-quoted one.
  if (quote == '`') {
    TN_token_value.ival = OP_backtick;
  } else if (quote == '"' && text_interpolates(TN_scanned_text)) {
    TN_token_value.ival = OP_stringify;
  } else {
    TN_token_value.ival = OP_const;
  }
  TN_lexer_cursor = s;
  TN_lexer_expect = xp::OPERATOR;
  lex_note_line();
  return lex_quote_start();
}
