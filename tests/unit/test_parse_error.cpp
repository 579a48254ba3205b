// The compile-error reporter: the context it quotes, the runaway-string
// hint, where the message goes, the error count; and the start of a sub's
// compilation.
#include "compiler/pad.h"
#include "tests/unit/parse_fixture.h"
#include "values/av.h"

namespace {

// The reporter takes no position as an argument but reads it from the tokenizer's globals. The
// fixture saves those globals, gives them neutral values and lets each test set the ones it is
// about.
class ParseErrorTest : public ParseFixture {
 public:
  void SetUp() override {
    ParseFixture::SetUp();
    // The values go into saved_ by position, so this list must keep the order of the members
    // declared at the end of the class. Two neighbours of the same type would swap without a
    // compile error.
    saved_ = {TN_lexer_cursor, TN_lex_buf_end, TN_lexer_token_start, TN_lexer_prev_token_start,
              TN_lexer_state, TN_deferred_state, TN_interp_pattern_op, TN_script_stream,
              TN_string_start_line, TN_string_end_line, TN_eval_error_glob,
              TN_in_my_declaration, TN_parse_lookahead};
    // Neutral values: plain code, a stream that is still open and no multi-line string. Without
    // the stream a ';' would be reported as the end of the input.
    TN_lexer_state = lxs::MAINCODE;
    TN_script_stream = stdin;
    TN_string_start_line = TN_string_end_line = 0;
  }
  void TearDown() override {
    TN_lexer_cursor = saved_.cursor;
    TN_lex_buf_end = saved_.end;
    TN_lexer_token_start = saved_.tok;
    TN_lexer_prev_token_start = saved_.prev;
    TN_lexer_state = saved_.state;
    TN_deferred_state = saved_.deferred;
    TN_interp_pattern_op = saved_.pattern;
    TN_script_stream = saved_.stream;
    TN_string_start_line = saved_.start_line;
    TN_string_end_line = saved_.end_line;
    TN_eval_error_glob = saved_.errgv;
    TN_in_my_declaration = saved_.in_my;
    TN_parse_lookahead = saved_.lookahead;
    ParseFixture::TearDown();
  }

  // The line buffer holds text; the three positions as given.
  void buffer(const char* text, lex_pos prev, lex_pos tok, lex_pos cursor) {
    // The three positions are offsets into text, with prev <= tok <= cursor <= its length.
    TN_lex_line = sv_new_bytes(text, std::strlen(text));
    TN_lex_buf_end = static_cast<lex_pos>(std::strlen(text));
    TN_lexer_prev_token_start = prev;
    TN_lexer_token_start = tok;
    TN_lexer_cursor = cursor;
  }

  std::string report(const char* message = "syntax error") {
    // Use this only for errors that return. The tenth error throws, which would leave the capture
    // open, so the fatal case below calls the reporter directly.
    testing::internal::CaptureStderr();
    EXPECT_EQ(parse_error_report(message), nullptr);
    return testing::internal::GetCapturedStderr();
  }

  struct {
    lex_pos cursor, end, tok, prev;
    int32_t state, deferred;
    PMOP* pattern;
    FILE* stream;
    int32_t start_line, end_line;
    GV* errgv;
    int32_t in_my, lookahead;
  } saved_{};
};

TEST_F(ParseErrorTest, QuotesTheTextNearTheError) {
  struct row {
    const char* text;
    lex_pos prev, tok, cursor;
    int32_t lookahead;
    const char* want;
  };
  // In the first row the blank at offset 1 is skipped and the quote runs from 2 to 4, giving "+;".
  // A look-ahead of 0 wins over text that could be quoted, as in the row for "x;" at EOF. Where
  // all positions are equal there is nothing to quote and the look-ahead itself is shown: 0x81 is
  // 129, octal 201, while 300 is no character.
  const row rows[] = {
      // From the previous token's start, its blanks skipped, to the cursor.
      {"1 +;", 1, 3, 4, ';', "syntax error at -e line 1, near \"+;\"\n"},
      // The previous token's start is the current one's: from the latter.
      {"foo  bar", 3, 3, 8, tok::WORD, "syntax error at -e line 1, near \"bar\"\n"},
      // The current token starts at the cursor: no text to quote.
      {"a = ;", 1, 5, 5, ';', "syntax error at -e line 1, next char ;\n"},
      {"x;", 0, 1, 2, 0, "syntax error at -e line 1, at EOF\n"},
      {"x", 1, 1, 1, 'x', "syntax error at -e line 1, next char x\n"},
      {"x", 1, 1, 1, 1, "syntax error at -e line 1, next char ^A\n"},
      {"x", 1, 1, 1, 0x81, "syntax error at -e line 1, next char \\201\n"},
      {"x", 1, 1, 1, 300, "syntax error at -e line 1, next token ???\n"},
      {"x", 1, 1, 1, -1, "syntax error at -e line 1, at end of line\n"},
  };
  for (const row& r : rows) {
    buffer(r.text, r.prev, r.tok, r.cursor);
    TN_parse_lookahead = r.lookahead;
    // Without the reset the nine rows and the report after the loop would add up to ten errors,
    // and the tenth throws.
    TN_compile_error_count = 0;
    EXPECT_EQ(report(), r.want) << r.text;
  }
  // The skipped blanks move the previous token's start itself.
  buffer("1 +;", 1, 3, 4);
  TN_parse_lookahead = ';';
  report();
  EXPECT_EQ(TN_lexer_prev_token_start, 2);
}

TEST_F(ParseErrorTest, EndOfInputWithoutAStreamAtASemicolon) {
  buffer("x", 1, 1, 1);
  TN_parse_lookahead = ';';
  TN_script_stream = nullptr;
  EXPECT_EQ(report(), "syntax error at -e line 1, at EOF\n");
  TN_script_stream = stdin;
  EXPECT_EQ(report(), "syntax error at -e line 1, next char ;\n");
}

TEST_F(ParseErrorTest, NamesWhereAnUnfinishedTokenStands) {
  buffer("x", 1, 1, 1);
  TN_parse_lookahead = -1;
  // While a token is queued, the deferred state counts instead of the current one, so this still
  // passes for plain code.
  TN_lexer_state = lxs::TOKENQUEUED;
  TN_deferred_state = lxs::MAINCODE;
  EXPECT_EQ(report(), "syntax error at -e line 1, at end of line\n");
  // Outside plain code the pattern op makes the difference: null means a string, anything else a
  // pattern. An empty PMOP is therefore enough below.
  TN_lexer_state = lxs::INTERPCONCAT;
  TN_interp_pattern_op = nullptr;
  EXPECT_EQ(report(), "syntax error at -e line 1, within string\n");
  PMOP pattern{};
  TN_interp_pattern_op = &pattern;
  EXPECT_EQ(report(), "syntax error at -e line 1, within pattern\n");
}

TEST_F(ParseErrorTest, HintsAtARunawayStringOnce) {
  buffer("x", 1, 1, 1);
  TN_parse_lookahead = 0;
  TN_string_open_delim = '"';
  TN_string_close_delim = '"';
  TN_string_start_line = 3;
  TN_string_end_line = 5;
  TN_compiling_stmt.line = 6;  // the line after the string's end still counts
  EXPECT_EQ(report(),
            "syntax error at -e line 6, at EOF\n"
            "  (Might be a runaway multi-line \"\" string starting on line 3)\n");
  // Giving the hint clears the end line, which is why the same error reported again comes without
  // it.
  EXPECT_EQ(TN_string_end_line, 0);
  EXPECT_EQ(report(), "syntax error at -e line 6, at EOF\n");
  // Far from the string's end: no hint.
  TN_string_end_line = 5;
  TN_compiling_stmt.line = 9;
  EXPECT_EQ(report(), "syntax error at -e line 9, at EOF\n");
}

TEST_F(ParseErrorTest, InsideAnEvalTheMessageGoesToTheErrorVariable) {
  TN_eval_error_glob = gv_lookup("main::@", LOOKUP_ADD, SVt_PV);
  SV* err = sv_gv(TN_eval_error_glob)->GP->SV;
  // Reports are appended to the variable, so it must start out empty for the comparison of both
  // messages to hold.
  sv_set_text(err, "");
  buffer("x;", 0, 1, 2);
  TN_parse_lookahead = 0;
  TN_eval_state = 1;
  EXPECT_EQ(report(), "");
  EXPECT_EQ(report("second"), "");
  EXPECT_EQ(std::string(sv_PV(err), static_cast<size_t>(sv_CUR(err))),
            "syntax error at -e line 1, at EOF\nsecond at -e line 1, at EOF\n");
  EXPECT_EQ(TN_compile_error_count, 2);
}

TEST_F(ParseErrorTest, CountsAndClearsTheDeclarationState) {
  buffer("x;", 0, 1, 2);
  TN_parse_lookahead = 0;
  TN_in_my_declaration = 1;
  report();
  EXPECT_EQ(TN_compile_error_count, 1);
  // The report ends the declaration state, so an error inside a my doesn't carry over to the code
  // that follows.
  EXPECT_EQ(TN_in_my_declaration, 0);
}

TEST_F(ParseErrorTest, AWarningInTheSameFormDoesNotCount) {
  buffer("x;", 0, 1, 2);
  TN_parse_lookahead = 0;
  TN_compile_error_count = 9;  // one more error would end the compile
  testing::internal::CaptureStderr();
  lex_warn_syntax("Ambiguous call");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ambiguous call at -e line 1, at EOF\n");
  EXPECT_EQ(TN_compile_error_count, 9);
  // This state decides whether messages go to stderr or to the error variable, so a warning must
  // leave it as it was.
  EXPECT_EQ(TN_eval_state, 0);
}

TEST_F(ParseErrorTest, TheTenthErrorIsFatal) {
  buffer("x;", 0, 1, 2);
  TN_parse_lookahead = 0;
  // Starting at 8, the first report brings the count to 9 and returns. The second reaches 10 and
  // throws, but only after its own message has been printed.
  TN_compile_error_count = 8;
  report();
  testing::internal::CaptureStderr();
  EXPECT_THROW(parse_error_report("syntax error"), tarn_jump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "syntax error at -e line 1, at EOF\n");
  EXPECT_EQ(last_die_message(), "-e has too many errors.\n");
}

TEST_F(ParseErrorTest, BeginningASubSavesTheCompilerState) {
  // A bare code value is enough for the outer sub, but it must be one: the last part of this test
  // shows that any other kind is refused.
  SV* outer_sv = sv_create(0);
  sv_raise_type(outer_sv, SVt_PVCV);
  CV* outer = static_cast<CV*>(outer_sv);
  CV* saved_sub = TN_compiling_sub;
  AV* saved_names = TN_pad_names;
  SV* saved_name = TN_compiling_sub_name;
  TN_compiling_sub = outer;
  TN_pad_names = nullptr;
  TN_pad_intro_first = 4;
  TN_pad_recycle_pending = 1;
  TN_compiling_sub_name = sv_new_bytes("main", 4);
  TN_compiling_stmt.line = 12;
  const uint32_t outer_count = outer->REFCNT;

  scope_enter();
  const int32_t top = TN_save_top;
  // The result is the height of the save stack before anything was saved.
  EXPECT_EQ(begin_subroutine_compile(0, CV_ANON), top);
  CV* sub = TN_compiling_sub;
  ASSERT_NE(sub, outer);
  EXPECT_EQ(sv_kind(sub), SVt_PVCV);
  EXPECT_TRUE(sv_cv(sub)->FLAGS & CV_ANON);
  EXPECT_EQ(sv_cv(sub)->OUTSIDE, outer);
  // The new sub holds a reference to its outer sub through OUTSIDE.
  EXPECT_EQ(outer->REFCNT, outer_count + 1);
  AV* padlist = reinterpret_cast<AV*>(sv_cv(sub)->PADLIST);
  ASSERT_NE(padlist, nullptr);
  // The pad list isn't marked AV_REAL, so it doesn't count references to its elements. Entry 0 is
  // the list of names and entry 1 the first pad.
  EXPECT_FALSE(sv_av(padlist)->FLAGS & AV_REAL);
  EXPECT_EQ(sv_av(padlist)->ARRAY[0], TN_pad_names);
  EXPECT_EQ(sv_av(padlist)->ARRAY[1], TN_current_pad);
  // TN_pad_slots is a direct pointer to the current pad's array and must change together with
  // TN_current_pad.
  EXPECT_EQ(TN_pad_slots, sv_av(TN_current_pad)->ARRAY);
  EXPECT_EQ(sv_av(TN_current_pad)->FILL, 0);
  EXPECT_EQ(TN_pad_intro_first, 0);
  EXPECT_EQ(TN_sub_start_line, 12u);
  // The name and the flag are changed on purpose, so that the checks after scope_exit can tell
  // restored values from untouched ones.
  sv_set_text(TN_compiling_sub_name, "inner");
  TN_pad_recycle_pending = 0;
  scope_exit();

  EXPECT_EQ(TN_compiling_sub, outer);
  EXPECT_EQ(TN_pad_names, nullptr);
  EXPECT_EQ(TN_pad_intro_first, 4);
  EXPECT_EQ(TN_pad_recycle_pending, 1);
  EXPECT_STREQ(sv_PV(TN_compiling_sub_name), "main");

  // A format is a format value.
  scope_enter();
  begin_subroutine_compile(1, 0);
  EXPECT_EQ(sv_kind(TN_compiling_sub), SVt_PVFM);
  scope_exit();

  // The sub being compiled must be a code value.
  TN_compiling_sub = static_cast<CV*>(sv_new_bytes("x", 1));
  scope_enter();
  EXPECT_THROW(begin_subroutine_compile(0, 0), tarn_jump);
  // Only the start is compared, so the line number in the message may change.
  EXPECT_EQ(last_die_message().rfind("Assertion failed: file \"toke\", line ", 0), 0u);
  scope_exit();

  // The scopes give back what was current when they were entered, which here is what the test had
  // set, so the real values are put back by hand.
  TN_compiling_sub = saved_sub;
  TN_pad_names = saved_names;
  TN_compiling_sub_name = saved_name;
  TN_pad_intro_first = 0;
  TN_pad_recycle_pending = 0;
}

}  // namespace
