// String length, equality and order of values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/unit/value_stash_support.h"
#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_compare.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

using Compare = IsolatedValues;

// How a side of a comparison is made; null stands for a null pointer.
using Maker = std::function<SV*()>;

// The lambda keeps its own copy of the bytes and builds a new value on each call. The size is
// passed on, so a NUL inside the text counts. An empty text passes 0, which sv_new_bytes takes as
// "measure up to the NUL"; that also gives an empty string.
Maker text(std::string s) {
  return [s] { return sv_new_bytes(s.data(), s.size()); };
}
Maker integer(IV i) {
  return [i] { return sv_new_integer(i); };
}
Maker number(NV n) {
  return [n] { return sv_new_number(n); };
}
Maker undefined() {
  return [] { return plain_value(); };
}
Maker none() {
  return [] { return static_cast<SV*>(nullptr); };
}

// The expected result is compared exactly, so the functions under test must return -1, 0 or 1 and
// not just a value of the right sign.
struct OrderCase {
  const char* name;
  Maker a;
  Maker b;
  int expected;
};

TEST_F(Compare, ByteOrderOfStringForms) {
  const OrderCase cases[] = {
      {"abc before abd", text("abc"), text("abd"), -1},
      {"a prefix goes first", text("ab"), text("abc"), -1},
      {"two empty strings", text(""), text(""), 0},
      {"null and empty", none(), text(""), 0},
      {"two nulls", none(), none(), 0},
      {"null before text", none(), text("a"), -1},
      {"undefined is empty", undefined(), text(""), 0},
      {"equal texts", text("same"), text("same"), 0},
      {"bytes after a NUL count", text(std::string("a\0b", 3)), text(std::string("a\0c", 3)), -1},
      {"a trailing NUL makes it longer", text(std::string("a\0", 2)), text("a"), 1},
      {"NUL sorts below every byte", text(std::string("\0", 1)), text("\x01"), -1},
      {"bytes are unsigned", text("\xff"), text("a"), 1},
      {"high bytes within a prefix", text("ab\x80"), text("ab\x7f"), 1},
      {"integers as text", integer(10), text("9"), -1},
      {"negative integer as text", integer(-1), text("-1"), 0},
      {"number as text", number(2.5), text("2.5"), 0},
      {"number and integer", number(10.0), integer(10), 0},
      {"integer against integer", integer(100), integer(20), -1},
  };
  for (const OrderCase& c : cases) {
    // Each case makes fresh values, because a comparison can store a text in a value that had only
    // a number.
    SV* a = c.a();
    SV* b = c.b();
    EXPECT_EQ(sv_compare_bytes(a, b), c.expected) << c.name;
    // Swapping the sides must flip the sign: 10 against "9" gives -1, since '1' sorts below '9',
    // and "9" against 10 gives 1.
    EXPECT_EQ(sv_compare_bytes(b, a), -c.expected) << c.name << " (swapped)";
    EXPECT_EQ(sv_strings_equal(a, b), c.expected == 0) << c.name;
    sv_release(a);
    sv_release(b);
  }
}

TEST_F(Compare, ReadingTheStringFormCachesItInPlainValues) {
  SV* n = sv_new_integer(42);
  // A length of 0 makes sv_new_bytes measure the text itself, so this holds two bytes.
  SV* s = sv_new_bytes("42", 0);
  EXPECT_TRUE(sv_strings_equal(n, s));
  EXPECT_NE(n->FLAGS & POK, 0u);
  EXPECT_NE(n->FLAGS & IOK, 0u) << "the integer stays valid";
  sv_release(n);
  sv_release(s);
}

TEST_F(Compare, StringLength) {
  struct Case {
    const char* name;
    Maker make;
    int32_t length;
  };
  // Lengths are those of the printed form: INT32_MIN is "-2147483648", ten digits and a sign, and
  // 1e21 is "1e+21".
  const Case cases[] = {
      {"null", none(), 0},
      {"undefined", undefined(), 0},
      {"text", text("hello"), 5},
      {"text with NULs", text(std::string("a\0\0b", 4)), 4},
      {"negative integer", integer(-123), 4},
      {"most negative integer", integer(INT32_MIN), 11},
      {"number", number(0.5), 3},
      {"big number", number(1e21), 5},
  };
  for (const Case& c : cases) {
    SV* sv = c.make();
    EXPECT_EQ(sv_string_length(sv), c.length) << c.name;
    sv_release(sv);
  }
}

TEST_F(Compare, AnOffsetStringIsMeasuredFromItsStart) {
  // Two bytes are cut off the front, which leaves "cdef". Measuring from the start of the buffer
  // would give 6.
  SV* sv = offset_string("abcdef", 2);
  EXPECT_EQ(sv_string_length(sv), 4);
  SV* other = sv_new_bytes("cdef", 0);
  EXPECT_EQ(sv_compare_bytes(sv, other), 0);
  sv_release(sv);
  sv_release(other);
}

TEST_F(Compare, TheStandardCollationIsByteOrder) {
  // The expected orders hold for plain byte order. Another locale may put "a" before "Z", so the
  // test stops here unless the C collation is in force.
  ASSERT_TRUE(TN_collation_is_c);
  const OrderCase cases[] = {
      {"abc before abd", text("abc"), text("abd"), -1},
      {"upper case before lower", text("Z"), text("a"), -1},
      {"prefix", text("ab"), text("abc"), -1},
      {"null and empty", none(), text(""), 0},
      {"bytes are unsigned", text("\xe9"), text("z"), 1},
  };
  for (const OrderCase& c : cases) {
    SV* a = c.a();
    SV* b = c.b();
    EXPECT_EQ(sv_compare_collated(a, b), c.expected) << c.name;
    EXPECT_EQ(sv_compare_collated(b, a), -c.expected) << c.name;
    sv_release(a);
    sv_release(b);
  }
}

}  // namespace
