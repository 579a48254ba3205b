// Small services of the tokenizer: assignment suffixes, list operators,
// queued words, names and versions, the indirect-method guess, and the
// lexer's warnings and errors.
#include <cstring>
#include <string>

#include "compiler/keywords.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "core/fmt_args.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// Helpers the tokenizer calls at points where it has to look past the current word. They read the
// shared line buffer by position and pass results back through the return value, the cursor, the
// expectation and the token value. A word read ahead becomes a const op on the token queue, where
// the parser later finds it as a token. The guesses weigh a name against the keyword table and the
// known globs before they commit to a reading. The reporting functions either warn and let lexing
// go on or end in fatal_error.
constexpr uint8_t CONST_BARE = 0x40;
constexpr uint8_t CONST_NAMED_GLOB = 0x10;

bool is_word_start(unsigned char c) { return lex_is_alpha(c) || c == '_'; }

// A const op of the text, as the parser receives a bareword.
OP* word_const(const char* text, size_t len, uint8_t private_bits) {
  OP* op = op_make_sv(OP_const, 0, sv_new_bytes(text, len));
  op->private_ |= private_bits;
  return op;
}

// The op may be null: lex_queue_version queues a WORD without an op when no version follows.
void queue_op(int32_t token, OP* op) {
  parse_cell cell;
  cell.opval = op;
  lex_queue_push(token, cell);
}

void queue_plain(int32_t token) {
  parse_cell cell;
  cell.opval = nullptr;
  cell.ival = 0;
  lex_queue_push(token, cell);
}

uint32_t current_line() { return TN_current_stmt ? TN_current_stmt->line : 0; }

// The glob's own sub (not a cached method), or null.
CV* own_sub(GV* gv) {
  if (!gv || !sv_gv(gv)->GP) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  return gp->CVGEN == 0 ? gp->CV : nullptr;
}

bool sub_exists(const char* name) { return own_sub(gv_lookup(name, 0, SVt_PVCV)) != nullptr; }

}  // namespace

// Expects the cursor just behind the operator. For "&&=" the token value changes to OP_andassign;
// for tokens other than ANDAND and OROR the value already set stays.
int32_t lex_assign_suffix(int32_t token) {
  if (lex_byte(TN_lexer_cursor) != '=') return token;
  ++TN_lexer_cursor;
  if (token == tok::ANDAND) TN_token_value.ival = OP_andassign;
  if (token == tok::OROR) TN_token_value.ival = OP_orassign;
  return tok::ASSIGNOP;
}

int32_t lex_list_operator(int32_t op_type, int32_t expect, lex_pos p) {
  TN_token_value.ival = op_type;
  // The construct line is only ever lowered here, to the earliest line seen.
  if (current_line() < TN_construct_line) TN_construct_line = current_line();
  TN_lexer_expect = expect;
  TN_lexer_cursor = p;
  TN_last_listop_pos = TN_lexer_token_start;
  TN_last_op_type = static_cast<uint16_t>(op_type);
  // With tokens already queued, a parenthesis in the text at p does not decide the answer.
  if (TN_queue_count > 0) return tok::LSTOP;
  // Both "print(" and "print (" give FUNC. The cursor was set to p beforehand, so the blanks
  // skipped here are not consumed.
  if (lex_byte(p) == '(') return tok::FUNC;
  p = lex_skip_blanks(p);
  return lex_byte(p) == '(' ? tok::FUNC : tok::LSTOP;
}

// Returns the position after the word when it was queued, otherwise the first non-blank position.
// The cursor is not moved; the caller has to use the result.
lex_pos lex_queue_word(lex_pos p, int32_t token, bool check_keyword, bool allow_package,
                       bool allow_tick) {
  p = lex_skip_blanks(p);
  const unsigned char c = lex_byte(p);
  if (!(is_word_start(c) || (allow_package && c == ':') || (allow_tick && c == '\''))) return p;
  int32_t len = 0;
  lex_pos after = scan_bareword(p, TN_token_text, TOKEN_TEXT_SIZE, allow_package, &len);
  // The scan has already overwritten TN_token_text, even though a keyword is left unread and
  // unqueued.
  if (check_keyword && lex_keyword_code(TN_token_text, len) != 0) return p;
  if (token == tok::METHOD) {
    after = lex_skip_blanks(after);
    if (lex_byte(after) == '(') {
      TN_lexer_expect = xp::TERM;
    } else {
      TN_lexer_expect = xp::OPERATOR;
      // A method without parentheses gets an empty pair. The tokens are pushed in reverse of their
      // reading order: ")", "(", and then the word itself below.
      queue_plain(')');
      queue_plain('(');
    }
  }
  queue_op(token, word_const(TN_token_text, std::strlen(TN_token_text), CONST_BARE));
  return after;
}

void lex_queue_ident(const char* name, int32_t sigil) {
  if (!name || !*name) return;
  OP* op = word_const(name, std::strlen(name), 0);
  if (sigil) {
    op->private_ = CONST_NAMED_GLOB;
    const uint32_t kind = sigil == '$'   ? SVt_PV
                          : sigil == '@' ? SVt_PVAV
                          : sigil == '%' ? SVt_PVHV
                                         : SVt_PVGV;
    // The returned glob is not kept, as the op carries only the name; the call is made for its
    // effect on the symbol table, with other flags inside an eval.
    gv_lookup(name, (TN_eval_state & 1) ? (LOOKUP_MULTI | LOOKUP_LEXER) : LOOKUP_ADD, kind);
  }
  queue_op(tok::WORD, op);
}

lex_pos lex_queue_version(lex_pos p) {
  p = lex_skip_blanks(p);
  OP* version = nullptr;
  if (lex_is_digit(lex_byte(p))) {
    lex_pos e = p;
    int dots = 0;
    // At most one dot is taken: "5.005_03" passes whole, while "1.2.3" stops at the second dot,
    // fails the test below and counts as no version.
    while (lex_is_digit(lex_byte(e)) || lex_byte(e) == '_' || (lex_byte(e) == '.' && dots == 0)) {
      if (lex_byte(e) == '.') ++dots;
      ++e;
    }
    const unsigned char next = lex_byte(e);
    if (next == ';' || lex_is_space(next)) {
      const lex_pos after = lex_skip_blanks(e);
      // A comma after the number makes it the first item of a list, not a version.
      if (lex_byte(after) != ',') {
        p = scan_num(p);
        version = TN_token_value.opval;
      }
    }
  }
  queue_op(tok::WORD, version);
  return p;
}

// Decides whether the word just read is a method and the text at p its class or object, as in "new
// Foo(1)". A result of 0 leaves the cursor, the expectation and the queue as they were.
int32_t lex_guess_indirect_method(lex_pos p, GV* gv) {
  if (gv) {
    if (sv_gv(gv)->GP && sv_gv(gv)->GP->IO) return 0;
    CV* cv = own_sub(gv);
    if (cv) {
      if (cv->FLAGS & POK) {
        const char* proto = sv_PV(cv);
        if (*proto == ';') ++proto;
        // A prototype starting with "*", also after ";", takes a bareword or handle as first
        // argument, so the word is an ordinary call.
        if (*proto == '*') return 0;
      }
    } else {
      // From here on a non-null gv means that the first word is a defined sub, which calls for
      // stronger proof below.
      gv = nullptr;
    }
  }
  const bool dollar = lex_byte(p) == '$';
  char name[TOKEN_TEXT_SIZE];
  int32_t len = 0;
  const lex_pos after = scan_bareword(dollar ? p + 1 : p, name, TOKEN_TEXT_SIZE, true, &len);
  if (dollar) {
    if (gv || TN_last_op_type == OP_print) return 0;
    if (name[0] >= 'A' && name[0] <= 'Z') return 0;
    // The cursor stays on the "$" and nothing is queued, so the object is lexed as the next token.
    TN_lexer_cursor = p;
    TN_lexer_expect = xp::REF;
    return lex_byte(lex_skip_blanks(after)) == '(' ? tok::FUNCMETH : tok::METHOD;
  }
  if (lex_keyword_code(name, len) != 0) return 0;
  if (len > 2 && name[len - 2] == ':' && name[len - 1] == ':') {
    // A trailing "::" marks a package name outright: "Foo::" is cut from length 5 to 3 and skips
    // the checks in the other branch.
    len -= 2;
    name[len] = '\0';
  } else {
    if (sub_exists(name)) return 0;
    // When the first word is itself a sub, the second must be an open handle's name or an existing
    // package.
    if (gv) {
      GV* handle = gv_lookup(name, 0, SVt_PVIO);
      const bool is_handle = handle && sv_gv(handle)->GP && sv_gv(handle)->GP->IO;
      if (!is_handle && !gv_stash_by_bytes(name, len, false)) return 0;
    }
    const lex_pos next = lex_skip_blanks(after);
    // A word before "=>" is a quoted string, not a class.
    if (lex_byte(next) == '=' && lex_byte(next + 1) == '>') return 0;
  }
  queue_op(tok::WORD, word_const(name, static_cast<size_t>(len), CONST_BARE));
  TN_lexer_expect = xp::TERM;
  TN_lexer_cursor = after;
  return lex_byte(lex_skip_blanks(after)) == '(' ? tok::FUNCMETH : tok::METHOD;
}

// Makes two separate checks: a warning for "print (...) * 2", where the parentheses take all the
// arguments, and an error for "print FH, ...", where a handle is followed by a comma.
void lex_comma_after_listop(lex_pos p, const char* op_name, const char* what) {
  if (TN_warnings_on && lex_byte(p) == ' ' && lex_byte(p + 1) == '(') {
    lex_pos w = p + 2;
    int level = 1;
    while (w < TN_lex_buf_end && level > 0) {
      if (lex_byte(w) == '(') ++level;
      if (lex_byte(w) == ')') --level;
      ++w;
    }
    while (w < TN_lex_buf_end && lex_is_space(lex_byte(w))) ++w;
    const unsigned char c = lex_byte(w);
    // The letters are the first ones of words such as or, and, if, unless and while, which may
    // follow a complete call. NUL is tested apart because strchr would match it as the end of the
    // set.
    if (c == 0 || !std::strchr(";|})]oaiuw!=", c))
      warn_message("%s (...) interpreted as function", op_name);
  }
  while (lex_is_space(lex_byte(p))) ++p;
  if (lex_byte(p) == '(') ++p;
  while (lex_is_space(lex_byte(p))) ++p;
  if (!is_word_start(lex_byte(p))) return;
  const lex_pos word = p;
  while (lex_is_word(lex_byte(p))) ++p;
  const lex_pos word_end = p;
  while (lex_is_space(lex_byte(p))) ++p;
  if (lex_byte(p) != ',') return;
  const std::string text(lex_at(word), static_cast<size_t>(word_end - word));
  // Keywords and defined subs may stand before a comma, as in "print time, 1"; other words are
  // taken for handles.
  if (lex_keyword_code(text.c_str(), static_cast<int32_t>(text.size())) != 0) return;
  if (sub_exists(text.c_str())) return;
  fatal_error("No comma allowed after %s", what);
}

void lex_warn_operator_expected(const char* what, lex_pos p) {
  const lex_pos entry = TN_lexer_cursor;
  // lex_warn_syntax is given no position, so the cursor is moved for the call and put back at the
  // end.
  TN_lexer_cursor = p;
  lex_warn_syntax(format_text("%s found where operator expected", what).c_str());
  if (TN_lexer_token_start == TN_line_start) {
    warn_message("\t(Missing semicolon on previous line?)\n");
  } else if (TN_lexer_prev_token_start >= 0 && is_word_start(lex_byte(TN_lexer_prev_token_start))) {
    lex_pos t = TN_lexer_prev_token_start;
    while (lex_is_word(lex_byte(t)) || lex_byte(t) == ':') ++t;
    if (t < p && lex_is_space(lex_byte(t))) {
      const int len = static_cast<int>(t - TN_lexer_prev_token_start);
      warn_message("\t(Do you need to predeclare %.*s?)\n", len, lex_at(TN_lexer_prev_token_start));
    }
  } else {
    // The length is zero when p does not lie beyond the old cursor.
    const int len = static_cast<int>(p > entry ? p - entry : 0);
    warn_message("\t(Missing operator before %.*s?)\n", len, lex_at(entry));
  }
  TN_lexer_cursor = entry;
}

void lex_err_missing_terminator(const char* terminator) {
  std::string text;
  if (terminator) {
    text = terminator;
    // The text is cut at its last newline, so "EOT\n" is reported as EOT.
    const size_t nl = text.rfind('\n');
    if (nl != std::string::npos) text.resize(nl);
  } else {
    const int32_t c = TN_string_close_delim;
    if (c < 32 || c == 127) {
      text += '^';
      // Control characters are shown in caret form: 1 becomes ^A (1 ^ 64 = 65) and 127 becomes ^?.
      text += static_cast<char>(c ^ 0x40);
    } else {
      text += static_cast<char>(c);
    }
  }
  const char quote = text.find('"') != std::string::npos ? '\'' : '"';
  fatal_error("Can't find string terminator %c%s%c anywhere before EOF", quote, text, quote);
}

void lex_warn_deprecated(const char* text) {
  if (TN_warnings_on) warn_message("Use of %s is deprecated", text);
}

void lex_warn_commaless() { lex_warn_deprecated("comma-less variable list"); }

void lex_warn_ambiguous_unary() {
  // Warns only when the unary operator was the token just before this one; a negative position
  // means there is none.
  if (TN_last_uniop_pos < 0 || TN_lexer_prev_token_start != TN_last_uniop_pos) return;
  while (lex_is_space(lex_byte(TN_last_uniop_pos))) ++TN_last_uniop_pos;
  // The hyphen is accepted so that file tests such as -e are named whole.
  lex_pos s = TN_last_uniop_pos;
  while (lex_is_word(lex_byte(s)) || lex_byte(s) == '-') ++s;
  for (lex_pos t = s; t < TN_lexer_cursor; ++t)
    if (lex_byte(t) == '(') return;
  const std::string word(lex_at(TN_last_uniop_pos), static_cast<size_t>(s - TN_last_uniop_pos));
  warn_message("Warning: Use of \"%s\" without parens is ambiguous", word);
}
