// The one-line debug text of values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory.h"
#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

using PeekTest = IsolatedValues;

// Copies the text out at once, so comparisons are by content and do not depend on the temporary
// that holds the returned bytes.
std::string peek(SV* sv) { return sv_peek_text(sv); }

// count references in a chain ending at the number 3.
SV* chain_to_three(int count) {
  // The number is innermost and each pass wraps the value before it, so the returned head is the
  // outermost reference. A count of 0 would give the bare number.
  SV* sv = sv_new_number(3);
  for (int i = 0; i < count; ++i) sv = sv_reference_taking(sv);
  return sv;
}

TEST_F(PeekTest, NullAndPoisonedHeads) {
  EXPECT_EQ(peek(nullptr), "VOID");
  SV* sv = new_value();
  // The kind shares this word with the flags, so the assignment replaces the kind of a live head
  // as well. The text must then be a fixed word, not a description of contents.
  sv->FLAGS = 0x55;
  EXPECT_EQ(peek(sv), "WILD");
}

TEST_F(PeekTest, UntouchedImmortalsHaveTheirOwnNames) {
  EXPECT_EQ(peek(&TN_sv_undef), "SV_UNDEF");
  EXPECT_EQ(peek(&TN_sv_no), "SV_NO");
  EXPECT_EQ(peek(&TN_sv_yes), "SV_YES");
}

TEST_F(PeekTest, AChangedImmortalIsDescribedAfterAColon) {
  // One extra flag is enough to lose the bare name. After the colon comes the ordinary
  // description, where the string form "1" is shown although the kind also has number fields.
  TN_sv_yes.FLAGS |= OBJECT;
  EXPECT_EQ(peek(&TN_sv_yes), "SV_YES:PVNV(\"1\")");
  TN_sv_yes.FLAGS &= ~OBJECT;
  EXPECT_EQ(peek(&TN_sv_yes), "SV_YES");

  // The flags stay as they were here, so this shows that the number field counts towards being
  // untouched too. The quotes are empty because the false value's string is empty.
  sv_NV(&TN_sv_no) = 0.5;
  EXPECT_EQ(peek(&TN_sv_no), "SV_NO:PVNV(\"\")");
  sv_NV(&TN_sv_no) = 0.0;

  TN_sv_undef.FLAGS |= IOK;
  EXPECT_EQ(peek(&TN_sv_undef), "SV_UNDEF:UNDEF");
  // READONLY is cleared along with IOK, so the head still differs from its initial state and keeps
  // the colon form.
  TN_sv_undef.FLAGS &= ~(IOK | READONLY);
  EXPECT_EQ(peek(&TN_sv_undef), "SV_UNDEF:UNDEF");
  // The immortals are globals shared by the whole program, so changes left in them would be seen
  // by later tests.
  sv_immortals_init();
}

TEST_F(PeekTest, KindsAndContents) {
  struct Case {
    SV* sv;
    const char* text;
  };
  SV* undef = new_value();
  SV* pviv = sv_new_bytes("12", 2);
  // Raising keeps the string "12". The integer and its flags are then added by hand, so two forms
  // are valid at once and the order of preference shows.
  sv_raise_type(pviv, SVt_PVIV);
  sv_IV(pviv) = 12;
  pviv->FLAGS |= SV_INT_PAIR;
  SV* numeric_only = new_value();
  sv_raise_type(numeric_only, SVt_PVNV);
  sv_IV(numeric_only) = 9;
  sv_NV(numeric_only) = 2.5;
  // The private flags alone are enough for a form to be shown. With 9 and 2.5 both marked, the
  // expected 2.5 proves that the number is tried before the integer.
  numeric_only->FLAGS |= pIOK | pNOK;
  SV* empty_mg = new_value();
  sv_raise_type(empty_mg, SVt_PVMG);
  SV* av = new_value();
  sv_raise_type(av, SVt_PVAV);
  SV* bm = sv_new_bytes("pat", 3);
  sv_raise_type(bm, SVt_PVBM);

  const Case cases[] = {
      {undef, "UNDEF"},
      {sv_new_integer(-42), "IV(-42)"},
      {sv_new_number(3), "NV(3)"},
      {sv_new_number(1e20), "NV(1e+20)"},
      {sv_new_number(0.1), "NV(0.1)"},
      {sv_new_bytes("abc", 3), "PV(\"abc\")"},
      {sv_new_bytes("", 0), "PV(\"\")"},
      {pviv, "PVIV(\"12\")"},          // the string wins
      {numeric_only, "PVNV(2.5)"},     // then the number
      {empty_mg, "PVMG()"},
      {av, "AV()"},
      {bm, "BM(\"pat\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(peek(c.sv), c.text);
}

TEST_F(PeekTest, LongStringsShowTheirFirst127Bytes) {
  // With 200 bytes the limit applies: the closing quote follows byte 127 directly, with no dots to
  // mark the cut.
  const std::string text(200, 'a');
  EXPECT_EQ(peek(sv_new_bytes(text.data(), text.size())), "PV(\"" + text.substr(0, 127) + "\")");
}

TEST_F(PeekTest, IntegerWithoutOtherForms) {
  SV* sv = new_value();
  sv_raise_type(sv, SVt_PVIV);
  sv_IV(sv) = 17;
  // Neither a string nor a number is marked here, so the integer is what remains to be shown.
  sv->FLAGS |= pIOK;
  EXPECT_EQ(peek(sv), "PVIV(17)");
}

TEST_F(PeekTest, OffsetStringShowsTheOffset) {
  // Six bytes are cut from the front of an eleven-byte text. The peek prints that offset and a
  // plus sign before the five bytes left.
  SV* sv = offset_string("hello world", 6);
  EXPECT_EQ(peek(sv), "PVIV(6+\"world\")");
}

TEST_F(PeekTest, ReferenceChains) {
  EXPECT_EQ(peek(chain_to_three(1)), "\\NV(3)");
  EXPECT_EQ(peek(chain_to_three(2)), "\\\\NV(3)");
  EXPECT_EQ(peek(chain_to_three(10)), std::string(10, '\\') + "NV(3)");
  // Past ten characters the text is cut to three and ends in dots.
  EXPECT_EQ(peek(chain_to_three(11)), "\\\\\\...");
  // Twelve levels give the same text as eleven, so the depth cannot be read from a cut text.
  EXPECT_EQ(peek(chain_to_three(12)), "\\\\\\...");
  SV* to_null = new_value();
  sv_raise_type(to_null, SVt_RV);
  // A freshly raised reference has a null referent, so following it ends in the text for a null
  // pointer.
  to_null->FLAGS |= ROK;
  EXPECT_EQ(peek(to_null), "\\VOID");
}

TEST_F(PeekTest, UncountedValuesAreParenthesised) {
  SV* sv = sv_new_integer(5);
  sv->REFCNT = 0;
  EXPECT_EQ(peek(sv), "(IV(5))");

  SV* inner = sv_new_integer(1);
  SV* mid = sv_reference_taking(inner);
  SV* outer = sv_reference_taking(mid);
  // The integer keeps its count, so parentheses go around the two outer levels alone. Both close
  // together at the very end, after IV(1).
  mid->REFCNT = 0;
  outer->REFCNT = 0;
  EXPECT_EQ(peek(outer), "(\\(\\IV(1)))");
}

TEST_F(PeekTest, CutChainKeepsRoomForTheClosingParentheses) {
  SV* sv = sv_new_integer(1);
  for (int i = 0; i < 6; ++i) {
    sv = sv_reference_taking(sv);
    // Each uncounted level adds two characters and one closer. Three levels make 6 + 3 = 9, within
    // ten; four make 8 + 4 = 12, past it. The cut therefore falls at the fourth of six levels and
    // the integer is not reached.
    sv->REFCNT = 0;
  }
  // "(\(\(\(\" is 8 characters and 4 open: cut to 7, dots, 4 closers.
  EXPECT_EQ(peek(sv), "(\\(\\(\\(...))))");
}

TEST_F(PeekTest, FreedHead) {
  SV* sv = sv_new_integer(1);
  // This drops the sole count. The freed head is uncounted, so it is parenthesised like the
  // others, with a word in place of contents.
  sv_release(sv);
  EXPECT_EQ(peek(sv), "(FREED)");
}

TEST_F(PeekTest, CodeValueShowsTheNameOfItsGlob) {
  SV* cv = new_value();
  sv_raise_type(cv, SVt_PVCV);
  cv->FLAGS |= pPOK;  // a prototype is not shown
  EXPECT_EQ(peek(cv), "CV()");

  SV* gv = new_value();
  sv_raise_type(gv, SVt_PVGV);
  sv_gv(gv)->NAME = dup_string("main_loop");
  // The glob is stored without raising its count, and its name was allocated by this test. Both
  // are therefore undone by hand below, before the fixture tears down.
  sv_cv(cv)->GV = static_cast<GV*>(gv);
  EXPECT_EQ(peek(cv), "CV(main_loop)");
  sv_cv(cv)->GV = nullptr;
  guarded_free(sv_gv(gv)->NAME);
  sv_gv(gv)->NAME = nullptr;
}

TEST_F(PeekTest, TextLivesInATemporaryAndItsLengthIsLeftBehind) {
  SV* sv = sv_new_bytes("abc", 3);
  const int32_t top = TN_temps_top;
  const char* text = sv_peek_text(sv);
  ASSERT_EQ(TN_temps_top, top + 1);
  // TN_temps_top is the index of the last entry in use, not of the next free slot, so after one
  // push it names the new holder.
  SV* holder = TN_temps[TN_temps_top];
  // The same pointer, not just equal bytes: the text is the holder's own buffer and lasts no
  // longer than that temporary.
  EXPECT_EQ(sv_PV(holder), text);
  EXPECT_NE(holder->FLAGS & TEMP, 0u);
  EXPECT_EQ(TN_scratch_len, static_cast<int32_t>(std::strlen("PV(\"abc\")")));
  EXPECT_STREQ(text, "PV(\"abc\")");
}

}  // namespace
