// Number and text utilities: byte order, repetition, clamped conversions
// and the octal and hex digit scanners with their warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/messages.h"
#include "core/numutil.h"

namespace {

// Checks number helpers against tables of inputs and exact results. The byte-order, fill and
// double conversion tests call their functions directly. The octal and hex scanners go through
// check_scanner, which runs each DigitCase with warnings off and then on. For each run scan sets
// the global TN_warnings_on, captures stderr, and puts the flag back before returning. Value,
// length and number of warnings are then compared.
TEST(ByteOrder, SwapShort) {
  // 4660 is 0x1234 and 13330 is 0x3412.
  EXPECT_EQ(swap_short(4660), 13330);
  EXPECT_EQ(swap_short(0x00ff), 0xff00);
  EXPECT_EQ(swap_short(0), 0);
}

TEST(ByteOrder, NetworkLongIsMostSignificantFirst) {
  uint32_t n = to_network_long(0x01020304u);
  unsigned char bytes[4];
  // Copying the bytes out shows the order in memory, which the numeric value alone would not.
  std::memcpy(bytes, &n, 4);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(from_network_long(n), 0x01020304u);

  // On this (little-endian) host the four bytes are reversed.
  const unsigned char in[4] = {1, 2, 3, 4};
  uint32_t v;
  std::memcpy(&v, in, 4);
  // v reads as 0x04030201 here and becomes 0x01020304, which is stored as 4, 3, 2, 1.
  uint32_t out = to_network_long(v);
  std::memcpy(bytes, &out, 4);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[3], 1);
  // Both directions do the same swap, so either function gives the same result for the same input.
  EXPECT_EQ(from_network_long(v), out);
}

TEST(FillRepeated, CopiesBlocks) {
  char buf[16];
  // The filler shows where writing stopped: three blocks of three bytes leave the tenth byte as
  // '#', so no NUL is added. A count of 0 writes nothing.
  std::memset(buf, '#', sizeof buf);
  fill_repeated(buf, "abc", 3, 3);
  EXPECT_EQ(std::string(buf, 10), "abcabcabc#");
  std::memset(buf, '#', sizeof buf);
  fill_repeated(buf, "x", 1, 5);
  EXPECT_EQ(std::string(buf, 6), "xxxxx#");
  std::memset(buf, '#', sizeof buf);
  fill_repeated(buf, "ab", 2, 0);
  EXPECT_EQ(buf[0], '#');
}

TEST(DoubleToInt, SignedClampAndTruncate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Fractions are cut toward zero, so -3.9 gives -3. Values out of range stop at the nearest
  // limit, and NaN gives INT32_MIN whatever its sign.
  const struct {
    double d;
    int32_t want;
  } cases[] = {
      {3.9, 3},
      {-3.9, -3},
      {-0.0, 0},
      {1e10, INT32_MAX},
      {-1e10, INT32_MIN},
      {2147483647.0, INT32_MAX},
      {2147483646.99, 2147483646},
      {-2147483648.0, INT32_MIN},
      {-2147483647.99, -2147483647},
      {inf, INT32_MAX},
      {-inf, INT32_MIN},
      {nan, INT32_MIN},
      {-nan, INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(double_to_i32(c.d), c.want) << c.d;
    // The IV conversion has to agree with the 32-bit one on every row.
    EXPECT_EQ(double_to_iv(c.d), c.want) << c.d;
  }
}

TEST(DoubleToInt, UnsignedClampAndWrap) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Large positive values stop at 4294967295, but negative ones are cut and wrap modulo 2^32: -3.9
  // becomes -3, then 4294967293. -2^63 is a multiple of 2^32 and gives 0, as do the values below
  // it and NaN.
  const struct {
    double d;
    uint32_t want;
  } cases[] = {
      {5e9, 4294967295u},
      {4294967295.0, 4294967295u},
      {4294967294.5, 4294967294u},
      {3.7, 3u},
      {-0.5, 0u},
      {-1.0, 4294967295u},
      {-3.9, 4294967293u},
      {-4294967296.0, 0u},
      {-4294967297.0, 4294967295u},
      {-(1099511627776.0 + 5.0), 4294967291u},  // -(2^40 + 5) wraps modulo 2^32
      {-9223372036854775808.0, 0u},
      {-1e30, 0u},
      {-inf, 0u},
      {inf, 4294967295u},
      {nan, 0u},
  };
  for (const auto& c : cases) EXPECT_EQ(double_to_uv(c.d), c.want) << c.d;
}

// Runs a scanner with warnings on or off and captures what it warned.
struct ScanResult {
  uint32_t value;
  size_t len;
  std::string warnings;
};

// Runs one scan under the given warning setting. The text is passed through c_str, so a NUL
// follows it and a maxlen longer than the text still meets an end.
template <class Fn>
ScanResult scan(Fn fn, const std::string& text, size_t maxlen, bool warnings) {
  const bool saved = TN_warnings_on;
  TN_warnings_on = warnings;
  testing::internal::CaptureStderr();
  // An unlikely start value, so a scanner that never writes the length is noticed.
  size_t len = 12345;
  uint32_t v = fn(text.c_str(), maxlen, &len);
  std::string err = testing::internal::GetCapturedStderr();
  // The flag is global, so it goes back to the caller's setting before the result is returned.
  TN_warnings_on = saved;
  return {v, len, err};
}

// Counts occurrences and not mere presence, which is how a repeated warning is caught.
size_t count_of(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

struct DigitCase {
  const char* text;
  size_t maxlen;
  uint32_t value;
  size_t len;
  int overflow;  // overflow warnings (given with and without -w)
  int illegal;   // illegal digit warnings under -w
};

// Value, length and overflow warnings must be the same in both runs; the illegal digit warning is
// expected only in the run with warnings on.
void check_scanner(uint32_t (*fn)(const char*, size_t, size_t*), const DigitCase* cases, size_t n,
                   const char* overflow_text, const char* illegal_text) {
  for (size_t i = 0; i < n; ++i) {
    const DigitCase& c = cases[i];
    SCOPED_TRACE(std::string(c.text) + " maxlen " + std::to_string(c.maxlen));
    for (bool w : {false, true}) {
      ScanResult r = scan(fn, c.text, c.maxlen, w);
      EXPECT_EQ(r.value, c.value);
      EXPECT_EQ(r.len, c.len);
      EXPECT_EQ(count_of(r.warnings, overflow_text), static_cast<size_t>(c.overflow)) << r.warnings;
      EXPECT_EQ(count_of(r.warnings, illegal_text), static_cast<size_t>(w ? c.illegal : 0)) << r.warnings;
    }
  }
}

TEST(ParseOctal, Cases) {
  // The length counts every digit used, leading zeros too: "0778" gives 7*8+7 = 63 with length 3,
  // and the 8 stops the scan. On overflow the low 32 bits stay: 40000000000 is 2^32 and leaves 0.
  const DigitCase cases[] = {
      {"777", 3, 511, 3, 0, 0},
      {"0778", 4, 63, 3, 0, 1},
      {"0779", 4, 63, 3, 0, 1},
      {"0778", 3, 63, 3, 0, 0},   // the 8 is past the length
      {"8", 1, 0, 0, 0, 1},
      {"17a", 3, 15, 2, 0, 0},    // other stops are not warned
      {"", 5, 0, 0, 0, 0},
      {"12", 1, 1, 1, 0, 0},
      {"37777777777", 11, 4294967295u, 11, 0, 0},  // the largest 32-bit value
      {"40000000000", 11, 0, 11, 1, 0},            // one bit too many
      {"777777777777", 12, 4294967295u, 12, 1, 0},  // twelve sevens: one warning, low 32 bits
      {"7777777777777777", 16, 4294967295u, 16, 1, 0},
  };
  check_scanner(parse_octal_digits, cases, std::size(cases), "Integer overflow in octal number",
                "Illegal octal digit ignored");
}

TEST(ParseHex, Cases) {
  // An x counts as a digit of value 0, so "0x1f" has length 4 and value 31. On overflow the
  // leading digits fall out: 123456789abc keeps 56789abc, with one warning however many digits
  // follow.
  const DigitCase cases[] = {
      {"0x1f", 4, 31, 4, 0, 0},   // the x is a zero digit
      {"x1F", 3, 31, 3, 0, 0},
      {"1g", 2, 1, 1, 0, 1},
      {"ff", 1, 15, 1, 0, 0},
      {"FF", 2, 255, 2, 0, 0},
      {"aBcD", 4, 0xabcd, 4, 0, 0},
      {"1", 5, 1, 1, 0, 0},       // the NUL ends the scan without a warning
      {"", 3, 0, 0, 0, 0},
      {"ffffffff", 8, 4294967295u, 8, 0, 0},
      {"100000000", 9, 0, 9, 1, 0},
      {"fffffffff", 9, 4294967295u, 9, 1, 0},
      {"123456789abc", 12, 0x56789abcu, 12, 1, 0},
      {"12 3", 4, 0x12, 2, 0, 1},
  };
  check_scanner(parse_hex_digits, cases, std::size(cases), "Integer overflow in hex number",
                "Illegal hex digit ignored");
}

TEST(HexDigits, Text) {
  // The low four bits of a position are the digit's value: 'A' is at 26 and 26 & 15 is 10. The x
  // at 32 gives 0.
  EXPECT_STREQ(TN_hex_digit_chars, "0123456789abcdef0123456789ABCDEFx");
}

}  // namespace
