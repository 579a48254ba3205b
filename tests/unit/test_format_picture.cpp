// The picture compiler: the program each picture shape compiles to, the
// tildes turned into spaces, and the program dropped by a new value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ops/format_picture.h"
#include "tests/unit/savestack_fixture.h"
#include "tests/unit/value_test_support.h"
#include "values/mg.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// Compiles picture text held in a scalar and turns the resulting program into readable words for
// comparison. The fixture puts a private save stack in place after the base setup and takes it
// away before the base teardown. Its compile helper makes a value, compiles it, decodes entries up
// to PIC_END and keeps the possibly altered text in text_ before releasing the value. The last two
// tests hold on to the value themselves to see when its program is dropped.
class FormatPicture : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    save_stack_.install();
  }
  void TearDown() override {
    save_stack_.restore();
    IsolatedValues::TearDown();
  }

  // The program of a picture as names and arguments, one word per entry.
  std::vector<std::string> compile(const char* text) {
    SV* sv = sv_create(0);
    sv_set_text(sv, text);
    format_compile_picture(sv);
    std::vector<std::string> out;
    const uint32_t* pc = format_picture_program(sv);
    EXPECT_NE(pc, nullptr);
    if (!pc) return out;
    for (;;) {
      // The program is a flat run of 32-bit entries with arguments stored inline. An argument has
      // to be consumed with its code, or it would be read as the next code; LITERAL 3 takes two
      // entries.
      const uint32_t code = *pc++;
      std::string word = TN_picture_code_names[code];
      if (picture_code_has_arg(code)) word.append(" ").append(std::to_string(*pc++));
      out.push_back(word);
      if (code == PIC_END) break;
    }
    // Compiling edits the value's own text, so the copy is taken after it and before the release.
    text_ = std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
    sv_release(sv);
    return out;
  }
  std::string text_;
  PrivateSaveStack save_stack_;
};

using words = std::vector<std::string>;

TEST_F(FormatPicture, TextFieldsAndLiterals) {
  // The left-aligned field puts SPACE after ITEM and the right-aligned one puts it before. LITERAL
  // 3 covers "ab " with its blank.
  EXPECT_EQ(compile("ab @<<< @>>\n"),
            (words{"LINEMARK", "LITERAL 3", "FETCH 4", "CHECKNL", "ITEM", "SPACE", "LITERAL 1",
                   "FETCH 3", "CHECKNL", "SPACE", "ITEM", "NEWLINE", "END"}));
}

TEST_F(FormatPicture, ChoppingCentredFieldWithMore) {
  // FETCH 6 counts the three field characters and the three dots.
  EXPECT_EQ(compile("^||..."),
            (words{"LINEMARK", "FETCH 6", "CHECKCHOP", "HALFSPACE", "ITEM", "MORE", "CHOP",
                   "SKIP 1", "END"}));
}

TEST_F(FormatPicture, NumericFields) {
  EXPECT_EQ(compile("@##.## ^###\n"),
            (words{"LINEMARK", "FETCH 6", "DECIMAL 258", "LITERAL 1", "FETCH 4", "DECIMAL 512",
                   "NEWLINE", "END"}));
}

TEST_F(FormatPicture, WholeValueField) {
  EXPECT_EQ(compile("@*\n"), (words{"LINEMARK", "FETCH 2", "LINEGLOB", "NEWLINE", "END"}));
}

TEST_F(FormatPicture, TildesBecomeSpacesAndMarkTheLine) {
  // Tildes are replaced one for one, so literal lengths still count them: "x ~~ " gives LITERAL 5.
  // The single tilde ends in BLANK 0. The double one ends in BLANK 11, the size of that line's
  // program: LINEMARK 1, LITERAL 2, FETCH 2, four plain codes, and BLANK with its argument 2.
  EXPECT_EQ(compile("~ @<\nx ~~ ^<\n"),
            (words{"LINEMARK", "LITERAL 2", "FETCH 2", "CHECKNL", "ITEM", "NEWLINE", "BLANK 0",
                   "LINEMARK", "LITERAL 5", "FETCH 2", "CHECKCHOP", "ITEM", "CHOP", "NEWLINE",
                   "BLANK 11", "END"}));
  EXPECT_EQ(text_, "  @<\nx    ^<\n");
}

TEST_F(FormatPicture, TrailingBlanksAreSkipped) {
  // Two blanks before a newline give SKIP 2, but the same two at the end of the text give SKIP 3.
  EXPECT_EQ(compile("ab  \ncd  "),
            (words{"LINEMARK", "LITERAL 2", "SKIP 2", "NEWLINE", "LINEMARK", "LITERAL 2", "SKIP 3",
                   "END"}));
}

TEST_F(FormatPicture, NewValueDropsTheProgram) {
  SV* sv = sv_create(0);
  sv_set_text(sv, "@<<\n");
  format_compile_picture(sv);
  EXPECT_NE(format_picture_program(sv), nullptr);
  sv_set_text(sv, "@<<<<\n");
  // The set hook, run here by an explicit call, drops the program and clears COMPILED.
  mg_run_set(sv);
  EXPECT_EQ(format_picture_program(sv), nullptr);
  EXPECT_EQ(sv->FLAGS & COMPILED, 0u);
  sv_release(sv);
}

TEST_F(FormatPicture, ChangedTextIsNotRunWithTheOldProgram) {
  SV* sv = sv_create(0);
  sv_set_text(sv, "@<<\n");
  format_compile_picture(sv);
  // A change that bypasses the set hook: the length no longer matches.
  sv_append_text(sv, "more");
  EXPECT_EQ(format_picture_program(sv), nullptr);
  sv_release(sv);
}

}  // namespace
