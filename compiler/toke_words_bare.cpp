// The bareword resolution: a word that is no built-in (or was overridden)
// becomes a package name, a file handle, a sub call shaped by the sub's
// prototype, an indirect-object method call, or a plain string.
#include <cstring>

#include "compiler/lex_words.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/op_sub.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Resolves a word that is not handled as a built-in into the token and op the parser needs.
// lex_bareword completes a qualified name, finds its glob and builds a constant op holding the
// name, then tries the readings in order: package name, file handle or sort sub, call with
// parentheses, method call, call by prototype, plain string. Whichever fits first decides the
// token, so the order of the tests matters. TN_last_listop_pos, TN_last_op_type and
// TN_bareword_proto carry what one word resolved to over to the next.
constexpr uint32_t HINT_STRICT_SUBS = 0x200;

CV* current_sub(GV* gv) {
  // The kind is checked first because the glob's fields may be read only from a real glob. A
  // nonzero CVGEN marks a cached method, which is not the glob's own sub.
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  return gp && gp->CVGEN == 0 ? gp->CV : nullptr;
}

// The prototype is kept as the code value's own string, so a set string flag means there is one,
// even if empty.
bool has_prototype(CV* cv) { return (cv->FLAGS & POK) != 0; }

// The value of a constant sub. Only a sub with an empty prototype can be
// one, so no other sub is asked.
SV* constant_value(CV* cv) {
  if (!cv || !has_prototype(cv) || sv_CUR(cv) != 0) return nullptr;
  return cv_constant_result(cv);
}

// The const op of the name takes the constant's value in its place.
void fold_constant(OP* op, SV* value) {
  SVOP* svop = static_cast<SVOP*>(op);
  // The op owns a reference to its value, so the count goes up; immortal values are not counted.
  if (!sv_is_immortal(value)) ++value->REFCNT;
  SV* old = svop->sv;
  svop->sv = value;
  if (old) sv_release(old);
  // Clears CONST_BARE: the op now holds a value and no longer a bare name.
  op->private_ = 0;
}

bool is_lower_word(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < 'a' || *s > 'z') return false;
  return true;
}

// The previous token was a list operator, a named unary operator or a sub
// call that takes a file handle (or a sort sub name) first.
bool at_handle_position() {
  const lex_pos prev = TN_lexer_prev_token_start;
  if (prev < 0) return false;
  // Only a word directly after the operator's name qualifies; later arguments do not.
  if (prev != TN_last_listop_pos && prev != TN_last_uniop_pos) return false;
  if (TN_lexer_expect == xp::REF) return true;
  if ((op_arg_kind_at(TN_last_op_type, 0) & 7) == ARG_HANDLE) return true;
  if (TN_last_op_type == OP_entersub && TN_bareword_proto && (TN_bareword_proto->FLAGS & POK)) {
    const char* proto = sv_PV(TN_bareword_proto);
    // A leading `;` only makes the argument optional, so `*` and `;*` both accept a handle first,
    // while `$*` does not.
    if (*proto == ';') ++proto;
    return *proto == '*';
  }
  return false;
}

void queue_op(int32_t token, OP* op) {
  parse_cell cell;
  cell.opval = op;
  lex_queue_push(token, cell);
}

void set_value_int(int32_t v) {
  TN_token_value.opval = nullptr;
  TN_token_value.ival = v;
}

// The warnings at the end of the resolution (p: the character before the
// word).
void closing_warnings(unsigned char p, const char* name) {
  // These characters, glued to the front of the word, could also be sigils, as in `$x %foo`.
  if (p == '*' || p == '%' || p == '&') {
    warn_message("Operator or semicolon missing before %c%s", static_cast<char>(p), name);
    warn_message("Ambiguous use of %c resolved as operator %c", static_cast<char>(p),
                 static_cast<char>(p));
  }
}

// A call of a named sub without parentheses, by its prototype.
int32_t sub_call(lex_word_state& w, CV* cv, OP* name_op, lex_pos next, unsigned char p) {
  if (p == '-')
    warn_message("Ambiguous use of -%s resolved as -&%s()", TN_token_text, TN_token_text);
  // Recorded as the last list operator so that the next word can be checked against this sub's
  // prototype in at_handle_position.
  TN_last_listop_pos = w.start;
  TN_last_op_type = OP_entersub;
  // A constant sub needs no call: its value replaces the name, and OPERATOR, set by lex_bareword,
  // stays in force.
  if (SV* value = constant_value(cv)) {
    fold_constant(name_op, value);
    TN_token_value.opval = name_op;
    TN_lexer_cursor = w.after;
    return tok::WORD;
  }
  // TN_token_value still points to name_op here, so it has to be overwritten right after the
  // release.
  op_tree_free(name_op);
  OP* code = op_coerce_cv(0, op_make_gv(OP_gv, 0, w.gv));
  TN_token_value.opval = code;
  TN_lexer_cursor = w.after;
  if (has_prototype(cv)) {
    TN_bareword_proto = cv;
    const char* proto = sv_PV(cv);
    // An empty prototype takes no arguments, so in `foo + 1` the `+` is an addition and not the
    // sign of an argument.
    if (*proto == '\0') {
      lex_note_line();
      TN_lexer_expect = xp::OPERATOR;
      return tok::FUNC0SUB;
    }
    // Only exactly `$` parses as a unary operator; `$$` or `$;$` goes on to the list call at the
    // end.
    if (std::strcmp(proto, "$") == 0) {
      TN_lexer_expect = xp::TERM;
      return tok::UNIOPSUB;
    }
    // With `&` first, a `{` after the name is the body of an anonymous sub passed as the first
    // argument.
    if (*proto == '&' && lex_byte(next) == '{') {
      lex_set_compiling_sub_name("__ANON__");
      TN_lexer_expect = xp::BLOCK;
      return tok::LSTOPSUB;
    }
  } else {
    TN_bareword_proto = nullptr;
  }
  TN_lexer_expect = xp::TERM;
  // The parser gets NOAMP first and then the queued WORD, which carries the code op; NOAMP's own
  // value is 0. TERM is set before queueing because it must hold once the queue drains.
  queue_op(tok::WORD, code);
  set_value_int(0);
  return tok::NOAMP;
}

}  // namespace

int32_t lex_bareword(lex_word_state& w) {
  // The character glued to the front of the word, such as the `-` of `-foo`, or 0 if there is none
  // to consider.
  const unsigned char p =
      (w.start == TN_lexer_prev_token_start || w.start <= 0) ? 0 : lex_byte(w.start - 1);
  lex_pos s = w.after;

  const bool tick = lex_byte(s) == '\'';
  // Appends the rest of a qualified name behind what is already in the buffer: for `Foo::bar` the
  // first 3 characters are there and the scan adds `::bar`, 5 more, within the remaining space.
  if (tick || (lex_byte(s) == ':' && lex_byte(s + 1) == ':')) {
    int32_t more = 0;
    const lex_pos rest =
        scan_bareword(s, TN_token_text + w.length, TOKEN_TEXT_SIZE - w.length, true, &more);
    if (rest == s) {
      TN_token_text[w.length] = '\0';
      fatal_error("Bad name after %s%s", TN_token_text, tick ? "'" : "::");
    }
    w.length += more;
    s = rest;
    w.after = s;
  }

  if (TN_lexer_expect == xp::OPERATOR) {
    // A word opening a line where an operator is due suggests a missing `;` on the line before, so
    // the warning is given with the line number lowered by one.
    if (w.start == TN_line_start) {
      COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
      --stmt->line;
      warn_message("Semicolon seems to be missing");
      ++stmt->line;
    } else {
      lex_warn_operator_expected("Bareword", s);
    }
  }

  bool package_name = false;
  const int32_t len = w.length;
  // A trailing `::` names a package: `Foo::`, length 5, is looked up as written and then cut to
  // `Foo`, length 3. Dropping the glob keeps a sub of that name out of it.
  if (len >= 3 && TN_token_text[len - 1] == ':' && TN_token_text[len - 2] == ':') {
    if (TN_warnings_on && !gv_lookup(TN_token_text, 0, SVt_PVHV))
      warn_message("Bareword \"%s\" refers to nonexistent package", TN_token_text);
    w.length -= 2;
    TN_token_text[w.length] = '\0';
    w.gv = nullptr;
    // A glob already chosen by lex_word, such as an override, is kept; a fresh lookup could find a
    // different one.
    package_name = true;
  } else if (!w.have_gv) {
    w.gv = gv_lookup(TN_token_text, 0, SVt_PVCV);
  }

  SV* text = w.core_global ? sv_new_formatted("CORE::GLOBAL::%s", TN_token_text)
                           : sv_new_bytes(TN_token_text, static_cast<size_t>(w.length));
  OP* name_op = op_make_sv(OP_const, 0, text);
  name_op->private_ = opp::CONST_BARE;
  TN_token_value.opval = name_op;
  lex_note_line();
  TN_lexer_cursor = s;

  if (package_name) {
    closing_warnings(p, TN_token_text);
    return tok::WORD;
  }

  CV* cv = current_sub(w.gv);
  bool ordinary = true;
  if (at_handle_position()) {
    // c is the byte right after the word, n the first one past blanks. `print foo(1)` is a call,
    // but `print foo (1)` without a sub foo takes foo as the handle.
    const unsigned char c = lex_byte(s);
    const lex_pos t = lex_skip_blanks(s);
    const unsigned char n = lex_byte(t);
    if (lex_is_alpha(n) || n == '$') {
      const int32_t token = lex_guess_indirect_method(t, w.gv);
      if (token) return token;
    }
    ordinary = false;
    // After sort the name remains a sort sub even if such a sub exists; after map or grep the word
    // is resolved as an ordinary one.
    if (TN_last_op_type != OP_sort && (c == '(' || cv)) ordinary = true;
    if (TN_last_op_type == OP_mapstart || TN_last_op_type == OP_grepstart) ordinary = true;
    if (!ordinary) {
      // a file handle or the name of a sort sub
      TN_lexer_expect =
          TN_lexer_prev_token_start == TN_last_listop_pos ? xp::TERM : xp::OPERATOR;
      TN_lexer_cursor = s;
    }
  }

  if (ordinary) {
    TN_lexer_expect = xp::OPERATOR;
    const lex_pos t = lex_skip_blanks(s);
    const unsigned char n = lex_byte(t);
    if (n == '(') {
      lex_note_line();
      // For a constant sub, empty parentheses are swallowed and the value takes the call's place;
      // with anything between them it stays a call.
      if (SV* value = constant_value(cv)) {
        lex_pos u = t + 1;
        while (lex_byte(u) == ' ' || lex_byte(u) == '\t') ++u;
        if (lex_byte(u) == ')') {
          fold_constant(name_op, value);
          TN_lexer_cursor = u + 1;
          return tok::WORD;
        }
      }
      // `foo(1)` is sent as `&` followed by the queued name, the same shape as `&foo(1)`, and the
      // cursor is left on the paren.
      queue_op(tok::WORD, name_op);
      set_value_int(0);
      TN_lexer_cursor = t;
      return '&';
    }
    // Without a sub of this name, a following `$` or `{` makes it a method with an indirect
    // object, as in `new $class`.
    if ((n == '$' || n == '{') && !cv) {
      TN_last_listop_pos = w.start;
      TN_last_op_type = OP_method;
      TN_lexer_expect = xp::BLOCK;
      return tok::METHOD;
    }
    if (lex_is_alpha(n) || n == '$') {
      const int32_t token = lex_guess_indirect_method(t, w.gv);
      if (token) return token;
    }
    // A known sub is called only after the indirect-object guess has declined.
    if (cv) return sub_call(w, cv, name_op, t, p);
    // Negated words, names before `->` and words following these four ops are exempt from strict
    // subs.
    if ((TN_hint_bits & HINT_STRICT_SUBS) && p != '-' &&
        !(lex_byte(t) == '-' && lex_byte(t + 1) == '>') && TN_last_op_type != OP_truncate &&
        TN_last_op_type != OP_accept && TN_last_op_type != OP_pipe_op &&
        TN_last_op_type != OP_sockpair) {
      warn_message("Bareword \"%s\" not allowed while \"strict subs\" in use", TN_token_text);
      // Counting the error lets lexing go on, so later errors can be reported too.
      ++TN_compile_error_count;
    }
  }

  if (TN_warnings_on && p != '-' && is_lower_word(TN_token_text))
    warn_message("Unquoted string \"%s\" may clash with future reserved word", TN_token_text);
  closing_warnings(p, TN_token_text);
  TN_lexer_cursor = s;
  return tok::WORD;
}
