// Numeric literals: decimal, hexadecimal and octal values, where each
// literal ends, the underscore and overflow warnings and the limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "compiler/scan_text.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/lexer_fixture.h"
#include "values/sv_free.h"

namespace {

// Checks how scan_number_value turns the characters at the start of a string into an SV, where it
// stops and what it reports. Values up to 2147483647 come back as integers, larger ones and those
// with a fraction or exponent as floating point. Warnings and counted errors go to stderr, which
// the tests capture, while an overlong literal or a bad first character leaves by tarn_jump. The
// SV belongs to the test, which releases it.
class ScanNumberTest : public LexerFixture {
 protected:
  // Scans the literal at the start of text; *used gets the bytes consumed.
  SV* scan(const std::string& text, size_t* used) {
    // Points into text, so it is turned into a count before returning. If the scanner jumps, *used
    // keeps its old value.
    const char* after = nullptr;
    SV* v = scan_number_value(text.data(), text.data() + text.size(), &after);
    *used = static_cast<size_t>(after - text.data());
    return v;
  }
};

struct NumberCase {
  const char* text;
  bool integer;  // stored as an integer (IOK), else as a number (NOK)
  double value;
  size_t used;
};

TEST_F(ScanNumberTest, ValuesAndEnds) {
  // Two dots end the number, so 1..5 stops after 1, while 1.e5 takes the dot; an e without digits
  // behind it is left unread. 0_17 is 1*8 + 7 = 15 and 0x1_F is 1*16 + 15 = 31. A 0x with no
  // digits still consumes both characters and gives 0.
  const NumberCase cases[] = {
      {"123;", true, 123, 3},
      {"1_000_000", true, 1000000, 9},
      {"2147483647", true, 2147483647.0, 10},
      {"2147483648", false, 2147483648.0, 10},
      {"4294967296", false, 4294967296.0, 10},
      {"1.5", false, 1.5, 3},
      {"1.5_5", false, 1.55, 5},
      {"1..5", true, 1, 1},
      {"1.e5", false, 100000, 4},
      {"1e+5", false, 100000, 4},
      {"2E-1x", false, 0.2, 4},
      {"1e", true, 1, 1},
      {"1ex", true, 1, 1},
      {".5", false, 0.5, 2},
      {"0.25", false, 0.25, 4},
      {"10.0", false, 10, 4},
      {"0", true, 0, 1},
      {"0777", true, 511, 4},
      {"0_17", true, 15, 4},
      {"0x1_F", true, 31, 5},
      {"0xff;", true, 255, 4},
      {"0xAbC", true, 0xabc, 5},
      {"0x", true, 0, 2},
      {"0xg", true, 0, 2},
      {"0x7FFFFFFF", true, 2147483647.0, 10},
      {"0x80000000", false, 2147483648.0, 10},
      {"0xFFFFFFFF", false, 4294967295.0, 10},
      {"037777777777", false, 4294967295.0, 12},
      {"0b101", true, 0, 1},  // only hexadecimal and octal have a prefix
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    size_t used = 0;
    SV* v = scan(c.text, &used);
    EXPECT_EQ(used, c.used);
    if (c.integer) {
      ASSERT_TRUE(v->FLAGS & IOK);
      EXPECT_EQ(sv_IV(v), static_cast<IV>(c.value));
    } else {
      ASSERT_TRUE(v->FLAGS & NOK);
      EXPECT_FALSE(v->FLAGS & IOK);
      EXPECT_DOUBLE_EQ(sv_NV(v), c.value);
    }
    sv_release(v);
  }
  EXPECT_EQ(TN_compile_error_count, 0);
}

struct WarnCase {
  const char* text;
  int misplaced;  // "Misplaced _ in number" warnings with -w
};

// The search resumes one byte past the start of the last hit, so overlapping hits would count too.
int occurrences(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

TEST_F(ScanNumberTest, MisplacedUnderscoreWarnings) {
  // From the first underscore on, groups must have three digits up to the point: 1_0_0 warns for
  // the second underscore and again for the last group. The group before the first underscore may
  // have another length, and digits after the point are not checked.
  const WarnCase cases[] = {
      {"1_000_000", 0}, {"12_345", 0},  {"1234_567", 0}, {"1_00", 1},
      {"1_0000", 1},    {"1_000_00", 1}, {"1_0_0", 2},   {"1.5_5", 0},
      {"1__000", 1},    {"1_000.5_5", 0},
  };
  for (const WarnCase& c : cases) {
    SCOPED_TRACE(c.text);
    TN_warnings_on = true;
    testing::internal::CaptureStderr();
    size_t used = 0;
    sv_release(scan(c.text, &used));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(err, "Misplaced _ in number"), c.misplaced) << err;

    TN_warnings_on = false;
    testing::internal::CaptureStderr();
    sv_release(scan(c.text, &used));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(ScanNumberTest, OverflowWarnsOncePerLiteralEvenWithoutW) {
  // 0x100000000 and 040000000000 (4 * 8^10) are both 2^32, the first value past 32 bits. The
  // longer hex literal goes four digits further and still warns once.
  struct {
    const char* text;
    const char* warning;
  } const cases[] = {
      {"0x100000000", "Integer overflow in hex number"},
      {"0x1000000000000", "Integer overflow in hex number"},
      {"040000000000", "Integer overflow in octal number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    size_t used = 0;
    SV* v = scan(c.text, &used);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(err, c.warning), 1) << err;
    EXPECT_EQ(used, std::strlen(c.text));
    sv_release(v);
  }
  // The largest 32-bit value, written in both bases, must stay silent.
  testing::internal::CaptureStderr();
  size_t used = 0;
  sv_release(scan("0xFFFFFFFF", &used));
  sv_release(scan("037777777777", &used));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ScanNumberTest, IllegalOctalDigitIsACountedErrorAndStillAdds) {
  testing::internal::CaptureStderr();
  size_t used = 0;
  SV* v = scan("09;", &used);
  const std::string err = testing::internal::GetCapturedStderr();
  // The 9 is consumed and added like a digit, 0*8 + 9; the error is counted but does not stop the
  // scan.
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(sv_IV(v), 9);
  EXPECT_EQ(TN_compile_error_count, 1);
  EXPECT_NE(err.find("Illegal octal digit"), std::string::npos) << err;
  sv_release(v);

  testing::internal::CaptureStderr();
  v = scan("018", &used);  // 1*8 + 8
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(sv_IV(v), 16);
  EXPECT_EQ(TN_compile_error_count, 2);
  sv_release(v);
}

TEST_F(ScanNumberTest, NumberTooLongAndBadStart) {
  size_t used = 0;
  SV* v = scan(std::string(250, '7'), &used);
  EXPECT_EQ(used, 250u);
  sv_release(v);

  EXPECT_THROW(scan(std::string(251, '7'), &used), tarn_jump);
  EXPECT_EQ(last_die_message(), "Number too long");
  // The point counts towards the limit too: 2 + 249 makes 251 characters.
  EXPECT_THROW(scan("1." + std::string(249, '5'), &used), tarn_jump);
  EXPECT_EQ(last_die_message(), "Number too long");
  EXPECT_THROW(scan("x1", &used), tarn_jump);
  EXPECT_EQ(last_die_message(), "panic: scan_num");
}

TEST_F(ScanNumberTest, BinaryHintSilencesOverflowAndAsksTheHandler) {
  // No hint hash exists: the hook reports that and keeps the value.
  TN_hint_bits = 0x4000;
  testing::internal::CaptureStderr();
  size_t used = 0;
  SV* v = scan("0x100000001", &used);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Integer overflow"), std::string::npos) << err;
  EXPECT_NE(err.find("%^H is not defined"), std::string::npos) << err;
  // 0x100000001 is 2^32 + 1; only the low 32 bits are left.
  EXPECT_EQ(sv_IV(v), 1);
  EXPECT_EQ(TN_compile_error_count, 1);
  sv_release(v);

  TN_hint_bits = 0x1000;  // integers only: a float is not asked
  testing::internal::CaptureStderr();
  v = scan("1.5", &used);
  // Empty output shows that no handler was sought: with no hint hash, the attempt would have been
  // reported as above.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  sv_release(v);
}

}  // namespace
