// Declarations: sub, format and the special blocks, with the name and the
// prototype queued for the parser; my with its class; use, no and require.
#include <string>

#include "compiler/keywords.h"
#include "compiler/lex_words.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "compiler/toke.h"
#include "core/fmt_args.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Reads the head of a declaration ahead of the parser and queues its parts, so that the keyword's
// token arrives first and the name, prototype or version after it. The queue delivers the last
// token pushed first, which makes the order of pushes significant; lex_queue_bottom exists to
// place a token behind those already waiting. Names pass through the shared buffer TN_token_text,
// and the sub being compiled is recorded in TN_compiling_sub_name.
bool name_start(unsigned char c) { return lex_is_alpha(c) || c == '_' || c == '\'' || c == ':'; }

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Removes the blanks of a prototype text in place.
void squeeze_blanks(SV* text) {
  char* s = sv_PV(text);
  const int32_t len = sv_CUR(text);
  int32_t out = 0;
  // The write index never passes the read index, so one buffer is enough: "$ ; $" of 5 bytes
  // becomes "$;$" of 3.
  for (int32_t i = 0; i < len; ++i)
    if (!is_blank(static_cast<unsigned char>(s[i]))) s[out++] = s[i];
  s[out] = '\0';
  sv_CUR(text) = out;
}

std::string package_prefix() {
  if (TN_package_name && (TN_package_name->FLAGS & POK)) return sv_PV(TN_package_name);
  return std::string();
}

int32_t token_with(int32_t token, int32_t value, int32_t expect, lex_pos p) {
  TN_token_value.opval = nullptr;
  TN_token_value.ival = value;
  TN_lexer_expect = expect;
  TN_lexer_cursor = p;
  return token;
}

}  // namespace

void lex_set_compiling_sub_name(const char* name) {
  if (TN_compiling_sub_name) {
    sv_set_text(TN_compiling_sub_name, name);
  } else {
    TN_compiling_sub_name = sv_new_bytes(name, std::char_traits<char>::length(name));
  }
}

void lex_queue_bottom(int32_t token, parse_cell value) {
  // yylex reads the queue only in the TOKENQUEUED state, which the shifting below does not set, so
  // the first token goes through the ordinary push.
  if (TN_queue_count == 0) {
    lex_queue_push(token, value);
    return;
  }
  // The shift writes slot TN_queue_count, which must therefore be inside the array.
  if (TN_queue_count >= TOKEN_QUEUE_SIZE) fatal_error("panic: token queue overflow");
  // Runs from the top down so that no entry is overwritten before it has been moved. Slot 0 is
  // delivered last.
  for (int32_t i = TN_queue_count; i > 0; --i) {
    TN_queue_types[i] = TN_queue_types[i - 1];
    TN_queue_values[i] = TN_queue_values[i - 1];
  }
  TN_queue_types[0] = token;
  TN_queue_values[0] = value;
  ++TN_queue_count;
}

int32_t lex_kw_declaration(int32_t k, lex_word_state& w) {
  const bool sub_or_format = k == KEY_sub || k == KEY_format;
  // For BEGIN and its like the word is itself the name, so scanning restarts at its first byte.
  lex_pos t = sub_or_format ? lex_skip_blanks(w.after) : w.start;
  std::string sub_name;
  if (!name_start(lex_byte(t))) {
    TN_lexer_expect = xp::TERMBLOCK;
    // Marks a missing name; tested again once the prototype has been read.
    sub_name = "?";
  } else {
    TN_lexer_expect = xp::BLOCK;
    t = lex_queue_word(t, tok::WORD, false, true, true);
    const std::string name = TN_token_text;
    // In package main, foo is recorded as main::foo, while Bar::foo is kept as written.
    sub_name = name.find(':') == std::string::npos ? package_prefix() + "::" + name : name;
    t = lex_skip_blanks(t);
  }
  lex_set_compiling_sub_name(sub_name.c_str());

  if (k == KEY_format) {
    t = lex_skip_blanks(t);
    // Adding 1 keeps the value nonzero at depth 0, since zero means no format. lex_close_brace
    // clears it when the depth falls below it.
    if (lex_byte(t) == '=') TN_format_bracket = TN_bracket_depth + 1;
    return token_with(tok::FORMAT, 0, xp::TERM, t);
  }

  if (lex_byte(t) == '(') {
    const lex_pos e = scan_delimited(t);
    if (e < 0) fatal_error("Prototype not terminated");
    SV* proto = TN_scanned_text;
    // The slot must be emptied, or scan_text_store would put the next text in
    // TN_scanned_replacement.
    TN_scanned_text = nullptr;
    squeeze_blanks(proto);
    parse_cell cell;
    cell.opval = op_make_sv(OP_const, 0, proto);
    // Placed under the name already queued, so sub foo($$) arrives as SUB, the word foo, then the
    // prototype.
    lex_queue_bottom(tok::THING, cell);
    t = e;
  }

  if (sub_name[0] == '?') {
    lex_set_compiling_sub_name("__ANON__");
    return token_with(tok::ANONSUB, 0, xp::TERMBLOCK, t);
  }
  return token_with(tok::SUB, 0, xp::BLOCK, t);
}

int32_t lex_kw_my(lex_pos s) {
  TN_in_my_declaration = 1;
  lex_pos t = lex_skip_blanks(s);
  const unsigned char c = lex_byte(t);
  if (lex_is_alpha(c) || c == '_') {
    int32_t len = 0;
    t = scan_bareword(t, TN_token_text, TOKEN_TEXT_SIZE, true, &len);
    // In my Dog $spot the class must already be known; an unknown one is reported.
    TN_my_class_stash = gv_stash_by_name(TN_token_text, false);
    if (!TN_my_class_stash)
      parse_error_report(format_text("No such class %.1000s", TN_token_text).c_str());
  } else {
    t = s;
  }
  return token_with(tok::MY, 0, xp::TERM, t);
}

int32_t lex_kw_use(bool is_use, lex_pos s) {
  if (TN_lexer_expect != xp::STATE)
    parse_error_report(is_use ? "\"use\" not allowed in expression"
                              : "\"no\" not allowed in expression");
  lex_pos t = lex_skip_blanks(s);
  if (is_use && lex_is_digit(lex_byte(t))) {
    t = lex_queue_version(t);
    if (lex_byte(t) == ';' || lex_byte(t = lex_skip_blanks(t)) == ';') {
      // a version requirement without a module: the module word is null
      parse_cell none;
      // Pushed after the version, so for use 5.004; the null word is delivered before the number.
      none.opval = nullptr;
      lex_queue_push(tok::WORD, none);
    }
  } else {
    t = lex_queue_word(t, tok::WORD, false, true, false);
    t = lex_queue_version(t);
  }
  return token_with(tok::USE, is_use ? 1 : 0, xp::TERM, t);
}

int32_t lex_kw_require(lex_pos s) {
  // Cleared so that, when no word follows, the test below does not see a name left by an earlier
  // scan.
  TN_token_text[0] = '\0';
  const lex_pos t = lex_queue_word(s, tok::WORD, true, true, false);
  const unsigned char c = static_cast<unsigned char>(TN_token_text[0]);
  if (lex_is_alpha(c) || c == '_') {
    // For require Foo the package is looked up with the flag true, unlike the class lookup in
    // lex_kw_my. A quoted file name does not come here.
    gv_stash_by_bytes(TN_token_text, static_cast<int32_t>(std::char_traits<char>::length(TN_token_text)),
                      true);
  } else if (lex_byte(t) == '<') {
    parse_error_report("<> should be quotes");
  }
  return lex_named_unary(OP_require, t);
}
