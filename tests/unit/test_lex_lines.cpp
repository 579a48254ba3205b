// Lines around the tokens: comments and line ends, the buffer end, the
// preamble, the #! line, documentation blocks and the end of the text.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/unit/lexer_fixture.h"
#include "values/av.h"

namespace {

// Tests what happens between tokens by calling the routines for line ends, the buffer end,
// documentation blocks and data markers directly, and at the end by lexing whole texts. start
// loads an eval string, which is in the buffer as a whole; start_file sets up a stream that is
// read line by line. With a stream, the first buffer end delivers the preamble, later ones a line
// each, then comes ';' and finally 0. LEX_AGAIN tells the caller to go on at the new cursor. Tests
// that start several files close each one's scope themselves.
class LexLines : public LexerFixture {
 protected:
  void TearDown() override {
    TN_warnings_on = false;
    // Only a pattern that was set while the test ran is freed, never the one found at the start. A
    // test that points the global at a string literal must put the old pointer back before this
    // runs.
    if (TN_split_pattern_given && TN_split_pattern != saved_pattern_) {
      guarded_free(TN_split_pattern);
    }
    TN_split_pattern = saved_pattern_;
    LexerFixture::TearDown();
  }

  // The unit reads its first line from the stream (as the dispatcher does
  // at the buffer end once the preamble is done).
  int32_t first_line() {
    // Marking the preamble as done makes the buffer end go straight to the stream.
    TN_preamble_done = 1;
    return lex_buffer_end(TN_lex_buf_end);
  }

  // Taken when the fixture is constructed, before the test body can change the global.
  char* saved_pattern_ = TN_split_pattern;
};

TEST_F(LexLines, CommentInProgramCodeCutsTheLine) {
  start_file("");
  lex_set_text("x # comment\n");
  EXPECT_EQ(lex_newline_or_comment(2), LEX_AGAIN);
  // The "#" is at offset 2. The buffer is cut there, with a new terminator, so the next step finds
  // the buffer end and reads the next line.
  EXPECT_EQ(TN_lex_buf_end, 2);
  EXPECT_EQ(sv_CUR(TN_lex_line), 2);
  EXPECT_EQ(TN_lexer_cursor, 2);
  EXPECT_EQ(lex_byte(2), 0);
}

TEST_F(LexLines, LineEndBeforeAppendedLinesIsSteppedOver) {
  // A look-ahead past the word appended the next lines; lexing the line
  // end after the word goes on with them instead of cutting them off.
  start_file("");
  lex_set_text("close F\n}\n");
  TN_compiling_stmt.line = 2;
  EXPECT_EQ(lex_newline_or_comment(7), LEX_AGAIN);
  // The line end is at 7, so the cursor and the line start move to the "}" at 8 and the text stays
  // whole.
  EXPECT_EQ(TN_lexer_cursor, 8);
  EXPECT_EQ(TN_line_start, 8);
  EXPECT_EQ(buffer_text(), "close F\n}\n");
  EXPECT_EQ(TN_compiling_stmt.line, 2u);  // counted when it was read
  // A comment before them is skipped to its line end.
  lex_set_text("my # c\n($a)\n");
  // The "#" is at 3 and its line ends at 6, so lexing goes on at the "(" at 7.
  EXPECT_EQ(lex_newline_or_comment(3), LEX_AGAIN);
  EXPECT_EQ(lex_byte(TN_lexer_cursor), '(');
  // The last line is cut as before.
  EXPECT_EQ(lex_newline_or_comment(TN_lex_buf_end - 1), LEX_AGAIN);
  // The text is 12 bytes long and its last newline, at 11, has nothing behind it, so the buffer is
  // cut there.
  EXPECT_EQ(TN_lex_buf_end, 11);
}

TEST_F(LexLines, NewlineInEvalStringCountsTheLineAndAppliesDirective) {
  start("a\n# line 40 \"e.tn\"\nb\n");
  TN_compiling_stmt.line = 1;
  EXPECT_EQ(lex_newline_or_comment(1), LEX_AGAIN);
  EXPECT_EQ(TN_lexer_cursor, 2);
  // The directive gives number 40 to the line after it. While the cursor is on the directive's own
  // line the count is therefore 39, and stepping over that line makes it 40.
  EXPECT_EQ(TN_compiling_stmt.line, 39u);
  EXPECT_STREQ(gv_file_name_of_stmt(&TN_compiling_stmt), "e.tn");
  // The directive line itself is a comment: skipped, and it counts.
  EXPECT_EQ(lex_newline_or_comment(2), LEX_AGAIN);
  EXPECT_EQ(lex_byte(TN_lexer_cursor), 'b');
  EXPECT_EQ(TN_compiling_stmt.line, 40u);
  // A comment on the last line ends at the buffer end.
  EXPECT_EQ(lex_newline_or_comment(TN_lex_buf_end - 1), LEX_AGAIN);
  EXPECT_EQ(TN_lexer_cursor, TN_lex_buf_end);
}

TEST_F(LexLines, NewlineInFormatArgumentsTurnsToPictureLines) {
  start("a\nb");
  // The line end switches the state when the bracket depth equals the depth at which the format's
  // arguments were opened; both are 1 here.
  TN_format_bracket = 1;
  TN_bracket_depth = 1;
  lex_newline_or_comment(1);
  EXPECT_EQ(TN_lexer_state, lxs::PICTURELINES);
  EXPECT_EQ(TN_lexer_cursor, 2);
  TN_format_bracket = 0;
  TN_bracket_depth = 0;
}

TEST_F(LexLines, NulWithoutStreamEndsTheText) {
  // The explicit length keeps the NUL and the bytes behind it, which a plain C string would lose.
  start(std::string("ab\0cd;", 6));
  TN_last_uniop_pos = 1;
  TN_last_listop_pos = 1;
  // The text is cut at the NUL and the statement before it closed; the
  // next call finds the end.
  EXPECT_EQ(lex_buffer_end(2), ';');
  EXPECT_EQ(TN_lexer_cursor, 2);
  EXPECT_EQ(TN_lex_buf_end, 2);
  EXPECT_EQ(buffer_text(), "ab");
  // Positions of earlier operators would point into text that is finished, so they are set to -1.
  EXPECT_EQ(TN_last_uniop_pos, -1);
  EXPECT_EQ(TN_last_listop_pos, -1);
  EXPECT_EQ(lex_buffer_end(2), 0);
  EXPECT_EQ(TN_lexer_cursor, 2);
}

TEST_F(LexLines, NulInsideTextWithStreamIsSkipped) {
  start_file("");
  lex_set_buffer("a\0b", 3);
  EXPECT_EQ(lex_buffer_end(1), LEX_AGAIN);
  // With a stream open the same byte does not end anything: the cursor just moves from 1 to 2.
  EXPECT_EQ(TN_lexer_cursor, 2);
}

TEST_F(LexLines, PreambleTexts) {
  struct Case {
    // A pattern that is already enclosed in its own delimiters, such as /:/ or "a", goes into
    // split as it is. Others are quoted with the first delimiter they do not contain, tried in the
    // order ', ~, #, byte 0x80, byte 1. Inside the quotes a backslash is doubled, so a'b\s becomes
    // q~a'b\\s~.
    bool n, p, l, a;
    const char* pattern;  // -F, or null
    const char* text;
  } cases[] = {
      {false, false, false, false, nullptr, "\n"},
      {true, false, false, false, nullptr, "LINE: while (<>) {\n"},
      {false, true, true, false, nullptr, "LINE: while (<>) {chomp;\n"},
      {true, false, false, true, nullptr, "LINE: while (<>) {@F=split(' ');\n"},
      {true, false, false, true, "/:/", "LINE: while (<>) {@F=split(/:/);\n"},
      {true, false, false, true, "\"a\"", "LINE: while (<>) {@F=split(\"a\");\n"},
      {true, false, false, true, ":", "LINE: while (<>) {@F=split(':');\n"},
      {true, false, false, true, "/x", "LINE: while (<>) {@F=split('/x');\n"},
      {true, false, false, true, "a'b\\s", "LINE: while (<>) {@F=split(q~a'b\\\\s~);\n"},
      {true, false, false, true, "'~", "LINE: while (<>) {@F=split(q#'~#);\n"},
      {true, false, false, true, "'~#", "LINE: while (<>) {@F=split(q\x80'~#\x80);\n"},
      {true, false, false, true, "'~#\x80", "LINE: while (<>) {@F=split(q\x01'~#\x80\x01);\n"},
      {true, false, false, true, "'~#\x80\x01", "LINE: while (<>) {@F=split(''~#\x80\x01');\n"},
      {false, false, false, true, nullptr, "\n"},  // -a alone opens no loop
  };
  for (const Case& c : cases) {
    // The line "x" must stay unread, since the first buffer end delivers only the preamble.
    start_file("x\n");
    TN_preamble_done = 0;
    TN_read_loop = c.n;
    TN_print_loop = c.p;
    TN_chomp_input = c.l;
    TN_auto_split = c.a;
    TN_split_pattern_given = c.pattern != nullptr;
    if (c.pattern) TN_split_pattern = const_cast<char*>(c.pattern);
    EXPECT_EQ(lex_buffer_end(TN_lex_buf_end), LEX_AGAIN);
    EXPECT_EQ(TN_preamble_done, 1);
    EXPECT_EQ(buffer_text(), c.text) << (c.pattern ? c.pattern : "-");
    EXPECT_EQ(TN_lexer_cursor, 0);
    EXPECT_EQ(TN_lex_buf_end, static_cast<lex_pos>(std::strlen(c.text)));
    // The array for the split fields is wanted only when a loop fills it, so the case with -a
    // alone is left out.
    if (c.a && (c.n || c.p)) {
      GV* f = gv_lookup("main::F", 0, SVt_PVAV);
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(sv_gv(f)->FLAGS & GV_IMPORT_AV);
      EXPECT_NE(sv_gv(f)->GP->AV, nullptr);
    }
    // The pattern is a string literal, which TearDown must not free.
    TN_split_pattern_given = 0;
    TN_split_pattern = saved_pattern_;
    // Closes the scope of this case's file. Lowering the count keeps the fixture from closing it a
    // second time.
    scope_exit();
    --scopes_;
  }
}

TEST_F(LexLines, PreambleTakesDebuggerTextAndPreludeLines) {
  start_file("x\n");
  // The expected order is debugger text, prelude lines, loop head. A ";" is added behind each
  // prelude line.
  TN_prelude_lines = av_create();
  av_append(TN_prelude_lines, sv_new_bytes("use A", 5));
  av_append(TN_prelude_lines, sv_new_bytes("no B qw(c)", 10));
  TN_debugger_flags = 0x2;
  // With the variable unset the built-in text is used; the value set further down replaces it
  // completely.
  unsetenv("TARN5DB");
  TN_print_loop = 1;
  lex_buffer_end(TN_lex_buf_end);
  EXPECT_EQ(buffer_text(),
            "BEGIN { require 'tarn5db.tl' };use A;no B qw(c);LINE: while (<>) {\n");
  // The list is used up, so a preamble that is built again does not repeat these lines.
  EXPECT_EQ(TN_prelude_lines, nullptr);
  setenv("TARN5DB", "use Devel::X;", 1);
  EXPECT_STREQ(lex_debugger_preamble(), "use Devel::X;");
  unsetenv("TARN5DB");
  TN_debugger_flags = 0;
  EXPECT_STREQ(lex_debugger_preamble(), "");
}

TEST_F(LexLines, PreambleOnlyOnceAndNeverInEval) {
  start_file("first\nsecond\n");
  lex_buffer_end(TN_lex_buf_end);  // the preamble
  EXPECT_EQ(buffer_text(), "\n");
  lex_buffer_end(TN_lex_buf_end);  // the first line
  EXPECT_EQ(buffer_text(), "first\n");
  EXPECT_EQ(TN_compiling_stmt.line, 1u);
}

TEST_F(LexLines, ReadingLinesThenEndOfText) {
  start_file("a\nb\n");
  TN_compiling_stmt.line = 0;
  EXPECT_EQ(first_line(), LEX_AGAIN);
  EXPECT_EQ(buffer_text(), "a\n");
  EXPECT_EQ(TN_compiling_stmt.line, 1u);
  // Both positions are moved away from 0 first, so the checks below show that reading a line
  // resets them.
  TN_lexer_cursor = TN_line_start = 1;
  EXPECT_EQ(lex_buffer_end(TN_lex_buf_end), LEX_AGAIN);
  EXPECT_EQ(buffer_text(), "b\n");
  EXPECT_EQ(TN_lexer_cursor, 0);
  EXPECT_EQ(TN_line_start, 0);
  EXPECT_EQ(TN_compiling_stmt.line, 2u);
  // The end of input: ';', then the end of the text.
  EXPECT_EQ(lex_buffer_end(TN_lex_buf_end), ';');
  // At the end of input the stream is given up, which is how the next call knows that the text is
  // over.
  EXPECT_EQ(TN_script_stream, nullptr);
  EXPECT_EQ(buffer_text(), "");
  EXPECT_EQ(lex_buffer_end(TN_lex_buf_end), 0);
}

TEST_F(LexLines, EndOfTextClosesTheLineLoop) {
  struct Case {
    bool n, p;
    // The closing text matches the loop head from the preamble. Printing happens in a continue
    // block, and -p has priority when both switches are set.
    const char* text;
  } cases[] = {{true, false, ";}"}, {false, true, ";}continue{print;}"}, {true, true, ";}continue{print;}"}};
  for (const Case& c : cases) {
    start_file("");
    TN_read_loop = c.n;
    TN_print_loop = c.p;
    EXPECT_EQ(first_line(), LEX_AGAIN);
    EXPECT_EQ(buffer_text(), c.text);
    // Clearing the flags makes sure the closing text is added once; the call after it finds the
    // real end.
    EXPECT_EQ(TN_read_loop, 0);
    EXPECT_EQ(TN_print_loop, 0);
    EXPECT_EQ(TN_script_stream, nullptr);
    // The next buffer end is the end of the text.
    EXPECT_EQ(lex_buffer_end(TN_lex_buf_end), 0);
    scope_exit();
    --scopes_;
  }
  // In an eval the loop is not closed.
  start("1;");
  TN_print_loop = 1;
  // The print flag is set, yet an eval string gets only the ';', because the loop belongs to the
  // main program.
  EXPECT_EQ(lex_end_of_text(), ';');
  EXPECT_EQ(buffer_text(), "");
  TN_print_loop = 0;
}

TEST_F(LexLines, ExtractSkipsToOwnShebangLine) {
  start_file("garbage\n#!/bin/sh\n#!/usr/bin/tarn\nprint;\n");
  TN_extract_script = 1;
  TN_compiling_stmt.line = 0;
  first_line();
  EXPECT_EQ(buffer_text(), "#!/usr/bin/tarn\n");
  EXPECT_EQ(TN_extract_script, 0);
  // The two skipped lines are counted, so messages still give line numbers of the file.
  // "#!/bin/sh" does not stop the skip because it does not name tarn.
  EXPECT_EQ(TN_compiling_stmt.line, 3u);
}

TEST_F(LexLines, DocBlockInFileSkipsThroughCut) {
  start_file("=head1 Name\ntext\n=cut here\ncode\n");
  TN_compiling_stmt.line = 0;
  first_line();
  EXPECT_EQ(buffer_text(), "=head1 Name\n");
  EXPECT_EQ(lex_doc_block(0), LEX_AGAIN);
  EXPECT_EQ(TN_lexer_cursor, TN_lex_buf_end);
  // With a stream, the block is not skipped at once. The flag is set and the cursor goes to the
  // buffer end, so that the next read does the skipping.
  EXPECT_EQ(TN_extract_script, 1);
  // The "=cut" line ends the skip and is dropped.
  lex_buffer_end(TN_lexer_cursor);
  EXPECT_EQ(buffer_text(), "");
  EXPECT_EQ(TN_compiling_stmt.line, 3u);
  EXPECT_EQ(TN_extract_script, 0);
  lex_buffer_end(TN_lexer_cursor);
  EXPECT_EQ(buffer_text(), "code\n");
  EXPECT_EQ(TN_compiling_stmt.line, 4u);
}

TEST_F(LexLines, DocBlockInEvalString) {
  start("=head1 x\nmore\n=cut\nrest");
  TN_compiling_stmt.line = 1;
  EXPECT_EQ(lex_doc_block(0), LEX_AGAIN);
  EXPECT_EQ(std::string(lex_at(TN_lexer_cursor)), "rest\n;");
  // An eval string is all in the buffer, so one call skips the block and counts its three line
  // ends: 1 becomes 4.
  EXPECT_EQ(TN_compiling_stmt.line, 4u);
  // A text that ends first ends the skip.
  start("=pod\nnever cut");
  EXPECT_EQ(lex_doc_block(0), LEX_AGAIN);
  EXPECT_EQ(TN_lexer_cursor, TN_lex_buf_end);
}

TEST_F(LexLines, ShebangSwitchesApply) {
  start_file("#!/usr/bin/tarn -w\nx\n");
  first_line();
  EXPECT_TRUE(TN_warnings_on);
  EXPECT_EQ(buffer_text(), "#!/usr/bin/tarn -w\n");  // lexed on as a comment
}

TEST_F(LexLines, ShebangLoopSwitchRebuildsThePreamble) {
  start_file("#!tarn -n\nprint;\n");
  first_line();
  EXPECT_EQ(TN_read_loop, 1);
  // The preamble was already delivered without a loop. The #! line is therefore dropped and the
  // flag cleared, and the next buffer end builds the preamble again, now with the loop head,
  // before the program goes on.
  EXPECT_EQ(buffer_text(), "");
  EXPECT_EQ(TN_preamble_done, 0);
  lex_buffer_end(TN_lex_buf_end);
  EXPECT_EQ(buffer_text(), "LINE: while (<>) {\n");
  lex_buffer_end(TN_lex_buf_end);
  EXPECT_EQ(buffer_text(), "print;\n");
}

TEST_F(LexLines, ShebangAfterColonAndSeveralSwitches) {
  // Blanks and a colon may come before the "#!", and "tarn5" at the end of the path is accepted as
  // this interpreter.
  start_file("  :#!/usr/local/bin/tarn5 -w -a\n");
  first_line();
  EXPECT_TRUE(TN_warnings_on);
  EXPECT_EQ(TN_auto_split, 1);
  EXPECT_EQ(TN_preamble_done, 1);  // no loop switch: the line stays
}

TEST_F(LexLines, ShebangModuleSwitchIsTooLate) {
  start_file("#!tarn -w -MFoo=bar x\n");
  // The message quotes the switch up to the next blank, so the "x" behind it is left out.
  EXPECT_EQ(die_text([&] { first_line(); }), "Too late for \"-MFoo=bar\" option");
}

TEST_F(LexLines, ShebangOnlyOnFirstLineAndNotInEval) {
  start_file("1;\n#!tarn -w\n");
  first_line();
  // The second line has the same form as a #! line with a switch, but is read as an ordinary
  // comment.
  lex_buffer_end(TN_lex_buf_end);
  EXPECT_FALSE(TN_warnings_on);
}

TEST_F(LexLines, OtherInterpreterNotRunWithCheckOrIndir) {
  char self[] = "tarn";
  char* argv[] = {self, nullptr};
  char** saved_argv = TN_startup_argv;
  const int32_t saved_argc = TN_startup_argc;
  TN_startup_argv = argv;
  TN_startup_argc = 1;
  // When only checking, the other interpreter is not started and the line stays in the buffer as a
  // comment.
  TN_compile_only = 1;
  start_file("#!/bin/false\n");
  first_line();
  EXPECT_EQ(buffer_text(), "#!/bin/false\n");
  scope_exit();
  --scopes_;
  TN_compile_only = 0;
  // Compile-only is off again here, so it is the word "indir" alone that prevents the start.
  start_file("#!/bin/false indir\n");
  first_line();
  EXPECT_EQ(buffer_text(), "#!/bin/false indir\n");
  TN_startup_argv = saved_argv;
  TN_startup_argc = saved_argc;
}

TEST_F(LexLines, OtherInterpreterRunsInPlaceOfThisOne) {
  struct Case {
    // The first case runs /bin/sh -c "exit 7", so the status 7 shows that both the word from the
    // line and the program's own argument arrived. /bin/false ignores its arguments and ends with
    // 1.
    const char* line;
    int status;
  } cases[] = {
      {"#!/bin/sh -c\n", 7},  // the word, then this program's own arguments
      {"#!/bin/false\n", 1},  // the own vector with the path in front
  };
  char self[] = "/usr/bin/tarn";
  char script[] = "exit 7";
  char* argv[] = {self, script, nullptr};
  char** saved_argv = TN_startup_argv;
  const int32_t saved_argc = TN_startup_argc;
  TN_startup_argv = argv;
  TN_startup_argc = 2;
  for (const Case& c : cases) {
    start_file(c.line);
    // Flushed before the fork so that the child does not inherit a copy of output still waiting in
    // the buffers.
    std::fflush(nullptr);
    // A successful start replaces the whole process, so it has to happen in a child.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        first_line();
      } catch (const tarn_jump&) {
      }
      // Reached only when no other program took over. 99 differs from both expected statuses, and
      // _exit leaves without running the test program's exit handlers in the child.
      _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.line;
    scope_exit();
    --scopes_;
  }
  start_file("#!/nonexistent/interp\n");
  // A failed start returns and dies, so no child is needed here.
  EXPECT_EQ(die_text([&] { first_line(); }), "Can't exec /nonexistent/interp");
  TN_startup_argv = saved_argv;
  TN_startup_argc = saved_argc;
}

TEST_F(LexLines, EndMarkerHandsStreamToData) {
  start_file("__END__\nline one\nline two\n");
  first_line();
  // The pointer is saved now because the marker clears the global, and it is needed to show that
  // the handle got the same stream.
  FILE* stream = TN_script_stream;
  EXPECT_EQ(lex_data_marker(false), ';');
  EXPECT_EQ(TN_script_stream, nullptr);
  GV* data = gv_lookup("main::DATA", 0, SVt_PVIO);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(sv_gv(data)->FLAGS & GV_MULTI);
  io_body* io = sv_io(sv_gv(data)->GP->IO);
  EXPECT_EQ(io->IFP, stream);
  EXPECT_EQ(io->TYPE, '<');
  EXPECT_TRUE(io->FLAGS & IO_UNTAINTED);
  char line[64];
  // Only the marker line had been read, so the stream continues with the line after it.
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  EXPECT_STREQ(line, "line one\n");
  // The test closes the stream itself and then clears the handle's pointer, so that freeing the
  // handle later cannot close it again.
  std::fclose(stream);
  io->IFP = nullptr;
}

TEST_F(LexLines, DataMarkerUsesCurrentPackage) {
  start_file("__DATA__\nd\n");
  first_line();
  HV* foo = gv_stash_by_name("Foo", true);
  // With true as argument the handle goes into the package being compiled, Foo, and main gets
  // none.
  compile_in(foo);
  FILE* stream = TN_script_stream;
  lex_data_marker(true);
  GV* data = gv_lookup("Foo::DATA", 0, SVt_PVIO);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(sv_io(sv_gv(data)->GP->IO)->IFP, stream);
  EXPECT_EQ(gv_lookup("main::DATA", 0, SVt_PVIO), nullptr);
  std::fclose(stream);
  sv_io(sv_gv(data)->GP->IO)->IFP = nullptr;
}

TEST_F(LexLines, EndMarkerInEvalEndsTheCode) {
  start("1;\n__END__\nmore");
  EXPECT_EQ(lex_data_marker(false), ';');
  EXPECT_EQ(buffer_text(), "");
  // There is no stream to hand over: the text is emptied, the next call reports the end and no
  // DATA handle is made.
  EXPECT_EQ(lex_buffer_end(0), 0);
  EXPECT_EQ(gv_lookup("main::DATA", 0, SVt_PVIO), nullptr);
}

}  // namespace

namespace {

// Runs complete texts through yylex and compares the names of all tokens, so the steps tested one
// by one above are checked working together.
class LexStream : public LexerFixture {};

TEST_F(LexStream, EvalTextTokensEndAtBufferEnd) {
  start("; # c\n ;");
  EXPECT_EQ(token_names(lex_all()), "';' ';'");
  EXPECT_EQ(yylex(), 0);  // and stays at the end
  EXPECT_EQ(TN_compiling_stmt.line, 2u);
}

TEST_F(LexStream, NulInEvalTextEndsIt) {
  start(std::string("; \0 ;", 5));
  // The second ';' is the one added where the text is cut; the one written after the NUL is never
  // reached.
  EXPECT_EQ(token_names(lex_all()), "';' ';'");
}

TEST_F(LexStream, FileTextEndsWithSemicolonThenEnd) {
  start_file(";\n# comment\n\n;\n");
  // Two semicolons come from the text and the third from the end of input. The comment and the
  // empty line give no token but are counted.
  EXPECT_EQ(token_names(lex_all()), "';' ';' ';'");
  EXPECT_EQ(TN_compiling_stmt.line, 4u);
}

TEST_F(LexStream, WordBeforeALineEndKeepsTheNextLine) {
  // The tokens are those of the same text on one line.
  const char* texts[] = {
      "close F\n;\n",          "eval\n{ 1 }\n", "foo\n=> 1;\n", "print STDOUT\n\"x\";\n",
      "$x = foo # c\n\n;\n", "close F",         "close F # c",
  };
  for (const char* text : texts) {
    std::string joined = text;
    // The comments must go before the line ends become blanks; otherwise a comment would swallow
    // the rest of the joined line.
    for (size_t at = 0; (at = joined.find(" # c")) != std::string::npos;) joined.erase(at, 4);
    for (char& ch : joined)
      if (ch == '\n') ch = ' ';
    // Both versions are read from a stream, so the ';' added at the end of input is the same in
    // both lists.
    start_file(joined);
    const std::string want = token_names(lex_all());
    scope_exit();
    --scopes_;
    start_file(text);
    EXPECT_EQ(token_names(lex_all()), want) << text;
    scope_exit();
    --scopes_;
  }
}

TEST_F(LexStream, ControlDEndsTheProgram) {
  start_file(";\x04 never lexed\n;\n");
  // The byte 4 ends the program at once: the second ';' is the closing one, and the line after it
  // is not lexed.
  EXPECT_EQ(token_names(lex_all()), "';' ';'");
  EXPECT_EQ(TN_script_stream, nullptr);
}

}  // namespace
