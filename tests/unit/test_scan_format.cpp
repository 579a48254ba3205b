// Format pictures: the lines collected per formline call, the tokens
// queued for the parser, the ~~ split and the end of the format.
#include <gtest/gtest.h>

#include <string>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "tests/unit/lexer_fixture.h"

namespace {

class ScanFormatTest : public LexerFixture {
 protected:
  static std::string picture_of(int32_t slot) {
    SV* sv = static_cast<SVOP*>(TN_queue_values[slot].opval)->sv;
    return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
  }
  static std::string rest_at(lex_pos p) { return buffer_text().substr(static_cast<size_t>(p)); }
};

TEST_F(ScanFormatTest, PicturesUpToTheFirstLineWithFields) {
  start("text\n#note\n@<<< @>>>\n$a, $b\n.\n");
  TN_format_bracket = 1;
  const lex_pos p = scan_format_lines(0);
  EXPECT_EQ(rest_at(p).substr(0, 7), "$a, $b\n");
  ASSERT_EQ(TN_queue_count, 3);
  // Queued in reverse: the parser sees LSTOP, THING, ','.
  EXPECT_EQ(TN_queue_types[0], ',');
  EXPECT_EQ(TN_queue_types[1], tok::THING);
  EXPECT_EQ(TN_queue_types[2], tok::LSTOP);
  EXPECT_EQ(TN_queue_values[2].ival, OP_formline);
  EXPECT_EQ(TN_queue_values[1].opval->type, OP_const);
  EXPECT_EQ(picture_of(1), "text\n@<<< @>>>\n");
  EXPECT_EQ(TN_deferred_state, lxs::MAINCODE);
  EXPECT_EQ(TN_deferred_expect, xp::TERM);
  EXPECT_EQ(TN_format_bracket, 1);
}

TEST_F(ScanFormatTest, RepeatLineStartsANewCall) {
  start("a @<\n~~ ^<<\n.\n");
  lex_pos p = scan_format_lines(0);
  ASSERT_EQ(TN_queue_count, 3);
  EXPECT_EQ(picture_of(1), "a @<\n");
  TN_queue_count = 0;
  TN_lexer_state = lxs::MAINCODE;

  start("plain\n~~ ^<<\n$x\n.\n");
  p = scan_format_lines(0);
  // The ~~ line is refused: the first call has no arguments.
  ASSERT_EQ(TN_queue_count, 2);
  EXPECT_EQ(TN_queue_types[0], tok::THING);
  EXPECT_EQ(TN_queue_types[1], tok::LSTOP);
  EXPECT_EQ(picture_of(0), "plain\n");
  EXPECT_EQ(TN_deferred_state, lxs::PICTURELINES);
  EXPECT_EQ(rest_at(p).substr(0, 7), "~~ ^<<\n");
  TN_queue_count = 0;
  TN_lexer_state = lxs::PICTURELINES;

  // Scanned again from the ~~ line, it leads a call of its own.
  p = scan_format_lines(p);
  ASSERT_EQ(TN_queue_count, 3);
  EXPECT_EQ(picture_of(1), "~~ ^<<\n");
  EXPECT_EQ(rest_at(p).substr(0, 3), "$x\n");
}

TEST_F(ScanFormatTest, TheEndLine) {
  for (const char* end : {".\n", "}\n", ". \t\n"}) {
    SCOPED_TRACE(end);
    start(std::string(end) + "rest;");
    TN_format_bracket = 3;
    EXPECT_EQ(scan_format_lines(0), 0);
    EXPECT_EQ(TN_queue_count, 0);
    EXPECT_EQ(TN_format_bracket, 0);
    EXPECT_EQ(TN_lexer_cursor, 0);
  }
  // ".x" is a picture line, not the end.
  start(".x\n.\n");
  scan_format_lines(0);
  ASSERT_EQ(TN_queue_count, 2);
  EXPECT_EQ(picture_of(0), ".x\n");
}

TEST_F(ScanFormatTest, FormatNotTerminated) {
  start_file("a\nb\n");
  ASSERT_NE(lex_read_line(TN_lex_line, TN_script_stream, 0), nullptr);
  TN_lex_buf_end = sv_CUR(TN_lex_line);
  testing::internal::CaptureStderr();
  scan_format_lines(0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Format not terminated"), std::string::npos) << err;
  EXPECT_EQ(TN_compile_error_count, 1);
  ASSERT_EQ(TN_queue_count, 2);
  EXPECT_EQ(picture_of(0), "a\nb\n");
}

}  // namespace
