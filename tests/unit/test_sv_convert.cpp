// Conversions between integers, numbers, strings and truth: the numeric
// grammar, 32-bit clamping, the warnings, number and reference texts and
// the OK/private bits each conversion leaves behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "regex/regexp.h"
#include "tests/unit/value_test_support.h"
#include "values/body_pool.h"
#include "values/mg.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Conversions read the warning switch, the running op and the localizing phase from globals. The
// fixture saves them and starts each test with warnings off, no op and phase 0, so a test sees a
// warning only after turning warnings on itself or through warnings_of.
class Convert : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_warnings_ = TN_warnings_on;
    saved_op_ = TN_current_op;
    saved_phase_ = TN_localize_phase;
    TN_warnings_on = false;
    TN_current_op = nullptr;
    TN_localize_phase = 0;
  }
  void TearDown() override {
    TN_warnings_on = saved_warnings_;
    TN_current_op = saved_op_;
    TN_localize_phase = saved_phase_;
    IsolatedValues::TearDown();
  }

  // A len of 0 means strlen, so a text with a NUL inside needs its length given: "12\0" must be
  // passed with 3 or it becomes "12".
  static SV* str(const char* text, size_t len = 0) {
    return sv_new_bytes(text, len ? len : std::strlen(text));
  }
  // The length comes from the conversion and not from strlen, so embedded NULs are kept. It starts
  // at -1, which as a size_t is too long for any string, so a conversion that left it unset cannot
  // pass unnoticed.
  static std::string text_of(SV* sv) {
    int32_t len = -1;
    const char* p = sv_to_string(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }
  // The OK and private bits of a value.
  static uint32_t ok_bits(const SV* sv) { return sv->FLAGS & SV_DEFINED_BITS; }

  // Runs f with warnings on and an op running; returns what went to stderr.
  std::string warnings_of(const std::function<void()>& f) {
    TN_warnings_on = true;
    TN_current_op = &op_;
    std::string err = stderr_of(f);
    // These go back to the values of SetUp, not to what held before the call. A test that turned
    // warnings on by hand has them off after this.
    TN_current_op = nullptr;
    TN_warnings_on = false;
    return err;
  }
  // Tests match only the beginning of a message, so whatever follows the operator name is left
  // open.
  static bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
  }
  // The operator name is looked up by the type of op_, the same op that warnings_of makes current,
  // so changing that type changes both sides together.
  std::string not_numeric(const std::string& shown) const {
    return "Argument \"" + shown + "\" isn't numeric in " + TN_op_name_strings[op_.type];
  }

  // A member and not a local, because TN_current_op points to it while the captured function runs.
  OP op_ = [] {
    OP op{};
    op.type = OP_add;
    return op;
  }();

 private:
  bool saved_warnings_ = false;
  OP* saved_op_ = nullptr;
  int32_t saved_phase_ = 0;
};

// Builds the address the way reference texts and debug traces print it: lower-case hex after 0x,
// without padding. Sixteen digits, the prefix and the NUL take 19 of the 32 bytes.
std::string address_text(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// ---- The numeric grammar ----

TEST_F(Convert, NumericKindOfStrings) {
  // Kind 0 is not numeric, 1 is a decimal with or without a fraction, and 2 is one with an
  // exponent. White space may stand on both sides, but a vertical tab does not count as such. "0
  // but true" is accepted as kind 1, with white space after it but not before it.
  struct Case {
    const char* text;
    size_t len;  // 0: strlen
    int kind;
  };
  const Case cases[] = {
      {"12", 0, 1},          {" 12 ", 0, 1},       {".5", 0, 1},          {"1.5", 0, 1},
      {"-3.", 0, 1},         {"+7", 0, 1},         {"\t\n\r\f7\f\r\n\t", 0, 1},
      {"1e5", 0, 2},         {"1E-3", 0, 2},       {"-1.5e+10 ", 0, 2},   {".5e1", 0, 2},
      {".", 0, 0},           {"", 0, 0},           {"1e", 0, 0},          {"1e+", 0, 0},
      {"12abc", 0, 0},       {"0x10", 0, 0},       {"inf", 0, 0},         {"nan", 0, 0},
      {"-", 0, 0},           {"1 2", 0, 0},        {"\v7", 0, 0},         {"+-1", 0, 0},
      {"e5", 0, 0},          {"12\0", 3, 0},       {"0 but true", 0, 1},  {"0 but true ", 0, 1},
      {"0 but true\n", 0, 1}, {"0 but truex", 0, 0}, {" 0 but true", 0, 0}, {"0 but tru", 0, 0},
  };
  for (const Case& c : cases) {
    SV* sv = str(c.text, c.len);
    EXPECT_EQ(sv_numeric_kind(sv), c.kind) << '"' << std::string(c.text, c.len ? c.len : std::strlen(c.text)) << '"';
  }
  EXPECT_EQ(sv_numeric_kind(new_value()), 1);  // no string at all
}

// ---- Strings read as integers, unsigned integers and numbers ----

struct IntCase {
  // The two results come from separate conversions: iv from sv_to_integer and uv from
  // sv_to_unsigned.
  const char* text;
  IV iv;
  UV uv;
  bool warns;
};

TEST_F(Convert, StringsToIntegersClampAt32Bits) {
  // Plain digits clamp, while a text with an exponent from 2^31 up wraps in the signed result.
  // "2147483648" gives INT32_MAX, but "3e9" gives 3000000000 - 4294967296 = -1294967296, and "5e9"
  // is first held to UINT32_MAX and then reads as -1. Negative texts read as unsigned wrap modulo
  // 2^32: "-17" gives 4294967296 - 17 = 4294967279. Once the magnitude passes 32 bits the unsigned
  // result stays at UINT32_MAX, as for "-4294967296".
  const IntCase cases[] = {
      {"42", 42, 42, false},
      {"  -17  ", -17, 4294967279u, false},
      {"2147483647", INT32_MAX, 2147483647u, false},
      {"2147483648", INT32_MAX, 2147483648u, false},
      {"-2147483648", INT32_MIN, 2147483648u, false},
      {"-2147483649", INT32_MIN, 2147483647u, false},
      {"4294967295", INT32_MAX, UINT32_MAX, false},
      {"4294967296", INT32_MAX, UINT32_MAX, false},
      {"5000000000", INT32_MAX, UINT32_MAX, false},
      {"-4294967296", INT32_MIN, UINT32_MAX, false},
      {"-1", -1, UINT32_MAX, false},
      {"3e9", -1294967296, 3000000000u, false},
      {"-3e9", INT32_MIN, 1294967296u, false},
      {"5e9", -1, UINT32_MAX, false},
      {"1e3", 1000, 1000, false},
      {"1.9", 1, 1, false},
      {"-1.9", -1, UINT32_MAX, false},
      {".5", 0, 0, false},
      {"-0", 0, 0, false},
      {"0 but true", 0, 0, false},
      {"0x10", 0, 0, true},
      {"12abc", 12, 12, true},
      {"inf", 0, 0, true},
      {"nan", 0, 0, true},
      {"-inf", 0, 0, true},
      {"", 0, 0, true},
  };
  for (const IntCase& c : cases) {
    // Each direction gets its own value, since the first conversion caches an integer that the
    // second could then read instead of the string.
    SV* a = str(c.text);
    SV* b = str(c.text);
    IV iv = 0;
    UV uv = 0;
    const std::string err = warnings_of([&] {
      iv = sv_to_integer(a);
      uv = sv_to_unsigned(b);
    });
    EXPECT_EQ(iv, c.iv) << c.text;
    EXPECT_EQ(uv, c.uv) << c.text;
    if (c.warns)
      EXPECT_TRUE(starts_with(err, not_numeric(c.text))) << c.text << ": " << err;
    else
      EXPECT_EQ(err, "") << c.text;
    // Cached as an integer beside the string.
    EXPECT_EQ(ok_bits(a), SV_INT_PAIR | SV_STR_PAIR) << c.text;
    // The unsigned result shares the signed field and keeps its bits: 4294967295 is found there as
    // -1.
    EXPECT_EQ(sv_IV(b), static_cast<IV>(c.uv)) << c.text;
  }
}

TEST_F(Convert, StringsToNumbersAreDecimalOnly) {
  struct Case {
    const char* text;
    double nv;
    bool warns;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Reading stops at the first character outside the decimal grammar and keeps what came before:
  // "0x10" gives 0, "3.5.6" gives 3.5 and "1e" gives 1, each with a warning. The words inf and nan
  // are not numbers here, yet a decimal too large for a double, such as 1e400, becomes infinity
  // without a warning.
  const Case cases[] = {
      {"1.5", 1.5, false},     {" 2.5e3 ", 2500.0, false}, {"-.25", -0.25, false},
      {"1E-3", 0.001, false},  {"1e400", inf, false},      {"-1e400", -inf, false},
      {"0 but true", 0.0, false},
      {"0x10", 0.0, true},     {"0X1p4", 0.0, true},       {"inf", 0.0, true},
      {"infinity", 0.0, true}, {"nan", 0.0, true},         {"-nan", 0.0, true},
      {"12abc", 12.0, true},   {"1e", 1.0, true},          {"3.5.6", 3.5, true},
  };
  for (const Case& c : cases) {
    SV* sv = str(c.text);
    // No case expects -99, so a conversion that never ran would show up.
    double nv = -99.0;
    const std::string err = warnings_of([&] { nv = sv_to_number(sv); });
    EXPECT_EQ(nv, c.nv) << c.text;
    EXPECT_FALSE(std::isnan(nv)) << c.text;
    if (c.warns)
      EXPECT_TRUE(starts_with(err, not_numeric(c.text))) << c.text << ": " << err;
    else
      EXPECT_EQ(err, "") << c.text;
    EXPECT_EQ(ok_bits(sv), SV_NUM_PAIR | SV_STR_PAIR) << c.text;
  }
}

TEST_F(Convert, NegativeZero) {
  SV* s = str("-0");
  const NV nv = sv_to_number(s);
  EXPECT_EQ(nv, 0.0);
  // -0.0 compares equal to 0.0, so the check above cannot tell them apart; only the sign bit shows
  // that the minus survived.
  EXPECT_TRUE(std::signbit(nv));
  EXPECT_TRUE(std::signbit(sv_decimal_atof("-0x10")));
  SV* n = sv_new_number(-0.0);
  EXPECT_EQ(text_of(n), "-0");
  EXPECT_EQ(sv_to_integer(sv_new_number(-0.0)), 0);
  EXPECT_FALSE(sv_to_truth(sv_new_number(-0.0)));
  // A string is judged by its bytes and not by its numeric value, so "-0" is true although the
  // number -0.0 is false.
  EXPECT_TRUE(sv_to_truth(str("-0")));
}

TEST_F(Convert, DecimalReaders) {
  // The low-level reader skips a vertical tab, unlike sv_numeric_kind, which rejects "\v7".
  EXPECT_EQ(sv_decimal_atof(" \v\t12.5xyz"), 12.5);
  EXPECT_EQ(sv_decimal_atof("1."), 1.0);
  EXPECT_EQ(sv_decimal_atof(".e5"), 0.0);
  EXPECT_EQ(sv_decimal_atof("+0x1A"), 0.0);
  EXPECT_EQ(sv_decimal_atof("00x1A"), 0.0);
  // An exponent without digits is dropped whole and the 1.5 before it stands.
  EXPECT_EQ(sv_decimal_atof("1.5e+"), 1.5);
  EXPECT_EQ(sv_decimal_atol("  +99999999999999999999999"), INT32_MAX);
  EXPECT_EQ(sv_decimal_atol("-99999999999999999999999"), INT32_MIN);
  EXPECT_EQ(sv_decimal_atol("0x10"), 0);
  // A minus negates modulo 2^32: 4294967296 - 4294967295 = 1. Digits beyond the range clamp
  // instead, as the next case shows.
  EXPECT_EQ(sv_decimal_strtoul("-4294967295"), 1u);
  EXPECT_EQ(sv_decimal_strtoul("99999999999999999999999"), UINT32_MAX);
  EXPECT_EQ(sv_decimal_strtoul("-"), 0u);
}

// ---- The "isn't numeric" warning ----

TEST_F(Convert, NotNumericWarningShowsAPrintableCopy) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const std::string letters60(60, 'q');
  // The limit is 56 shown characters. Exactly 56 are printed as they are, and one more byte turns
  // the rest into "...". Bytes from 0x80 up get "M-" and are then shown as the byte less 0x80, so
  // 0xe1 becomes "M-a" and 0x8a, a newline underneath, becomes "M-\n" with a written-out
  // backslash. With 55 letters there is still room by the check, so "M-^A" goes in whole and
  // brings the copy to 59. Fourteen times "M-^A" is exactly 56. A NUL ends the copy.
  const Case cases[] = {
      {letters60, std::string(56, 'q') + "..."},
      {std::string(56, 'q') + "!", std::string(56, 'q') + "..."},
      {std::string(56, 'q'), std::string(56, 'q')},
      {std::string("a\001b"), "a^Ab"},
      {std::string("\x81"), "M-^A"},
      {std::string("x\ny\rz\f\\"), "x\\ny\\rz\\f\\\\"},
      {std::string("\x7f"), "^?"},
      {std::string("\xe1"), "M-a"},
      {std::string("\x8a"), "M-\\n"},
      {std::string("ab\0cd", 5), "ab"},
      // Each expansion is checked against the limit before it is written.
      {std::string(55, 'q') + "\x81" + "z", std::string(55, 'q') + "M-^A..."},
      {std::string(20, '\x81'), [] {
         std::string s;
         for (int i = 0; i < 14; ++i) s += "M-^A";
         return s + "...";
       }()},
  };
  for (const Case& c : cases) {
    SV* sv = str(c.bytes.data(), c.bytes.size());
    const std::string err = warnings_of([&] { sv_warn_not_numeric(sv); });
    // The expected prefix includes the closing quote, so it also fixes where the shown copy ends.
    EXPECT_TRUE(starts_with(err, not_numeric(c.shown))) << err;
    EXPECT_FALSE(starts_with(err, not_numeric(c.shown + "x"))) << err;
  }
  // Without an op running the message names none.
  SV* sv = str("abc");
  // Set by hand, because warnings_of would also make an op current, and this case needs none.
  // TearDown puts the switch back.
  TN_warnings_on = true;
  const std::string err = stderr_of([&] { sv_warn_not_numeric(sv); });
  EXPECT_TRUE(starts_with(err, "Argument \"abc\" isn't numeric")) << err;
  EXPECT_EQ(err.find(" in "), std::string::npos) << err;
}

TEST_F(Convert, NoWarningsWhenWarningsAreOff) {
  SV* sv = str("12abc");
  // The text would warn under warnings_of. Its leading 12 is still read, so the switch affects the
  // message and not the result.
  const std::string err = stderr_of([&] { EXPECT_EQ(sv_to_number(sv), 12.0); });
  EXPECT_EQ(err, "");
  SV* undef = new_value();
  EXPECT_EQ(stderr_of([&] { sv_to_integer(undef); }), "");
}

// ---- The uninitialized rule ----

TEST_F(Convert, UndefinedValuesWarnEachTimeAndCacheNothing) {
  SV* sv = new_value();
  // The second round would be silent if the first had left an OK bit behind, so both the warning
  // and the empty bits are checked each time.
  for (int i = 0; i < 2; ++i) {
    double nv = -1.0;
    const std::string err = warnings_of([&] { nv = sv_to_number(sv); });
    EXPECT_EQ(nv, 0.0);
    EXPECT_TRUE(starts_with(err, "Use of uninitialized value")) << err;
    EXPECT_EQ(ok_bits(sv), 0u);
  }
  // The outputs start with values that differ from the expected ones, so each must really be
  // written by its conversion.
  IV iv = -1;
  UV uv = 1;
  int32_t len = -1;
  const char* text = nullptr;
  const std::string err = warnings_of([&] {
    iv = sv_to_integer(sv);
    uv = sv_to_unsigned(sv);
    text = sv_to_string(sv, &len);
  });
  EXPECT_EQ(iv, 0);
  EXPECT_EQ(uv, 0u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(len, 0);
  // Three conversions ran in one capture, so three messages are due. Each search starts one past
  // the last hit, otherwise it would find the same one forever.
  size_t count = 0;
  for (size_t at = err.find("Use of uninitialized value"); at != std::string::npos;
       at = err.find("Use of uninitialized value", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << err;
  EXPECT_EQ(ok_bits(sv), 0u);
}

TEST_F(Convert, PadTemporariesAndLocalizingDoNotWarn) {
  SV* pad = new_value();
  // PADTMP alone is enough to silence the warning, as is either localizing phase, 1 or 2, on a
  // plain value.
  pad->FLAGS |= PADTMP;
  EXPECT_EQ(warnings_of([&] { sv_to_number(pad); }), "");
  SV* plain = new_value();
  TN_localize_phase = 1;
  EXPECT_EQ(warnings_of([&] { sv_to_string(plain, nullptr); }), "");
  TN_localize_phase = 2;
  EXPECT_EQ(warnings_of([&] { sv_to_integer(plain); }), "");
  TN_localize_phase = 0;
  // A read-only value warns whenever warnings are on.
  SV* ro = new_value();
  ro->FLAGS |= READONLY | PADTMP;
  TN_localize_phase = 1;
  // READONLY outweighs both excuses at once: the value is a pad temporary and the phase is 1, yet
  // it warns.
  EXPECT_TRUE(starts_with(warnings_of([&] { sv_to_integer(ro); }), "Use of uninitialized value"));
  TN_localize_phase = 0;
  EXPECT_TRUE(starts_with(warnings_of([&] { sv_to_string(&TN_sv_undef, nullptr); }),
                          "Use of uninitialized value"));
}

TEST_F(Convert, NullValues) {
  // Starting at -1 shows that the length is written even when there is no value to read.
  int32_t len = -1;
  EXPECT_EQ(sv_to_integer(nullptr), 0);
  EXPECT_EQ(sv_to_unsigned(nullptr), 0u);
  EXPECT_EQ(sv_to_number(nullptr), 0.0);
  EXPECT_STREQ(sv_to_string(nullptr, &len), "");
  EXPECT_EQ(len, 0);
}

// ---- Caching and the OK/private bits ----

TEST_F(Convert, CachingAfterEachConversion) {
  // String read as an integer, then as a number.
  SV* s = str("12");
  EXPECT_EQ(sv_to_integer(s), 12);
  EXPECT_EQ(ok_bits(s), SV_STR_PAIR | SV_INT_PAIR);
  EXPECT_EQ(sv_to_number(s), 12.0);
  EXPECT_EQ(ok_bits(s), SV_STR_PAIR | SV_INT_PAIR | SV_NUM_PAIR);
  // The value began as a string and had to grow into a body with room for the string, the integer
  // and the number.
  EXPECT_EQ(sv_kind(s), SVt_PVNV);

  // An integer cut from a numeric string with a fraction does not stand
  // for the number...
  SV* frac = str("1.5");
  EXPECT_EQ(sv_to_integer(frac), 1);
  // The cached integer 1 would give 1.0, so the number has to be read from the string again.
  EXPECT_EQ(sv_to_number(frac), 1.5);
  // ... unless the string is not numeric.
  SV* junk = str("1.5abc");
  EXPECT_EQ(sv_to_integer(junk), 1);
  // Here the cached integer is used: reading the string again would give 1.5.
  EXPECT_EQ(sv_to_number(junk), 1.0);

  // A number read as a string keeps its number.
  SV* n = sv_new_number(2.5);
  EXPECT_EQ(text_of(n), "2.5");
  EXPECT_EQ(ok_bits(n), SV_NUM_PAIR | SV_STR_PAIR);
  // The number is cut toward zero. The text cached just before does not displace it, and all three
  // forms are valid afterwards.
  EXPECT_EQ(sv_to_integer(n), 2);
  EXPECT_EQ(ok_bits(n), SV_NUM_PAIR | SV_STR_PAIR | SV_INT_PAIR);

  // An integer read as a string.
  SV* i = sv_new_integer(5);
  EXPECT_EQ(text_of(i), "5");
  EXPECT_EQ(ok_bits(i), SV_INT_PAIR | SV_STR_PAIR);
  EXPECT_EQ(sv_IV(i), 5);

  // An integer read as a number.
  SV* k = sv_new_integer(-7);
  EXPECT_EQ(sv_to_number(k), -7.0);
  EXPECT_EQ(ok_bits(k), SV_INT_PAIR | SV_NUM_PAIR);
  EXPECT_EQ(sv_kind(k), SVt_PVNV);

  // An integer whose public flag is off (only its private twin valid) gets
  // the text and the private flag back, not the public one.
  SV* p = sv_new_integer(9);
  p->FLAGS &= ~IOK;
  EXPECT_EQ(text_of(p), "9");
  EXPECT_EQ(ok_bits(p), pIOK | SV_STR_PAIR);

  // With a valid integer and a valid number the number is written.
  SV* both = sv_new_number(3.75);
  // The body must be raised before the integer field is written, since a plain number body need
  // not have one. The integer is set to 3, which disagrees with 3.75 on purpose, so the text shows
  // which form was used.
  sv_raise_type(both, SVt_PVNV);
  sv_IV(both) = 3;
  both->FLAGS |= SV_INT_PAIR;
  EXPECT_EQ(text_of(both), "3.75");
}

TEST_F(Convert, OffsetStringsAreUndoneBeforeTheIntegerIsStored) {
  // An offset string keeps the count of bytes cut from its front in the integer field. Storing 123
  // there with OOK still on would make it pass for an offset, so the text is first moved back to
  // the start of the buffer.
  SV* sv = offset_string("xx123", 2);
  EXPECT_EQ(sv_to_integer(sv), 123);
  EXPECT_FALSE(sv->FLAGS & OOK);
  EXPECT_STREQ(sv_PV(sv), "123");
  EXPECT_EQ(sv_CUR(sv), 3);
  // The full allocation is visible again: "xx123" and its NUL asked for 6 bytes, and the 2 cut off
  // are back in the length.
  EXPECT_EQ(sv_LEN(sv), static_cast<int32_t>(string_buffer_bytes(6)));
  EXPECT_EQ(sv_IV(sv), 123);
  SV* num = offset_string("ab2.5", 2);
  // Reading the number first leaves the integer read to do its work on a value that already has a
  // valid number. The offset must be gone afterwards all the same.
  EXPECT_EQ(sv_to_number(num), 2.5);
  EXPECT_EQ(sv_to_integer(num), 2);
  EXPECT_FALSE(num->FLAGS & OOK);
  EXPECT_STREQ(sv_PV(num), "2.5");
}

// ---- Read-only values ----

TEST_F(Convert, ReadOnlyValuesCacheNothingButTheirText) {
  SV* n = sv_new_number(0.1 + 0.2);
  n->FLAGS |= READONLY;
  n->FLAGS &= ~NOK;  // as a reader that finds no public flag sees it
  EXPECT_EQ(text_of(n), "0.3");
  // The text gets only its private bit, so the public flags of a read-only value do not change.
  EXPECT_EQ(ok_bits(n), pNOK | pPOK);
  // 0.3 cuts to 0, and unlike with a writable value no integer bit appears.
  EXPECT_EQ(sv_to_integer(n), 0);
  EXPECT_EQ(ok_bits(n), pNOK | pPOK);
  EXPECT_EQ(text_of(n), "0.3");  // formatted again into the same buffer

  SV* s = str("77");
  // Leaves the private string bit as the sole sign of a value, so the conversions must go by it.
  // After all three of them the bits are still just pPOK.
  s->FLAGS = (s->FLAGS & ~SV_DEFINED_BITS) | pPOK | READONLY;
  EXPECT_EQ(sv_to_integer(s), 77);
  EXPECT_EQ(sv_to_unsigned(s), 77u);
  EXPECT_EQ(sv_to_number(s), 77.0);
  EXPECT_EQ(ok_bits(s), pPOK);

  SV* i = sv_new_integer(-4);
  // The same with an integer: reading it as text adds the private string bit, and reading it as a
  // number adds nothing.
  i->FLAGS = (i->FLAGS & ~SV_DEFINED_BITS) | pIOK | READONLY;
  EXPECT_EQ(text_of(i), "-4");
  EXPECT_EQ(ok_bits(i), pIOK | pPOK);
  EXPECT_EQ(sv_to_number(i), -4.0);
  EXPECT_EQ(ok_bits(i), pIOK | pPOK);

  // The immortals.
  EXPECT_EQ(sv_to_integer(&TN_sv_yes), 1);
  EXPECT_EQ(sv_to_number(&TN_sv_no), 0.0);
  EXPECT_FALSE(sv_to_truth(&TN_sv_no));
  EXPECT_TRUE(sv_to_truth(&TN_sv_yes));
  EXPECT_FALSE(sv_to_truth(&TN_sv_undef));
}

// ---- Texts of numbers and integers ----

TEST_F(Convert, NumberTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double nv;
    const char* text;
  };
  // Texts carry up to 15 significant digits with trailing zeros dropped. 0.1 + 0.2, a little above
  // 0.3, therefore prints as "0.3", and 1e15, which would need 16 digits, goes to the exponent
  // form.
  const Case cases[] = {
      {0.1 + 0.2, "0.3"}, {1e21, "1e+21"},        {3.0, "3"},
      {1e15, "1e+15"},    {123456789012345678.0, "1.23456789012346e+17"},
      {0.000001, "1e-06"}, {-2.5e-300, "-2.5e-300"}, {inf, "inf"},
      {-inf, "-inf"},      {1.0 / 3, "0.333333333333333"},
      {-1.7976931348623157e308, "-1.79769313486232e+308"},
  };
  for (const Case& c : cases) {
    SV* sv = sv_new_number(c.nv);
    EXPECT_EQ(text_of(sv), c.text);
    // The buffer has at least 28 bytes whatever the text. The longest one here,
    // "-1.79769313486232e+308", needs 22 and a NUL.
    EXPECT_GE(sv_LEN(sv), 28);
    EXPECT_EQ(sv_CUR(sv), static_cast<int32_t>(std::strlen(c.text)));
  }
  SV* nan = sv_new_number(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(text_of(nan), "nan");
}

TEST_F(Convert, IntegerTexts) {
  // INT32_MIN is the edge case: its magnitude, 2147483648, does not fit an IV, so the digits
  // cannot come from simply negating it.
  const IV cases[] = {0, 5, -1, 2147483647, INT32_MIN, -1000000000};
  for (IV iv : cases) {
    SV* a = sv_new_integer(iv);
    EXPECT_EQ(text_of(a), std::to_string(iv));
    SV* b = new_value();
    // Writes the digits as a string and marks nothing else valid, while reading an integer as text
    // keeps the integer bits too.
    sv_set_integer_text(b, iv);
    EXPECT_EQ(std::string(sv_PV(b), static_cast<size_t>(sv_CUR(b))), std::to_string(iv));
    EXPECT_EQ(ok_bits(b), SV_STR_PAIR);
    EXPECT_EQ(sv_PV(b)[sv_CUR(b)], '\0');
  }
}

TEST_F(Convert, FormattingKeepsErrno) {
  SV* sv = sv_new_number(1.25);
  // A nonzero marker set before formatting: it must still be there after the number is printed. It
  // is cleared at the end so that later code does not see it.
  errno = ENOENT;
  EXPECT_EQ(text_of(sv), "1.25");
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
}

// ---- Numbers and other values read as integers ----

TEST_F(Convert, NumbersToIntegers) {
  struct Case {
    double nv;
    IV iv;
    UV uv;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 3e9 goes through unsigned and keeps its bits, giving 3000000000 - 4294967296 = -1294967296.
  // Below the signed range the integer clamps, while the unsigned result wraps: -3e9 gives
  // 4294967296 - 3000000000 = 1294967296. Infinity is held to UINT32_MAX, which is -1 as signed;
  // minus infinity gives 0 as unsigned, and NaN gives 0 both ways.
  const Case cases[] = {
      {3e9, -1294967296, 3000000000u}, {-3e9, INT32_MIN, 1294967296u}, {5e9, -1, UINT32_MAX},
      {-1.5, -1, UINT32_MAX},          {2.999, 2, 2},                  {inf, -1, UINT32_MAX},
      {-inf, INT32_MIN, 0},            {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    SV* a = sv_new_number(c.nv);
    SV* b = sv_new_number(c.nv);
    EXPECT_EQ(sv_to_integer(a), c.iv) << c.nv;
    EXPECT_EQ(sv_to_unsigned(b), c.uv) << c.nv;
    EXPECT_EQ(ok_bits(a), SV_NUM_PAIR | SV_INT_PAIR);
  }
}

// ---- References ----

TEST_F(Convert, ReferenceTexts) {
  SV* av = new_value();
  sv_raise_type(av, SVt_PVAV);
  SV* ref = sv_reference_taking(av);
  EXPECT_EQ(text_of(ref), "ARRAY(" + address_text(av) + ")");
  EXPECT_EQ(ok_bits(ref), static_cast<uint32_t>(ROK));  // never cached in the reference

  SV* inner = sv_reference_taking(sv_new_integer(1));
  SV* refref = sv_reference_taking(inner);
  // A reference to a reference is named SCALAR too, and the address is that of the inner
  // reference, not of the integer behind it.
  EXPECT_EQ(text_of(refref), "SCALAR(" + address_text(inner) + ")");

  SV* io = new_value();
  sv_raise_type(io, SVt_PVIO);
  EXPECT_EQ(text_of(sv_reference_taking(io)), "IO(" + address_text(io) + ")");

  SV* hv = new_value();
  sv_raise_type(hv, SVt_PVHV);
  EXPECT_EQ(text_of(sv_reference_taking(hv)), "HASH(" + address_text(hv) + ")");

  // A reference without a target has a fixed text and no address; its length must still be
  // reported.
  SV* null_ref = sv_reference_taking(nullptr);
  int32_t len = -1;
  EXPECT_STREQ(sv_to_string(null_ref, &len), "NULLREF");
  EXPECT_EQ(len, 7);
}

TEST_F(Convert, BlessedReferenceTextNamesThePackage) {
  char name[] = "My::Class";
  SV* stash = new_value();
  sv_raise_type(stash, SVt_PVHV);
  sv_hv(stash)->NAME = name;
  SV* av = new_value();
  sv_raise_type(av, SVt_PVAV);
  sv_STASH(av) = static_cast<HV*>(stash);
  av->FLAGS |= OBJECT;
  SV* ref = sv_reference_taking(av);
  EXPECT_EQ(text_of(ref), "My::Class=ARRAY(" + address_text(av) + ")");
  // The stash points into a local array, so the name is taken off before the array goes out of
  // scope.
  sv_hv(stash)->NAME = nullptr;
  sv_STASH(av) = nullptr;
}

TEST_F(Convert, ReferencesReadAsNumbersGiveTheAddress) {
  SV* target = sv_new_integer(3);
  SV* ref = sv_reference_taking(target);
  const auto addr = reinterpret_cast<uintptr_t>(target);
  EXPECT_EQ(sv_to_number(ref), static_cast<double>(addr));
  // An address above 32 bits clamps to UINT32_MAX, and the integer read then gives -1. A smaller
  // address comes through unchanged, so the expectation holds for both pointer sizes.
  const UV expected = addr > UINT32_MAX ? UINT32_MAX : static_cast<UV>(addr);
  EXPECT_EQ(sv_to_unsigned(ref), expected);
  EXPECT_EQ(sv_to_integer(ref), static_cast<IV>(expected));
  EXPECT_EQ(ok_bits(ref), static_cast<uint32_t>(ROK));
}

// ---- Compiled-pattern objects ----

// A pattern record with the fields the string form reads; node 0 holds
// the count of code blocks.
struct fake_pattern {
  regexp rx;
  // The conversions are handed only the address of rx and reach this node by its place right
  // behind it. Nothing may be put between the two.
  pattern_node node0;
};

fake_pattern make_pattern(uint16_t flags, const char* text, uint16_t code_blocks = 0) {
  // Fields not set below are zero. The text is borrowed through precomp and not copied, so it must
  // outlive the record.
  fake_pattern p{};
  p.rx.rx_flags = flags;
  p.rx.precomp = const_cast<char*>(text);
  p.rx.precomp_len = static_cast<int32_t>(std::strlen(text));
  p.node0.node_flags = RE_MAGIC;
  p.node0.node_next = code_blocks;
  return p;
}

TEST_F(Convert, PatternTextListsTheModifiersSetAndThoseNot) {
  using namespace rxf;
  struct Case {
    uint16_t flags;
    const char* text;
  };
  // Modifiers that are set come in the order m, s, i, x; those that are not follow a minus in the
  // order x, i, s, m. With i and x set that gives "ix-sm". With all four set there is no minus,
  // and other flag bits such as NOSCAN leave no trace.
  const Case cases[] = {
      {PM_i | PM_x, "(?ix-sm:a+b)"},
      {0, "(?-xism:a+b)"},
      {PM_m | PM_s | PM_i | PM_x, "(?msix:a+b)"},
      {PM_m, "(?m-xis:a+b)"},
      {PM_s | PM_x | NOSCAN | ISALL, "(?sx-im:a+b)"},
  };
  for (const Case& c : cases) {
    fake_pattern p = make_pattern(c.flags, "a+b");
    int32_t len = -1;
    char* text = sv_pattern_text_new(&p.rx, &len);
    EXPECT_EQ(std::string(text, static_cast<size_t>(len)), c.text);
    EXPECT_EQ(text[len], '\0');
    // The text is a new buffer that belongs to the caller.
    guarded_free(text);
  }
}

TEST_F(Convert, OnlyABareRegexpObjectIsACompiledPattern) {
  char regexp_name[] = "Regexp";
  char other_name[] = "Other";
  SV* regexp_stash = new_value();
  sv_raise_type(regexp_stash, SVt_PVHV);
  sv_hv(regexp_stash)->NAME = regexp_name;
  SV* other_stash = new_value();
  sv_raise_type(other_stash, SVt_PVHV);
  sv_hv(other_stash)->NAME = other_name;
  // RMG is only switched on here, with no magic record attached, so a conversion that took one of
  // these for a pattern would find nothing to read.
  auto object = [&](SV* stash, uint32_t extra) {
    SV* sv = new_value();
    sv_raise_type(sv, SVt_PVMG);
    sv_STASH(sv) = static_cast<HV*>(stash);
    sv->FLAGS |= OBJECT | extra;
    return sv;
  };
  // None of these is asked for its r magic.
  SV* plain = object(regexp_stash, 0);
  EXPECT_EQ(text_of(sv_reference_taking(plain)), "Regexp=SCALAR(" + address_text(plain) + ")");
  SV* other = object(other_stash, RMG);
  EXPECT_EQ(text_of(sv_reference_taking(other)), "Other=SCALAR(" + address_text(other) + ")");
  SV* with_string = object(regexp_stash, RMG | pPOK);
  EXPECT_EQ(text_of(sv_reference_taking(with_string)),
            "Regexp=SCALAR(" + address_text(with_string) + ")");
  sv_hv(regexp_stash)->NAME = nullptr;
  sv_hv(other_stash)->NAME = nullptr;
}

TEST_F(Convert, CompiledPatternObjectTextIsCachedAndAllowsItsCodeBlocks) {
  char regexp_name[] = "Regexp";
  SV* stash = new_value();
  sv_raise_type(stash, SVt_PVHV);
  sv_hv(stash)->NAME = regexp_name;
  // The last argument is the count of code blocks, by which each reading of the text raises
  // TN_regex_code_ok.
  fake_pattern p = make_pattern(rxf::PM_i | rxf::PM_x, "x(?{ 1 })y", 3);
  SV* target = new_value();
  sv_raise_type(target, SVt_PVMG);
  sv_STASH(target) = static_cast<HV*>(stash);
  target->FLAGS |= OBJECT;
  // The pattern record is no SV; the cast only fits it into the object slot of the r magic. It is
  // a local, so the magic is valid just for this test.
  sv_attach_magic(target, reinterpret_cast<SV*>(&p.rx), 'r', nullptr, 0);
  // Without RMG, or with other magic bits on, the checks below would not exercise the pattern
  // path, so the test stops here.
  ASSERT_EQ(target->FLAGS & (OBJECT | SV_MAGICAL_BITS), static_cast<uint32_t>(OBJECT | RMG));
  SV* ref = sv_reference_taking(target);

  const int32_t saved_code_ok = TN_regex_code_ok;
  TN_regex_code_ok = 0;
  int32_t len = -1;
  const char* first = sv_to_string(ref, &len);
  EXPECT_EQ(std::string(first, static_cast<size_t>(len)), "(?ix-sm:x(?{ 1 })y)");
  EXPECT_EQ(TN_regex_code_ok, 3);
  EXPECT_EQ(sv_to_string(ref, &len), first);  // built once
  // The same pointer came back, so the text was not rebuilt, yet the 3 blocks are counted again: 3
  // + 3 = 6.
  EXPECT_EQ(TN_regex_code_ok, 6);
  // Adding 3 to this would overflow, so the counter must stop at INT32_MAX.
  TN_regex_code_ok = INT32_MAX - 1;
  sv_to_string(ref, &len);
  EXPECT_EQ(TN_regex_code_ok, INT32_MAX);
  // The fixture does not save this counter, so the test puts it back itself.
  TN_regex_code_ok = saved_code_ok;
  sv_hv(stash)->NAME = nullptr;
}

// ---- Truth ----

TEST_F(Convert, Truth) {
  struct Case {
    const char* text;
    size_t len;
    bool truth;
  };
  // A string is false only when it is empty or exactly "0". "0.0" and "00" are true although they
  // equal zero, and "0\0" is true because its length is 2.
  const Case strings[] = {
      {"0.0", 3, true}, {"00", 2, true}, {" ", 1, true}, {"0", 1, false},
      {"", 0, false},   {"a", 1, true},  {"0\0", 2, true}, {"-0", 2, true},
  };
  for (const Case& c : strings)
    EXPECT_EQ(sv_to_truth(sv_new_bytes(c.text, c.len ? c.len : 0)), c.truth) << '"' << c.text << '"';
  EXPECT_FALSE(sv_to_truth(new_value()));
  EXPECT_FALSE(sv_to_truth(sv_new_number(0.0)));
  EXPECT_FALSE(sv_to_truth(sv_new_number(std::nan(""))));
  // 0.5 must be tested as a number; cut to an integer it would be 0 and false.
  EXPECT_TRUE(sv_to_truth(sv_new_number(0.5)));
  EXPECT_FALSE(sv_to_truth(sv_new_integer(0)));
  EXPECT_TRUE(sv_to_truth(sv_new_integer(-3)));
  EXPECT_TRUE(sv_to_truth(sv_reference_taking(sv_new_integer(0))));
  // A reference is true even when its target is 0, but false when it has no target.
  EXPECT_FALSE(sv_to_truth(sv_reference_taking(nullptr)));
  // Nothing is cached.
  SV* s = str("0.0");
  // The whole flag word is compared, so a change in bits other than the OK ones is caught too.
  const uint32_t before = s->FLAGS;
  sv_to_truth(s);
  EXPECT_EQ(s->FLAGS, before);
}

// ---- Debug traces ----

TEST_F(Convert, ConversionTracesUnderLetterC) {
  TN_debug_flags = dbg::c;
  SV* s = str("42");
  EXPECT_EQ(stderr_of([&] { sv_to_integer(s); }), address_text(s) + " 2iv(42)\n");
  SV* u = str("-1");
  // The trace prints the unsigned reading, so "-1" appears as 4294967295.
  EXPECT_EQ(stderr_of([&] { sv_to_unsigned(u); }), address_text(u) + " 2uv(4294967295)\n");
  SV* i = sv_new_integer(7);
  // An integer read as a number traces twice: once when the number is made from it and once for
  // the result.
  EXPECT_EQ(stderr_of([&] { sv_to_number(i); }),
            address_text(i) + " num(7)\n" + address_text(i) + " 2nv(7)\n");
  SV* n = sv_new_number(2.5);
  EXPECT_EQ(stderr_of([&] { sv_to_string(n, nullptr); }), address_text(n) + " 2pv(2.5)\n");
  // With the letter off the same kind of conversion must print nothing. The fixture does not reset
  // these flags, so this also keeps traces out of later tests.
  TN_debug_flags = 0;
  SV* quiet = str("43");
  EXPECT_EQ(stderr_of([&] { sv_to_integer(quiet); }), "");
}

// ---- Buffers and stores ----

TEST_F(Convert, ReserveGivesRoomAheadAfterAnOffset) {
  SV* sv = offset_string("abcdefgh", 3);
  // The buffer was sized for 8 characters and a NUL. The 3 bytes cut from the front are not
  // counted while the offset stands.
  ASSERT_EQ(sv_LEN(sv), static_cast<int32_t>(string_buffer_bytes(9)) - 3);
  char* pv = sv_reserve(sv, 20);
  EXPECT_FALSE(sv->FLAGS & OOK);
  EXPECT_STREQ(pv, "defgh");
  // After an offset the buffer grows by ten times the gap on top of the request: 5 characters are
  // left and 20 bytes are asked for, so it gets 20 + 10 * 15 = 170. Without an offset the request
  // is met exactly, as the next value shows.
  EXPECT_EQ(sv_LEN(sv), 20 + 10 * (20 - 5));
  SV* plain = str("abc");
  sv_reserve(plain, 100);
  EXPECT_EQ(sv_LEN(plain), 100);
  // A smaller request leaves the buffer as it is; reserving never shrinks it.
  sv_reserve(plain, 10);
  EXPECT_EQ(sv_LEN(plain), 100);
  SV* fresh = new_value();
  sv_reserve(fresh, 16);
  EXPECT_EQ(sv_kind(fresh), SVt_PV);
  EXPECT_EQ(sv_LEN(fresh), 16);
}

TEST_F(Convert, UndoOffsetMovesTheStringAndItsNul) {
  SV* sv = offset_string("0123456789", 4);
  sv_undo_offset(sv);
  EXPECT_EQ(sv_IV(sv), 0);
  EXPECT_EQ(sv_CUR(sv), 6);
  EXPECT_EQ(sv_LEN(sv), static_cast<int32_t>(string_buffer_bytes(11)));
  // Seven bytes are compared, the six digits and the NUL, so a move that left the terminator
  // behind would fail.
  EXPECT_EQ(std::memcmp(sv_PV(sv), "456789", 7), 0);
  EXPECT_FALSE(sv->FLAGS & OOK);
}

TEST_F(Convert, UnsignedStoresFrom2To31AreNumbers) {
  SV* big = new_value();
  // 2^31 is one more than an IV can hold. As a number it keeps its value, while the integer field
  // would show it as negative.
  sv_set_unsigned(big, 2147483648u);
  EXPECT_EQ(ok_bits(big), SV_NUM_PAIR);
  EXPECT_EQ(sv_NV(big), 2147483648.0);
  SV* small = new_value();
  sv_set_unsigned(small, 2147483647u);
  EXPECT_EQ(ok_bits(small), SV_INT_PAIR);
  EXPECT_EQ(sv_IV(small), INT32_MAX);
}

TEST_F(Convert, StoresForgetTheOtherForms) {
  SV* sv = str("hello");
  sv_set_integer(sv, 4);
  EXPECT_EQ(ok_bits(sv), SV_INT_PAIR);
  EXPECT_EQ(text_of(sv), "4");
  // Reading the text just before cached a string beside the integer, so this store has two forms
  // to invalidate, not one.
  sv_set_number(sv, 0.5);
  EXPECT_EQ(ok_bits(sv), SV_NUM_PAIR);
  EXPECT_EQ(text_of(sv), "0.5");
  sv->FLAGS |= READONLY;
  EXPECT_EQ(die_text([&] { sv_set_integer(sv, 1); }), "Modification of a read-only value attempted");
  EXPECT_EQ(die_text([&] { sv_set_number(sv, 1.0); }), "Modification of a read-only value attempted");
  sv->FLAGS &= ~READONLY;
}

}  // namespace
