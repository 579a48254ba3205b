// Source lines: line directives, skipping blanks across lines, the closing
// texts at the end of input, source filters and the debugger's lines.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/unit/lexer_fixture.h"
#include "values/av.h"

namespace {

// Exercises the path from a source stream into the lexer's line buffer. lex_read_line fetches a
// line, directly or through the filter chain; lex_skip_blanks passes over blanks and comments and,
// in main code, appends further lines or the closing text. Positions are offsets into that buffer,
// so the tests check that appending leaves earlier ones valid. Line number and file name are kept
// in TN_compiling_stmt, which line directives alter and the debugger's line store uses as its key.
// After a direct read the tests set TN_lex_buf_end themselves, before any skipping.
class LexSource : public LexerFixture {
 protected:
  std::string file_of_stmt() {
    const char* name = gv_file_name_of_stmt(&TN_compiling_stmt);
    return name ? name : "<none>";
  }
};

TEST_F(LexSource, LineDirectives) {
  struct Case {
    const char* line;
    uint32_t next_line;  // the line number the following line gets
    const char* file;    // "" : the file is unchanged
  } cases[] = {
      {"# line 200 \"lib/foo.tn\"\n", 200, "lib/foo.tn"},
      {"# line 7\n", 7, "test.tn"},
      {"#line 7\n", 7, "test.tn"},
      {"# 30 \"bar.tn\"\n", 30, "bar.tn"},
      {"# 30 bar.tn\n", 0, ""},          // an unquoted name needs the word
      {"# line 12 baz.tn more\n", 12, "baz.tn"},
      {"# line 5 \"unclosed\n", 5, "\"unclosed"},
      {"# line x 5\n", 0, ""},
      {"#line\t9\n", 0, ""},              // the word needs its space
      {"  # line 9\n", 0, ""},            // not at the start of the line
      {"print 1; # line 9\n", 0, ""},
  };
  for (const Case& c : cases) {
    start(c.line);
    TN_compiling_stmt.line = 50;
    TN_compiling_stmt.filegv = gv_fetch_source_file("current.tn");
    lex_line_directive(0);
    const uint32_t next = TN_compiling_stmt.line + 1;
    if (c.next_line) {
      EXPECT_EQ(next, c.next_line) << c.line;
      EXPECT_EQ(file_of_stmt(), c.file) << c.line;
    } else {
      EXPECT_EQ(TN_compiling_stmt.line, 51u) << c.line;
      EXPECT_EQ(file_of_stmt(), "current.tn") << c.line;
    }
    // Just the front is compared, because start adds a newline and a semicolon to text that does
    // not end in one. The directive itself must still be whole after its file name was taken out.
    EXPECT_EQ(buffer_text().substr(0, std::strlen(c.line)), c.line);
    // start opened a scope that the fixture counts in scopes_, so closing it inside the loop has
    // to lower the count too.
    scope_exit();
    --scopes_;
  }
}

TEST_F(LexSource, SkipBlanksWithinTheBuffer) {
  start("  \t\n# comment\n\r\f  x # y;");
  // The first blank line takes 4 bytes, the comment with its newline 10, then come \r, \f and two
  // spaces: 4 + 10 + 4 = 18.
  EXPECT_EQ(lex_skip_blanks(0), 18);
  EXPECT_EQ(lex_byte(18), 'x');
  // No stream: the buffer end is returned.
  EXPECT_EQ(lex_skip_blanks(19), TN_lex_buf_end);
  EXPECT_EQ(TN_lex_buf_end, 24);
}

TEST_F(LexSource, SkipBlanksInFormatArgumentsStopsAtLineEnd) {
  start(" \t \n  x");
  // With the bracket depth equal to TN_format_bracket, the newline at offset 3 ends the argument
  // line and must be left for the caller. One bracket deeper it is an ordinary blank, and the skip
  // goes on to the x at 6.
  TN_format_bracket = 1;
  TN_bracket_depth = 1;
  EXPECT_EQ(lex_skip_blanks(0), 3);
  TN_bracket_depth = 2;  // inside a bracket of the argument line
  EXPECT_EQ(lex_skip_blanks(0), 6);
  TN_format_bracket = 0;
  TN_bracket_depth = 0;
}

TEST_F(LexSource, SkipBlanksReadsFurtherLinesAndKeepsOffsets) {
  start_file("  # first\n\n  second\nthird\n");
  lex_read_line(TN_lex_line, TN_script_stream, 0);
  TN_lex_buf_end = sv_CUR(TN_lex_line);
  TN_compiling_stmt.line = 1;
  const lex_pos p = lex_skip_blanks(0);
  EXPECT_EQ(buffer_text(), "  # first\n\n  second\n");
  // The first line is 10 bytes and the empty one 1, so the third starts at 11 and its word at 13.
  // Appending, rather than replacing, keeps offsets into the first line usable. "third" stays
  // unread because the skip ends at a non-blank byte.
  EXPECT_EQ(p, 13);
  EXPECT_EQ(lex_byte(p), 's');
  EXPECT_EQ(TN_line_start, 11);
  EXPECT_EQ(TN_lexer_cursor, 11);
  EXPECT_EQ(TN_compiling_stmt.line, 3u);  // two more lines counted
}

TEST_F(LexSource, EndOfInputClosingTexts) {
  struct Case {
    bool n, p;
    const char* text;
  } cases[] = {
      {false, false, ";"},
      {true, false, ";}"},
      {false, true, ";}continue{print or die qq(-p destination: $!\\n);}"},
      {true, true, ";}continue{print or die qq(-p destination: $!\\n);}"},
  };
  for (const Case& c : cases) {
    start_file("x\n");
    // The print text already holds the closing brace of the loop, so with TN_print_loop set the
    // result is the same whether or not TN_read_loop is.
    TN_read_loop = c.n;
    TN_print_loop = c.p;
    lex_read_line(TN_lex_line, TN_script_stream, 0);
    TN_lex_buf_end = sv_CUR(TN_lex_line);
    TN_lexer_token_start = 1;
    // The closing text follows the last line, so that positions into that
    // line stay valid.
    EXPECT_EQ(lex_skip_blanks(1), 2);
    EXPECT_EQ(buffer_text(), std::string("x\n") + c.text);
    EXPECT_EQ(TN_lexer_cursor, 2);
    EXPECT_EQ(TN_line_start, 2);
    EXPECT_EQ(TN_lexer_token_start, 1);
    // With the stream gone, a later skip to the buffer end returns that end and cannot add the
    // closing text a second time.
    EXPECT_EQ(TN_script_stream, nullptr);
    EXPECT_EQ(TN_read_loop, 0);
    EXPECT_EQ(TN_print_loop, 0);
    scope_exit();
    --scopes_;
  }
}

TEST_F(LexSource, EndOfInputAfterALastLineWithoutNewline) {
  start_file("x # c");
  lex_read_line(TN_lex_line, TN_script_stream, 0);
  TN_lex_buf_end = sv_CUR(TN_lex_line);
  // The comment ends at a newline put in before the closing text.
  EXPECT_EQ(lex_skip_blanks(1), 6);
  // Without the added newline at offset 5 the semicolon would be swallowed by the comment and the
  // last statement would stay open.
  EXPECT_EQ(buffer_text(), "x # c\n;");
}

TEST_F(LexSource, SkipBlanksOutsideMainCodeDoesNotRead) {
  start_file("x\n");
  TN_lexer_state = lxs::INTERPCODE;
  EXPECT_EQ(lex_skip_blanks(0), 0);
  EXPECT_NE(TN_script_stream, nullptr);
  TN_lexer_state = lxs::MAINCODE;
}

TEST_F(LexSource, ReadLineWithoutFiltersAppendsOrReplaces) {
  start_file("one\ntwo\n");
  SV* buf = sv_new_bytes("", 0);
  // The last argument is the offset at which the line is put: 0 replaces the contents, the current
  // length appends.
  ASSERT_NE(lex_read_line(buf, TN_script_stream, 0), nullptr);
  EXPECT_EQ(std::string(sv_PV(buf), sv_CUR(buf)), "one\n");
  ASSERT_NE(lex_read_line(buf, TN_script_stream, sv_CUR(buf)), nullptr);
  EXPECT_EQ(std::string(sv_PV(buf), sv_CUR(buf)), "one\ntwo\n");
  EXPECT_EQ(lex_read_line(buf, TN_script_stream, 0), nullptr);
}

// Filters that log their calls and mark the lines they pass on.
std::vector<std::string> filter_log;

// Asks the next reader in the chain first, then changes just the bytes added by that call, from
// the old length on, so text already in the buffer stays as it was. The result is passed back
// unchanged, which lets end of input and errors through.
int32_t upper_filter(int32_t index, SV* buf, int32_t maxlen) {
  filter_log.push_back("upper " + std::to_string(index));
  const int32_t from = sv_CUR(buf);
  const int32_t r = filter_read(index + 1, buf, maxlen);
  for (int32_t i = from; i < sv_CUR(buf); ++i)
    if (sv_PV(buf)[i] >= 'a' && sv_PV(buf)[i] <= 'z') sv_PV(buf)[i] -= 32;
  return r;
}

// Reads into a buffer of its own, because the opening bracket has to go in before the text. On end
// or error buf is untouched and the result is handed on; success is reported as 1, not as a
// length.
int32_t bracket_filter(int32_t index, SV* buf, int32_t maxlen) {
  filter_log.push_back("bracket " + std::to_string(index));
  SV* inner = sv_new_bytes("", 0);
  const int32_t r = filter_read(index + 1, inner, maxlen);
  if (r > 0) {
    sv_append_bytes(buf, "[", 1);
    sv_append_bytes(buf, sv_PV(inner), sv_CUR(inner));
    sv_append_bytes(buf, "]", 1);
  }
  sv_release(inner);
  return r > 0 ? 1 : r;
}

TEST_F(LexSource, LaterFilterIsCalledFirstAndReachesTheEarlierOne) {
  start_file("ab\ncd\n");
  filter_log.clear();
  filter_add(upper_filter, nullptr);
  SV* data = sv_new_bytes("", 0);
  // The newest filter gets index 0, so bracket_filter is at 0, upper_filter at 1 and the stream
  // beyond them. "ab\n" is therefore upper-cased first and bracketed last. The value passed in is
  // turned into an IO value that carries the function.
  EXPECT_EQ(filter_add(bracket_filter, data), data);
  EXPECT_EQ(sv_kind(data), static_cast<uint32_t>(SVt_PVIO));
  EXPECT_EQ(filter_function(data), bracket_filter);

  SV* buf = sv_new_bytes("old", 3);
  ASSERT_NE(lex_read_line(buf, TN_script_stream, 0), nullptr);
  EXPECT_EQ(std::string(sv_PV(buf), sv_CUR(buf)), "[AB\n]");
  EXPECT_EQ(filter_log, (std::vector<std::string>{"bracket 0", "upper 1"}));
  ASSERT_NE(lex_read_line(buf, TN_script_stream, sv_CUR(buf)), nullptr);
  EXPECT_EQ(std::string(sv_PV(buf), sv_CUR(buf)), "[AB\n][CD\n]");
  EXPECT_EQ(lex_read_line(buf, TN_script_stream, 0), nullptr);
}

TEST_F(LexSource, FilterReadFromStream) {
  start_file("abcdef\nxy\n");
  // Without a filter list there is nothing to read through.
  SV* buf = sv_new_bytes("", 0);
  EXPECT_EQ(filter_read(0, buf, 0), -1);
  filter_add(upper_filter, nullptr);
  // Past the last filter: the stream, a block of at most max bytes.
  EXPECT_EQ(filter_read(1, buf, 4), 4);
  EXPECT_EQ(std::string(sv_PV(buf), sv_CUR(buf)), "abcd");
  EXPECT_EQ(filter_read(1, buf, 0), 7);  // the rest of the line, appended
  EXPECT_EQ(std::string(sv_PV(buf), sv_CUR(buf)), "abcdef\n");
  // A line read returns the whole length of the buffer, not the bytes added: 7 plus the 3 of
  // "xy\n" gives 10. At the end of input the result is 0, which differs from the -1 of an error.
  EXPECT_EQ(filter_read(1, buf, 0), 10);
  EXPECT_EQ(filter_read(1, buf, 0), 0);
  EXPECT_EQ(filter_read(1, buf, 8), 0);
}

TEST_F(LexSource, FilterReadReportsStreamError) {
  start("x;");
  // Reading a stream opened for writing only fails.
  FILE* wo = std::fopen("/dev/null", "w");
  ASSERT_NE(wo, nullptr);
  TN_script_stream = wo;
  filter_add(upper_filter, nullptr);
  SV* buf = sv_new_bytes("", 0);
  EXPECT_EQ(filter_read(1, buf, 0), -1);
  EXPECT_EQ(filter_read(1, buf, 16), -1);
  SV* line = sv_new_bytes("", 0);
  EXPECT_EQ(lex_read_line(line, wo, 0), nullptr);  // an error is the end of input
  // Scope exit closes the unit's stream, so the pointer must be cleared before the file is closed
  // here by hand.
  TN_script_stream = nullptr;
  std::fclose(wo);
}

TEST_F(LexSource, DebuggerKeepsLinesOutsidePackageDB) {
  TN_debugger_flags = 0x2;
  start_file("first\nsecond\nthird\n");
  TN_compiling_stmt.filegv = gv_fetch_source_file("prog.tn");
  TN_compiling_stmt.line = 0;
  lex_read_line(TN_lex_line, TN_script_stream, 0);
  TN_lex_buf_end = sv_CUR(TN_lex_line);
  // This call raises the line number from 0 to 1, and the line is stored under the current number,
  // so it must come before the line is kept.
  lex_line_directive(0);
  lex_keep_line_for_debugger(0, TN_lex_buf_end);
  // Lines read by the blank skipper are kept too.
  lex_skip_blanks(TN_lex_buf_end);
  AV* lines = sv_gv(TN_compiling_stmt.filegv)->GP->AV;
  ASSERT_NE(lines, nullptr);
  SV** one = av_fetch_index(lines, 1, false);
  SV** two = av_fetch_index(lines, 2, false);
  ASSERT_TRUE(one && *one && two && *two);
  EXPECT_EQ(std::string(sv_PV(*one), sv_CUR(*one)), "first\n");
  EXPECT_EQ(std::string(sv_PV(*two), sv_CUR(*two)), "second\n");
  EXPECT_EQ(sv_kind(*one), static_cast<uint32_t>(SVt_PVMG));

  HV* db = gv_stash_by_name("DB", true);
  compile_in(db);
  TN_compiling_stmt.filegv = gv_fetch_source_file("prog.tn");
  TN_compiling_stmt.line = 3;
  lex_keep_line_for_debugger(0, TN_lex_buf_end);
  // Slot 3 was still empty, as the skipper had stopped at "second". That it stays empty shows that
  // nothing is kept while compiling in DB.
  EXPECT_EQ(av_fetch_index(lines, 3, false), nullptr);
  TN_debugger_flags = 0;
}

TEST_F(LexSource, SettingLengthOfNonStringIsAnAssertion) {
  SV* v = sv_create(0);
  // The last argument is the line number that the assertion message reports.
  const std::string text = die_text([&] { lex_set_length(v, 0, 77); });
  EXPECT_EQ(text, "Assertion failed: file \"toke\", line 77");
}

}  // namespace
