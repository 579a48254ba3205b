// Quote-like words (q qq qx m qr s tr y), the word list qw, and the
// built-in constants __FILE__, __LINE__ and __PACKAGE__.
#include "compiler/keywords.h"
#include "compiler/lex_words.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/gv.h"
#include "values/sv_new.h"

namespace {

// Converts quote-like words, qw lists and the __FILE__ family into what the parser can use. For
// quotes a scanner leaves its text in the shared slots and lex_quote_start produces the first
// token from it; qw takes its text out of the slot and queues a complete split call; the constants
// build their op directly.
COP* current_stmt() { return TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt; }

void queue_const(SV* sv) {
  parse_cell cell;
  cell.opval = op_make_sv(OP_const, 0, sv);
  lex_queue_push(tok::THING, cell);
}

void warn_qw_text(SV* text) {
  const char* s = sv_PV(text);
  for (int32_t i = 0, n = sv_CUR(text); i < n; ++i) {
    // The first comma or # decides, so a list holding both gets one warning.
    if (s[i] == ',') {
      warn_message("Possible attempt to separate words with commas");
      return;
    }
    if (s[i] == '#') {
      warn_message("Possible attempt to put comments in qw() list");
      return;
    }
  }
}

}  // namespace

int32_t lex_kw_quote(int32_t k, lex_pos s) {
  lex_pos e;
  // Stays -1 for the pattern words, so that the store after the switch leaves TN_token_value as
  // their scanners left it.
  int32_t op_type = -1;
  switch (k) {
    case KEY_q:
    case KEY_qq:
    case KEY_qx:
      e = scan_delimited(s);
      if (e < 0) lex_err_missing_terminator(nullptr);
      op_type = k == KEY_q ? OP_const : k == KEY_qq ? OP_stringify : OP_backtick;
      // qq'...' interpolates all the same
      if (k == KEY_qq && TN_string_open_delim == '\'' && TN_scanned_text)
        sv_IV(TN_scanned_text) = 0;
      break;
    case KEY_m:
      e = scan_match(s, OP_match);
      break;
    case KEY_qr:
      e = scan_match(s, OP_qr);
      break;
    case KEY_s:
      e = scan_substitution(s);
      break;
    default:
      e = scan_transliteration(s);
      break;
  }
  if (op_type >= 0) {
    TN_token_value.opval = nullptr;
    TN_token_value.ival = op_type;
  }
  lex_note_line();
  TN_lexer_expect = xp::OPERATOR;
  TN_lexer_cursor = e;
  return lex_quote_start();
}

int32_t lex_kw_qw(lex_pos s) {
  const lex_pos e = scan_delimited(s);
  if (e < 0) lex_err_missing_terminator(nullptr);
  SV* text = TN_scanned_text;
  // Takes the text out of the slot, which would otherwise count as occupied at the next
  // scan_text_store.
  TN_scanned_text = nullptr;
  if (TN_warnings_on && sv_CUR(text) > 0) warn_qw_text(text);
  // The parser sees ( " " , text ): a split of the text on white space.
  // The queue hands back OPERATOR once the ) is delivered.
  TN_lexer_expect = xp::OPERATOR;
  // Pushed back to front, as the last token in is the first out: qw(a b) yields FUNC, then ( " " ,
  // "a b" ).
  lex_queue_plain(')');
  queue_const(lex_unescape_single(text));
  lex_queue_plain(',');
  // A single space is split's special pattern: leading white space is dropped and any run of it
  // separates, so uneven spacing gives no empty words.
  queue_const(sv_new_bytes(" ", 1));
  lex_queue_plain('(');
  lex_note_line();
  TN_last_listop_pos = TN_lexer_token_start;
  TN_last_op_type = OP_split;
  TN_token_value.opval = nullptr;
  TN_token_value.ival = OP_split;
  TN_lexer_expect = xp::TERM;
  TN_lexer_cursor = e;
  return tok::FUNC;
}

int32_t lex_kw_constant(int32_t k, lex_pos s) {
  SV* value;
  if (k == KEY___FILE__) {
    GV* file = current_stmt()->filegv;
    // Without a file glob, or with one that holds no scalar, __FILE__ becomes an empty string.
    SV* name = file && sv_gv(file)->GP ? sv_gv(file)->GP->SV : nullptr;
    value = name ? sv_new_copy(name) : sv_new_bytes("", 0);
  } else if (k == KEY___LINE__) {
    value = sv_new_formatted("%ld", static_cast<long>(current_stmt()->line));
  } else {
    // Copied so that a later package statement cannot change a constant already compiled; with no
    // current package the value is undef.
    value = TN_package_name ? sv_new_copy(TN_package_name) : &TN_sv_undef;
  }
  TN_token_value.opval = op_make_sv(OP_const, 0, value);
  lex_note_line();
  TN_lexer_expect = xp::OPERATOR;
  TN_lexer_cursor = s;
  return tok::THING;
}
