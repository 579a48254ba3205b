// Delimited texts: nesting brackets, escapes, texts over several lines of
// an eval text or of a script stream, and the scanners' "not terminated"
// errors; the single-quote unescaping of a scanned text.
#include <gtest/gtest.h>

#include <string>

#include "compiler/lexer.h"
#include "compiler/scan_text.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/lexer_fixture.h"
#include "values/sv_free.h"

namespace {

// Runs scan_delimited over short sources and checks the collected text, the returned position and
// the line counts, then hands such texts to lex_unescape_single and drives the match, substitution
// and transliteration scanners into their errors. start loads an eval text, start_stream a script
// stream with one line read. Results arrive in two shared slots: a scan fills TN_scanned_text when
// that is empty and TN_scanned_replacement otherwise, so a text must be released or detached
// before an unrelated scan.
class ScanDelimTest : public LexerFixture {
 protected:
  void TearDown() override {
    drop_texts();
    LexerFixture::TearDown();
  }

  // Nulling the slots lets TearDown call this again after a test has already dropped its texts,
  // without releasing an SV twice.
  static void drop_texts() {
    sv_release(TN_scanned_text);
    sv_release(TN_scanned_replacement);
    TN_scanned_text = TN_scanned_replacement = nullptr;
  }

  // Takes the length from sv_CUR, not from a terminator, and shows a missing SV as "<null>", so
  // that a comparison fails instead of crashing.
  static std::string text_of(SV* sv) {
    return sv ? std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))) : std::string("<null>");
  }

  // A stream unit whose first line is already in the buffer.
  void start_stream(const std::string& text) {
    start_file(text);
    ASSERT_NE(lex_read_line(TN_lex_line, TN_script_stream, 0), nullptr);
    TN_lex_buf_end = sv_CUR(TN_lex_line);
  }
};

struct DelimCase {
  const char* source;
  const char* body;
  int32_t close;
  lex_pos after;  // position after the closing delimiter
};

TEST_F(ScanDelimTest, BodiesOfOneLine) {
  // Unless the backslash is itself the delimiter, one that stands before a delimiter is dropped
  // and any other is kept with the character after it: the six characters {a\}b} give a}b, while a
  // backslash before n stays. Brackets nest only when the text starts with the opening one, so )a)
  // ends at the second parenthesis.
  const DelimCase cases[] = {
      {"{a{b}c}", "a{b}c", '}', 7},
      {"{a\\}b}", "a}b", '}', 6},
      {"{a\\{b}", "a{b", '}', 6},
      {"{a\\nb}", "a\\nb", '}', 6},
      {"/a\\/b/", "a/b", '/', 6},
      {"/a\\\\b/", "a\\\\b", '/', 6},
      {"/a\\nb/", "a\\nb", '/', 6},
      {"(a(b)(c))x", "a(b)(c)", ')', 9},
      {"[[x]]", "[x]", ']', 5},
      {"<a<b>>", "a<b>", '>', 6},
      {")a)", "a", ')', 3},
      {"]a]", "a", ']', 3},
      {"''", "", '\'', 2},
      {"|a|b|", "a", '|', 3},
      {"\\a\\", "a", '\\', 3},  // a backslash delimiter escapes nothing
  };
  for (const DelimCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    const lex_pos after = scan_delimited(0);
    EXPECT_EQ(after, c.after);
    ASSERT_NE(TN_scanned_text, nullptr);
    EXPECT_EQ(text_of(TN_scanned_text), c.body);
    EXPECT_EQ(sv_kind(TN_scanned_text), SVt_PVIV);
    EXPECT_EQ(sv_IV(TN_scanned_text), c.close);
    // The closing delimiter rides in the integer slot without IOK, so the value still counts as a
    // string only; lex_unescape_single looks at that slot later.
    EXPECT_FALSE(TN_scanned_text->FLAGS & IOK);
    EXPECT_TRUE(TN_scanned_text->FLAGS & POK);
    EXPECT_EQ(TN_string_close_delim, c.close);
    EXPECT_EQ(TN_string_open_delim, static_cast<unsigned char>(c.source[0]));
    EXPECT_LE(sv_LEN(TN_scanned_text) - sv_CUR(TN_scanned_text), 6);  // trimmed
    drop_texts();
  }
}

TEST_F(ScanDelimTest, SecondTextGoesToTheReplacementSlot) {
  start("{a} {b}");
  // {a} covers positions 0 to 2; the second scan starts on the blank at 3, opens at 4 and ends
  // past the brace at 6.
  lex_pos p = scan_delimited(0);
  ASSERT_EQ(p, 3);
  p = scan_delimited(p);  // blanks before the second text are skipped
  EXPECT_EQ(p, 7);
  EXPECT_EQ(text_of(TN_scanned_text), "a");
  EXPECT_EQ(text_of(TN_scanned_replacement), "b");
}

TEST_F(ScanDelimTest, EvalTextOverSeveralLinesCountsLines) {
  start("{a\nb\\\nc}");
  // Two newlines lie inside the braces, so the count goes from 4 to 6; the one after the backslash
  // counts too, and both of those characters stay in the body.
  TN_compiling_stmt.line = 4;
  EXPECT_EQ(scan_delimited(0), 8);
  EXPECT_EQ(text_of(TN_scanned_text), "a\nb\\\nc");
  EXPECT_EQ(TN_string_start_line, 4);
  EXPECT_EQ(TN_string_end_line, 6);
  EXPECT_EQ(TN_compiling_stmt.line, 6u);
  EXPECT_EQ(TN_construct_line, 4u);
}

TEST_F(ScanDelimTest, RunawayInEvalTextGivesNullAndResetsTheLine) {
  start("{ab\ncd\nef");
  TN_compiling_stmt.line = 9;
  EXPECT_EQ(scan_delimited(0), -1);
  EXPECT_EQ(TN_scanned_text, nullptr);
  // The scan passed two newlines, but the line returns to 9, where the text opened, rather than
  // staying at 11.
  EXPECT_EQ(TN_compiling_stmt.line, 9u);
  EXPECT_EQ(TN_string_start_line, 9);
}

TEST_F(ScanDelimTest, StreamTextReadsLinesAndFixesLineEnds) {
  start_stream("{a\r\nb\r\n}x\nrest\n");
  TN_compiling_stmt.line = 1;
  const lex_pos after = scan_delimited(0);
  EXPECT_EQ(text_of(TN_scanned_text), "a\nb\n");
  ASSERT_GE(after, 0);
  EXPECT_EQ(buffer_text().substr(static_cast<size_t>(after)), "x\n");
  EXPECT_EQ(TN_line_start, 0);
  EXPECT_EQ(TN_string_start_line, 1);
  EXPECT_EQ(TN_string_end_line, 3);
}

TEST_F(ScanDelimTest, StreamRunawayGivesNull) {
  start_stream("'abc\ndef\n");
  TN_compiling_stmt.line = 2;
  EXPECT_EQ(scan_delimited(0), -1);
  EXPECT_EQ(TN_scanned_text, nullptr);
  EXPECT_EQ(TN_compiling_stmt.line, 2u);
}

TEST_F(ScanDelimTest, NotTerminatedErrors) {
  struct {
    const char* source;
    lex_pos (*scanner)(lex_pos);
    const char* message;
  } const cases[] = {
      {"/abc", [](lex_pos p) { return scan_match(p, 31); }, "Search pattern not terminated"},
      {"/abc", scan_substitution, "Substitution pattern not terminated"},
      {"/abc/def", scan_substitution, "Substitution replacement not terminated"},
      {"{abc} {def", scan_substitution, "Substitution replacement not terminated"},
      {"/abc", scan_transliteration, "Transliteration pattern not terminated"},
      {"/abc/def", scan_transliteration, "Transliteration replacement not terminated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    EXPECT_THROW(c.scanner(0), tarn_jump);
    EXPECT_EQ(last_die_message(), c.message);
    // Where only the replacement is unterminated, the pattern was already scanned; the scanner
    // must clear that slot too before it jumps.
    EXPECT_EQ(TN_scanned_text, nullptr);
    EXPECT_EQ(TN_scanned_replacement, nullptr);
  }
}

TEST_F(ScanDelimTest, ModifierBits) {
  struct {
    const char* letters;
    uint16_t bits;
  } const cases[] = {
      {"i", 0x4000}, {"g", 0x0100}, {"c", 0x0200}, {"o", 0x0080},
      {"m", 0x1000}, {"s", 0x2000}, {"x", 0x8000}, {"eqz", 0},
      {"imsx", 0xF000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    // This bit belongs to none of the letters tested, so it shows that modifiers are or-ed in. The
    // letters e, q and z leave the flags untouched, and imsx gives 0x4000 | 0x1000 | 0x2000 |
    // 0x8000 = 0xF000.
    uint16_t flags = 0x0002;
    for (const char* l = c.letters; *l; ++l) pm_modifier_flag(&flags, *l);
    EXPECT_EQ(flags, static_cast<uint16_t>(c.bits | 0x0002));
  }
}

TEST_F(ScanDelimTest, UnescapeSingleCollapsesDoubledBackslashes) {
  struct {
    const char* source;
    const char* result;
  } const cases[] = {
      {"/a\\\\b/", "a\\b"},
      {"/a\\\\\\\\b/", "a\\\\b"},
      {"/a\\nb/", "a\\nb"},
      {"/a\\\\\\b/", "a\\\\b"},  // a pair, then a lone backslash before b
      {"/a\\//", "a/"},
      {"/\\\\/", "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    ASSERT_GE(scan_delimited(0), 0);
    SV* text = TN_scanned_text;
    // Detached from the slot, the text belongs to the test; the next scan finds the slot empty and
    // TearDown can't release the text again.
    TN_scanned_text = nullptr;
    SV* out = lex_unescape_single(text);
    EXPECT_EQ(out, text);
    EXPECT_EQ(text_of(out), c.result);
    sv_release(out);
  }

  // A text taken literally is left alone.
  start("/a\\\\b/");
  ASSERT_GE(scan_delimited(0), 0);
  SV* text = TN_scanned_text;
  TN_scanned_text = nullptr;
  // Here -1 takes the place of the closing delimiter and marks the text as literal, as for a
  // here-document with a single-quoted terminator.
  sv_IV(text) = -1;
  EXPECT_EQ(text_of(lex_unescape_single(text)), "a\\\\b");
  sv_release(text);
}

}  // namespace

namespace {

TEST_F(ScanDelimTest, OverloadedStringWithoutAHandlerIsReported) {
  TN_hint_glob = gv_ensure_hash(gv_lookup("\010", LOOKUP_MULTI, SVt_PVHV));
  HV* hints = sv_gv(TN_hint_glob)->GP->HV;
  ASSERT_NE(hints, nullptr);
  // An undefined entry counts as missing.
  hv_store_bytes(hints, "q", 1, sv_create(0), 0);

  start("/a\\\\b/");
  ASSERT_GE(scan_delimited(0), 0);
  SV* text = TN_scanned_text;
  TN_scanned_text = nullptr;
  // This bit makes the unescaping consult the hint hash under "q". The failure is printed and
  // counted rather than thrown, and the pair is still collapsed.
  TN_hint_bits = 0x8000;
  testing::internal::CaptureStderr();
  SV* out = lex_unescape_single(text);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("$^H{q} is not defined"), std::string::npos) << err;
  EXPECT_EQ(TN_compile_error_count, 1);
  EXPECT_EQ(out, text);
  EXPECT_EQ(text_of(out), "a\\b");
  sv_release(out);
  TN_hint_bits = 0;
  TN_hint_glob = nullptr;
}

}  // namespace
