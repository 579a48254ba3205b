// Here-documents in both modes (the body cut out of an eval text, or read
// from the script stream), every terminator form, where lexing resumes,
// line counting and the errors; the angle operator's errors.
#include <gtest/gtest.h>

#include <string>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/lexer_fixture.h"
#include "values/sv_free.h"

namespace {

// Drives scan_here_document and scan_angle_operator and checks the body, the op type, the place
// where lexing resumes, the line count and the errors. start_eval puts the whole source in the
// buffer, from which the scanner cuts body and terminator; start_stream puts only the first line
// there, and the scanner reads the rest from the stream. The body arrives in TN_scanned_text and
// the op type in TN_token_value. Cases that run in a loop release and null the body before the
// next one.
class ScanHeredocTest : public LexerFixture {
 protected:
  void SetUp() override {
    LexerFixture::SetUp();
    // One test overwrites this global, so the value on entry is kept and put back in TearDown.
    saved_interp_type_ = TN_interp_op_type;
  }
  void TearDown() override {
    sv_release(TN_scanned_text);
    TN_scanned_text = nullptr;
    TN_interp_op_type = saved_interp_type_;
    LexerFixture::TearDown();
  }

  static std::string body() {
    return TN_scanned_text ? std::string(sv_PV(TN_scanned_text), static_cast<size_t>(sv_CUR(TN_scanned_text)))
                           : std::string("<null>");
  }
  static std::string rest_at(lex_pos p) { return buffer_text().substr(static_cast<size_t>(p)); }

  void start_stream(const std::string& text) {
    start_file(text);
    ASSERT_NE(lex_read_line(TN_lex_line, TN_script_stream, 0), nullptr);
    TN_lex_buf_end = sv_CUR(TN_lex_line);
    TN_compiling_stmt.line = 1;
  }
  void start_eval(const std::string& text) {
    start(text);
    TN_compiling_stmt.line = 1;
  }

  int32_t saved_interp_type_ = 0;
};

// slot is -1 for a body taken literally and a backslash for a command; 0 leaves the slot out of
// the comparison.
struct FormCase {
  const char* source;  // an eval text; the << is at position 0
  const char* body;
  int32_t token;       // op type left in TN_token_value
  int32_t slot;        // the body's integer slot; 0: unset
  const char* resumes; // the buffer from the returned position on
};

TEST_F(ScanHeredocTest, FormsInAnEvalText) {
  const FormCase cases[] = {
      {"<<EOF . \"x\";\nline1\nline2\nEOF\nnext;", "line1\nline2\n", OP_scalar, 0,
       " . \"x\";\nnext;"},
      {"<<\"END OF TEXT\";\na\nEND OF TEXT\n", "a\n", OP_scalar, 0, ";\n\n;"},
      {"<< \"X\";\na\nX\n", "a\n", OP_scalar, 0, ";\n\n;"},
      {"<<'EOF';\n$a\\n\nEOF\n", "$a\\n\n", OP_const, -1, ";\n\n;"},
      {"<<\\EOF;\n$a\nEOF\n", "$a\n", OP_const, -1, ";\n\n;"},
      {"<<`CMD`;\nls\nCMD\n", "ls\n", OP_backtick, '\\', ";\n\n;"},
      {"<<\"A\\\"B\";\nx\nA\"B\n", "x\n", OP_scalar, 0, ";\n\n;"},
      {"<<EOF;\nEOF\nmore", "", OP_scalar, 0, ";\nmore\n;"},
      {"<<EOF;\nEOF \nEOF\n", "EOF \n", OP_scalar, 0, ";\n\n;"},  // the terminator line must match exactly
      {"<< X;\nabc\n\nrest", "abc\n", OP_scalar, 0, " X;\nrest\n;"},  // the bare form: an empty terminator
      {"<<EOF;\r\nabc\r\nEOF\r\nrest", "abc\n", OP_scalar, 0, ";\nrest\n;"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.source);
    start_eval(c.source);
    const lex_pos p = scan_here_document(0);
    EXPECT_EQ(body(), c.body);
    EXPECT_EQ(TN_token_value.ival, c.token);
    if (c.slot != 0) {
      EXPECT_EQ(sv_IV(TN_scanned_text), c.slot);
    }
    EXPECT_EQ(sv_kind(TN_scanned_text), SVt_PVIV);
    EXPECT_EQ(rest_at(p), c.resumes);
    EXPECT_EQ(TN_lexer_cursor, 0);
    EXPECT_EQ(TN_string_open_delim, '<');
    EXPECT_EQ(TN_string_close_delim, '<');
    sv_release(TN_scanned_text);
    TN_scanned_text = nullptr;
  }
}

TEST_F(ScanHeredocTest, EvalTextLineCounting) {
  start_eval("x(<<EOF);\na\nb\nEOF\nnext;");
  const lex_pos p = scan_here_document(2);
  EXPECT_EQ(rest_at(p), ");\nnext;");
  EXPECT_EQ(TN_string_start_line, 1);
  EXPECT_EQ(TN_string_end_line, 4);  // the terminator's line
  EXPECT_EQ(TN_compiling_stmt.line, 4u);
}

TEST_F(ScanHeredocTest, StreamModeReadsTheBodyAndResumesOnTheSameLine) {
  start_stream("print <<EOF . \"x\";\nline1\r\nline2\nEOF\nnext;\n");
  const lex_pos p = scan_here_document(6);
  EXPECT_EQ(body(), "line1\nline2\n");
  EXPECT_EQ(TN_token_value.ival, OP_scalar);
  EXPECT_EQ(rest_at(p), " . \"x\";\n");
  // The buffer now holds the terminator line with its newline turned into a blank, then the rest
  // of the first line. EOF and that blank take four bytes, so lexing resumes at 4.
  EXPECT_EQ(buffer_text(), "EOF  . \"x\";\n");
  EXPECT_EQ(TN_string_start_line, 1);
  EXPECT_EQ(TN_string_end_line, 4);
  EXPECT_EQ(TN_compiling_stmt.line, 4u);
  // The stream goes on after the terminator line.
  ASSERT_NE(lex_read_line(TN_lex_line, TN_script_stream, 0), nullptr);
  EXPECT_EQ(std::string(sv_PV(TN_lex_line)), "next;\n");
}

TEST_F(ScanHeredocTest, StreamModeTerminatorWithCarriageReturn) {
  start_stream("<<'E';\r\nx\r\nE\r\n");
  const lex_pos p = scan_here_document(0);
  EXPECT_EQ(body(), "x\n");
  EXPECT_EQ(rest_at(p), ";\n");
}

TEST_F(ScanHeredocTest, InsideAnInterpolatedBodyTheBufferIsSearched) {
  start_stream("<<A;\n");
  // A here-document inside another one's body: the text is all in the buffer.
  sv_set_text(TN_lex_line, "<<B;\ninner\nB\ntail");
  TN_lex_buf_end = sv_CUR(TN_lex_line);
  // This makes the scanner search the buffer although a stream is open. The stream's only line has
  // been read already, so a search there would find no terminator.
  TN_interp_op_type = OP_scalar;
  const lex_pos p = scan_here_document(0);
  EXPECT_EQ(body(), "inner\n");
  EXPECT_EQ(rest_at(p), ";\ntail");
}

TEST_F(ScanHeredocTest, MissingTerminator) {
  start_eval("<<EOF;\nabc\nEOF \n");
  TN_compiling_stmt.line = 7;
  EXPECT_THROW(scan_here_document(0), tarn_jump);
  // An eval text is searched for a newline plus the word, and that newline shows in the message;
  // the stream case below has none. The last source line, EOF followed by a blank, is no match.
  EXPECT_EQ(last_die_message(), "Can't find string terminator \"\nEOF\" anywhere before EOF");
  EXPECT_EQ(TN_compiling_stmt.line, 7u);

  start_stream("<<\"EOF\";\nabc\nEO\n");
  EXPECT_THROW(scan_here_document(0), tarn_jump);
  EXPECT_EQ(last_die_message(), "Can't find string terminator \"EOF\" anywhere before EOF");
  EXPECT_EQ(TN_compiling_stmt.line, 1u);
}

TEST_F(ScanHeredocTest, DelimiterTooLong) {
  // Memory mode: a leading newline, the word and its newline must fit
  // before the last byte of the token buffer.
  start_eval("<<" + std::string(254, 'w') + ";\n");
  // Newline, 254 letters and newline make 256 bytes, one too many; with 253 letters the length
  // passes and the search for the terminator fails instead.
  EXPECT_THROW(scan_here_document(0), tarn_jump);
  EXPECT_EQ(last_die_message(), "Delimiter for here document is too long");
  start_eval("<<" + std::string(253, 'w') + ";\n");
  EXPECT_THROW(scan_here_document(0), tarn_jump);
  EXPECT_NE(last_die_message().find("Can't find string terminator"), std::string::npos);

  // A terminator sought in a stream has no leading newline, so one more letter fits: 254 plus the
  // newline make 255.
  start_stream("<<\"" + std::string(255, 'q') + "\";\n");
  EXPECT_THROW(scan_here_document(0), tarn_jump);
  EXPECT_EQ(last_die_message(), "Delimiter for here document is too long");
  start_stream("<<\"" + std::string(254, 'q') + "\";\n");
  EXPECT_THROW(scan_here_document(0), tarn_jump);
  EXPECT_NE(last_die_message().find("Can't find string terminator"), std::string::npos);
}

TEST_F(ScanHeredocTest, BareFormWarnsWithW) {
  start_eval("<< X;\n\n");
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  scan_here_document(0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Use of bare << to mean <<\"\" is deprecated"), std::string::npos) << err;
}

TEST_F(ScanHeredocTest, AngleOperatorErrors) {
  start("<abc");
  EXPECT_THROW(scan_angle_operator(0), tarn_jump);
  EXPECT_EQ(last_die_message(), "Unterminated <> operator");
  start("<" + std::string(256, 'a') + ">");
  EXPECT_THROW(scan_angle_operator(0), tarn_jump);
  EXPECT_EQ(last_die_message(), "Excessively long <> operator");
}

TEST_F(ScanHeredocTest, AngleFileNamePatternIsScannedAsAText) {
  // A blank or a slash after the variable keeps it from being read as a plain handle, so the whole
  // text between the outer brackets becomes a file name pattern for OP_glob.
  struct {
    const char* source;
    const char* text;
    lex_pos after;
  } const cases[] = {
      {"<*.c>;", "*.c", 5},
      {"<$fh >", "$fh ", 6},
      {"<a<b>>", "a<b>", 6},  // the scan nests the brackets
      {"<$x/*.c>", "$x/*.c", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    EXPECT_EQ(scan_angle_operator(0), c.after);
    EXPECT_EQ(TN_token_value.ival, OP_glob);
    EXPECT_EQ(body(), c.text);
    sv_release(TN_scanned_text);
    TN_scanned_text = nullptr;
  }
}

}  // namespace
