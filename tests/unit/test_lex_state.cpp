// Starting a compile unit and undoing it at scope exit.
#include <cstdio>
#include <string>

#include "tests/unit/lexer_fixture.h"

namespace {

// Checks how lex_begin sets up a compile unit and how leaving the enclosing scope brings the
// previous one back. lex_begin saves the lexer variables on the scope's save stack, resets them
// and prepares the text as TN_lex_line, so a scope_enter has to come before it and the matching
// scope_exit does the restoring. The token queue stays outside this saving, and the script stream
// has closing rules of its own.
class LexState : public LexerFixture {};

TEST_F(LexState, ExpectNames) {
  const char* want[] = {"OPERATOR", "TERM", "REF", "STATE", "BLOCK", "TERMBLOCK"};
  // The constants run from 0 to xp::TERMBLOCK without a gap, so the order of the names is their
  // numeric order.
  for (int32_t i = 0; i <= xp::TERMBLOCK; ++i) EXPECT_STREQ(lex_expect_name(i), want[i]);
}

TEST_F(LexState, TextGetsClosingSemicolonUnlessItEndsInOne) {
  struct Case {
    const char* text;
    const char* buffer;
  } cases[] = {
      {"1", "1\n;"},
      {"print 2", "print 2\n;"},
      {"x;", "x;"},
      {"", ""},
      {"a\n", "a\n\n;"},
  };
  for (const Case& c : cases) {
    start(c.text);
    // Just a final semicolon prevents the addition. "a\n" gets a second newline although it ends
    // in one, while empty text stays empty.
    EXPECT_EQ(buffer_text(), c.buffer) << c.text;
    EXPECT_EQ(TN_lexer_cursor, 0);
    EXPECT_EQ(TN_lex_buf_end, static_cast<lex_pos>(std::strlen(c.buffer)));
    EXPECT_FALSE(TN_lex_line->FLAGS & TEMP);
    scope_exit();
    --scopes_;
  }
}

TEST_F(LexState, GivenValueIsNotChangedWhenReadOnlyOrNotTemporary) {
  SV* ro = sv_new_bytes("abc", 3);
  ro->FLAGS |= READONLY;
  scope_enter();
  ++scopes_;
  lex_begin(ro);
  EXPECT_NE(TN_lex_line, ro);
  EXPECT_EQ(std::string(sv_PV(ro), sv_CUR(ro)), "abc");
  EXPECT_EQ(buffer_text(), "abc\n;");

  SV* plain = sv_new_bytes("def", 3);
  lex_begin(plain);
  EXPECT_NE(TN_lex_line, plain);
  EXPECT_EQ(std::string(sv_PV(plain), sv_CUR(plain)), "def");

  SV* temp = sv_new_bytes("ghi", 3);
  temp->FLAGS |= TEMP;
  lex_begin(temp);
  EXPECT_EQ(TN_lex_line, temp);  // a temporary takes the text itself
  EXPECT_EQ(buffer_text(), "ghi\n;");
  // The TEMP flag is what lets a value's text be taken over, as lex_begin has just done, so it
  // must go once the value serves as the buffer.
  EXPECT_FALSE(temp->FLAGS & TEMP);

  SV* done = sv_new_bytes("x;", 2);
  lex_begin(done);
  // Text that already ends in a semicolon needs no change, so even a value that is not temporary
  // is used directly instead of being copied.
  EXPECT_EQ(TN_lex_line, done);
}

TEST_F(LexState, NonStringValuesLexTheirStringForm) {
  SV* number = sv_new_integer(12);
  scope_enter();
  ++scopes_;
  lex_begin(number);
  // The string form is built in a separate value: 12 becomes "12" and then gets its closing text.
  // An undefined value gives an empty buffer.
  EXPECT_EQ(buffer_text(), "12\n;");
  EXPECT_FALSE(number->FLAGS & POK);  // the given value is left alone
  lex_begin(sv_create(0));
  EXPECT_EQ(buffer_text(), "");
  EXPECT_EQ(TN_lex_buf_end, 0);
}

TEST_F(LexState, ResetsStateAndScopeExitRestoresEnclosingUnit) {
  start("outer text;");
  // These values differ from the ones lex_begin sets, so a variable missing from the save or the
  // reset would show up below.
  TN_lexer_state = lxs::INTERPCODE;
  TN_lexer_expect = xp::OPERATOR;
  TN_deferred_expect = xp::BLOCK;
  TN_bracket_depth = 3;
  TN_fake_bracket = 2;
  TN_casemod_depth = 1;
  TN_interp_parts = 4;
  TN_interp_join = 1;
  TN_interp_op_type = 7;
  TN_lexer_cursor = 5;
  TN_line_start = 2;
  TN_lexer_token_start = 4;
  TN_lexer_prev_token_start = 3;
  TN_deferred_state = lxs::INTERPCONCAT;
  TN_compiling_stmt.line = 42;
  SV* outer_line = TN_lex_line;
  char* outer_brackets = TN_bracket_stack;
  sv_set_bytes(TN_record_sep, "x", 1);

  scope_enter();
  lex_begin(sv_new_bytes("inner", 5));
  EXPECT_EQ(TN_lexer_state, lxs::MAINCODE);
  EXPECT_EQ(TN_lexer_expect, xp::STATE);
  EXPECT_EQ(TN_bracket_depth, 0);
  EXPECT_EQ(TN_fake_bracket, 0);
  EXPECT_EQ(TN_casemod_depth, 0);
  EXPECT_EQ(TN_interp_parts, 0);
  EXPECT_EQ(TN_interp_join, 0);
  EXPECT_EQ(TN_interp_op_type, 0);
  EXPECT_EQ(TN_deferred_state, 0);
  EXPECT_EQ(TN_bracket_stack_size, 120);
  EXPECT_EQ(TN_casemod_stack_size, 12);
  EXPECT_STREQ(TN_casemod_stack, "");
  EXPECT_NE(TN_bracket_stack, outer_brackets);
  EXPECT_EQ(buffer_text(), "inner\n;");
  ASSERT_NE(TN_record_sep, nullptr);
  EXPECT_EQ(std::string(sv_PV(TN_record_sep), sv_CUR(TN_record_sep)), "\n");
  EXPECT_EQ(TN_script_stream, nullptr);
  // The inner unit grows its bracket stack and counts lines.
  TN_bracket_stack = static_cast<char*>(guarded_realloc(TN_bracket_stack, 500));
  // Pointer and size must come back together. If the size stayed at 500, the outer unit could
  // write past its own stack of 120 bytes.
  TN_bracket_stack_size = 500;
  TN_lexer_expect = xp::TERM;
  TN_deferred_expect = xp::TERM;
  TN_compiling_stmt.line = 9;
  scope_exit();

  EXPECT_EQ(TN_lexer_state, lxs::INTERPCODE);
  EXPECT_EQ(TN_lexer_expect, xp::OPERATOR);
  // The BLOCK set above is lost: what gets restored here is the value TN_lexer_expect had when the
  // inner unit began.
  EXPECT_EQ(TN_deferred_expect, xp::OPERATOR);  // both get the expectation in force
  EXPECT_EQ(TN_bracket_depth, 3);
  EXPECT_EQ(TN_fake_bracket, 2);
  EXPECT_EQ(TN_casemod_depth, 1);
  EXPECT_EQ(TN_interp_parts, 4);
  EXPECT_EQ(TN_interp_join, 1);
  EXPECT_EQ(TN_interp_op_type, 7);
  EXPECT_EQ(TN_lexer_cursor, 5);
  EXPECT_EQ(TN_line_start, 2);
  EXPECT_EQ(TN_lexer_token_start, 4);
  EXPECT_EQ(TN_lexer_prev_token_start, 3);
  EXPECT_EQ(TN_deferred_state, lxs::INTERPCONCAT);
  EXPECT_EQ(TN_compiling_stmt.line, 42u);
  EXPECT_EQ(TN_lex_line, outer_line);
  EXPECT_EQ(TN_bracket_stack, outer_brackets);
  EXPECT_EQ(TN_bracket_stack_size, 120);
}

TEST_F(LexState, TokenQueueIsNotPartOfTheSavedState) {
  start("a;");
  TN_queue_count = 2;
  scope_enter();
  lex_begin(sv_new_bytes("b;", 2));
  TN_queue_count = 1;
  scope_exit();
  EXPECT_EQ(TN_queue_count, 1);
  // The count was set without real tokens behind it, so it is cleared before anything could try to
  // take one.
  TN_queue_count = 0;
}

TEST_F(LexState, ScopeExitClosesTheUnitsStreamAndPutsTheOldOneBack) {
  start("a;");
  FILE* outer = tmpfile();
  ASSERT_NE(outer, nullptr);
  TN_script_stream = outer;

  scope_enter();
  lex_begin(sv_new_bytes("b;", 2));
  EXPECT_EQ(TN_script_stream, nullptr);
  // The program start puts the stream back after lex_begin; it stays open.
  TN_script_stream = outer;
  // The unit's stream is the very one being put back, so closing it would leave the enclosing unit
  // with a dead handle.
  scope_exit();
  EXPECT_EQ(TN_script_stream, outer);
  EXPECT_NE(std::fputc('x', outer), EOF);

  // Standard input is never closed, only cleared.
  scope_enter();
  lex_begin(sv_new_bytes("c;", 2));
  TN_script_stream = stdin;
  scope_exit();
  EXPECT_EQ(TN_script_stream, outer);
  EXPECT_NE(fileno(stdin), -1);
  std::fclose(outer);
  // The file was closed by hand, so the fixture's own scope must not find it here and close it
  // again.
  TN_script_stream = nullptr;
}

TEST_F(LexState, FinishClearsExtractFlag) {
  TN_extract_script = 1;
  lex_finish();
  EXPECT_EQ(TN_extract_script, 0);
}


}  // namespace
