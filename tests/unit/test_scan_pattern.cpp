// The m//, qr//, s/// and tr/// scanners: their texts, the op each builds,
// the modifier letters they take and where they stop; s///e's rewriting of
// the replacement into code.
#include <gtest/gtest.h>

#include <string>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "values/av.h"
#include "compiler/scan_text.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/lexer_fixture.h"
#include "values/sv_free.h"

namespace {

// Drives the quote-like scanners and the angle-operator scanner over short literal sources and
// checks what they leave behind. A case loads its source with start(), calls a scanner at offset
// 0, and compares the returned offset with the first character left unread. The scanners hand over
// their results through globals: the built op, the one or two scanned texts and the token value.
// Those globals persist between calls, so drop() clears them after each table row and again at
// teardown. The derived ScanAngleTest adds a sub with a pad, because a handle held in a lexical is
// reached through a pad slot.
class ScanPatternTest : public LexerFixture {
 protected:
  void TearDown() override {
    drop();
    LexerFixture::TearDown();
  }
  // Releases both texts and nulls the pointers, so a row cannot pass on what the previous one
  // left. TearDown calls it again after a loop has already dropped everything, so it also runs
  // with null texts.
  static void drop() {
    sv_release(TN_scanned_text);
    sv_release(TN_scanned_replacement);
    TN_scanned_text = TN_scanned_replacement = nullptr;
    TN_scanned_op = nullptr;
  }
  // Takes the length from sv_CUR rather than a terminating NUL, and gives a missing text a marker
  // of its own so that it differs from an empty one.
  static std::string text_of(SV* sv) {
    return sv ? std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))) : std::string("<null>");
  }
  // Valid only after a match or substitution scan; a transliteration leaves a PVOP in the same
  // global.
  static PMOP* pattern() { return static_cast<PMOP*>(TN_scanned_op); }
};

// The scanners start after the operator letters, so the source holds none and the expected op type
// is passed separately.
struct MatchCase {
  const char* source;  // from the opening delimiter on
  int32_t type;
  const char* text;
  uint16_t flags;
  lex_pos after;
};

TEST_F(ScanPatternTest, MatchAndQr) {
  // The single-letter rows show i as 0x4000 and g as 0x0100. In "{a{1}}i " the inner braces nest,
  // so the text is a{1}, the closing brace is at offset 5, and the scan stops at 7 after the i.
  const MatchCase cases[] = {
      {"/a.c/;", OP_match, "a.c", 0, 5},
      {"/x/igcmosx;", OP_match, "x", 0x4000 | 0x0100 | 0x0200 | 0x1000 | 0x0080 | 0x2000 | 0x8000, 10},
      {"?x?;", OP_match, "x", 0x0002, 3},
      {"{a{1}}i ", OP_match, "a{1}", 0x4000, 7},
      {"/x/ge", OP_match, "x", 0x0100, 4},  // e is no match modifier
      {"/x/imosx", OP_qr, "x", 0x4000 | 0x1000 | 0x0080 | 0x2000 | 0x8000, 8},
      {"/x/g", OP_qr, "x", 0, 3},  // g is left for the tokenizer
      {"/x/c", OP_qr, "x", 0, 3},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    EXPECT_EQ(scan_match(0, c.type), c.after);
    // The token value is OP_match for qr// as well; only the type of the built op tells the two
    // apart.
    EXPECT_EQ(TN_token_value.ival, OP_match);
    ASSERT_NE(TN_scanned_op, nullptr);
    EXPECT_EQ(TN_scanned_op->type, c.type);
    EXPECT_EQ(pattern()->pmflags, c.flags);
    EXPECT_EQ(pattern()->pmpermflags, c.flags);
    EXPECT_EQ(text_of(TN_scanned_text), c.text);
    drop();
  }
}

struct SubstCase {
  const char* source;
  const char* pattern;
  const char* replacement;
  uint16_t flags;
  // Whether the replacement must carry SCAN_TEXT_IS_CODE, which the table expects exactly where an
  // e modifier is present.
  bool code;
  lex_pos after;
};

TEST_F(ScanPatternTest, Substitution) {
  // The first e wraps the replacement in do { }, and each further e puts one eval in front. In
  // "/x/$1/eieg" the two e's are not adjacent but still count together, giving one eval; the six
  // characters up to the last delimiter plus four letters end at 10.
  const SubstCase cases[] = {
      {"/a/b/;", "a", "b", 0, false, 5},
      {"{a}{b}g;", "a", "b", 0x0100, false, 7},
      {"{a} {b}", "a", "b", 0, false, 7},
      {"{a}\n\t{b}", "a", "b", 0, false, 8},
      {"(a)[b]", "a", "b", 0, false, 6},
      {"/x/$1/e;", "x", "do { $1 }", 0x0400, true, 7},
      {"/x/$1/ee", "x", "eval do { $1 }", 0x0400, true, 8},
      {"/x/$1/eee", "x", "eval eval do { $1 }", 0x0400, true, 9},
      {"/x/$1/eieg", "x", "eval do { $1 }", 0x0400 | 0x4000 | 0x0100, true, 10},
      {"#a#b#imsx", "a", "b", 0x4000 | 0x1000 | 0x2000 | 0x8000, false, 9},
      {"/a//", "a", "", 0, false, 4},
  };
  for (const SubstCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    // A line number chosen by hand, so the start-line check below compares against a known value.
    TN_compiling_stmt.line = 3;
    EXPECT_EQ(scan_substitution(0), c.after);
    EXPECT_EQ(TN_token_value.ival, OP_subst);
    ASSERT_NE(TN_scanned_op, nullptr);
    EXPECT_EQ(TN_scanned_op->type, OP_subst);
    EXPECT_EQ(pattern()->pmflags, c.flags);
    EXPECT_EQ(pattern()->pmpermflags, c.flags);
    EXPECT_EQ(text_of(TN_scanned_text), c.pattern);
    EXPECT_EQ(text_of(TN_scanned_replacement), c.replacement);
    EXPECT_EQ((TN_scanned_replacement->FLAGS & SCAN_TEXT_IS_CODE) != 0, c.code);
    EXPECT_EQ(TN_string_start_line, 3);  // where the pattern started
    drop();
  }
}

TEST_F(ScanPatternTest, SubstitutionStartLineIsThePatterns) {
  start("{a\n}{b\n}");
  TN_compiling_stmt.line = 5;
  EXPECT_GT(scan_substitution(0), 0);
  EXPECT_EQ(TN_string_start_line, 5);
  EXPECT_EQ(TN_string_end_line, 7);
}

struct TransCase {
  const char* source;
  const char* search;
  const char* replacement;
  uint8_t bits;
  lex_pos after;
};

TEST_F(ScanPatternTest, Transliteration) {
  // In "/a//ssdx" the repeated s sets its bit once, and x is not taken, so the scan stops at 7. An
  // r is not taken either, which leaves "/a/b/r" at 5.
  const TransCase cases[] = {
      {"/a-z/A-Z/;", "a-z", "A-Z", 0, 9},
      {"/a-z//cds", "a-z", "", 0x40 | 0x20 | 0x10, 9},
      {"/a//ssdx", "a", "", 0x20 | 0x10, 7},
      {"{a}{b}c", "a", "b", 0x40, 7},
      {"/a/b/r", "a", "b", 0, 5},
  };
  for (const TransCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    EXPECT_EQ(scan_transliteration(0), c.after);
    EXPECT_EQ(TN_token_value.ival, OP_trans);
    ASSERT_NE(TN_scanned_op, nullptr);
    EXPECT_EQ(TN_scanned_op->type, OP_trans);
    // The mask limits the comparison to the three modifier bits; other bits of private_ are left
    // unchecked.
    EXPECT_EQ(TN_scanned_op->private_ & 0x70, c.bits);
    EXPECT_NE(static_cast<PVOP*>(TN_scanned_op)->pv, nullptr);
    EXPECT_EQ(text_of(TN_scanned_text), c.search);
    EXPECT_EQ(text_of(TN_scanned_replacement), c.replacement);
    drop();
  }
}

// A sub being compiled with an empty pad, so that ops can take targets.
class ScanAngleTest : public ScanPatternTest {
 protected:
  void SetUp() override {
    ScanPatternTest::SetUp();
    // The compile state is global, so the old values are kept here and put back in TearDown.
    saved_sub_ = TN_compiling_sub;
    saved_names_ = TN_pad_names;
    saved_pad_ = TN_current_pad;
    saved_slots_ = TN_pad_slots;
    saved_scan_ = TN_pad_scan_index;
    SV* sv = sv_create(0);
    sv_raise_type(sv, SVt_PVCV);
    AV* names = av_create();
    AV* pad = av_create();
    av_store_index(pad, 0, nullptr);
    AV* padlist = av_create();
    sv_av(padlist)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
    // Entry 0 of the pad list holds the names and entry 1 the pad, the same arrays the globals
    // below point at.
    av_store_index(padlist, 0, names);
    av_store_index(padlist, 1, pad);
    sv_cv(sv)->PADLIST = reinterpret_cast<pad_list*>(padlist);
    TN_compiling_sub = static_cast<CV*>(sv);
    TN_pad_names = names;
    TN_current_pad = pad;
    // Taken after the store into slot 0, since it is a direct pointer to the pad's element array.
    TN_pad_slots = sv_av(pad)->ARRAY;
    TN_pad_scan_index = 0;
  }
  void TearDown() override {
    TN_compiling_sub = saved_sub_;
    TN_pad_names = saved_names_;
    TN_current_pad = saved_pad_;
    TN_pad_slots = saved_slots_;
    TN_pad_scan_index = saved_scan_;
    ScanPatternTest::TearDown();
  }
  CV* saved_sub_ = nullptr;
  AV* saved_names_ = nullptr;
  AV* saved_pad_ = nullptr;
  SV** saved_slots_ = nullptr;
  int32_t saved_scan_ = 0;
};

TEST_F(ScanAngleTest, AngleReadsThroughAHandle) {
  struct {
    const char* source;
    int32_t handle_type;  // the readline op's kid
    lex_pos after;
  } const cases[] = {
      {"<>;", OP_gv, 2},
      {"<STDIN>", OP_gv, 7},
      {"<Foo::Bar>", OP_gv, 10},
      {"<$fh>", OP_rv2gv, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    // A value the scanner must overwrite; without it the check for 0 could pass on a leftover.
    TN_token_value.ival = 99;
    try {
      EXPECT_EQ(scan_angle_operator(0), c.after);
    } catch (const tarn_jump&) {
      // A die arrives as a thrown tarn_jump; catching it here puts the message into the test
      // report.
      FAIL() << last_die_message();
    }
    EXPECT_EQ(TN_token_value.ival, 0);
    ASSERT_NE(TN_scanned_op, nullptr);
    EXPECT_EQ(TN_scanned_op->type, OP_readline);
    OP* kid = static_cast<UNOP*>(TN_scanned_op)->first;
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->type, c.handle_type);
    EXPECT_EQ(TN_scanned_text, nullptr);
  }
  start("<>");
  scan_angle_operator(0);
  OP* kid = static_cast<UNOP*>(TN_scanned_op)->first;
  // An empty pair of angles names no handle, and the readline op then reads through ARGV.
  EXPECT_EQ(std::string(sv_gv(static_cast<GVOP*>(kid)->gv)->NAME), "ARGV");
}

}  // namespace

namespace {

TEST_F(ScanAngleTest, LexicalHandleReadsThroughItsSlot) {
  char name[] = "$fh";
  const int32_t slot = pad_add_my_name(name);
  // Introduces the name just added, so that the scan below can resolve $fh to the lexical.
  pad_intro_pending();
  start("<$fh>;");
  try {
    EXPECT_EQ(scan_angle_operator(0), 5);
  } catch (const tarn_jump&) {
    FAIL() << last_die_message();
  }
  ASSERT_NE(TN_scanned_op, nullptr);
  EXPECT_EQ(TN_scanned_op->type, OP_readline);
  OP* handle = static_cast<UNOP*>(TN_scanned_op)->first;
  ASSERT_EQ(handle->type, OP_rv2gv);
  OP* scalar = static_cast<UNOP*>(handle)->first;
  ASSERT_EQ(scalar->type, OP_padsv);
  // The chain is readline, rv2gv, padsv, and the last op must carry the slot that pad_add_my_name
  // returned.
  EXPECT_EQ(scalar->targ, static_cast<uint32_t>(slot));
}

}  // namespace
