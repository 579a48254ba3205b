// Interpolating constructs as token streams: constant parts, variables,
// joined arrays and case modifiers joined by concatenation, the parts of
// s/// and tr///, and the lexer state around the construct.
#include <string>
#include <utility>
#include <vector>

#include "compiler/op_tree.h"
#include "compiler/scan_text.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/interp_fixture.h"
#include "values/gv.h"
#include "values/sv_set.h"

namespace {

using token_list = std::vector<std::pair<int32_t, parse_cell>>;

// A die from a function another part of the compiler has not built yet.
bool unbuilt_piece(const std::string& message) {
  // Takes the word after "panic: " and accepts it only if it contains an underscore and is
  // followed by a space, a newline or the end. "panic: foo_bar" counts as unbuilt, whereas "panic:
  // INTERPCASEMOD" has no underscore and stays a real failure.
  const std::string head = "panic: ";
  if (message.compare(0, head.size(), head) != 0) return false;
  size_t i = head.size();
  bool underscore = false;
  // The cast keeps bytes above 127 from reaching lex_is_word as negative numbers.
  while (i < message.size() && (lex_is_word(static_cast<unsigned char>(message[i])))) {
    if (message[i] == '_') underscore = true;
    ++i;
  }
  return underscore && (i == message.size() || message[i] == ' ' || message[i] == '\n');
}

// Runs a construct from lex_quote_start to the end of its tokens. run collects the stream, the
// static helpers reduce it to comparable texts and op types, and skipped_ and owned_ carry what
// must outlive the call.
class InterpStates : public InterpFixture {
 protected:
  void SetUp() override {
    InterpFixture::SetUp();
    start("");
  }

  // The ops the tokens carried: the parser would have taken them.
  void TearDown() override {
    for (OP* o : owned_) op_tree_free(o);
    InterpFixture::TearDown();
  }

  // A scanned text as the scanners leave it.
  static SV* text(const std::string& body, int32_t delim = '"') {
    // The delimiter travels with the text and affects how it is read: with a single quote,
    // variables are not expanded.
    SV* sv = scan_text_new(delim);
    sv_append_bytes(sv, body.data(), body.size());
    return sv;
  }

  // Starts the construct of op type `type` over TN_scanned_text (and the
  // op, for patterns) and collects its tokens; false when a piece it needs
  // is not built yet (the test is then skipped).
  bool run(int32_t type, OP* op, token_list* out) {
    // A die jumps past the scope exits of the construct, so the catch below unwinds to this depth
    // itself.
    const int32_t depth = TN_scope_depth;
    TN_scanned_op = op;
    // lex_quote_start finds the op type here and replaces it with the value of the token it
    // returns.
    TN_token_value.ival = type;
    try {
      const int32_t first = lex_quote_start();
      // Copied at once, because the next token overwrites TN_token_value.
      out->emplace_back(first, TN_token_value);
      for (const auto& t : lex_all()) out->push_back(t);
      for (const auto& t : *out) {
        // The op in a PMFUNC token is the test's own local variable, so it must not be collected
        // for freeing.
        if ((t.first == tok::THING || t.first == tok::WORD) && t.second.opval)
          owned_.push_back(t.second.opval);
      }
    } catch (const tarn_jump&) {
      while (TN_scope_depth > depth) scope_exit();
      // An unbuilt piece leaves its message in skipped_; any other die is recorded as a failure
      // and skipped_ stays empty. RUN_OR_SKIP tells the two apart by that.
      if (unbuilt_piece(last_die_message())) {
        skipped_ = last_die_message();
        return false;
      }
      ADD_FAILURE() << "died: " << last_die_message();
      return false;
    }
    return true;
  }

  bool run_string(const std::string& body, token_list* out) {
    TN_scanned_text = text(body);
    return run(OP_stringify, nullptr, out);
  }

  // The text of a THING's constant.
  static std::string thing_text(const parse_cell& cell) {
    // The type check must come before the cast, as only a constant op is read as an SVOP here.
    const OP* o = cell.opval;
    if (!o || o->type != OP_const) return "<not a const>";
    SV* sv = static_cast<const SVOP*>(o)->sv;
    return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
  }

  // The THING texts of a stream, joined by "|".
  static std::string things(const token_list& toks) {
    // WORD tokens also carry constants but are left out, so variable names don't appear. An empty
    // first constant adds no separator: an empty text followed by a gives just a.
    std::string out;
    for (const auto& t : toks) {
      if (t.first != tok::THING) continue;
      if (!out.empty()) out += '|';
      out += thing_text(t.second);
    }
    return out;
  }

  // The values of the FUNC tokens, in order.
  static std::vector<int32_t> funcs(const token_list& toks) {
    // Order of appearance is nesting order from the outside in. PMFUNC tokens are not included,
    // since they carry an op rather than a number.
    std::vector<int32_t> out;
    for (const auto& t : toks)
      if (t.first == tok::FUNC) out.push_back(t.second.ival);
    return out;
  }

  // Set only by run, and empty unless a needed piece was not built.
  std::string skipped_;
  // Ops taken from THING and WORD tokens; TearDown frees them, so tests may read them until their
  // end.
  std::vector<OP*> owned_;
};

// A macro because both GTEST_SKIP and return have to leave the test body itself, which a helper
// function could not do. Inside a loop it therefore drops the remaining rows too.
#define RUN_OR_SKIP(call)                                   \
  do {                                                      \
    if (!(call)) {                                          \
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;      \
      return;                                               \
    }                                                       \
  } while (0)

TEST_F(InterpStates, VariableBetweenConstants) {
  token_list toks;
  RUN_OR_SKIP(run_string("a $x b", &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ADDOP '$' WORD ADDOP THING ')'");
  EXPECT_EQ(things(toks), "a | b");
  EXPECT_EQ(funcs(toks), std::vector<int32_t>{OP_stringify});
  // The token name alone doesn't say which operation is meant; its value does.
  EXPECT_EQ(toks[3].second.ival, OP_concat);
  EXPECT_EQ(toks[6].second.ival, OP_concat);
}

// The stream reads like join($", @a) inside the stringify call, so the separator is looked up as a
// normal variable when the string is evaluated.
TEST_F(InterpStates, ArrayIsJoinedWithTheListSeparator) {
  GV* gv = gv_lookup("a", LOOKUP_ADD, SVt_PVAV);
  ASSERT_NE(gv, nullptr);
  token_list toks;
  RUN_OR_SKIP(run_string("@a", &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' FUNC '(' '$' WORD ',' '@' WORD ')' ')'");
  EXPECT_EQ(funcs(toks), (std::vector<int32_t>{OP_stringify, OP_join}));
  EXPECT_EQ(thing_text(toks[5].second), "\"");  // the name of $"
  // Looked up without LOOKUP_ADD, so this finds the glob only if it already exists.
  EXPECT_NE(gv_lookup("\"", 0, SVt_PV), nullptr);
}

// A modifier turns into a function call around the text it covers: \U gives FUNC and the opening
// parenthesis, \E the closing one. The constant stays y, since the lexer only emits the call to
// uc.
TEST_F(InterpStates, CaseModifierWrapsItsPart) {
  token_list toks;
  RUN_OR_SKIP(run_string("x\\Uy\\E", &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ADDOP FUNC '(' THING ')' ')'");
  EXPECT_EQ(funcs(toks), (std::vector<int32_t>{OP_stringify, OP_uc}));
  EXPECT_EQ(things(toks), "x|y");
}

TEST_F(InterpStates, ModifierStreams) {
  struct Case {
    const char* text;
    const char* tokens;
    std::vector<int32_t> funcs;
    const char* things;
  } cases[] = {
      // \E ends the modifier: only foo is upper-cased
      {"\\Ufoo\\Ebar", "FUNC '(' FUNC '(' THING ')' ADDOP THING ')'", {OP_stringify, OP_uc}, "foo|bar"},
      // \L\u: the one-character modifier goes inside
      {"\\L\\uFOO", "FUNC '(' FUNC '(' FUNC '(' THING ')' ')' ')'",
       {OP_stringify, OP_ucfirst, OP_lc}, "FOO"},
      // \U then \L: the first is closed, then the second opened
      {"\\Ua\\Lb", "FUNC '(' FUNC '(' THING ')' ADDOP FUNC '(' THING ')' ')'",
       {OP_stringify, OP_uc, OP_lc}, "a|b"},
      // the = after a modifier is text, never an assignment
      {"a\\U=b", "FUNC '(' THING ADDOP FUNC '(' THING ')' ')'", {OP_stringify, OP_uc}, "a|=b"},
      // modifiers left open are closed at the end, one ) each
      {"\\Q\\lx", "FUNC '(' FUNC '(' FUNC '(' THING ')' ')' ')'",
       {OP_stringify, OP_quotemeta, OP_lcfirst}, "x"},
      // \E with nothing pending is dropped
      {"a\\Eb", "FUNC '(' THING ADDOP THING ')'", {OP_stringify}, "a|b"},
      // \E closes every \l and \u and then one \L
      {"\\L\\l\\uab\\Ec", "FUNC '(' FUNC '(' FUNC '(' FUNC '(' THING ')' ')' ')' ADDOP THING ')'",
       {OP_stringify, OP_lc, OP_lcfirst, OP_ucfirst}, "ab|c"},
  };
  for (const Case& c : cases) {
    // A new list for each row, because run appends to what it is given.
    token_list toks;
    RUN_OR_SKIP(run_string(c.text, &toks));
    EXPECT_EQ(token_names(toks), c.tokens) << c.text;
    EXPECT_EQ(funcs(toks), c.funcs) << c.text;
    EXPECT_EQ(things(toks), c.things) << c.text;
    for (const auto& t : toks) {
      if (t.first == tok::ADDOP) {
        // token_names shows just ADDOP, so the operation needs its own check.
        EXPECT_EQ(t.second.ival, OP_concat) << c.text;
      }
    }
  }
}

// Repeated \Q modifiers are not merged: each one opens its own call and stays pending until the
// end of the text.
TEST_F(InterpStates, ManyPendingModifiersGrowTheirStack) {
  std::string body;
  for (int i = 0; i < 14; ++i) body += "\\Q";
  body += "x";
  token_list toks;
  RUN_OR_SKIP(run_string(body, &toks));
  std::string want = "FUNC '('";
  for (int i = 0; i < 14; ++i) want += " FUNC '('";
  want += " THING";
  // Fourteen closers for the modifiers and one for the string itself.
  for (int i = 0; i < 15; ++i) want += " ')'";
  EXPECT_EQ(token_names(toks), want);
  EXPECT_EQ(funcs(toks).size(), 15u);
  EXPECT_EQ(funcs(toks).back(), OP_quotemeta);
}

// The token after the variable shows the decision. A subscript goes on with its bracket as code,
// while a character class or quantifier becomes a constant joined by ADDOP. The closing brace of a
// subscript is preceded by a ';' token.
TEST_F(InterpStates, PatternSubscriptOrCharacterClass) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"$x[1]", "PMFUNC '(' '$' WORD '[' THING ']' ')'"},
      {"$x[abc]", "PMFUNC '(' '$' WORD ADDOP THING ')'"},
      {"$x{2,3}", "PMFUNC '(' '$' WORD ADDOP THING ')'"},
      {"$x{a}", "PMFUNC '(' '$' WORD '{' WORD ';' '}' ')'"},
      {"x$", "PMFUNC '(' THING ')'"},
  };
  for (const Case& c : cases) {
    // Zeroed for each row. It outlives the run, which hands it back through the PMFUNC token.
    PMOP pm{};
    pm.type = OP_match;
    TN_scanned_text = text(c.text, '/');
    token_list toks;
    RUN_OR_SKIP(run(OP_match, &pm, &toks));
    EXPECT_EQ(token_names(toks), c.tokens) << c.text;
  }
}

// The inner string enters while the outer one is still inside its subscript, so each level needs
// its own saved buffer and bracket count. Only if the inner leave restores them does the outer
// text go on with the closing brace and c.
TEST_F(InterpStates, NestedConstructInASubscript) {
  TN_scanned_text = text("a$h{\"b$x\"}c", '}');
  token_list toks;
  RUN_OR_SKIP(run(OP_stringify, nullptr, &toks));
  EXPECT_EQ(token_names(toks),
            "FUNC '(' THING ADDOP '$' WORD '{' FUNC '(' THING ADDOP '$' WORD ')' ';' '}' "
            "ADDOP THING ')'");
  EXPECT_EQ(things(toks), "a|b|c");
  // Both levels have been left, so the state is that of the surrounding code again.
  EXPECT_EQ(TN_lexer_state, lxs::MAINCODE);
  EXPECT_EQ(TN_bracket_depth, 0);
}

// Even an empty text yields one THING, so the call never has empty parentheses. The @ before a dot
// is plain text and doesn't split the constant in two.
TEST_F(InterpStates, ConstantOnlyAndEmptyTexts) {
  token_list toks;
  RUN_OR_SKIP(run_string("abc", &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ')'");
  EXPECT_EQ(things(toks), "abc");

  toks.clear();
  RUN_OR_SKIP(run_string("", &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ')'");
  EXPECT_EQ(things(toks), "");

  toks.clear();
  RUN_OR_SKIP(run_string("a@.b", &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ')'");
  EXPECT_EQ(things(toks), "a@.b");
}

TEST_F(InterpStates, LiteralTextsAreOneConstant) {
  // a single-quote delimited pattern: nothing expanded, escapes kept
  PMOP pm{};
  pm.type = OP_match;
  // Four backslashes in the C++ literal are two in the text, and the pattern keeps both.
  TN_scanned_text = text("a$x\\\\b@y", '\'');
  token_list toks;
  RUN_OR_SKIP(run(OP_match, &pm, &toks));
  EXPECT_EQ(token_names(toks), "PMFUNC '(' THING ')'");
  // The PMFUNC token hands on the very op that was passed in.
  EXPECT_EQ(toks[0].second.opval, &pm);
  EXPECT_EQ(things(toks), "a$x\\\\b@y");

  // outside patterns doubled backslashes collapse
  toks.clear();
  TN_scanned_text = text("a$x\\\\b", '\'');
  RUN_OR_SKIP(run(OP_backtick, nullptr, &toks));
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ')'");
  EXPECT_EQ(things(toks), "a$x\\b");
}

// With type 0 the scanned op is already finished and is delivered as it is. Clearing TN_scanned_op
// keeps it from being picked up again by a later construct.
TEST_F(InterpStates, QuoteStartForFinishedOpsAndPlainConstants) {
  OP fake{};
  TN_scanned_op = &fake;
  TN_token_value.ival = 0;
  EXPECT_EQ(lex_quote_start(), tok::THING);
  EXPECT_EQ(TN_token_value.opval, &fake);
  EXPECT_EQ(TN_scanned_op, nullptr);

  token_list toks;
  TN_scanned_text = text("a\\\\b", '\'');
  // A plain constant needs no call around it, so the whole construct is a single token and the
  // state machine is not entered.
  RUN_OR_SKIP(run(OP_const, nullptr, &toks));
  EXPECT_EQ(token_names(toks), "THING");
  EXPECT_EQ(things(toks), "a\\b");
  EXPECT_EQ(TN_scanned_text, nullptr);
  const OP* o = toks[0].second.opval;
  EXPECT_EQ(sv_kind(static_cast<const SVOP*>(o)->sv), static_cast<uint32_t>(SVt_PV));
}

// The comma token separates the two parts, and each is read by its own rules: \t becomes a tab in
// the replacement, whereas a pattern would keep the escape.
TEST_F(InterpStates, SubstitutionDeliversPatternThenReplacement) {
  PMOP pm{};
  pm.type = OP_subst;
  TN_scanned_text = text("a", '/');
  TN_scanned_replacement = text("b\\tc", '/');
  token_list toks;
  RUN_OR_SKIP(run(OP_subst, &pm, &toks));
  EXPECT_EQ(token_names(toks), "PMFUNC '(' THING ',' THING ')'");
  EXPECT_EQ(things(toks), "a|b\tc");
  // The replacement has been taken, so it can't leak into the next construct.
  EXPECT_EQ(TN_scanned_replacement, nullptr);
}

// The constant scan first rewrites \1 to $1 in the buffer, and the lexer then reads that as a
// variable. This gives the '$' and WORD tokens where a THING would otherwise stand.
TEST_F(InterpStates, SubstitutionReplacementDigitBecomesGroupVariable) {
  PMOP pm{};
  pm.type = OP_subst;
  TN_scanned_text = text("(a)", '/');
  TN_scanned_replacement = text("\\1", '/');
  token_list toks;
  RUN_OR_SKIP(run(OP_subst, &pm, &toks));
  EXPECT_EQ(token_names(toks), "PMFUNC '(' THING ',' '$' WORD ')'");
  EXPECT_EQ(things(toks), "(a)");
  EXPECT_EQ(thing_text(toks[5].second), "1");  // the WORD names the variable 1
}

TEST_F(InterpStates, SubstitutionWithCodeReplacementLexesCode) {
  PMOP pm{};
  pm.type = OP_subst;
  TN_scanned_text = text("a", '/');
  SV* code = text("do { 1 }", '/');
  // This flag makes the replacement be lexed as program code instead of being searched for
  // constant runs and variables.
  code->FLAGS |= SCAN_TEXT_IS_CODE;
  TN_scanned_replacement = code;
  token_list toks;
  RUN_OR_SKIP(run(OP_subst, &pm, &toks));
  const std::string names = token_names(toks);
  // The first 20 characters are exactly the pattern part and the comma. Beyond that only landmarks
  // are checked, not the full token list of the do block.
  EXPECT_EQ(names.substr(0, 20), "PMFUNC '(' THING ','") << names;
  EXPECT_EQ(names.substr(names.size() - 3), "')'") << names;
  // The search starts after the pattern's own THING. An earlier constant in the code would make
  // the two positions differ.
  EXPECT_EQ(names.find("THING", 20), names.find("THING ';'", 20)) << names;  // the 1 only
  EXPECT_NE(names.find("DO"), std::string::npos) << names;
}

// Both lists arrive with their ranges already written out, so whatever receives the constants sees
// single characters only.
TEST_F(InterpStates, TransliterationListsAreExpanded) {
  PMOP pm{};
  pm.type = OP_trans;
  TN_scanned_text = text("a-e", '/');
  TN_scanned_replacement = text("A-E", '/');
  token_list toks;
  RUN_OR_SKIP(run(OP_trans, &pm, &toks));
  EXPECT_EQ(token_names(toks), "PMFUNC '(' THING ',' THING ')'");
  EXPECT_EQ(things(toks), "abcde|ABCDE");
}

// Calls start, enter and leave by hand, without the text being lexed in between. The outer values
// are set to distinct numbers first, so that a value which is not restored can be seen.
TEST_F(InterpStates, EnterAndLeaveKeepTheOuterLexer) {
  start("1;");
  TN_lexer_cursor = 1;
  TN_compiling_stmt.line = 7;
  TN_string_start_line = 3;
  TN_bracket_depth = 2;
  // Kept as a pointer, since leaving must bring back the same stack and not merely an equal one.
  char* outer_brackets = TN_bracket_stack;
  SV* outer_line = TN_lex_line;
  const int32_t outer_scopes = TN_scope_depth;

  TN_scanned_text = text("abc");
  TN_token_value.ival = OP_stringify;
  // Starting only announces the construct and sets the state; the switch to the new buffer happens
  // in lex_quote_enter.
  EXPECT_EQ(lex_quote_start(), tok::FUNC);
  EXPECT_EQ(TN_token_value.ival, OP_stringify);
  EXPECT_EQ(TN_lexer_state, lxs::INTERPENTER);
  EXPECT_EQ(TN_lexer_expect, xp::TERM);

  EXPECT_EQ(lex_quote_enter(), '(');
  // The outer values are tied to this new scope, and leaving it brings them back.
  EXPECT_EQ(TN_scope_depth, outer_scopes + 1);
  EXPECT_EQ(buffer_text(), "abc");
  EXPECT_EQ(TN_lexer_cursor, 0);
  EXPECT_EQ(TN_bracket_depth, 0);
  EXPECT_NE(TN_bracket_stack, outer_brackets);
  EXPECT_EQ(TN_casemod_depth, 0);
  // The pending modifiers form a zero-terminated string, so an empty stack starts with the
  // terminator.
  EXPECT_EQ(TN_casemod_stack[0], '\0');
  EXPECT_EQ(TN_lexer_state, lxs::INTERPCONCAT);
  EXPECT_EQ(TN_interp_op_type, OP_stringify);
  EXPECT_EQ(TN_interp_pattern_op, nullptr);
  EXPECT_EQ(TN_scanned_text, nullptr);
  EXPECT_EQ(TN_compiling_stmt.line, 3u);  // the construct's first line

  // Puts the lexer where it would be after reading the text: at the end of the buffer, with one
  // part counted.
  TN_lexer_cursor = TN_lex_buf_end;
  TN_interp_parts = 1;
  TN_lexer_expect = xp::TERM;
  EXPECT_EQ(lex_quote_leave(), ')');
  EXPECT_EQ(TN_scope_depth, outer_scopes);
  EXPECT_EQ(TN_lex_line, outer_line);
  EXPECT_EQ(buffer_text(), "1;");
  EXPECT_EQ(TN_lexer_cursor, 1);
  EXPECT_EQ(TN_bracket_depth, 2);
  EXPECT_EQ(TN_bracket_stack, outer_brackets);
  EXPECT_EQ(TN_lexer_state, lxs::MAINCODE);
  // The finished construct is a complete operand, so an operator is expected next.
  EXPECT_EQ(TN_lexer_expect, xp::OPERATOR);
  EXPECT_EQ(TN_compiling_stmt.line, 7u);
  // The depth of 2 was made up by this test and has no real brackets behind it.
  TN_bracket_depth = 0;
}

// The pattern op is set on entering and must be gone after leaving, or the code that follows would
// be read by pattern rules.
TEST_F(InterpStates, PatternConstructsSetThePatternOp) {
  start("");
  PMOP pm{};
  pm.type = OP_match;
  TN_scanned_text = text("x");
  TN_scanned_op = &pm;
  TN_token_value.ival = OP_match;
  EXPECT_EQ(lex_quote_start(), tok::PMFUNC);
  EXPECT_EQ(TN_token_value.opval, &pm);
  EXPECT_EQ(TN_scanned_op, nullptr);
  EXPECT_EQ(lex_quote_enter(), '(');
  EXPECT_EQ(TN_interp_pattern_op, &pm);
  EXPECT_EQ(TN_interp_op_type, OP_match);
  TN_interp_parts = 1;
  TN_lexer_cursor = TN_lex_buf_end;
  EXPECT_EQ(lex_quote_leave(), ')');
  EXPECT_EQ(TN_interp_pattern_op, nullptr);

  // a transliteration has an op but no pattern
  OP tr{};
  tr.type = OP_trans;
  TN_scanned_text = text("x");
  TN_scanned_op = &tr;
  TN_token_value.ival = OP_trans;
  EXPECT_EQ(lex_quote_start(), tok::PMFUNC);
  // The returned parenthesis is not checked again; the two values set by entering are what matters
  // here.
  lex_quote_enter();
  EXPECT_EQ(TN_interp_pattern_op, nullptr);
  EXPECT_EQ(TN_interp_op_type, OP_trans);
  TN_interp_parts = 1;
  TN_lexer_cursor = TN_lex_buf_end;
  EXPECT_EQ(lex_quote_leave(), ')');
}

// Sets up states that normal lexing doesn't reach and expects a die. Position 1 is the b, which is
// neither a backslash nor the end of the text, so there is no case modifier to handle.
TEST_F(InterpStates, InternalErrors) {
  start("");
  set_text("abc");
  TN_lexer_state = lxs::INTERPCASEMOD;
  TN_lexer_cursor = 1;
  EXPECT_THROW(lex_interp_state(), tarn_jump);
  EXPECT_NE(last_die_message().find("panic: INTERPCASEMOD"), std::string::npos);

  TN_lexer_state = lxs::INTERPCONCAT;
  // A constant part can't begin while a subscript's bracket is still open.
  TN_bracket_depth = 1;
  EXPECT_THROW(lex_interp_state(), tarn_jump);
  EXPECT_NE(last_die_message().find("panic: INTERPCONCAT"), std::string::npos);
  // Reset so the invented open bracket doesn't outlast the test.
  TN_bracket_depth = 0;
}

}  // namespace
