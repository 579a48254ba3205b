// Hooks of the smaller magic letters on hand-built lvalues and records:
// bit fields, $#array, match positions, substrings, taint marks and the
// generation counters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/runloop.h"
#include "core/switches.h"
#include "value_test_support.h"
#include "values/av.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_kind.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "compiler/op_build.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Calls the hook functions directly, with lvalues and magic records filled in field by field
// instead of made by running code. Where a letter works in both directions, a test stores a value,
// calls the set hook, looks at the target or record it changed, then calls the get hook and reads
// the value back. The fixture puts its own statement in TN_current_stmt, so a test can vary the
// index base through it. The localize phase and the taint flag are globals that the hooks read, so
// teardown clears them for the next test.
class KindHooks : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_stmt_ = TN_current_stmt;
    // The field has no initializer, so without this the index base that the array test starts from
    // would be garbage.
    std::memset(&stmt_, 0, sizeof stmt_);
    TN_current_stmt = &stmt_;
  }
  void TearDown() override {
    // stmt_ dies with the fixture, so the global must stop pointing at it.
    TN_current_stmt = saved_stmt_;
    TN_localize_phase = 0;
    TN_expr_tainted = false;
    IsolatedValues::TearDown();
  }
  // An lvalue of the letter whose target is target.
  SV* lvalue(char type, SV* target, intptr_t off, int32_t len) {
    SV* lv = new_value();
    // The raise comes first because the fields written below belong to a value of this type.
    sv_raise_type(lv, SVt_PVLV);
    sv_lv(lv)->TYPE = type;
    sv_lv(lv)->TARG = target;
    sv_lv(lv)->TARGOFF = off;
    sv_lv(lv)->TARGLEN = len;
    return lv;
  }
  // Takes the length from the value, so a NUL inside the text is kept. A null pointer gives an
  // empty string, so undefined and empty look alike here.
  static std::string text_of(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return p ? std::string(p, static_cast<size_t>(len)) : std::string();
  }
  COP stmt_;
  COP* saved_stmt_ = nullptr;
};

TEST(BitField, ReadsAsTheLvalueReadsIt) {
  struct Case {
    const char* bytes;
    int64_t len;
    int64_t offset;
    int32_t width;
    UV expected;
  };
  // Lengths count bytes, but offsets and widths count bits. Wide fields put the first byte
  // highest, so "ab" at width 16 is 0x6162. Narrow ones count from the low bit: 0xa5 is 10100101,
  // so offset 1 width 1 gives 0, offset 2 width 1 gives 1, and offset 6 width 2 gives binary 10,
  // which is 2.
  const Case cases[] = {
      {"ab", 2, 0, 8, 0x61},
      {"ab", 2, 8, 8, 0x62},
      {"ab", 2, 24, 8, 0},                 // width 8 at offset 3: past the end
      {"ab", 2, 0, 16, 0x6162},
      {"ab", 2, 8, 16, 0x6200},            // runs past the end: the byte there x 256
      {"ab", 2, 16, 16, 0},
      {"ab", 2, 0, 32, 0x61620000},        // missing bytes read as zeros
      {"abcd", 4, 0, 32, 0x61626364},
      {"ab", 2, 32, 32, 0},
      {"\x80", 1, 0, 32, 0x80000000u},     // unsigned all the way
      {"\xa5", 1, 0, 4, 0x5},              // low nibble first
      {"\xa5", 1, 4, 4, 0xa},
      {"\xa5", 1, 1, 1, 0},
      {"\xa5", 1, 2, 1, 1},
      {"\xa5", 1, 6, 2, 2},
      {"\xa5", 1, 8, 4, 0},                // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.width));
    EXPECT_EQ(magic_bit_field_of(reinterpret_cast<const unsigned char*>(c.bytes), c.len, c.offset,
                                 c.width),
              c.expected);
  }
}

TEST_F(KindHooks, BitFieldGetSetsAnUnsignedValue) {
  SV* target = sv_new_bytes("\xff\xff\xff\xff", 4);
  // For this letter the last argument is a width in bits, so 32 covers all four bytes. The result
  // must be 2^32 - 1, where a signed reading would give -1.
  SV* lv = lvalue('v', target, 0, 32);
  magic_get_bit_field(lv, nullptr);
  EXPECT_EQ(sv_to_number(lv), 4294967295.0);
  // With no target there is nothing to read, and the lvalue ends up undefined rather than 0.
  SV* missing = lvalue('v', nullptr, 0, 8);
  magic_get_bit_field(missing, nullptr);
  EXPECT_FALSE(sv_defined_bits(missing));
}

TEST_F(KindHooks, ArrayLastIndexFollowsTheArrayBase) {
  AV* av = av_create();
  for (int i = 0; i < 5; ++i) av_append(av, sv_new_integer(i));
  magic_record mg{};
  mg.TYPE = '#';
  mg.OBJ = av;
  // The record isn't attached to this value, so storing into it runs no hook and each hook call
  // below is explicit.
  SV* v = new_value();

  magic_get_array_last(v, &mg);
  EXPECT_EQ(sv_integer_of(v), 4);

  sv_set_integer(v, 2);
  magic_set_array_last(v, &mg);
  EXPECT_EQ(av_last_index(av), 2);

  // The base is added on reading and subtracted on writing: last index 2 reads as 3, and storing 1
  // gives last index 0.
  stmt_.arybase = 1;
  magic_get_array_last(v, &mg);
  EXPECT_EQ(sv_integer_of(v), 3);
  sv_set_integer(v, 1);
  magic_set_array_last(v, &mg);
  EXPECT_EQ(av_last_index(av), 0);

  stmt_.arybase = 0;
  // With base 0, -1 is the last index of an empty array, so this store empties it.
  sv_set_integer(v, -1);
  magic_set_array_last(v, &mg);
  EXPECT_EQ(av_last_index(av), -1);
  sv_release(av);
}

TEST_F(KindHooks, PosAssignmentsAreClampedToTheString) {
  struct Case {
    IV assigned;
    int32_t expected;
  };
  // Negative positions count back from the end of the four bytes: -1 becomes 3, while -10 would be
  // -6 and is raised to 0. Too large a value drops to 4, which is itself valid as the place after
  // the last byte.
  const Case cases[] = {{-1, 3}, {10, 4}, {-10, 0}, {2, 2}, {0, 0}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assigned);
    // A new target for each row, so the record found below must have been attached by this very
    // assignment.
    SV* target = sv_new_bytes("abcd", 4);
    SV* lv = lvalue('.', target, 0, 0);
    sv_set_integer(lv, c.assigned);
    magic_set_match_pos(lv, nullptr);
    // The position lives in LEN of a record on the target, not in the lvalue.
    magic_record* g = mg_lookup(target, 'g');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->LEN, c.expected);
    magic_get_match_pos(lv, nullptr);
    EXPECT_EQ(sv_integer_of(lv), c.expected);
  }
}

TEST_F(KindHooks, PosUndefForgetsAndNeverAttaches) {
  SV* target = sv_new_bytes("abcd", 4);
  SV* lv = lvalue('.', target, 0, 0);
  magic_set_match_pos(lv, nullptr);  // undefined, no record: nothing
  EXPECT_EQ(mg_lookup(target, 'g'), nullptr);
  sv_set_integer(lv, 2);
  magic_set_match_pos(lv, nullptr);
  magic_record* g = mg_lookup(target, 'g');
  ASSERT_NE(g, nullptr);
  g->FLAGS |= mgf::DIR_TAINTED;  // the empty-match bit
  // The bit planted above belongs to the old position, so storing a new one has to clear it.
  sv_set_integer(lv, 3);
  magic_set_match_pos(lv, nullptr);
  EXPECT_FALSE(g->FLAGS & mgf::DIR_TAINTED);
  // Once a record exists, undef keeps it and sets LEN to -1, which the get hook reports as
  // undefined.
  sv_assign(lv, &TN_sv_undef);
  magic_set_match_pos(lv, nullptr);
  EXPECT_EQ(g->LEN, -1);
  magic_get_match_pos(lv, nullptr);
  EXPECT_FALSE(sv_defined_bits(lv));
  // Any assignment to the scalar forgets its position.
  g->LEN = 2;
  target->FLAGS |= SCREAM;
  magic_reset_match_pos(target, g);
  EXPECT_EQ(g->LEN, -1);
  EXPECT_FALSE(target->FLAGS & SCREAM);
}

TEST_F(KindHooks, SubstringReadIsCutToTheString) {
  SV* target = sv_new_bytes("abcdef", 6);
  struct Case {
    intptr_t off;
    int32_t len;
    const char* expected;
  };
  // Offset 4 with length 10 has only two bytes left and gives "ef". An offset at the end (6) or
  // past it (9) gives empty text.
  const Case cases[] = {{1, 2, "bc"}, {4, 10, "ef"}, {6, 3, ""}, {9, 3, ""}, {0, 6, "abcdef"}};
  for (const Case& c : cases) {
    SV* lv = lvalue('x', target, c.off, c.len);
    magic_substring_read(lv, nullptr);
    EXPECT_EQ(text_of(lv), c.expected);
  }
  // Three bytes replace the two at offset 1, so the target grows from six bytes to seven.
  SV* lv = lvalue('x', target, 1, 2);
  sv_set_text(lv, "XYZ");
  magic_substring_write(lv, nullptr);
  EXPECT_EQ(text_of(target), "aXYZdef");
}

TEST_F(KindHooks, TaintMarksShiftWhileLocalizing) {
  SV* sv = new_value();
  magic_record mg{};
  mg.TYPE = 't';
  TN_expr_tainted = true;
  magic_taint_write(sv, &mg);
  EXPECT_EQ(mg.LEN, 1);
  TN_localize_phase = 1;
  // Bit 0 is the current mark and bit 1 the saved one. Phase 1 shifts 1 to 2 and leaves bit 0
  // clear, although the expression is still tainted.
  magic_taint_write(sv, &mg);
  EXPECT_EQ(mg.LEN, 2);  // the old state kept in bit 1
  TN_localize_phase = 0;
  TN_expr_tainted = false;
  magic_taint_write(sv, &mg);
  EXPECT_EQ(mg.LEN, 2);  // untainted by a plain assignment
  magic_taint_read(sv, &mg);
  EXPECT_FALSE(TN_expr_tainted);  // bit 1 counts only for the value itself
  // Once the record names the value itself as its object, the saved bit alone is enough to taint
  // the expression.
  mg.OBJ = sv;
  magic_taint_read(sv, &mg);
  EXPECT_TRUE(TN_expr_tainted);
  // Phase 2 shifts the other way, 2 back to 1, so the saved mark is current again.
  TN_localize_phase = 2;
  magic_taint_write(sv, &mg);
  EXPECT_EQ(mg.LEN, 1);  // restored
}

TEST_F(KindHooks, CacheLettersMoveTheGenerationsOn) {
  const uint32_t methods = TN_method_generation;
  const uint32_t overloads = TN_overload_generation;
  SV* sv = new_value();
  magic_isa_changed(sv, nullptr);
  magic_overload_changed(sv, nullptr);
  EXPECT_EQ(TN_method_generation, methods + 1);
  EXPECT_EQ(TN_overload_generation, overloads + 1);
  TN_overload_generation = overloads;
}

TEST_F(KindHooks, CollationKeyIsForgotten) {
  magic_record mg{};
  mg.TYPE = 'o';
  mg.PTR = static_cast<char*>(guarded_malloc(8));
  mg.LEN = 4;
  magic_forget_collation_key(new_value(), &mg);
  EXPECT_EQ(mg.PTR, nullptr);
  // A forgotten key has length -1, not 0.
  EXPECT_EQ(mg.LEN, -1);
}

TEST_F(KindHooks, BreakpointsSetTheStatementFlagOfTheirLine) {
  GV* saved_glob = TN_db_dbline_glob;
  GV* gv = static_cast<GV*>(new_value());
  sv_raise_type(gv, SVt_PVGV);
  GP gp{};
  gp.AV = av_create();
  // gp lives on this test's stack, so the glob has to let go of it again before the test returns.
  sv_gv(gv)->GP = &gp;
  TN_db_dbline_glob = gv;
  COP stmt{};
  SV* line = new_value();
  stmt_line_link(line, &stmt);
  av_store_index(gp.AV, 12, line);
  av_store_index(gp.AV, 13, sv_new_bytes("no statement", 0));

  magic_record mg{};
  mg.TYPE = 'l';
  // The key text is the line number: "12" selects element 12 of the glob's array, and the
  // statement linked to that element gets the flag.
  mg.PTR = const_cast<char*>("12");
  mg.LEN = 2;
  magic_set_breakpoint(&TN_sv_yes, &mg);
  EXPECT_EQ(stmt.private_, 1);
  magic_set_breakpoint(&TN_sv_no, &mg);
  EXPECT_EQ(stmt.private_, 0);
  mg.PTR = const_cast<char*>("13");
  EXPECT_EQ(stderr_of([&] { magic_set_breakpoint(&TN_sv_yes, &mg); }),
            "Can't break at that line\n");
  // Element 99 was never stored, while 13 exists without a statement. Both give the same message.
  mg.PTR = const_cast<char*>("99");
  EXPECT_EQ(stderr_of([&] { magic_set_breakpoint(&TN_sv_yes, &mg); }),
            "Can't break at that line\n");
  mg.PTR = nullptr;

  TN_db_dbline_glob = saved_glob;
  sv_gv(gv)->GP = nullptr;
  sv_release(gp.AV);
}

int32_t g_user_index = 0;
SV* g_user_value = nullptr;
int32_t user_get(intptr_t index, SV* sv) {
  g_user_index = static_cast<int32_t>(index);
  g_user_value = sv;
  return 0;
}

TEST_F(KindHooks, UserMagicCallsTheNativeFunctions) {
  // The third member is handed to the function as its first argument, so user_get must see 42. The
  // null set function must be skipped, not called.
  magic_user_funcs funcs{user_get, nullptr, 42};
  magic_record mg{};
  mg.TYPE = 'U';
  mg.PTR = reinterpret_cast<char*>(&funcs);
  SV* sv = new_value();
  magic_get_user(sv, &mg);
  EXPECT_EQ(g_user_index, 42);
  EXPECT_EQ(g_user_value, sv);
  magic_set_user(sv, &mg);  // no set function: nothing
}

}  // namespace
