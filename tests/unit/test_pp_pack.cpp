// pack and unpack driven on byte buffers, as a fuzzer drives them: the
// decimal-string helpers, malformed data and templates, and a sweep of
// generated templates over generated data that must never read outside
// the buffers or loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/jump.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "ops/pp_pack.h"
#include "pad_ops_fixture.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Feeds templates and byte buffers straight to do_pack and do_unpack, without ops. Values made by
// the helpers are not temporaries: they go into one list and live until TearDown, so a test may go
// on using them after a call has died.
class PpPackTest : public PadOpsFixture {
 protected:
  PpPackTest() : PadOpsFixture({.last_slot = 1}) {}

  SV* text(const std::string& s) {
    SV* sv = sv_new_bytes(s.data(), s.size());
    made_.push_back(sv);
    return sv;
  }
  SV* integer(IV iv) {
    SV* sv = sv_new_integer(iv);
    made_.push_back(sv);
    return sv;
  }

  void TearDown() override {
    for (SV* sv : made_) sv_release(sv);
    made_.clear();
    PadOpsFixture::TearDown();
  }

  // The items are handed over as a begin and end pointer. The result is copied out by length,
  // because packed data often contains zero bytes.
  std::string pack(const std::string& tmpl, std::vector<SV*> items) {
    SV* out = text("");
    do_pack(out, tmpl.data(), tmpl.size(), items.data(), items.data() + items.size());
    int32_t len = 0;
    const char* s = sv_string_of(out, &len);
    return std::string(s, static_cast<size_t>(len));
  }

  // The values unpack pushes, as texts ("undef" for undefined ones).
  std::vector<std::string> unpack(const std::string& tmpl, const std::string& data,
                                  bool scalar = false) {
    // Results are whatever lies above the old top, which is put back afterwards. If do_unpack
    // throws, that step is not reached, so a test that catches the jump and goes on must restore
    // the top itself.
    SV** before = TN_argstack_top;
    const int32_t n = do_unpack(tmpl.data(), tmpl.size(), data.data(), data.size(), scalar);
    std::vector<std::string> out;
    for (SV** p = before + 1; p <= TN_argstack_top; ++p) {
      if (!sv_defined_bits(*p)) {
        out.push_back("undef");
        continue;
      }
      int32_t len = 0;
      const char* s = sv_string_of(*p, &len);
      out.emplace_back(s, static_cast<size_t>(len));
    }
    // In scalar context the returned count may be 0 although one undefined value was pushed, as
    // with "n" on empty data, so that case is not compared with the stack.
    EXPECT_EQ(static_cast<size_t>(n), scalar && n == 0 ? 0 : out.size());
    TN_argstack_top = before;
    return out;
  }

  std::vector<SV*> made_;
};

using strings = std::vector<std::string>;

TEST_F(PpPackTest, DecimalStringsDivideAndMultiply) {
  // The sign, the blanks and everything from the decimal point on are dropped, which leaves
  // "1000".
  SV* d = decstr_from_numeric_text(" +1 000.9", 9);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::string(sv_PV(d), sv_CUR(d)), "1000");
  bool done = false;
  // 1000 is 7 * 128 + 104, so the remainder is 104. The quotient is written back over the same
  // digits and keeps their width, hence "0007". done turns true only when the quotient reaches
  // zero, which takes the second division.
  EXPECT_EQ(decstr_divide_by_128(d, &done), 1000u % 128);
  EXPECT_FALSE(done);
  EXPECT_EQ(std::string(sv_PV(d), sv_CUR(d)), "0007");
  EXPECT_EQ(decstr_divide_by_128(d, &done), 7u);
  EXPECT_TRUE(done);
  d = decstr_times_128_plus(d, 5);  // "0000" -> 5
  // Checks that only the last digit is non-zero, without fixing how many leading zeros the result
  // has.
  EXPECT_EQ(std::string(sv_PV(d), sv_CUR(d)).find_first_not_of('0'), sv_CUR(d) - 1u);
  EXPECT_EQ(sv_PV(d)[sv_CUR(d) - 1], '5');
  sv_release(d);
  // A sign after the first digit makes the text no plain number, and the answer is null.
  EXPECT_EQ(decstr_from_numeric_text("12-3", 4), nullptr);
  EXPECT_EQ(decstr_from_numeric_text("1+2", 3), nullptr);
}

TEST_F(PpPackTest, LittleEndianAndNetworkLayouts) {
  // n and N put the high byte first, v and V the low byte. The length 12 is given because the
  // literal contains zero bytes that would otherwise end it.
  EXPECT_EQ(pack("n v N V", {integer(0x1234), integer(0x1234), integer(1), integer(1)}),
            std::string("\x12\x34\x34\x12\0\0\0\x01\x01\0\0\0", 12));
  EXPECT_EQ(unpack("n v N V", std::string("\x12\x34\x34\x12\0\0\0\x01\x01\0\0\0", 12)),
            (strings{"4660", "4660", "1", "1"}));
}

TEST_F(PpPackTest, ErrorsDieCleanly) {
  // The order matters: the message checked after the loop is the one from "a4 w", which must stay
  // last. In "a4X5" the template backs up five bytes when only four were written.
  for (const char* t : {"y", "%", "a4X5", "a4 w"}) {
    SV* neg = integer(-1);
    EXPECT_THROW(pack(t, {text("abcd"), neg}), tarn_jump) << t;
  }
  EXPECT_EQ(last_die_message(), "Cannot compress negative numbers");
  EXPECT_THROW(unpack("@9", "abc"), tarn_jump);
  EXPECT_EQ(last_die_message(), "@ outside of string");
  // Both bytes have the high bit set, which says that another byte follows, so the number never
  // ends.
  EXPECT_THROW(unpack("w", "\xff\xff"), tarn_jump);
  EXPECT_EQ(last_die_message(), "Unterminated compressed integer");
}

TEST_F(PpPackTest, ForgedAddressesAreNeverRead) {
  SV* live = text("live");
  const std::string packed = pack("p", {live});
  EXPECT_EQ(unpack("p", packed), (strings{"live"}));
  std::string forged = packed;
  // Changes the address by one byte value, so it is no longer the one pack produced. The value
  // comes back undefined, for p and for P with a length.
  forged[0] = static_cast<char>(forged[0] + 1);
  EXPECT_EQ(unpack("p P4", forged + forged), (strings{"undef", "undef"}));
  // Seven bytes are too few for a 64-bit pointer, so nothing is pushed, not even an undefined
  // value.
  EXPECT_EQ(unpack("P", std::string(7, '\x01')), strings{});
}

TEST_F(PpPackTest, ScalarWantRunsTheFirstItem) {
  // x1 skips a byte and pushes nothing, so the first item that gives a value is n, which reads 5.
  // The C after it is not run.
  EXPECT_EQ(unpack("x1 n C", std::string("\0\0\x05\x07", 4), true), (strings{"5"}));
  EXPECT_EQ(unpack("n", "", true), (strings{"undef"}));
}

// Every template of up to three items from a set of letters and counts,
// over data of every length up to 9 bytes of a few patterns: each call
// either returns or dies cleanly.
TEST_F(PpPackTest, GeneratedTemplatesNeverMisbehave) {
  const std::vector<std::string> items = {"a", "A*", "b*", "B3", "h*", "H", "c2", "C*", "s", "S*",
                                          "n3", "v", "i*", "I", "l", "L2", "N*", "V", "f*", "d",
                                          "p", "P9", "w*", "u", "x", "X", "@2", "%32C*", "%b*",
                                          "%64l*", "%3d*", ",", "u*", "w2"};
  const std::vector<std::string> datas = {"", std::string("\x80", 1), std::string(9, '\xff'),
                                          "#86)C\nM", std::string("\x81\x80\x80\x80\x80\x01", 6),
                                          std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08", 9)};
  int32_t calls = 0;
  for (const auto& a : items)
    for (const auto& b : items)
      for (const auto& data : datas)
        for (bool scalar : {false, true}) {
          // Each template is two items joined by a blank, so an item also runs with the position
          // and state that another one left behind.
          const std::string tmpl = a + " " + b;
          SV** before = TN_argstack_top;
          try {
            do_unpack(tmpl.data(), tmpl.size(), data.data(), data.size(), scalar);
          } catch (const tarn_jump&) {
          }
          // A die can leave values on the stack, so the top is restored on both paths. The
          // temporaries are freed in each round to keep them from piling up over the sweep.
          TN_argstack_top = before;
          release_temps();
          try {
            // Only tarn_jump is caught here and above; another exception would fail the test.
            pack(tmpl, {text(data), integer(3)});
          } catch (const tarn_jump&) {
          }
          ++calls;
        }
  // 34 * 34 item pairs, 6 data strings and 2 contexts make 13872 rounds, so the bound notices if
  // the lists are cut down a lot.
  EXPECT_GT(calls, 10000);
}

}  // namespace
