// Sigils: `$ @ % & *` and `$#`. The sigil is returned at once and the name
// resolved at the next call, into a pad slot (PRIVATEREF) or a package
// name (WORD), because a `my` declaration may begin in between.
#include <cstring>
#include <string>

#include "compiler/keywords.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "compiler/toke.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

// A variable name scanned by the last call, resolved at the next one; the
// state of a `my` declaration in progress and its class.
int32_t TN_pending_ident = 0;
int32_t TN_in_my_declaration = 0;
HV* TN_my_class_stash = nullptr;

namespace {

bool expecting_operator() { return TN_lexer_expect == xp::OPERATOR; }

// The name part of TN_token_text (after the sigil) is empty.
bool no_name() { return TN_token_text[1] == '\0'; }

lex_pos scan_name_after_sigil(lex_pos p, char sigil, bool check_unary) {
  TN_token_text[0] = sigil;
  return scan_variable_name(p, TN_lex_buf_end, TN_token_text + 1, TOKEN_TEXT_SIZE - 1, check_unary);
}

// Where a subscript or the next term would start: past blanks and comments
// in program text, right after the name inside a string.
lex_pos after_name(lex_pos s) {
  return TN_lexer_state == lxs::MAINCODE ? lex_skip_blanks(s) : s;
}

// Whether to ask about a subscript at all: not after a bare sigil that
// derefs, unless a list operator came just before.
bool may_subscript() {
  return TN_lexer_expect != xp::REF || TN_lexer_prev_token_start == TN_last_listop_pos;
}

int32_t sigil_without_name(int32_t sigil, lex_pos s, const char* final_message) {
  if (s >= TN_lex_buf_end) parse_error_report(final_message);
  TN_lexer_cursor = s;
  TN_lexer_expect = xp::REF;
  return sigil;
}

// $x[1,2]: a list in an element subscript.
void warn_multidimensional(lex_pos d) {
  lex_pos t = d + 1;
  for (;;) {
    const unsigned char c = lex_byte(t);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || lex_is_word(c) || c == '$') {
      ++t;
    } else {
      break;
    }
  }
  if (lex_byte(t) != ',') return;
  TN_lexer_cursor = lex_skip_blanks(TN_lexer_cursor);
  while (t < TN_lex_buf_end && lex_byte(t) != ']') ++t;
  lex_pos len = t - TN_lexer_cursor + (t < TN_lex_buf_end ? 1 : 0);
  if (len < 0) len = 0;
  warn_message("Multidimensional syntax %.*s not supported", static_cast<int>(len),
               lex_at(TN_lexer_cursor));
}

// $SIG{...} = word: the handler's name wants quotes when a sub has it.
void warn_unquoted_signal_handler(lex_pos d) {
  lex_pos t = d;
  while (t < TN_lex_buf_end && lex_byte(t) != '}') ++t;
  if (t >= TN_lex_buf_end) return;
  while (t < TN_lex_buf_end && lex_byte(t) != '=') ++t;
  if (t >= TN_lex_buf_end) return;
  ++t;
  while (lex_is_space(lex_byte(t))) ++t;
  const unsigned char c = lex_byte(t);
  if (!lex_is_alpha(c) && c != '_') return;
  const lex_pos start = t;
  while (lex_is_word(lex_byte(t))) ++t;
  if (lex_byte(t) == '(') return;
  const std::string word(lex_at(start), static_cast<size_t>(t - start));
  if (get_sub_by_name(word.c_str(), false)) warn_message("You need to quote \"%s\"", word);
}

// @x[0]: a one-element slice.
void warn_scalar_slice(lex_pos d) {
  lex_pos t = d + 1;
  for (;;) {
    const unsigned char c = lex_byte(t);
    if (lex_is_word(c) || (c && std::strchr(" \t$#+-'\"", c))) {
      ++t;
    } else {
      break;
    }
  }
  if (lex_byte(t) != ']' && lex_byte(t) != '}') return;
  TN_lexer_cursor = lex_skip_blanks(TN_lexer_cursor);
  const lex_pos len = t - TN_lexer_cursor;
  if (len < 1) return;
  warn_message("Scalar value %.*s better written as $%.*s", static_cast<int>(len + 1),
               lex_at(TN_lexer_cursor), static_cast<int>(len), lex_at(TN_lexer_cursor + 1));
}

bool word_is_infix_keyword(int32_t code) {
  switch (code < 0 ? -code : code) {
    case KEY_x: case KEY_ne: case KEY_lt: case KEY_le:
    case KEY_gt: case KEY_ge: case KEY_eq: case KEY_cmp:
      return true;
    default:
      return false;
  }
}

// After `print $fh ` (a list operator and white space): whether what
// follows at d starts a term, making $fh the handle.
bool term_follows_handle(lex_pos d) {
  const unsigned char c = lex_byte(d);
  const unsigned char n = lex_byte(d + 1);
  if (c == '$' || c == '@' || c == '"' || c == '\'' || c == '`' || c == 'q') return true;
  if ((c == '&' || c == '*' || c == '<' || c == '%') && (lex_is_alpha(n) || n == '_')) return true;
  if (lex_is_digit(c) || (c == '.' && lex_is_digit(n))) return true;
  if ((c == '/' || c == '?' || c == '-' || c == '+') && !lex_is_space(n)) return true;
  if (c == '<' && n == '<' && !lex_is_space(lex_byte(d + 2))) return true;
  if (lex_is_alpha(c) || c == '_') {
    char word[TOKEN_TEXT_SIZE];
    int32_t len = 0;
    scan_bareword(d, word, TOKEN_TEXT_SIZE, true, &len);
    if (const int32_t code = lex_keyword_code(word, len)) return !word_is_infix_keyword(code);
    GV* gv = gv_lookup(word, 0, SVt_PVCV);
    if (gv && sv_gv(gv)->GP) {
      const GP* gp = sv_gv(gv)->GP;
      return gp->CV && gp->CVGEN == 0;
    }
  }
  return false;
}

int32_t dollar(lex_pos p) {
  lex_note_line();
  if (expecting_operator() && TN_format_bracket && TN_format_bracket == TN_bracket_depth) {
    lex_warn_commaless();
    TN_lexer_expect = xp::TERM;
    return ',';
  }
  const unsigned char after = lex_byte(p + 2);
  if (lex_byte(p + 1) == '#' &&
      (lex_is_alpha(after) || after == '_' || after == '{' || after == '$' || after == ':')) {
    const lex_pos s = scan_name_after_sigil(p + 1, '@', false);
    if (expecting_operator()) lex_warn_operator_expected("Array length", s);
    TN_lexer_cursor = s;
    if (no_name()) {
      TN_lexer_expect = xp::REF;
    } else {
      TN_lexer_expect = xp::OPERATOR;
      TN_pending_ident = '#';
    }
    return tok::DOLSHARP;
  }
  // No ambiguity check: `undef $/` or `defined $\` after a named unary
  // operator is a variable, never an operator.
  const lex_pos s = scan_name_after_sigil(p, '$', false);
  if (expecting_operator()) lex_warn_operator_expected("Scalar", s);
  if (no_name()) return sigil_without_name('$', s, "Final $ should be \\$ or $name");
  if (std::strcmp(TN_token_text, "$[") == 0) {
    OP* o = op_make_sv(OP_const, 0, sv_new_integer(TN_compiling_stmt.arybase));
    o->private_ = opp::CONST_ARYBASE;
    TN_token_value.opval = o;
    lex_note_line();
    TN_lexer_cursor = s;
    TN_lexer_expect = xp::OPERATOR;
    return tok::THING;
  }
  const lex_pos d = after_name(s);
  if (may_subscript() && lex_guess_subscript(d)) {
    if (lex_byte(d) == '[') {
      TN_token_text[0] = '@';
      if (TN_warnings_on) warn_multidimensional(d);
    } else if (lex_byte(d) == '{') {
      TN_token_text[0] = '%';
      if (TN_warnings_on && std::strcmp(TN_token_text + 1, "SIG") == 0) warn_unquoted_signal_handler(d);
    }
  }
  TN_lexer_expect = xp::OPERATOR;
  if (TN_lexer_state == lxs::MAINCODE && lex_is_space(lex_byte(s)) &&
      TN_lexer_prev_token_start == TN_last_listop_pos && TN_last_op_type != OP_grepstart &&
      term_follows_handle(d)) {
    TN_lexer_expect = xp::TERM;
  }
  TN_lexer_cursor = d;
  TN_pending_ident = '$';
  return '$';
}

int32_t at_sign(lex_pos p) {
  const lex_pos s = scan_name_after_sigil(p, '@', false);
  if (expecting_operator()) lex_warn_operator_expected("Array", s);
  if (no_name()) return sigil_without_name('@', s, "Final @ should be \\@ or @name");
  const lex_pos d = after_name(s);
  if (may_subscript() && lex_guess_subscript(d)) {
    if (lex_byte(d) == '{') TN_token_text[0] = '%';
    if (TN_warnings_on && (lex_byte(d) == '[' || lex_byte(d) == '{')) warn_scalar_slice(d);
  }
  lex_note_line();
  TN_lexer_cursor = d;
  TN_pending_ident = '@';
  TN_lexer_expect = xp::OPERATOR;
  return '@';
}

int32_t percent(lex_pos p) {
  const lex_pos s = scan_name_after_sigil(p, '%', false);
  if (no_name()) return sigil_without_name('%', s, "Final % should be \\% or %name");
  lex_note_line();
  TN_lexer_cursor = s;
  TN_pending_ident = '%';
  TN_lexer_expect = xp::OPERATOR;
  return '%';
}

// & and *: the whole token text is the name; its word is queued at once,
// after the expectation that holds once the queue drains.
int32_t amper_or_star(lex_pos p, char sigil) {
  const lex_pos s = scan_variable_name(p, TN_lex_buf_end, TN_token_text, TOKEN_TEXT_SIZE, true);
  TN_lexer_cursor = s;
  const bool named = TN_token_text[0] != '\0';
  if (!named) {
    if (sigil == '*') lex_queue_ident(TN_token_text, sigil);
    TN_lexer_expect = xp::REF;
    return sigil;
  }
  TN_lexer_expect = xp::OPERATOR;
  lex_queue_ident(TN_token_text, sigil);
  lex_note_line();
  if (sigil == '&') TN_token_value.ival = 0x800;
  return sigil;
}

// In a sort block, "my $a" or "my $b" would hide the comparison's operands.
void check_sort_operand(const char* name) {
  if (TN_last_op_type != OP_sort || name[0] != '$' || (name[1] != 'a' && name[1] != 'b') || name[2])
    return;
  lex_pos d = TN_eval_state ? TN_lexer_prev_token_start : TN_line_start;
  for (; d < TN_lex_buf_end && lex_byte(d) != '\n'; ++d) {
    const lex_pos rest = TN_lex_buf_end - d;
    if (rest >= 3 && (std::memcmp(lex_at(d), "<=>", 3) == 0 || std::memcmp(lex_at(d), "cmp", 3) == 0))
      fatal_error("Can't use \"my %s\" in sort comparison", name);
  }
}

int32_t private_ref(int32_t slot) {
  OP* o = op_make_base(OP_padany, 0);
  o->targ = static_cast<uint32_t>(slot);
  TN_token_value.opval = o;
  return tok::PRIVATEREF;
}

}  // namespace

int32_t lex_variable(lex_pos p) {
  switch (lex_byte(p)) {
    case '$': return dollar(p);
    case '@': return at_sign(p);
    case '%': return percent(p);
    case '&': return amper_or_star(p, '&');
    default: return amper_or_star(p, '*');
  }
}

int32_t lex_resolve_pending_ident() {
  const int32_t kind = TN_pending_ident;
  TN_pending_ident = 0;
  char* name = TN_token_text;
  const bool qualified = std::strchr(name, ':') != nullptr;

  if (TN_in_my_declaration) {
    if (qualified) fatal_error("\"my\" variable %s can't be in a package", name);
    return private_ref(pad_add_my_name(name));
  }
  if (!qualified) {
    const int32_t slot = pad_lookup_lexical(name);
    if (slot != -1) {
      check_sort_operand(name);
      return private_ref(slot);
    }
  }
  const char sigil = name[0];
  if (kind == '@' && TN_lexer_state != lxs::MAINCODE && TN_bracket_depth == 0) {
    // an array named in a string must exist already
    GV* gv = gv_lookup(name + 1, 0, SVt_PVAV);
    const GP* gp = gv ? sv_gv(gv)->GP : nullptr;
    if (!gp || (sigil == '@' ? !gp->AV : !gp->HV)) {
      const std::string message(
          format_message_static("In string, %s now must be written as \\%s", name, name));
      parse_error_report(message.c_str());
    }
  }
  OP* o = op_make_sv(OP_const, 0, sv_new_bytes(name + 1, std::strlen(name + 1)));
  o->private_ = opp::CONST_VARNAME;
  TN_token_value.opval = o;
  const int32_t flags = TN_eval_state ? (LOOKUP_MULTI | LOOKUP_LEXER) : LOOKUP_ADD;
  const uint32_t want = sigil == '$' ? SVt_PV : sigil == '@' ? SVt_PVAV : SVt_PVHV;
  gv_lookup(name + 1, flags, want);
  return tok::WORD;
}
