// Assignment suffixes, list operators, queued words and the lexer's
// warnings and errors.
#include <string>

#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "tests/unit/lexer_fixture.h"

namespace {

// Calls single lexer helpers on hand-made states instead of lexing whole texts. A test loads the
// buffer with start, sets the cursor, token positions and other globals the helper reads, calls it
// once and then checks its return value, the globals, the stderr text or the die message. Helpers
// that look ahead leave tokens in a queue; lex_queue_next takes them out in order and puts each
// one's value in TN_token_value. Positions are byte offsets into the text given to start, so
// changing a text means recounting the numbers beside it.
class LexDiag : public LexerFixture {
 protected:
  // The warnings flag and the queue count are globals that outlive the fixture. A failed ASSERT
  // can leave a test with tokens still queued, and the next test would then take them for its own.
  void TearDown() override {
    TN_warnings_on = false;
    TN_queue_count = 0;
    LexerFixture::TearDown();
  }

  // The op builder may still be missing; the queueing tests need it.
  static bool builder_ready() {
    // Builds a throwaway constant op and takes an empty die text as the sign that the builder
    // works.
    return die_text([] { op_make_sv(OP_const, 0, sv_new_bytes("t", 1)); }) == "";
  }

  // The cast is unchecked, so the op must be a constant that carries an SV. The length comes from
  // sv_CUR and not from a terminator.
  static std::string const_text(OP* op) {
    SV* sv = static_cast<SVOP*>(op)->sv;
    return std::string(sv_PV(sv), sv_CUR(sv));
  }
};

TEST_F(LexDiag, AssignSuffix) {
  // An "=" directly at the cursor turns the operator into an assignment and is consumed. With a
  // blank before it, as in " = 2", token, op and cursor stay as they were. OROR and ANDAND also
  // swap the op, while POWOP keeps the one it came with.
  struct Case {
    const char* text;
    int32_t token, op_in;
    int32_t want_token, want_op;
    lex_pos cursor;
  } cases[] = {
      {"= 1", tok::OROR, OP_print, tok::ASSIGNOP, OP_orassign, 1},
      {"= 1", tok::ANDAND, OP_print, tok::ASSIGNOP, OP_andassign, 1},
      {"= 2", tok::POWOP, OP_print, tok::ASSIGNOP, OP_print, 1},
      {" = 2", tok::OROR, OP_print, tok::OROR, OP_print, 0},
      {"1", tok::ADDOP, OP_print, tok::ADDOP, OP_print, 0},
  };
  for (const Case& c : cases) {
    start(c.text);
    TN_lexer_cursor = 0;
    // The value is both input and output: the helper finds the operator's op here and may replace
    // it, so it is set anew for each case.
    TN_token_value.ival = c.op_in;
    EXPECT_EQ(lex_assign_suffix(c.token), c.want_token) << c.text;
    EXPECT_EQ(TN_token_value.ival, c.want_op) << c.text;
    EXPECT_EQ(TN_lexer_cursor, c.cursor) << c.text;
  }
}

TEST_F(LexDiag, ListOperatorFuncOrListop) {
  // A "(" after blanks, comments or line ends makes the word a function call, and anything else a
  // list operator. With a token already queued the answer is LSTOP even for "print(1)".
  struct Case {
    const char* text;
    int32_t queued;
    int32_t want;
  } cases[] = {
      {"print(1)", 0, tok::FUNC},
      {"print  # note\n\t(1)", 0, tok::FUNC},
      {"print 1, (2)", 0, tok::LSTOP},
      {"print(1)", 1, tok::LSTOP},
      {"print;", 0, tok::LSTOP},
  };
  for (const Case& c : cases) {
    start(c.text);
    // Only the count is raised and no token is stored, so nothing may be fetched from the queue in
    // this test.
    TN_queue_count = c.queued;
    TN_lexer_token_start = 0;
    TN_construct_line = NO_LINE;
    TN_compiling_stmt.line = 12;
    // Offset 5 is the byte just after "print".
    EXPECT_EQ(lex_list_operator(OP_print, xp::TERM, 5), c.want) << c.text;
    EXPECT_EQ(TN_token_value.ival, OP_print);
    EXPECT_EQ(TN_lexer_cursor, 5) << c.text;  // the blanks are not consumed
    EXPECT_EQ(TN_lexer_expect, xp::TERM);
    EXPECT_EQ(TN_last_listop_pos, 0);
    EXPECT_EQ(TN_last_op_type, OP_print);
    EXPECT_EQ(TN_construct_line, 12u);
    TN_compiling_stmt.line = 20;  // a later line keeps the earlier one
    lex_list_operator(OP_print, xp::TERM, 5);
    EXPECT_EQ(TN_construct_line, 12u);
    TN_queue_count = 0;
  }
}

TEST_F(LexDiag, MissingTerminator) {
  start("x;");
  // The message puts the delimiter in double quotes, except when it is a double quote itself; then
  // single quotes surround it.
  TN_string_close_delim = '"';
  EXPECT_EQ(die_text([] { lex_err_missing_terminator(nullptr); }),
            "Can't find string terminator '\"' anywhere before EOF");
  TN_string_close_delim = '/';
  EXPECT_EQ(die_text([] { lex_err_missing_terminator(nullptr); }),
            "Can't find string terminator \"/\" anywhere before EOF");
  // Control bytes are shown in caret form: 4 with bit 64 flipped is 68, which is 'D'.
  TN_string_close_delim = 4;
  EXPECT_EQ(die_text([] { lex_err_missing_terminator(nullptr); }),
            "Can't find string terminator \"^D\" anywhere before EOF");
  // The same flip takes 127 to 63, which is '?'.
  TN_string_close_delim = 127;
  EXPECT_EQ(die_text([] { lex_err_missing_terminator(nullptr); }),
            "Can't find string terminator \"^?\" anywhere before EOF");
  // A text passed in takes the place of the delimiter, which is still 127 here. Just its last
  // newline is dropped; the one between "EOT" and "rest" stays in the message.
  EXPECT_EQ(die_text([] { lex_err_missing_terminator("EOT\nrest\n"); }),
            "Can't find string terminator \"EOT\nrest\" anywhere before EOF");
  EXPECT_EQ(die_text([] { lex_err_missing_terminator("END\n"); }),
            "Can't find string terminator \"END\" anywhere before EOF");
}

TEST_F(LexDiag, DeprecationsNeedWarnings) {
  EXPECT_EQ(stderr_of([] { lex_warn_commaless(); }), "");
  TN_warnings_on = true;
  // The comparison stops after " at " because the place that follows is not part of what is
  // tested.
  EXPECT_EQ(stderr_of([] { lex_warn_commaless(); }).rfind("Use of comma-less variable list is deprecated at ", 0),
            0u);
  // The argument is inserted as it stands between "Use of" and "is deprecated".
  EXPECT_EQ(stderr_of([] { lex_warn_deprecated("bare << to mean <<\"\""); })
                .rfind("Use of bare << to mean <<\"\" is deprecated at ", 0),
            0u);
}

TEST_F(LexDiag, AmbiguousUnary) {
  start("rand  -x + 1");
  TN_last_uniop_pos = 4;  // the blanks before the operand
  TN_lexer_prev_token_start = 4;
  // In "rand  -x + 1" the operand covers bytes 6 and 7 and the cursor stands on the "+" at 9. The
  // quoted text is just "-x", without the blanks on either side.
  TN_lexer_cursor = 9;
  std::string out = stderr_of([] { lex_warn_ambiguous_unary(); });
  EXPECT_NE(out.find("Warning: Use of \"-x\" without parens is ambiguous"), std::string::npos) << out;
  // The helper moved the position from 4 over the two blanks to the operand at 6.
  EXPECT_EQ(TN_last_uniop_pos, 6);

  // Another token came between: nothing.
  TN_last_uniop_pos = 0;
  // The warning needs the operator to be the token just before: here its position is 0 but the
  // previous token starts at 6.
  TN_lexer_prev_token_start = 6;
  EXPECT_EQ(stderr_of([] { lex_warn_ambiguous_unary(); }), "");

  start("shift (1) + 2");
  TN_last_uniop_pos = 0;
  TN_lexer_prev_token_start = 0;
  // The parentheses cover bytes 6 to 8, so with the cursor at 10 they are complete and the
  // argument is not ambiguous.
  TN_lexer_cursor = 10;
  EXPECT_EQ(stderr_of([] { lex_warn_ambiguous_unary(); }), "");
  TN_lexer_cursor = 5;  // the parenthesis is not yet passed
  EXPECT_NE(stderr_of([] { lex_warn_ambiguous_unary(); }).find("\"shift\""), std::string::npos);
}

TEST_F(LexDiag, ParenthesesAfterListOperator) {
  // The warning needs a blank before the "(", which is why "(1), 2" is silent. After the matching
  // ")" a comma or an operator such as "+" or "." warns, while ";", "}", "or" and "==" do not. A
  // list that is never closed warns too, and nested parentheses are matched, as in " (1 ,(2)) .
  // 3".
  struct Case {
    const char* rest;  // the text after "print"
    bool warns;
  } cases[] = {
      {" (1), 2", true}, {" (1);", false}, {" (1) or die", false}, {" (1 ,(2)) . 3", true},
      {" (1) + 2", true}, {" (1 ", true},   {"(1), 2", false},     {" (1) }", false},
      {" (1) == 1", false},
  };
  for (const Case& c : cases) {
    start(std::string("print") + c.rest);
    TN_warnings_on = true;
    const std::string out = stderr_of([] { lex_comma_after_listop(5, "print", "filehandle"); });
    EXPECT_EQ(out.find("print (...) interpreted as function") != std::string::npos, c.warns)
        << c.rest << " -> " << out;
    TN_warnings_on = false;
    // The same text must write nothing at all once warnings are off.
    EXPECT_EQ(stderr_of([] { lex_comma_after_listop(5, "print", "filehandle"); }), "") << c.rest;
  }
}

TEST_F(LexDiag, NoCommaAfterHandle) {
  // A word that names a defined sub may be a call whose result is printed, so the comma after
  // "known" is fine, as it is after the builtin "time". "foo" is neither and is taken for a
  // handle.
  define_sub("main::known");
  // Blanks and an opening parenthesis may stand before the word, and blanks before the comma. "=>"
  // does not count as a comma.
  struct Case {
    const char* rest;
    bool dies;
  } cases[] = {
      {" STDERR, \"x\"", true},  {" foo, \"x\"", true},     {"(STDERR , 1)", true},
      {" known, 1", false},      {" time, 1", false},       {" STDERR \"x\"", false},
      {" $fh, 1", false},        {" STDERR=>1", false},
  };
  for (const Case& c : cases) {
    start(std::string("print") + c.rest);
    const std::string text = die_text([] { lex_comma_after_listop(5, "print", "filehandle"); });
    // An empty text from die_text means the call returned normally.
    EXPECT_EQ(text, c.dies ? "No comma allowed after filehandle" : "") << c.rest;
  }
  // The last argument only fills in the end of the message; offset 4 is the byte after "sort".
  start("sort byname, @x");
  EXPECT_EQ(die_text([] { lex_comma_after_listop(4, "sort", "subroutine name"); }),
            "No comma allowed after subroutine name");
}

TEST_F(LexDiag, OperatorExpectedHints) {
  TN_program_name = const_cast<char*>("-e");
  start("$x $y");
  TN_line_start = 0;
  TN_lexer_prev_token_start = 0;  // "$x"
  TN_lexer_token_start = 3;
  TN_lexer_cursor = 3;
  std::string out = stderr_of([] { lex_warn_operator_expected("Scalar", 3); });
  EXPECT_NE(out.find("Scalar found where operator expected"), std::string::npos) << out;
  EXPECT_NE(out.find("\t(Missing operator before ?)\n"), std::string::npos) << out;
  // Reporting must leave the lexer where it was: the cursor is unchanged and, since this is a
  // warning, the compile error count stays at 0.
  EXPECT_EQ(TN_lexer_cursor, 3);
  EXPECT_EQ(TN_compile_error_count, 0);

  // The token begins its line: a semicolon is missing on the line before.
  TN_lexer_token_start = 0;
  out = stderr_of([] { lex_warn_operator_expected("Scalar", 3); });
  EXPECT_NE(out.find("\t(Missing semicolon on previous line?)\n"), std::string::npos) << out;

  // The previous token is now a plain word rather than a variable, so the hint suggests declaring
  // it first.
  start("foo bar");
  TN_lexer_prev_token_start = 0;
  TN_lexer_token_start = 4;
  TN_lexer_cursor = 4;
  out = stderr_of([] { lex_warn_operator_expected("Bareword", 7); });
  EXPECT_NE(out.find("Bareword found where operator expected"), std::string::npos) << out;
  EXPECT_NE(out.find("\t(Do you need to predeclare foo?)\n"), std::string::npos) << out;
  EXPECT_EQ(TN_lexer_cursor, 4);

  start("1 2");
  TN_lexer_prev_token_start = 0;
  TN_lexer_token_start = 2;
  TN_lexer_cursor = 1;
  out = stderr_of([] { lex_warn_operator_expected("Number", 2); });
  EXPECT_NE(out.find("\t(Missing operator before  ?)\n"), std::string::npos) << out;
}

TEST_F(LexDiag, QueueWordAsMethod) {
  if (!builder_ready()) GTEST_SKIP() << "op builder not built yet";
  start("  meth;");
  const lex_pos after = lex_queue_word(0, tok::METHOD, false, true, false);
  // The two blanks are skipped and "meth" covers bytes 2 to 5, so lexing goes on at 6.
  EXPECT_EQ(after, 6);
  EXPECT_EQ(TN_lexer_expect, xp::OPERATOR);
  ASSERT_EQ(TN_queue_count, 3);
  // With no "(" after the name, an empty argument list is queued behind it, so that the parser
  // sees "meth()".
  EXPECT_EQ(lex_queue_next(), tok::METHOD);
  EXPECT_EQ(const_text(TN_token_value.opval), "meth");
  EXPECT_EQ(TN_token_value.opval->private_ & 0x40, 0x40);
  EXPECT_EQ(lex_queue_next(), '(');
  EXPECT_EQ(lex_queue_next(), ')');

  start("meth (1)");
  lex_queue_word(0, tok::METHOD, false, true, false);
  // Here the text has its own "(", so only the name is queued and the parenthesis is lexed
  // normally.
  EXPECT_EQ(TN_lexer_expect, xp::TERM);
  EXPECT_EQ(TN_queue_count, 1);
  TN_queue_count = 0;

  start("if 1");
  // The third argument makes the helper refuse a keyword: it returns the start position and queues
  // nothing.
  EXPECT_EQ(lex_queue_word(0, tok::WORD, true, false, false), 0);
  EXPECT_EQ(TN_queue_count, 0);
  start(" 9x");
  // No word starts with a digit, so the result is the position after the blank and the queue stays
  // empty.
  EXPECT_EQ(lex_queue_word(0, tok::WORD, false, false, false), 1);
  EXPECT_EQ(TN_queue_count, 0);
}

TEST_F(LexDiag, QueueIdentCreatesGlob) {
  if (!builder_ready()) GTEST_SKIP() << "op builder not built yet";
  start("x;");
  // Neither an empty nor a null name queues anything.
  lex_queue_ident("", '$');
  lex_queue_ident(nullptr, '$');
  EXPECT_EQ(TN_queue_count, 0);
  TN_eval_state &= ~1;
  lex_queue_ident("main::arr", '@');
  ASSERT_EQ(TN_queue_count, 1);
  EXPECT_EQ(lex_queue_next(), tok::WORD);
  EXPECT_EQ(const_text(TN_token_value.opval), "main::arr");
  EXPECT_EQ(TN_token_value.opval->private_, 0x10);
  // Without LOOKUP_ADD the lookup is expected only to find, so a result shows that queueing made
  // the glob. The '@' also gave it its array.
  GV* gv = gv_lookup("main::arr", 0, SVt_PVAV);
  ASSERT_NE(gv, nullptr);
  EXPECT_NE(sv_gv(gv)->GP->AV, nullptr);
}

TEST_F(LexDiag, QueueVersion) {
  if (!builder_ready()) GTEST_SKIP() << "op builder not built yet";
  // A number counts as a version when ";" follows, with or without blanks before it. A comma after
  // it makes it an ordinary argument, and "1.2.3" is not accepted.
  struct Case {
    const char* text;
    bool version;
  } cases[] = {{" 1.5;", true}, {" 1, 2;", false}, {" 1 , 2;", false}, {" 1.2.3;", false},
               {" 2_000 ;", true}, {" Foo;", false}};
  for (const Case& c : cases) {
    start(c.text);
    lex_queue_version(0);
    // One token is queued either way; a null opval tells the parser that there was no version.
    ASSERT_EQ(TN_queue_count, 1) << c.text;
    EXPECT_EQ(lex_queue_next(), tok::WORD);
    EXPECT_EQ(TN_token_value.opval != nullptr, c.version) << c.text;
  }
}

TEST_F(LexDiag, IndirectMethodGuesses) {
  if (!builder_ready()) GTEST_SKIP() << "op builder not built yet";
  start("new Foo(1)");
  // Offset 4 is the start of "Foo". The "(" right behind it selects FUNCMETH, and the cursor ends
  // on that parenthesis at 7.
  EXPECT_EQ(lex_guess_indirect_method(4, nullptr), tok::FUNCMETH);
  EXPECT_EQ(TN_lexer_expect, xp::TERM);
  EXPECT_EQ(TN_lexer_cursor, 7);
  ASSERT_EQ(TN_queue_count, 1);
  EXPECT_EQ(lex_queue_next(), tok::WORD);
  EXPECT_EQ(const_text(TN_token_value.opval), "Foo");

  start("new Foo => 1");
  // Before "=>" the word is a plain string, so no method call is guessed.
  EXPECT_EQ(lex_guess_indirect_method(4, nullptr), 0);
  EXPECT_EQ(TN_queue_count, 0);

  start("new Foo:: 1");
  // The trailing "::" marks a class name and is left out of the queued constant.
  EXPECT_EQ(lex_guess_indirect_method(4, nullptr), tok::METHOD);
  EXPECT_EQ(lex_queue_next(), tok::WORD);
  EXPECT_EQ(const_text(TN_token_value.opval), "Foo");

  start("meth $obj;");
  TN_last_op_type = 0;
  // A lower-case variable after an unknown word is taken for the object. The cursor stays on the
  // "$" so that the variable is lexed normally next.
  EXPECT_EQ(lex_guess_indirect_method(5, nullptr), tok::METHOD);
  EXPECT_EQ(TN_lexer_expect, xp::REF);
  EXPECT_EQ(TN_lexer_cursor, 5);

  start("print $fh;");
  // After print the variable is a file handle, so the guess must give way.
  TN_last_op_type = OP_print;
  EXPECT_EQ(lex_guess_indirect_method(6, nullptr), 0);
  TN_last_op_type = 0;

  start("meth $Obj;");
  // It differs from the accepted "$obj" only in the capital letter.
  EXPECT_EQ(lex_guess_indirect_method(5, nullptr), 0);

  // The glob is fetched before the sub is defined and then passed in, which tells the helper that
  // the first word already names a sub. A variable after it is then an ordinary argument.
  GV* known = gv_lookup("main::known", LOOKUP_ADD, SVt_PVCV);
  define_sub("main::known");
  start("known $obj;");
  EXPECT_EQ(lex_guess_indirect_method(6, known), 0);
  start("known Bar;");
  EXPECT_EQ(lex_guess_indirect_method(6, known), 0);  // no such package
  // Once the package exists, the same text is read as a method call even though the sub is
  // defined.
  gv_stash_by_name("Bar", true);
  EXPECT_EQ(lex_guess_indirect_method(6, known), tok::METHOD);
  TN_queue_count = 0;
  start("new if;");
  // A keyword cannot be the class name.
  EXPECT_EQ(lex_guess_indirect_method(4, nullptr), 0);
}

}  // namespace
