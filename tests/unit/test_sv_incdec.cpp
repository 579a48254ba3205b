// ++ and --: text counting, the 32-bit edges, numbers, strings read as
// numbers, undefined values and references.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_incdec.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

using IncDec = IsolatedValues;

// Checks what one step up or down does to a value, and which of the text, integer and double forms
// it holds afterwards. Letters followed by digits, either part optional, count up as text; other
// strings, and strings going down, step as numbers and end as doubles. Integers stay integers
// until a step would leave the 32-bit range, when they turn into doubles. A numeric step drops the
// cached text, so most checks read the flags and then the raw fields: converting calls such as
// sv_to_string would add a form of their own.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// The value's form after a step: which cached forms it has and their
// contents.
struct Outcome {
  uint32_t forms;  // SV_DEFINED_BITS part of FLAGS
  std::string text;
  double number;
};

// Reads only fields whose private flag is set. If both numeric flags were set, the IV would win
// because it is read last; a 32-bit integer fits a double exactly.
Outcome outcome_of(SV* sv) {
  Outcome o{sv->FLAGS & SV_DEFINED_BITS, "", 0.0};
  if (o.forms & pPOK) o.text = text_of(sv);
  if (o.forms & pNOK) o.number = sv_NV(sv);
  if (o.forms & pIOK) o.number = sv_IV(sv);
  return o;
}

// The carry runs from the right, each character wrapping inside its own class: Az9 turns 9 to 0, z
// to a, then A to B. When the first character wraps too, one more is put in front, so zz gives aaa
// and 99 gives 100. The word inf is stepped as text, not as an infinity.
TEST_F(IncDec, TextCountsUpInPlace) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"a", "b"},       {"az", "ba"},     {"Zz", "AAa"},   {"zz", "aaa"},   {"a9", "b0"},
      {"99", "100"},    {"Az9", "Ba0"},   {"z", "aa"},     {"Z", "AA"},     {"9", "10"},
      {"zZ9", "aaA0"},  {"aa99", "ab00"}, {"Zz99", "AAa00"}, {"abc", "abd"}, {"inf", "ing"},
      {"009", "010"},   {"zzz", "aaaa"},  {"A99", "B00"},
  };
  for (const auto& [in, out] : cases) {
    SV* sv = sv_new_bytes(in, 0);
    const uint32_t flags = sv->FLAGS;
    sv_auto_increment(sv);
    EXPECT_EQ(text_of(sv), out) << in;
    EXPECT_EQ(sv_PV(sv)[sv_CUR(sv)], '\0') << in;
    EXPECT_EQ(sv->FLAGS, flags) << in;  // a text step changes no flags
    sv_release(sv);
  }
}

TEST_F(IncDec, TextCountingWorksOnAStringCutAtTheFront) {
  SV* sv = offset_string("xxaz", 2);
  sv_auto_increment(sv);
  EXPECT_EQ(text_of(sv), "ba");
  sv_release(sv);

  // Here zz grows to aaa, so lengthening must cope with a string pointer that is not at the start
  // of its buffer.
  sv = offset_string("xxzz", 2);
  sv_auto_increment(sv);
  EXPECT_EQ(text_of(sv), "aaa");
  sv_release(sv);
}

// The leading decimal part counts and the rest is ignored: 9a is 9, while 0x10 stops at the x and
// is 0, giving 1 and -1. a9a fails the text pattern because a letter follows a digit, and reads as
// 0.
TEST_F(IncDec, OtherStringsStepTheirDecimalValue) {
  struct Case {
    const char* in;
    double up;
    double down;
  };
  const std::vector<Case> cases = {
      {"9a", 10.0, 8.0},   {"1.5", 2.5, 0.5},   {"-3", -2.0, -4.0}, {" 12", 13.0, 11.0},
      {"0x10", 1.0, -1.0}, {"a-b", 1.0, -1.0},  {"1e3", 1001.0, 999.0},
      {"a9a", 1.0, -1.0},  {"9 ", 10.0, 8.0},
  };
  for (const Case& c : cases) {
    SV* up = sv_new_bytes(c.in, 0);
    sv_auto_increment(up);
    EXPECT_EQ(up->FLAGS & SV_DEFINED_BITS, NOK | pNOK) << c.in;
    EXPECT_EQ(sv_NV(up), c.up) << c.in;
    sv_release(up);

    SV* down = sv_new_bytes(c.in, 0);
    sv_auto_decrement(down);
    EXPECT_EQ(down->FLAGS & SV_DEFINED_BITS, NOK | pNOK) << c.in;
    EXPECT_EQ(sv_NV(down), c.down) << c.in;
    sv_release(down);
  }
}

TEST_F(IncDec, DecrementHasNoTextCounting) {
  for (const char* in : {"aa", "b", "Az9"}) {
    SV* sv = sv_new_bytes(in, 0);
    // Text without a leading number reads as 0, so a step down gives -1.
    sv_auto_decrement(sv);
    EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, NOK | pNOK) << in;
    EXPECT_EQ(sv_NV(sv), -1.0) << in;
    sv_release(sv);
  }
  SV* sv = sv_new_bytes("100", 0);
  sv_auto_decrement(sv);
  EXPECT_EQ(sv_NV(sv), 99.0);
  sv_release(sv);
}

TEST_F(IncDec, IntegersStayIntegersInsideTheRange) {
  struct Case {
    IV in;
    uint32_t up_forms;
    // A double, since 2147483648 does not fit the 32-bit IV.
    double up;
    uint32_t down_forms;
    double down;
  };
  const uint32_t I = IOK | pIOK;
  const uint32_t N = NOK | pNOK;
  const std::vector<Case> cases = {
      {0, I, 1, I, -1},
      {-1, I, 0, I, -2},
      {41, I, 42, I, 40},
      {2147483646, I, 2147483647.0, I, 2147483645.0},
      {2147483647, N, 2147483648.0, I, 2147483646.0},
      {-2147483647 - 1, I, -2147483647.0, N, -2147483649.0},
  };
  for (const Case& c : cases) {
    SV* up = sv_new_integer(c.in);
    sv_auto_increment(up);
    const Outcome u = outcome_of(up);
    EXPECT_EQ(u.forms, c.up_forms) << c.in;
    EXPECT_EQ(u.number, c.up) << c.in;
    sv_release(up);

    SV* down = sv_new_integer(c.in);
    sv_auto_decrement(down);
    const Outcome d = outcome_of(down);
    EXPECT_EQ(d.forms, c.down_forms) << c.in;
    EXPECT_EQ(d.number, c.down) << c.in;
    sv_release(down);

    // The in-place integer step gives the same, and declines at the ends.
    for (const bool dir_up : {true, false}) {
      SV* quick = sv_new_integer(c.in);
      const bool stepped = sv_step_integer_in_place(quick, dir_up);
      // Success is expected exactly where the full step keeps the integer form; it fails going up
      // from 2147483647 and down from -2147483648.
      EXPECT_EQ(stepped, (dir_up ? c.up_forms : c.down_forms) == I) << c.in;
      if (stepped) {
        const Outcome q = outcome_of(quick);
        EXPECT_EQ(q.forms, I) << c.in;
        EXPECT_EQ(q.number, dir_up ? c.up : c.down) << c.in;
      }
      sv_release(quick);
    }
  }
}

TEST_F(IncDec, AnIntegerWithAStringLosesTheString) {
  SV* sv = sv_new_integer(7);
  int32_t len = 0;
  // Caches the text 7 beside the integer; had the step kept it, the later sv_to_string could
  // return a stale 7.
  sv_to_string(sv, &len);
  ASSERT_TRUE(sv->FLAGS & POK);
  sv_auto_increment(sv);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, IOK | pIOK);
  EXPECT_EQ(sv_IV(sv), 8);
  EXPECT_EQ(std::string(sv_to_string(sv, &len)), "8");
  sv_release(sv);
}

TEST_F(IncDec, NumbersStepByOneAndWinOverOtherForms) {
  SV* sv = sv_new_number(1.5);
  sv_auto_increment(sv);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, NOK | pNOK);
  EXPECT_EQ(sv_NV(sv), 2.5);
  sv_auto_decrement(sv);
  sv_auto_decrement(sv);
  EXPECT_EQ(sv_NV(sv), 0.5);
  sv_release(sv);

  // A string that also has a number: the number is stepped, not the text.
  sv = sv_new_bytes("az", 0);
  // Reading az as a number caches 0, and the step works on that: the result is 1, not the text ba.
  sv_to_number(sv);
  ASSERT_TRUE(sv->FLAGS & pNOK);
  sv_auto_increment(sv);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, NOK | pNOK);
  EXPECT_EQ(sv_NV(sv), 1.0);
  sv_release(sv);

  // Beyond the integer range nothing is clamped.
  sv = sv_new_number(4294967296.0);
  sv_auto_increment(sv);
  EXPECT_EQ(sv_NV(sv), 4294967297.0);
  sv_release(sv);
}

TEST_F(IncDec, UndefinedAndEmptyBecomePlusOrMinusOne) {
  SV* sv = sv_create(0);
  sv_auto_increment(sv);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, NOK | pNOK);
  EXPECT_EQ(sv_NV(sv), 1.0);
  sv_release(sv);

  sv = sv_create(0);
  sv_auto_decrement(sv);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, NOK | pNOK);
  EXPECT_EQ(sv_NV(sv), -1.0);
  sv_release(sv);

  for (auto step : {sv_auto_increment, sv_auto_decrement}) {
    sv = sv_new_bytes("", 0);
    sv_raise_type(sv, SVt_PVIV);  // a kind without a number field
    // The result is a double, so the step must first raise the value to a kind with room for one.
    step(sv);
    EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, NOK | pNOK);
    EXPECT_EQ(sv_NV(sv), step == sv_auto_increment ? 1.0 : -1.0);
    sv_release(sv);
  }

  sv_auto_increment(nullptr);
  sv_auto_decrement(nullptr);
}

// Stepping gives up the reference, so the target's count goes from 2 back to 1 while its own value
// stays 5.
TEST_F(IncDec, AReferenceBecomesItsAddressPlusOrMinusOne) {
  SV* target = sv_new_integer(5);
  const auto address = static_cast<double>(reinterpret_cast<uintptr_t>(target));
  for (auto step : {sv_auto_increment, sv_auto_decrement}) {
    SV* ref = sv_reference_to(target);
    ASSERT_EQ(target->REFCNT, 2u);
    step(ref);
    EXPECT_FALSE(ref->FLAGS & ROK);
    EXPECT_EQ(target->REFCNT, 1u);
    EXPECT_EQ(sv_to_number(ref), address + (step == sv_auto_increment ? 1.0 : -1.0));
    sv_release(ref);
  }
  EXPECT_EQ(sv_IV(target), 5);
  sv_release(target);
}

TEST_F(IncDec, ReadOnlyValuesAreRefusedExceptWhileCompiling) {
  SV* sv = sv_new_integer(3);
  sv->FLAGS |= READONLY;
  EXPECT_EQ(die_text([&] { sv_auto_increment(sv); }), "Modification of a read-only value attempted");
  EXPECT_EQ(die_text([&] { sv_auto_decrement(sv); }), "Modification of a read-only value attempted");
  EXPECT_EQ(sv_IV(sv), 3);
  EXPECT_EQ(die_text([] { sv_auto_increment(&TN_sv_undef); }),
            "Modification of a read-only value attempted");

  COP* saved = TN_current_stmt;
  // Pointing at TN_compiling_stmt is what lifts the read-only check; the old statement goes back
  // right after the step so that the check applies again.
  TN_current_stmt = &TN_compiling_stmt;
  sv_auto_increment(sv);
  TN_current_stmt = saved;
  EXPECT_EQ(sv_IV(sv), 4);
  sv->FLAGS &= ~READONLY;
  sv_release(sv);
}

}  // namespace
