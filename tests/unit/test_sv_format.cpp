// The formatted-print engine: directives, flags, width and precision, the
// value and native argument paths, "%n", invalid conversions and the
// floating buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/fmt_args.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_format.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// One argument of a table row: given to the value path as a script value
// and to the native path as the matching native type.
struct arg {
  // Says which one of the three fields below holds the argument; the other two keep their neutral
  // defaults.
  enum { INT, NUM, STR } kind;
  IV i = 0;
  NV n = 0.0;
  const char* s = nullptr;
};
arg I(IV v) { return {arg::INT, v, 0.0, nullptr}; }
arg N(NV v) { return {arg::NUM, 0, v, nullptr}; }
// Keeps the pointer without copying, so the text has to outlive the row. String literals do.
arg S(const char* v) { return {arg::STR, 0, 0.0, v}; }

// The arguments are listed in the order the directives consume them, so a "*" width or precision
// comes before the value it applies to.
struct row {
  const char* fmt;
  std::vector<arg> args;
  std::string expected;
};

// Takes the length from CUR instead of stopping at a NUL, so output such as the single zero byte
// of "%c" without an argument can be compared.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// Runs one format through three routes: script values into a value, native arguments into a value,
// and native arguments into a native string. Rows given to check_all_paths must come out the same
// on all three; behavior that differs between the routes is tested separately.
class SvFormat : public IsolatedValues {
 protected:
  void TearDown() override {
    // Resets the globals that warnings_under and some tests set. The op pointer aims at a local
    // variable of a test, so it must not outlive that test.
    TN_warnings_on = false;
    TN_current_op = nullptr;
    IsolatedValues::TearDown();
  }

  // The caller owns the new value. String arguments end at their first NUL because the length
  // comes from strlen.
  SV* value_of(const arg& a) {
    switch (a.kind) {
      case arg::INT: return sv_new_integer(a.i);
      case arg::NUM: return sv_new_number(a.n);
      case arg::STR: return sv_new_bytes(a.s, std::strlen(a.s));
    }
    return nullptr;
  }

  // The value path: sprintf-style, script values as arguments.
  std::string with_svs(const char* fmt, const std::vector<SV*>& values, bool* locale_used = nullptr) {
    SV* out = sv_create(0);
    // The engine takes a pointer to non-const elements, so the const vector is copied. Only the
    // pointers are copied; the values stay the caller's.
    std::vector<SV*> v = values;
    // A null native list together with an array of values selects the value path.
    // native_into_value passes the opposite combination.
    sv_set_formatted_list(out, fmt, std::strlen(fmt), nullptr, v.data(), static_cast<int32_t>(v.size()),
                          locale_used);
    std::string text = text_of(out);
    sv_release(out);
    return text;
  }

  std::string with_values(const char* fmt, const std::vector<arg>& args) {
    std::vector<SV*> values;
    for (const arg& a : args) values.push_back(value_of(a));
    std::string text = with_svs(fmt, values);
    // The values can go only after formatting, since the engine reads them while it works through
    // the directives.
    for (SV* sv : values) sv_release(sv);
    return text;
  }

  // String arguments are passed as borrowed pointers, so the rows must live until the format call
  // is done.
  static std::vector<fmt_arg> natives_of(const std::vector<arg>& args) {
    std::vector<fmt_arg> natives;
    for (const arg& a : args) {
      if (a.kind == arg::INT) natives.emplace_back(a.i);
      if (a.kind == arg::NUM) natives.emplace_back(a.n);
      if (a.kind == arg::STR) natives.emplace_back(a.s);
    }
    return natives;
  }

  // The native path into a value.
  std::string native_into_value(const char* fmt, const std::vector<arg>& args) {
    std::vector<fmt_arg> natives = natives_of(args);
    // A view of the vector's pointer and size, not a copy; natives has to stay alive and unchanged
    // until the call returns.
    const fmt_list list{natives.data(), natives.size()};
    SV* out = sv_create(0);
    sv_set_formatted_list(out, fmt, std::strlen(fmt), &list, nullptr, 0, nullptr);
    std::string text = text_of(out);
    sv_release(out);
    return text;
  }

  // The native path into a native string (what messages use).
  static std::string native_into_text(const char* fmt, const std::vector<arg>& args) {
    std::vector<fmt_arg> natives = natives_of(args);
    std::string out;
    format_native(out, fmt, natives.data(), natives.size());
    return out;
  }

  // The format and the route are added to each failure message, because the whole table shares
  // these three lines.
  void check_all_paths(const std::vector<row>& rows) {
    for (const row& r : rows) {
      EXPECT_EQ(with_values(r.fmt, r.args), r.expected) << "values: " << r.fmt;
      EXPECT_EQ(native_into_value(r.fmt, r.args), r.expected) << "native into a value: " << r.fmt;
      EXPECT_EQ(native_into_text(r.fmt, r.args), r.expected) << "native into text: " << r.fmt;
    }
  }

  // Runs f with warnings on while the op being run is of the given type.
  std::string warnings_under(uint16_t op_type, const std::function<void()>& f) {
    // The op lives on this stack frame, so the global is cleared again before returning.
    OP op{};
    op.type = op_type;
    TN_current_op = &op;
    TN_warnings_on = true;
    std::string err = stderr_of(f);
    TN_warnings_on = false;
    TN_current_op = nullptr;
    return err;
  }
};

// Lets warning checks compare just the beginning, without fixing whatever follows the quoted part.
std::string starts(const std::string& text, size_t n) { return text.substr(0, n); }

// ---- Directives shared by both argument paths ----

TEST_F(SvFormat, StringsCharactersAndPercent) {
  // The zero flag fills strings and characters with zeros as well, giving "00abc", but a minus
  // sign wins over it and pads on the right with spaces. "%%" takes a width and a precision like a
  // one-character string, so "%.0%" prints nothing. Character 321 is 256 + 65, and its low byte is
  // "A".
  check_all_paths({
      {"%5s", {S("abc")}, "  abc"},
      {"%-5s", {S("abc")}, "abc  "},
      {"%.2s", {S("abc")}, "ab"},
      {"%05s", {S("abc")}, "00abc"},
      {"%-05s|", {S("abc")}, "abc  |"},
      {"%5.1s|", {S("abc")}, "    a|"},
      {"%.10s|", {S("abc")}, "abc|"},
      {"%.0s|", {S("abc")}, "|"},
      {"%s", {S("whole")}, "whole"},
      {"[%s][%s]", {S(""), S("x")}, "[][x]"},
      {"%c", {I(65)}, "A"},
      {"%c", {I(321)}, "A"},  // the low byte
      {"%-3c|", {I(66)}, "B  |"},
      {"%03c", {I(67)}, "00C"},
      {"100%%", {}, "100%"},
      {"%5%", {}, "    %"},
      {"%-3%|", {}, "%  |"},
      {"%.0%|", {}, "|"},
      {"no directives", {}, "no directives"},
  });
}

// The sign goes before the zero fill and counts toward the width: 42 under "%+05d" is "+0042".
// Zero with a precision of 0 has no digits at all, only padding. With "h" the low 16 bits are read
// as signed, so 65535 becomes -1 and 32768 becomes -32768.
TEST_F(SvFormat, SignedIntegersAndTheirFlags) {
  check_all_paths({
      {"%d", {I(-42)}, "-42"},
      {"%+d", {I(42)}, "+42"},
      {"% d", {I(42)}, " 42"},
      {"%+ d", {I(42)}, " 42"},  // the last plus character wins
      {"% +d", {I(42)}, "+42"},
      {"% d", {I(-42)}, "-42"},
      {"%05d", {I(-42)}, "-0042"},
      {"%+05d", {I(42)}, "+0042"},
      {"%.3d", {I(7)}, "007"},
      {"%+.3d", {I(-7)}, "-007"},
      {"%.0d|", {I(0)}, "|"},
      {"%5.0d|", {I(0)}, "     |"},
      {"%.0d", {I(3)}, "3"},
      {"%08.3d", {I(7)}, "00000007"},  // a precision does not cancel the zero fill
      {"%-5d|", {I(42)}, "42   |"},
      {"%-+5d|", {I(3)}, "+3   |"},
      {"%-05d|", {I(-4)}, "-4   |"},
      {"%#d", {I(12)}, "12"},
      {"%i", {I(12)}, "12"},
      {"%D", {I(-5)}, "-5"},
      {"%d", {I(INT32_MIN)}, "-2147483648"},
      {"%d", {I(INT32_MAX)}, "2147483647"},
      {"%hd", {I(65535)}, "-1"},
      {"%hd", {I(32768)}, "-32768"},
      {"%Vd", {I(-9)}, "-9"},
  });
}

// The "0x" prefix is added on top of the precision, so "%#.4x" of 255 gives "0x00ff", but the
// octal zero counts as one of its digits: "%#.5o" of 8 gives "00010". A zero value gets no prefix.
// Negative integers are taken as 32-bit patterns here, so -1 prints as 4294967295, and "h" keeps
// only the low 16 bits.
TEST_F(SvFormat, UnsignedBasesAndTheAlternateForm) {
  check_all_paths({
      {"%x", {I(255)}, "ff"},
      {"%X", {I(48879)}, "BEEF"},
      {"%#X", {I(255)}, "0XFF"},
      {"%#x", {I(255)}, "0xff"},
      {"%#x", {I(0)}, "0"},
      {"%#10x", {I(255)}, "      0xff"},
      {"%#010x", {I(255)}, "0x000000ff"},
      {"%-#6x|", {I(255)}, "0xff  |"},
      {"%#.4x", {I(255)}, "0x00ff"},
      {"%o", {I(8)}, "10"},
      {"%#o", {I(8)}, "010"},
      {"%#o", {I(0)}, "0"},
      {"%#o", {I(0777)}, "0777"},
      {"%#.5o", {I(8)}, "00010"},
      {"%.0o|", {I(0)}, "|"},
      {"%.0x|", {I(0)}, "|"},
      {"%u", {I(42)}, "42"},
      {"%+u", {I(5)}, "5"},  // no sign for unsigned conversions
      {"% x", {I(5)}, "5"},
      {"%U", {I(7)}, "7"},
      {"%O", {I(8)}, "10"},
      {"%x", {I(-1)}, "ffffffff"},
      {"%u", {I(-1)}, "4294967295"},
      {"%o", {I(-1)}, "37777777777"},
      {"%hu", {I(65536)}, "0"},
      {"%hx", {I(0x12345)}, "2345"},
  });
}

// A star takes its argument before the converted value: width first, then precision. A negative
// width means left alignment with its absolute value, so -5 and 3 give "3" and four spaces, and
// this also cancels a zero fill.
TEST_F(SvFormat, StarWidthsAndPrecisions) {
  check_all_paths({
      {"%*d|", {I(-5), I(3)}, "3    |"},
      {"%*d|", {I(5), I(3)}, "    3|"},
      {"%-*d|", {I(-4), I(1)}, "1   |"},
      {"%0*d", {I(-5), I(3)}, "3    "},
      {"%.*d", {I(3), I(7)}, "007"},
      {"%.*d", {I(-1), I(7)}, "7"},  // a negative precision counts as 0
      {"%.*d|", {I(-1), I(0)}, "|"},
      {"%.*s", {I(2), S("abc")}, "ab"},
      {"%*.*s|", {I(4), I(1), S("abc")}, "   a|"},
      {"%*.*f", {I(8), I(2), N(3.14159)}, "    3.14"},
      {"%*%", {I(3)}, "  %"},
      {"%.d|", {I(0)}, "|"},  // a lone "." is a precision of 0
  });
}

// "%g" changes to exponent form at the default six digits, so 100000 stays plain and 1e6 becomes
// "1e+06". The "#" flag keeps the point in "3." and the trailing zeros in "1.00000". The last row
// shows an integer argument converted for a floating directive.
TEST_F(SvFormat, FloatingConversions) {
  check_all_paths({
      {"%.2f", {N(3.14159)}, "3.14"},
      {"%e", {N(1234.5)}, "1.234500e+03"},
      {"%E", {N(1234.5)}, "1.234500E+03"},
      {"%10.3g", {N(0.0001234)}, "  0.000123"},
      {"%G", {N(1e-10)}, "1E-10"},
      {"%g", {N(100000)}, "100000"},
      {"%g", {N(1e6)}, "1e+06"},
      {"%F", {N(1.5)}, "1.500000"},
      {"%lf", {N(1.5)}, "1.500000"},
      {"%+.1f", {N(2.5)}, "+2.5"},
      {"% .1f", {N(2.5)}, " 2.5"},
      {"%-8.2f|", {N(1.5)}, "1.50    |"},
      {"%08.2f", {N(-1.5)}, "-0001.50"},
      {"%#.0f", {N(3.0)}, "3."},
      {"%#g", {N(1.0)}, "1.00000"},
      {"%.0e", {N(12345)}, "1e+04"},
      {"%.0f", {N(2.0)}, "2"},
      {"%.15g", {N(0.1)}, "0.1"},
      {"%.17g", {N(0.1)}, "0.10000000000000001"},
      {"%.40f", {N(1.0)}, "1." + std::string(40, '0')},
      {"%f", {I(2)}, "2.000000"},
  });
}

// ---- Floating buffer ----

TEST_F(SvFormat, FloatingBufferGrowsToTheEstimateAndNeverShrinks) {
  // Drops any buffer left from earlier formatting, since the exact sizes below hold only when
  // growth starts from nothing.
  guarded_free(TN_float_format_buffer);
  TN_float_format_buffer = nullptr;
  TN_float_format_buffer_size = 0;

  char expected[400];
  // The C library supplies the reference text for a number too long to spell out.
  std::snprintf(expected, sizeof expected, "%f", 1e300);
  EXPECT_EQ(native_into_text("%f", {N(1e300)}), expected);
  // 301 integer digits, the point and 6 decimals make 308 characters.
  EXPECT_EQ(std::strlen(expected), 308u);
  // 997 * 146 / 485 + 1 integer digits, 6 decimals, 20 spare; 20 more allocated.
  EXPECT_EQ(TN_float_format_buffer_size, 347u);

  EXPECT_EQ(native_into_text("%.2f", {N(1.0)}), "1.00");
  // "1.00" needs far less room, so the size stays at 347; a larger request has to come before it
  // changes.
  EXPECT_EQ(TN_float_format_buffer_size, 347u);

  // The width counts when it is larger.
  EXPECT_EQ(native_into_text("%400.1f", {N(1.0)}), std::string(397, ' ') + "1.0");
  // 400 for the width, 20 spare and 20 more allocated.
  EXPECT_EQ(TN_float_format_buffer_size, 440u);

  // "e" takes no integer-digit estimate: precision + 20 + 20.
  guarded_free(TN_float_format_buffer);
  TN_float_format_buffer = nullptr;
  TN_float_format_buffer_size = 0;
  EXPECT_EQ(native_into_text("%.2e", {N(1e300)}), "1.00e+300");
  EXPECT_EQ(TN_float_format_buffer_size, 42u);

  // The largest double has 309 integer digits; with the sign, the point and 3 decimals that is 314
  // characters, which fits in 400.
  char largest[400];
  std::snprintf(largest, sizeof largest, "%.3f", -DBL_MAX);
  EXPECT_EQ(native_into_text("%.3f", {N(-DBL_MAX)}), largest);
}

TEST_F(SvFormat, LocaleFlagIsSetByFloatingConversionsOnly) {
  SV* num = sv_new_number(1.5);
  bool used = false;
  // "%s" prints the number as "1.5" and still leaves the flag alone: only a floating directive
  // sets it, not a number turned into a string.
  EXPECT_EQ(with_svs("%d %s %x", {num, num, num}, &used), "1 1.5 1");
  EXPECT_FALSE(used);
  EXPECT_EQ(with_svs("%.1f", {num}, &used), "1.5");
  EXPECT_TRUE(used);
  sv_release(num);
}

// ---- The value path ----

TEST_F(SvFormat, ValueIntegersAre32Bits) {
  // A value that fits 32 unsigned bits but not signed ones wraps: 3e9 - 4294967296 = -1294967296.
  // Values beyond the range are held at its ends, -2147483648 or 4294967295. "h" then cuts to 16
  // bits: 98303 is 65536 + 32767, so it prints as 32767.
  const std::vector<row> rows = {
      {"%d", {S("3e9")}, "-1294967296"},
      {"%d", {N(3e9)}, "-1294967296"},
      {"%d", {S("-3e9")}, "-2147483648"},
      {"%u", {S("5e9")}, "4294967295"},
      {"%x", {I(-1)}, "ffffffff"},
      {"%lx", {I(-1)}, "ffffffff"},  // sizes do not widen script integers
      {"%ld", {N(-5e9)}, "-2147483648"},
      {"%hd", {S("98303")}, "32767"},
      {"%hd", {S("-1")}, "-1"},
      {"%d", {S("12abc")}, "12"},
      {"%d", {S("abc")}, "0"},
      {"%x", {S("255")}, "ff"},
      {"%c", {S("66")}, "B"},
      {"%s", {I(42)}, "42"},
      {"%s|%s", {N(0.5), I(-7)}, "0.5|-7"},
      {"%.2f", {S("2.5")}, "2.50"},
      {"%5.1s|", {I(987)}, "    9|"},
  };
  for (const row& r : rows) EXPECT_EQ(with_values(r.fmt, r.args), r.expected) << r.fmt;
}

TEST_F(SvFormat, MissingValuesCountAsZeroOrEmpty) {
  EXPECT_EQ(with_svs("%d|%s|%f|%x|%5s|", {}), "0||0.000000|0|     |");
  // The missing character is a real zero byte in the output, so the expected string has length one
  // and is not empty.
  EXPECT_EQ(with_svs("%c", {}), std::string(1, '\0'));
  SV* one = sv_new_integer(1);
  EXPECT_EQ(with_svs("%d %d %d", {one}), "1 0 0");
  EXPECT_EQ(with_svs("%s", {}), "");
  // The star uses up the only value as its width of 1, which leaves the number itself missing and
  // printed as 0.
  EXPECT_EQ(with_svs("%*d|", {one}), "0|");
  sv_release(one);
}

TEST_F(SvFormat, AddressOfAValue) {
  SV* v = sv_new_integer(5);
  char expected[40];
  std::snprintf(expected, sizeof expected, "%lx|0p%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v)),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v)));
  // "%p" prints bare hexadecimal digits and "#" adds "0p". The next check shows that a missing
  // value is a plain 0 without that prefix.
  EXPECT_EQ(with_svs("%p|%#p", {v, v}), expected);
  EXPECT_EQ(with_svs("%#p", {}), "0");
  sv_release(v);
}

TEST_F(SvFormat, CountOfBytesAppendedGoesIntoTheNextValue) {
  SV* count = sv_create(0);
  SV* word = sv_new_bytes("xy", 2);
  // "%n" consumes a value like other directives, so count receives 2, the bytes written before it,
  // and word is left for "%s".
  EXPECT_EQ(with_svs("ab%ncd%s", {count, word}), "abcdxy");
  EXPECT_EQ(sv_integer_of(count), 2);

  // Appending counts this call's bytes only, not the whole string.
  SV* out = sv_new_bytes("already", 7);
  SV* args[] = {count};
  sv_append_formatted_list(out, "abc%n!", 6, nullptr, args, 1, nullptr);
  EXPECT_EQ(text_of(out), "alreadyabc!");
  // The count is 3 and not 10, because the 7 bytes already in the value are left out.
  EXPECT_EQ(sv_integer_of(count), 3);

  // With no value left, nothing is written.
  EXPECT_EQ(with_svs("a%nb", {}), "ab");
  sv_release(out);
  sv_release(word);
  sv_release(count);
}

TEST_F(SvFormat, InvalidConversionsStayInTheOutputAndWarnUnderSprintf) {
  // The expected output repeats the format unchanged; the warning field holds the start of the
  // message, not all of it.
  struct bad {
    const char* fmt;
    std::string output;
    std::string warning;
  };
  // The warning names just the character that failed, without the flags, width or size before it,
  // so "%-5.2ly" is reported as "%y" and the second "l" of "%lld" as "%l". Bytes 1 and 0xe9 appear
  // as octal escapes, while a tab is shown as it is.
  const std::vector<bad> cases = {
      {"a%yb", "a%yb", "Invalid conversion in sprintf: \"%y\""},
      {"%_", "%_", "Invalid conversion in sprintf: \"%_\""},
      {"<%-5.2ly>", "<%-5.2ly>", "Invalid conversion in sprintf: \"%y\""},
      {"%vd", "%vd", "Invalid conversion in sprintf: \"%v\""},
      {"%b", "%b", "Invalid conversion in sprintf: \"%b\""},
      {"%lld", "%lld", "Invalid conversion in sprintf: \"%l\""},
      {"abc%", "abc%", "Invalid conversion in sprintf: end of string"},
      {"x%-5", "x%-5", "Invalid conversion in sprintf: end of string"},
      {"%\001", "%\001", "Invalid conversion in sprintf: \"%\\001\""},
      {"%\t", "%\t", "Invalid conversion in sprintf: \"%\t\""},
      {"%\xe9", "%\xe9", "Invalid conversion in sprintf: \"%\\351\""},
  };
  SV* seven = sv_new_integer(7);
  for (const bad& c : cases) {
    std::string out;
    std::string err = warnings_under(OP_sprintf, [&] { out = with_svs(c.fmt, {seven}); });
    EXPECT_EQ(out, c.output) << c.fmt;
    EXPECT_EQ(starts(err, c.warning.size()), c.warning) << c.fmt;
    // Starting the search at index 1 steps over the first warning, so any match would be a second
    // one.
    EXPECT_EQ(err.find("Invalid", 1), std::string::npos) << "one warning: " << c.fmt;
  }
  // The arguments a bad directive did not use are left for the next one.
  EXPECT_EQ(with_svs("%y%d", {seven}), "%y7");
  sv_release(seven);
}

TEST_F(SvFormat, InvalidConversionWarningNeedsWarningsAndAFormattingOp) {
  std::string out;
  std::string err = warnings_under(OP_prtf, [&] { out = with_svs("%y", {}); });
  // 33 is the length of the expected text, which stops just before the closing quote.
  EXPECT_EQ(starts(err, 33), "Invalid conversion in printf: \"%y");

  // The op decides only about the warning: under an op that does not format, the bad directive
  // still stays in the output.
  err = warnings_under(OP_add, [&] { out = with_svs("%y", {}); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, "%y");

  // Warnings are on but no op is running, so the engine has to cope with a null op pointer and
  // stay silent.
  TN_current_op = nullptr;
  TN_warnings_on = true;
  err = stderr_of([&] { out = with_svs("%y", {}); });
  TN_warnings_on = false;
  EXPECT_EQ(err, "");

  OP op{};
  op.type = OP_sprintf;
  TN_current_op = &op;
  err = stderr_of([&] { out = with_svs("%y", {}); });
  TN_current_op = nullptr;
  EXPECT_EQ(err, "");  // warnings off
}

TEST_F(SvFormat, NativeListsNeverWarn) {
  std::string out;
  // Both failures, an unknown character and a "%" at the end, run under conditions in which the
  // value path would warn.
  std::string err = warnings_under(OP_sprintf, [&] { out = format_text("%y|%", 1); });
  EXPECT_EQ(out, "%y|%");
  EXPECT_EQ(err, "");
}

// ---- The native path ----

TEST_F(SvFormat, NativeSizesFollowTheDirective) {
  // The "l" size keeps 64 bits and the plain form cuts to 32, so 5000000000 prints as 705032704
  // under "%d". An int of -1 is sign-extended for "%lx" and fills all sixteen digits. Arguments
  // are converted to what the directive wants: 3.9 loses its fraction under "%d", and 2 becomes
  // floating under "%g".
  const int64_t big = -5000000000;
  const size_t most = SIZE_MAX;
  EXPECT_EQ(format_text("%ld", big), "-5000000000");
  EXPECT_EQ(format_text("%lu", most), "18446744073709551615");
  EXPECT_EQ(format_text("%lx", most), "ffffffffffffffff");
  EXPECT_EQ(format_text("%lx", -1), "ffffffffffffffff");
  EXPECT_EQ(format_text("%x", -1), "ffffffff");
  EXPECT_EQ(format_text("%d", int64_t{5000000000}), "705032704");  // without l: 32 bits
  EXPECT_EQ(format_text("%D", int64_t{5000000000}), "5000000000");
  EXPECT_EQ(format_text("%U", uint64_t{1} << 40), "1099511627776");
  EXPECT_EQ(format_text("%lo", uint64_t{1} << 63), "1000000000000000000000");
  EXPECT_EQ(format_text("%hd", 65535), "-1");
  EXPECT_EQ(format_text("%hu", 65536u), "0");
  EXPECT_EQ(format_text("%ld", INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(format_text("%d", 3.9), "3");
  EXPECT_EQ(format_text("%g", 2), "2");
  EXPECT_EQ(format_text("%c", 'x'), "x");
  EXPECT_EQ(format_text("%*d|", int64_t{-3}, 1), "1  |");
}

TEST_F(SvFormat, NativePointersPrintPointerWide) {
  // The address needs more than 32 bits, so printing it through a narrower integer would visibly
  // lose digits.
  const auto addr = reinterpret_cast<void*>(uintptr_t{0x7fff12345678});
  EXPECT_EQ(format_text("%p", addr), "7fff12345678");
  EXPECT_EQ(format_text("%#p", addr), "0p7fff12345678");
  EXPECT_EQ(format_text("0x%lx", addr), "0x7fff12345678");
  EXPECT_EQ(format_text("%p", nullptr), "0");
  SV* v = sv_new_integer(1);
  char expected[40];
  std::snprintf(expected, sizeof expected, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v)));
  EXPECT_EQ(format_text("0x%lx", v), expected);
  sv_release(v);
}

TEST_F(SvFormat, NativeStringsAndValues) {
  // Typed as a character pointer so that it is passed as a null string and not as a bare nullptr.
  const char* none = nullptr;
  EXPECT_EQ(format_text("%s", none), "(null)");
  EXPECT_EQ(format_text("[%s]", none), "[(null)]");
  // The precision cuts the substitute text as it would any string, leaving "(nu".
  EXPECT_EQ(format_text("[%.3s]", none), "[(nu]");
  // The view is not terminated at its end, so the engine has to use its length; reading on to the
  // NUL would give "abcdef".
  EXPECT_EQ(format_text("%s", std::string_view("abcdef").substr(0, 3)), "abc");
  EXPECT_EQ(format_text("<%s>", std::string_view("abcdef").substr(1, 2)), "<bc>");
  EXPECT_EQ(format_text("%s", std::string("with\0nul", 8)), std::string("with\0nul", 8));

  SV* word = sv_new_bytes("hello", 5);
  SV* num = sv_new_integer(-12);
  // "%_" takes a script value on the native path and honors width, minus and precision. On the
  // value path the same directive is invalid.
  EXPECT_EQ(format_text("%_", word), "hello");
  EXPECT_EQ(format_text("[%7_][%-4_][%.2_]", word, num, word), "[  hello][-12 ][he]");
  // A null value prints as nothing, unlike a null string, which prints "(null)".
  EXPECT_EQ(format_text("%_|", static_cast<SV*>(nullptr)), "|");
  EXPECT_EQ(format_text("%s", word), "hello");
  sv_release(word);
  sv_release(num);
}

TEST_F(SvFormat, NativeCountTargetsTakeTheirOwnWidth) {
  // Starting from -1 makes an unwritten target stand out. The running counts are 3 after "abc", 5
  // after "de" and 6 after "f".
  int32_t n32 = -1;
  int16_t n16 = -1;
  int64_t n64 = -1;
  EXPECT_EQ(format_text("abc%nde%hnf%ln", &n32, &n16, &n64), "abcdef");
  EXPECT_EQ(n32, 3);
  EXPECT_EQ(n16, 5);
  EXPECT_EQ(n64, 6);
  // No target, or a pointer that is not a writable integer: nothing.
  EXPECT_EQ(format_text("ab%ncd"), "abcd");
  // The target is const, so the engine has to recognize it as not writable and leave the 9 alone.
  const int fixed = 9;
  EXPECT_EQ(format_text("ab%n", &fixed), "ab");
  EXPECT_EQ(fixed, 9);
}

TEST_F(SvFormat, MessagesGoThroughTheEngine) {
  SV* v = sv_new_bytes("name", 4);
  // Mixes a 64-bit integer, a script value, a padded number and a percent sign. 2.25 lies exactly
  // between two results and rounds to the even 2.2, padded to five columns.
  EXPECT_EQ(die_text([&] { fatal_error("died %ld %_ %5.1f%%", int64_t{1} << 33, v, 2.25); }),
            "died 8589934592 name   2.2%");
  std::string err = stderr_of([&] { warn_message("%_", v); });
  // warn_message adds the period and the newline itself.
  EXPECT_EQ(err, "name.\n");
  sv_release(v);
}

// ---- Destinations ----

TEST_F(SvFormat, SetReplacesAndAppendAppends) {
  SV* sv = sv_new_bytes("start", 5);
  sv_append_formatted(sv, "-%d-%s", 7, "x");
  EXPECT_EQ(text_of(sv), "start-7-x");
  sv_set_formatted(sv, "%03d", 5);
  EXPECT_EQ(text_of(sv), "005");
  // Setting leaves only the string flags, so no old number can be read from the value afterwards.
  EXPECT_EQ(sv->FLAGS & (POK | pPOK | IOK | NOK), POK | pPOK);
  // A terminator stands after the counted bytes, for code that reads the buffer as a C string.
  EXPECT_EQ(sv_PV(sv)[sv_CUR(sv)], '\0');
  sv_set_formatted(sv, "");
  EXPECT_EQ(text_of(sv), "");
  // An empty format still yields a defined, empty string.
  EXPECT_TRUE(sv->FLAGS & POK);
  sv_release(sv);
}

TEST_F(SvFormat, AppendingForgetsTheNumericForms) {
  SV* sv = sv_new_integer(12);
  int32_t len = 0;
  sv_to_string(sv, &len);  // "12" with IOK still set
  ASSERT_TRUE(sv->FLAGS & POK);
  sv_append_formatted(sv, "%d", 3);
  EXPECT_EQ(text_of(sv), "123");
  // The integer 12 no longer matches the text "123". Were its flags kept, the next line could read
  // the stale number instead of converting the new string.
  EXPECT_FALSE(sv->FLAGS & (IOK | pIOK));
  EXPECT_EQ(sv_integer_of(sv), 123);
  sv_release(sv);
}

TEST_F(SvFormat, FormatAndArgumentsMayBeTheDestinationsOwnString) {
  // A format read from the value that is being set.
  SV* sv = sv_new_bytes("<%s>", 4);
  SV* word = sv_new_bytes("w", 1);
  SV* args[] = {word};
  // The format pointer aims into the very buffer that is being replaced, so the engine must not
  // overwrite it before it has finished reading.
  sv_set_formatted_list(sv, sv_PV(sv), 4, nullptr, args, 1, nullptr);
  EXPECT_EQ(text_of(sv), "<w>");

  // A format read from the value that is appended to.
  sv_set_bytes(sv, "%s|", 3);
  sv_append_formatted_list(sv, sv_PV(sv), 3, nullptr, args, 1, nullptr);
  // The original "%s|" stays in front, and the directives read from it add "w|", even if the
  // buffer has to move while growing.
  EXPECT_EQ(text_of(sv), "%s|w|");

  // The destination as an argument while its buffer moves.
  const std::string long_text(100, 'q');
  sv_set_bytes(sv, long_text.data(), long_text.size());
  SV* self[] = {sv, sv};
  sv_append_formatted_list(sv, "%s%s", 4, nullptr, self, 2, nullptr);
  // An argument is read when its directive is reached, not beforehand. The first "%s" takes the
  // string from 100 to 200 bytes, and the second appends those 200 to give 400.
  EXPECT_EQ(text_of(sv), std::string(400, 'q'));
  sv_release(word);
  sv_release(sv);
}

TEST_F(SvFormat, OffsetStringsAreAppendedTo) {
  SV* sv = offset_string("xxhead", 2);
  // The 52 added bytes go after "head", whose start lies 2 bytes into its buffer, so growing has
  // to respect that offset and not bring back "xx".
  sv_append_formatted(sv, "[%s]", std::string(50, 'z'));
  EXPECT_EQ(text_of(sv), "head[" + std::string(50, 'z') + "]");
  sv_release(sv);
}

// ---- Sizes from scripts are bounded ----

TEST_F(SvFormat, HugePrecisionOnAStringOnlyCutsNothing) {
  EXPECT_EQ(with_values("%.4294967290s|", {S("abc")}), "abc|");
  // Twenty nines exceed even 64 bits, so reading the digits must not wrap to a small number that
  // would cut the text.
  EXPECT_EQ(with_values("%.99999999999999999999s|", {S("abc")}), "abc|");
}

using SvFormatDeathTest = SvFormat;

// Each statement runs in a child process and has to exit with status 1 and the message, instead of
// asking for a wrongly small buffer. For "%*d", negating INT32_MIN gives a width of 2147483648,
// one past the signed 32-bit limit.
TEST_F(SvFormatDeathTest, WidthsAndPrecisionsPastThe32BitLimitFailCleanly) {
  EXPECT_EXIT(with_values("%4294967290d", {I(1)}), testing::ExitedWithCode(1), "Out of memory!");
  EXPECT_EXIT(with_values("%.4294967290d", {I(1)}), testing::ExitedWithCode(1), "Out of memory!");
  EXPECT_EXIT(with_values("%.3000000000f", {N(1.0)}), testing::ExitedWithCode(1), "Out of memory!");
  EXPECT_EXIT(with_values("%*d", {I(INT32_MIN), I(1)}), testing::ExitedWithCode(1), "Out of memory!");
  EXPECT_EXIT(with_values("%4294967290s", {S("a")}), testing::ExitedWithCode(1), "Out of memory!");
}

}  // namespace
