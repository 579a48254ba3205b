// The parser driver over the generated tables, fed token lists: what it
// accepts, how operators group, error recovery, stack growth, re-entry and
// the -Dp trace.
#include <regex>

#include "tests/unit/parse_fixture.h"

using namespace ft;
using toks = std::vector<fake_token>;

namespace {

// Joins runs of tokens in order, so that var(), which gives a run of its own, can stand between
// tokens written out by hand.
toks cat(std::initializer_list<toks> parts) {
  toks out;
  for (const toks& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const fake_token SEMI = C(';');
// LB opens a block or a hash subscript. An anonymous hash opens with the HASHBRACK token instead,
// yet closes with the same RB.
const fake_token LB = C('{');
const fake_token RB = C('}');

}  // namespace

// Other tests name rules by number, such as 1 and 2 for the ends of a parse, 13 after a ';' and
// 130 for a THING. A grammar change that shifts the numbering has to be followed in those tests as
// well as here.
TEST(ParseTables, HaveTheGrammarsShape) {
  EXPECT_EQ(PARSE_RULE_COUNT, 177);
  EXPECT_EQ(PARSE_STATE_COUNT, 364);
  EXPECT_EQ(PARSE_NONTERMINAL_COUNT, 51);
  EXPECT_STREQ(TN_parse_rule_text[0], "$accept : prog");
  EXPECT_STREQ(TN_parse_rule_text[1], "$$1 :");
  EXPECT_STREQ(TN_parse_rule_text[7], "lineseq :");
  EXPECT_STREQ(TN_parse_rule_text[79], "$$3 :");
  EXPECT_STREQ(TN_parse_rule_text[106], "term : local term");
  EXPECT_STREQ(TN_parse_rule_text[176], "indirob : PRIVATEREF");
  // Rule 0 has length 2 although its text shows one symbol: the end marker after prog is the
  // second.
  EXPECT_EQ(TN_parse_rule_length[0], 2);
  EXPECT_EQ(TN_parse_lhs[2], 0);  // prog is nonterminal 0
  // State 0 reduces the empty $$1 without a look-ahead.
  EXPECT_EQ(TN_parse_default_reduction[0], 1);
  EXPECT_STREQ(TN_parse_token_name[0], "end-of-file");
  EXPECT_STREQ(TN_parse_token_name['!'], "'!'");
  EXPECT_STREQ(TN_parse_token_name[tok::WORD], "WORD");
  EXPECT_STREQ(TN_parse_token_name[tok::ARROW], "ARROW");
  // A character that is no token of the grammar has a null name, so code that prints names from
  // this table must be ready for null.
  EXPECT_EQ(TN_parse_token_name['a'], nullptr);
}

// Rules whose actions change what the tokenizer expects (or the my state)
// must never wait for a look-ahead: no state reduces them through the
// look-ahead table.
TEST(ParseTables, TokenizerCouplingRulesNeedNoLookAhead) {
  // The rules are given by number, so this list must be brought up to date whenever the grammar is
  // renumbered.
  const int32_t coupled[] = {1, 12, 13, 61, 65, 123, 124, 129, 166};
  for (int32_t s = 0; s < PARSE_STATE_COUNT; ++s) {
    // Rows of the reduce table overlap in one packed array: a state's row starts at base, and
    // token t has its entry at base + t. A base of 0 means that the state has no reductions that
    // depend on a look-ahead.
    const int32_t base = TN_parse_reduce_index[s];
    if (base == 0) continue;
    for (int32_t t = 0; t <= PARSE_MAX_TOKEN; ++t) {
      const int32_t i = base + t;
      // base + t may fall outside the array or into a slot that belongs to another row. The check
      // entry tells which: the slot counts for this state only if it holds t itself.
      if (i < 0 || i >= PARSE_TABLE_SIZE || TN_parse_check[i] != t) continue;
      for (int32_t r : coupled) EXPECT_NE(TN_parse_action[i], r) << "state " << s;
    }
  }
  // The loop above would also pass for a rule that no state reduces at all. This one proves that
  // each listed rule is in use, as the default reduction of at least one state.
  for (int32_t r : coupled) {
    bool found = false;
    for (int32_t s = 0; s < PARSE_STATE_COUNT; ++s) found |= TN_parse_default_reduction[s] == r;
    EXPECT_TRUE(found) << "rule " << r;
  }
}

TEST_F(ParseFixture, AcceptsTheStatementForms) {
  const fake_token W = T(tok::WORD, "w");
  const fake_token ONE = num("1");
  const fake_token LP = C('('), RP = C(')');
  // The names serve only as failure messages. The cases check that the token order is accepted,
  // not which ops would come of it.
  const std::vector<std::pair<const char*, toks>> cases = {
      {"empty program", {}},
      {"expression", {ONE, SEMI}},
      {"label", {T(tok::LABEL, "L"), SEMI}},
      {"sub", {T(tok::SUB, "sub"), W, LB, SEMI, RB}},
      {"sub with prototype", {T(tok::SUB, "sub"), W, T(tok::THING, "($)"), LB, SEMI, RB}},
      {"sub declaration", {T(tok::SUB, "sub"), W, SEMI}},
      {"if elsif else",
       {T(tok::IF, "if"), LP, ONE, RP, LB, SEMI, RB, T(tok::ELSIF, "elsif"), LP, ONE, RP, LB,
        SEMI, RB, T(tok::ELSE, "else"), LB, SEMI, RB}},
      {"unless", {T(tok::UNLESS, "unless"), LP, ONE, RP, LB, ONE, SEMI, RB}},
      {"while continue",
       {T(tok::WHILE, "while"), LP, ONE, RP, LB, SEMI, RB, T(tok::CONTINUE, "continue"), LB,
        SEMI, RB}},
      {"foreach my",
       cat({{T(tok::FOR, "for"), T(tok::MY, "my")}, var("x"), {LP, ONE, RP, LB, SEMI, RB}})},
      {"foreach variable", cat({{T(tok::FOR, "for")}, var("x"), {LP, ONE, RP, LB, SEMI, RB}})},
      {"C-style for with empty parts", {T(tok::FOR, "for"), LP, SEMI, SEMI, RP, LB, SEMI, RB}},
      {"use with arguments",
       {T(tok::USE, "use"), T(tok::WORD, "1"), T(tok::WORD, "M"), ONE, C(','), ONE, SEMI}},
      {"no without arguments", {T(tok::USE, "no"), W, W, SEMI}},
      {"package", {T(tok::PACKAGE, "package"), W, SEMI}},
      {"package without name", {T(tok::PACKAGE, "package"), SEMI}},
      {"bare block", {LB, ONE, SEMI, SEMI, RB}},
      {"do block while",
       {T(tok::DO, "do"), LB, SEMI, RB, T(tok::WHILE, "while"), ONE, SEMI}},
      {"anonymous sub", {T(tok::ANONSUB, "sub"), LB, SEMI, RB, SEMI}},
      {"anonymous hash", {T(tok::HASHBRACK, "{"), ONE, C(','), ONE, SEMI, RB, SEMI}},
      {"list operator sub with block",
       {T(tok::LSTOPSUB, "s"), LB, SEMI, RB, ONE, C(','), ONE, SEMI}},
      {"method call", {T(tok::METHOD, "new"), W, LP, RP, SEMI}},
      {"arrow method", {W, T(tok::ARROW, "->"), T(tok::METHOD, "m"), LP, ONE, RP, SEMI}},
      {"pattern with one argument", {T(tok::PMFUNC, "m"), LP, ONE, RP, SEMI}},
      {"pattern with two", {T(tok::PMFUNC, "s"), LP, ONE, C(','), ONE, RP, SEMI}},
      {"format", {T(tok::FORMAT, "format"), W, LB, SEMI, RB}},
      {"print block list", {T(tok::LSTOP, "print"), LB, W, SEMI, RB, ONE, SEMI}},
      {"subscripts",
       cat({var("a"), {C('['), ONE, C(']'), T(tok::ARROW, "->"), LB, ONE, SEMI, RB, SEMI}})},
      {"statement modifiers",
       {ONE, T(tok::IF, "if"), ONE, SEMI, ONE, T(tok::UNTIL, "until"), ONE, SEMI, ONE,
        T(tok::FOR, "for"), ONE, SEMI}},
  };
  for (const auto& [name, tokens] : cases) {
    // rules_ gathers the reductions of each parse in order. It must be emptied for each case, or
    // front() would still be the first reduction of the first case.
    rules_.clear();
    // A result of 0 isn't enough, since a parse that recovers from a syntax error also ends with
    // 0. That is why the error count is checked as well.
    EXPECT_EQ(parse(tokens), 0) << name;
    EXPECT_EQ(TN_compile_error_count, 0) << name;
    ASSERT_FALSE(rules_.empty()) << name;
    // Rule 1 has to come first because it sets the trace and the tokenizer's expectation. Rule 2
    // as the last one shows that the whole input was reduced to prog.
    EXPECT_EQ(rules_.front(), 1) << name;
    EXPECT_EQ(rules_.back(), 2) << name;  // prog : $$1 lineseq
  }
}

// The tokenizer relies on the actions that set its expectation running
// before it is asked for the next token.
TEST_F(ParseFixture, ReducesByDefaultBeforeReading) {
  ASSERT_EQ(parse({num("1"), SEMI, num("2"), SEMI}), 0);
  ASSERT_GE(events_.size(), 2u);
  // $$1 and the empty lineseq are reduced before the first token is read.
  EXPECT_EQ(events_[0], "R1");
  EXPECT_EQ(events_[1], "R7");
  EXPECT_EQ(events_[2], "read");
  // After the ';' of the first statement: rule 13 comes before a read.
  size_t semi_read = 0, seen = 0;
  // The first read fetches the 1 and the second its ';', so semi_read ends up at the second. It
  // can't be 0 after a hit, because event 0 is the reduction R1.
  for (size_t i = 0; i < events_.size(); ++i)
    if (events_[i] == "read" && ++seen == 2) semi_read = i;
  ASSERT_GT(semi_read, 0u);
  size_t i = semi_read + 1;
  while (i < events_.size() && events_[i] != "read" && events_[i] != "R13") ++i;
  // The scan stops at the next read or at R13, whichever comes first. If a read came first, the
  // comparison below fails, as the tokenizer would then have been asked before rule 13 set its
  // expectation.
  ASSERT_LT(i, events_.size());
  EXPECT_EQ(events_[i], "R13");
}

TEST_F(ParseFixture, GroupsOperatorsByPrecedence) {
  const fake_token ASSIGN = T(tok::ASSIGNOP, "=");
  // Pairs of cases fix an operator's level from both sides. A UNIOP ends before '<' but takes in
  // '+', "not" takes in a comma list but ends before "or", and '**' binds tighter than unary minus
  // but looser than '++'. The chains show the direction: '-' groups from the left, while '**', '='
  // and '?:' group from the right.
  const std::vector<std::pair<toks, const char*>> cases = {
      {{T(tok::UNIOP, "-e"), num("f"), T(tok::RELOP, "<"), num("1")}, "((-e f) < 1)"},
      {{T(tok::UNIOP, "defined"), num("x"), T(tok::ADDOP, "+"), num("1")},
       "(defined (x + 1))"},
      {{T(tok::MY, "my"), num("x"), ASSIGN, num("1")}, "((my x) = 1)"},
      {{T(tok::LOCAL, "local"), num("x"), ASSIGN, num("1")}, "((local x) = 1)"},
      {{T(tok::DO, "do"), num("f"), T(tok::ADDOP, "+"), num("1")}, "(do (f + 1))"},
      {{T(tok::NOTOP, "not"), num("1"), C(','), num("2")}, "(not 1 , 2)"},
      {{T(tok::NOTOP, "not"), num("1"), T(tok::OROP, "or"), num("2")}, "((not 1) or 2)"},
      {{C('-'), num("2"), T(tok::POWOP, "**"), num("2")}, "(- (2 ** 2))"},
      {{C('!'), num("2"), T(tok::POWOP, "**"), num("2")}, "(! (2 ** 2))"},
      {{num("2"), T(tok::POWOP, "**"), num("3"), T(tok::POWOP, "**"), num("2")},
       "(2 ** (3 ** 2))"},
      {{num("a"), C('?'), num("b"), C(':'), num("c"), C('?'), num("d"), C(':'), num("e")},
       "(a ? b : (c ? d : e))"},
      {{T(tok::LOOPEX, "last"), T(tok::WORD, "FOO"), C(','), num("1")}, "(last FOO) , 1"},
      {{T(tok::LOOPEX, "last"), num("x"), ASSIGN, num("1")}, "(last (x = 1))"},
      {{T(tok::LSTOP, "print"), num("1"), C(','), num("2"), T(tok::OROP, "or"), num("3")},
       "((print 1 , 2) or 3)"},
      {{T(tok::LSTOP, "print"), num("x"), ASSIGN, num("1"), C(','), num("2")},
       "(print (x = 1) , 2)"},
      {{T(tok::PREINC, "++"), num("x"), T(tok::POWOP, "**"), num("2")}, "((++ x) ** 2)"},
      {{num("1"), T(tok::ADDOP, "+"), num("2"), T(tok::MULOP, "*"), num("3")},
       "(1 + (2 * 3))"},
      {{num("1"), T(tok::ADDOP, "-"), num("2"), T(tok::ADDOP, "-"), num("3")},
       "((1 - 2) - 3)"},
      {{num("a"), ASSIGN, num("b"), ASSIGN, num("c")}, "(a = (b = c))"},
      {{num("a"), T(tok::OROR, "||"), num("b"), T(tok::ANDAND, "&&"), num("c")},
       "(a || (b && c))"},
  };
  for (const auto& [tokens, want] : cases) {
    statements_.clear();
    // An expression is recorded in statements_ once its statement is complete, so the ';' is added
    // here, to a copy because the table is const.
    toks stmt = tokens;
    stmt.push_back(SEMI);
    EXPECT_EQ(parse(stmt), 0) << want;
    EXPECT_EQ(TN_compile_error_count, 0) << want;
    ASSERT_EQ(statements_.size(), 1u) << want;
    EXPECT_EQ(statements_[0], want);
  }
}

TEST_F(ParseFixture, NonAssociativeOperatorsRejectAChain) {
  for (const auto& op : {T(tok::RELOP, "<"), T(tok::EQOP, "=="), T(tok::DOTDOT, "..")}) {
    // The loop runs three parses in one test, so the count is reset to let each one expect exactly
    // 1.
    TN_compile_error_count = 0;
    testing::internal::CaptureStderr();
    // The error comes at the second operator. The parser then recovers at the ';' and reaches the
    // end, hence 0 with one error counted.
    EXPECT_EQ(parse({num("1"), op, num("2"), op, num("3"), SEMI}), 0) << op.text;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TN_compile_error_count, 1) << op.text;
    EXPECT_EQ(TN_parse_syntax_errors, 0) << "restored after the parse";
    EXPECT_EQ(err.rfind("syntax error at -e line 1, ", 0), 0u) << err;
  }
}

TEST_F(ParseFixture, RecoversAfterEachBrokenStatement) {
  toks tokens;
  // Nine is the largest number of errors a compile survives, as the tenth ends it. Yacc parsers
  // report a new error only after three tokens have been shifted since the last one, and the ';',
  // 1 and '+' between two errors here are just enough.
  for (int i = 0; i < 9; ++i) {
    tokens.push_back(num("1"));
    tokens.push_back(T(tok::ADDOP, "+"));
    tokens.push_back(SEMI);
  }
  tokens.push_back(num("2"));
  tokens.push_back(SEMI);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse(tokens), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(TN_compile_error_count, 9);
  size_t reports = 0;
  // The ++p steps off the match just found. Without it find would return the same place for ever.
  for (size_t p = 0; (p = err.find("syntax error", p)) != std::string::npos; ++p) ++reports;
  EXPECT_EQ(reports, 9u);
  // The statement after the errors is still parsed.
  ASSERT_FALSE(statements_.empty());
  // Only the last entry is compared, because a broken statement can leave an entry of its own, as
  // the nested parse below shows.
  EXPECT_EQ(statements_.back(), "2");
}

TEST_F(ParseFixture, TheTenthErrorEndsTheCompile) {
  toks tokens;
  for (int i = 0; i < 12; ++i) {
    tokens.push_back(num("1"));
    tokens.push_back(T(tok::ADDOP, "+"));
    tokens.push_back(SEMI);
  }
  // A marker for the look-ahead of an outer parse. The inner parse overwrites it and has to put it
  // back even when it is left by a jump.
  TN_parse_lookahead = 77;
  const int32_t depth = TN_scope_depth;
  testing::internal::CaptureStderr();
  bool died = false;
  // The jump leaves parse() before it can tidy up, so the handler closes the scopes still open and
  // drops the token stream of the broken parse.
  try {
    parse(tokens);
  } catch (const tarn_jump&) {
    died = true;
    // What a catcher does: leave the scopes the jump crossed.
    while (TN_scope_depth > depth) scope_exit();
    streams_.pop_back();
  }
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(died);
  EXPECT_EQ(TN_compile_error_count, 10);
  EXPECT_EQ(last_die_message(), "-e has too many errors.\n");
  EXPECT_EQ(TN_parse_lookahead, 77) << "leaving the scope restores the globals";
}

TEST_F(ParseFixture, AbortsWhenNothingCanShiftTheErrorToken) {
  // An unmatched '}' at the top: recovery pops to the bottom state.
  testing::internal::CaptureStderr();
  // The result 1 tells a parse that gave up from one that met errors and went on, which gives 0.
  // The error is counted either way.
  EXPECT_EQ(parse({RB}), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(TN_compile_error_count, 1);
}

TEST_F(ParseFixture, GrowsTheStacksForDeepNesting) {
  toks tokens;
  // No '(' can be reduced before its ')' arrives, so when the 1 is read the stack already holds at
  // least 700 states.
  for (int i = 0; i < 700; ++i) tokens.push_back(C('('));
  tokens.push_back(num("1"));
  for (int i = 0; i < 700; ++i) tokens.push_back(C(')'));
  tokens.push_back(SEMI);
  EXPECT_EQ(parse(tokens), 0);
  EXPECT_EQ(TN_compile_error_count, 0);
  ASSERT_EQ(statements_.size(), 1u);
  // Comparing the whole text checks more than acceptance: the values on the stack must also have
  // survived each move to a larger one.
  std::string want;
  for (int i = 0; i < 700; ++i) want += "( ";
  want += "1";
  for (int i = 0; i < 700; ++i) want += " )";
  EXPECT_EQ(statements_[0], want);
}

TEST_F(ParseFixture, ANestedParseRestoresTheOuterOne) {
  // In the middle of the outer statement a nested parse runs, as a BEGIN
  // block or an eval would; the outer parse goes on unharmed.
  on_rule_ = [](int32_t rule) {
    // The hook sees the reductions of the nested parse too, and the flag keeps one of them from
    // starting yet another parse. It is static because the lambda captures nothing and the flag
    // has to last from call to call.
    static bool nested = false;
    if (rule != 88 || nested) return false;
    nested = true;
    // The outer parse may hold a token that it has read but not yet shifted. If the nested parse
    // didn't put the look-ahead back, that token would be lost.
    const int32_t outer_lookahead = TN_parse_lookahead;
    EXPECT_EQ(self_->parse({num("9"), T(tok::ADDOP, "+"), SEMI, num("8"), SEMI}), 0);
    EXPECT_EQ(TN_parse_lookahead, outer_lookahead);
    // This count belongs to one parse and returns to the outer one's 0, although the nested parse
    // met an error. TN_compile_error_count is shared, so the same error is still seen in it at the
    // end.
    EXPECT_EQ(TN_parse_syntax_errors, 0);
    nested = false;
    return false;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse({num("1"), T(tok::RELOP, "<"), num("2"), T(tok::ADDOP, "+"), num("3"), SEMI}),
            0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(TN_compile_error_count, 1);  // the nested one's
  // The outer statement comes last because it was still unfinished while the nested parse ran to
  // its end.
  ASSERT_EQ(statements_.size(), 3u);    // the nested broken one, 8, the outer
  EXPECT_EQ(statements_[1], "8");
  EXPECT_EQ(statements_[2], "(1 < (2 + 3))");
}

TEST_F(ParseFixture, TracesWithMinusDp) {
  TN_debug_flags = dbg::p;
  testing::internal::CaptureStderr();
  // No grammar token has the number 400, so the trace calls it illegal-symbol, and recovery has to
  // throw it away before it can go on at the ';'.
  EXPECT_EQ(parse({num("1"), T(400, "?"), SEMI}), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // State numbers are left open as \d+, apart from states 0 and 1 at the bottom of the stack, so
  // that a regenerated table doesn't break the patterns.
  const std::vector<std::string> wanted = {
      // The first reduction decides the trace, so only later lines show.
      R"(yydebug: after reduction, shifting from state 0 to state \d+\n)",
      R"(yydebug: state \d+, reading 260 \(THING\)\n)",
      R"(yydebug: state \d+, shifting to state \d+\n)",
      R"(yydebug: state \d+, reducing by rule 130 \(term : THING\)\n)",
      R"(yydebug: after reduction, shifting from state \d+ to state \d+\n)",
      R"(yydebug: state \d+, reading 400 \(illegal-symbol\)\n)",
      R"(syntax error at -e line 1, next token \?\?\?\n)",
      R"(yydebug: error recovery discarding state \d+\n)",
      R"(yydebug: state \d+, error recovery shifting to state \d+\n)",
      R"(yydebug: state \d+, error recovery discards token 400 \(illegal-symbol\)\n)",
      R"(yydebug: state \d+, reading 59 \(';'\)\n)",
      R"(yydebug: state \d+, reading 0 \(end-of-file\)\n)",
      R"(yydebug: after reduction, shifting from state 0 to state 1\n)",
  };
  size_t from = 0;
  for (const std::string& w : wanted) {
    std::smatch m;
    // The match results keep iterators into the searched string, so it needs a name and must live
    // as long as m.
    const std::string rest = err.substr(from);
    ASSERT_TRUE(std::regex_search(rest, m, std::regex(w))) << w << "\nin:\n" << err;
    // Match positions count from the start of rest, hence the addition. As each search starts
    // after the last hit, the patterns must appear in this order, with other lines allowed between
    // them.
    from += static_cast<size_t>(m.position(0) + m.length(0));
  }
  // Without the p letter the first reduction switches the trace off.
  TN_debug_flags = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse({num("1"), SEMI}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ParseFixture, TheEnvironmentOnlyTracesTheFirstReduction) {
  setenv("YYDEBUG", "1", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse({num("1"), SEMI}), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // The environment belongs to the whole process, so the variable is removed before the check.
  // Left in place, it would add a trace line to later parses.
  unsetenv("YYDEBUG");
  // The reduction is traced before its action runs. The action of rule 1 then sets yydebug from
  // the debug flags, where the p letter is off, so nothing more is printed.
  EXPECT_EQ(err, "yydebug: state 0, reducing by rule 1 ($$1 :)\n");
}

TEST_F(ParseFixture, ANegativeTokenEndsTheInput) {
  // The 2 after the negative token shows that reading really stops there: had the parser gone on,
  // there would be a second statement.
  EXPECT_EQ(parse({num("1"), SEMI, T(-3, ""), num("2"), SEMI}), 0);
  EXPECT_EQ(TN_compile_error_count, 0);
  ASSERT_EQ(statements_.size(), 1u);
  EXPECT_EQ(statements_[0], "1");
}
