// The list, array and string workers, called directly on hand-made values
// and stacks: what scripts cannot see (array geometry, buffer sizing,
// aliasing of the target with an operand).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_bits.h"
#include "ops/pp_chop.h"
#include "ops/pp_join.h"
#include "pad_ops_fixture.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg_kind.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

// Calls the list, array and string workers on values and stacks built by hand, so that storage
// details can be checked along with results. The helpers make temporaries, lay out arguments on
// the argument stack and turn results back into text. Workers behind an op need op() first and
// then a mark below their arguments, while the do_ functions take their operands directly. Several
// tests look at ALLOC, ARRAY, FILL and MAX, which together describe where an array's elements sit
// in their block.
class ListOpsTest : public PadOpsFixture {
 protected:
  ListOpsTest() : PadOpsFixture({.last_slot = 2, .own_stmt = true}) {}

  static void push(SV* sv) {
    // Making room may move the stack, so the returned top has to be stored before the value is
    // written.
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = sv;
  }
  static SV* text(const std::string& s) { return sv_make_temp(sv_new_bytes(s.data(), s.size())); }
  static std::string str(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    // The length is passed on explicitly, so results with zero bytes inside are compared whole.
    return std::string(p, static_cast<size_t>(len));
  }
  static AV* array_of(int32_t n) {
    AV* av = static_cast<AV*>(sv_make_temp(av_create()));
    // The array takes over the reference of the new integer, so the elements go away with the
    // array. Index i holds i + 1.
    for (int32_t i = 0; i < n; ++i) av_store_index(av, i, sv_new_integer(i + 1));
    return av;
  }
  static std::string contents(AV* av) {
    std::string out;
    for (int32_t i = 0; i <= sv_av(av)->FILL; ++i) {
      if (i) out += ' ';
      out += str(sv_av(av)->ARRAY[i]);
    }
    return out;
  }
  // splice(av, offset, length, items...) in void context.
  void splice(AV* av, IV offset, IV length, const std::vector<std::string>& items) {
    op(OP_splice, opf::WANT_VOID);
    // pp_splice finds its first argument through the mark, so the mark is set before the array is
    // pushed.
    mark_push(TN_argstack_top);
    push(av);
    push(sv_make_temp(sv_new_integer(offset)));
    push(sv_make_temp(sv_new_integer(length)));
    for (const std::string& s : items) push(text(s));
    pp_splice();
  }
};

TEST_F(ListOpsTest, SpliceAtTheFrontMovesTheStartInsteadOfTheElements) {
  AV* av = array_of(5);
  SV** alloc = sv_av(av)->ALLOC;
  splice(av, 0, 2, {});
  EXPECT_EQ(contents(av), "3 4 5");
  // Removing two elements in front just moves ARRAY two slots past ALLOC. MAX counts from ARRAY,
  // so it shrinks by two and grows back when the insertion below reuses those slots.
  EXPECT_EQ(sv_av(av)->ARRAY - alloc, 2);
  const int32_t max = sv_av(av)->MAX;

  // Inserting into the free room before the start moves the start back.
  splice(av, 0, 0, {"a", "b"});
  EXPECT_EQ(contents(av), "a b 3 4 5");
  EXPECT_EQ(sv_av(av)->ALLOC, alloc);
  EXPECT_EQ(sv_av(av)->ARRAY, alloc);
  EXPECT_EQ(sv_av(av)->MAX, max + 2);
}

TEST_F(ListOpsTest, SpliceWithoutEnoughRoomShiftsTheTail) {
  AV* av = array_of(3);
  splice(av, 0, 1, {});
  SV** array = sv_av(av)->ARRAY;
  // One slot is free in front but three are needed, so 2 and 3 move up to indexes 3 and 4 instead.
  splice(av, 0, 0, {"a", "b", "c"});
  EXPECT_EQ(contents(av), "a b c 2 3");
  EXPECT_EQ(sv_av(av)->FILL, 4);
  EXPECT_LE(sv_av(av)->FILL, sv_av(av)->MAX);
  // The room of one slot was not enough: the start did not move back into it.
  EXPECT_NE(sv_av(av)->ARRAY, array - 3);
}

TEST_F(ListOpsTest, SpliceShrinkingLeavesPlaceholdersInTheVacatedSlots) {
  AV* av = array_of(8);
  // Five elements lie before the gap and one after it, so just the 8 moves, from slot 7 to 5.
  // Slots 6 and 7 are overwritten so that no stale pointer to a moved or removed element remains.
  splice(av, 5, 2, {});  // closer to the end: the tail moves
  EXPECT_EQ(contents(av), "1 2 3 4 5 8");
  EXPECT_EQ(sv_av(av)->ARRAY[6], &TN_sv_undef);
  EXPECT_EQ(sv_av(av)->ARRAY[7], &TN_sv_undef);
  SV** array = sv_av(av)->ARRAY;
  // Two elements go and one comes, so the list shrinks by one. A single element lies before the
  // gap and three after it, so the 1 moves up a slot and the start follows it.
  splice(av, 1, 2, {"x"});  // closer to the front: the head moves
  EXPECT_EQ(contents(av), "1 x 4 5 8");
  EXPECT_EQ(sv_av(av)->ARRAY, array + 1);
  EXPECT_EQ(array[0], &TN_sv_undef);
}

TEST_F(ListOpsTest, JoinSizesTheBufferOnceAndSkipsNullSlots) {
  SV* targ = sv_make_temp(sv_create(0));
  std::vector<SV*> items = {text(","), text("alpha"), nullptr, text("gamma")};
  std::vector<SV*> stack(items.begin(), items.end());
  // The third argument points at the slot before the first item, here the separator's own, and the
  // last one at the final item.
  do_list_join(targ, stack[0], &stack[0], &stack[3]);
  EXPECT_EQ(str(targ), "alpha,,gamma");
  // The null slot adds no text but keeps its separator: 5 + 1 + 1 + 5 = 12 bytes, plus one for the
  // closing zero byte.
  EXPECT_GE(sv_LEN(targ), 13);

  // A first slot that is null gives the empty string to start from.
  std::vector<SV*> second = {text("-"), nullptr, text("b")};
  do_list_join(targ, second[0], &second[0], &second[2]);
  EXPECT_EQ(str(targ), "-b");
  std::vector<SV*> none = {text("-")};
  // With both pointers equal there are no items. The target must still become a defined empty
  // string and lose its earlier text.
  do_list_join(targ, none[0], &none[0], &none[0]);
  EXPECT_EQ(str(targ), "");
  EXPECT_TRUE(targ->FLAGS & POK);
}

TEST_F(ListOpsTest, StringBitOperationsByTable) {
  struct Case {
    int32_t op;
    std::string left, right, result;
  };
  // "Or" and "xor" copy the tail of the longer operand, while "and" stops at the shorter. In the
  // first row 0x61 | 0x64 is 0x65, "e", and 0x62 | 0x65 is 0x67, "g"; the "c" has no partner and
  // is kept.
  const Case cases[] = {
      {OP_bit_or, "abc", "de", std::string("egc")},
      {OP_bit_or, "de", "abc", std::string("egc")},
      {OP_bit_and, "abc", "de", std::string("``")},
      {OP_bit_xor, "abc", "abc", std::string("\0\0\0", 3)},
      {OP_bit_xor, "ab", "  xy", std::string("ABxy")},
      {OP_bit_and, "", "abc", std::string("")},
  };
  for (const Case& c : cases) {
    SV* targ = sv_make_temp(sv_create(0));
    do_string_bitop(c.op, targ, text(c.left), text(c.right));
    EXPECT_EQ(str(targ), c.result) << c.left << " op " << c.right;
    // A numeric flag left on would let a stale number be read in place of the new string.
    EXPECT_EQ(targ->FLAGS & (IOK | NOK | pIOK | pNOK), 0u);
    EXPECT_EQ(sv_PV(targ)[sv_CUR(targ)], '\0');
  }
}

TEST_F(ListOpsTest, StringBitOperationOnTheLeftOperandInPlace) {
  SV* left = text("abcdef");
  do_string_bitop(OP_bit_xor, left, left, text("  "));
  EXPECT_EQ(str(left), "ABcdef");
  SV* both = text("xyz");
  do_string_bitop(OP_bit_or, both, both, both);
  EXPECT_EQ(str(both), "xyz");
  // As numbers 42 & 77 would give 8. The target is also the left operand, so its digits must be
  // made into a string before the result overwrites it.
  SV* number = sv_make_temp(sv_new_integer(42));
  do_string_bitop(OP_bit_and, number, number, text("77"));
  EXPECT_EQ(str(number), "42");  // '4' & '7' is '4', '2' & '7' is '2'
  EXPECT_FALSE(number->FLAGS & IOK);
}

TEST_F(ListOpsTest, VecStoreThroughAHandMadeLvalue) {
  SV* string = text("");
  SV* lv = sv_make_temp(sv_create(0));
  sv_raise_type(lv, SVt_PVLV);
  pvlv_body* body = sv_lv(lv);
  body->TYPE = 'v';
  body->TARG = string;
  // The lvalue body now holds the string as well, so the string needs a second reference.
  ++string->REFCNT;

  struct Case {
    int64_t off;
    int32_t width;
    double value;
    std::string before, after;
  };
  // Offsets are in bits, and the string grows with zero bytes to reach them: offset 24 puts "A" in
  // byte 3. Values are cut to the width: 255 in four bits is 0xf, which joins the low half of 0x61
  // to give 0xf1. In the third row 7 shifted by 6 is 0x1c0, and the part beyond the first byte is
  // dropped.
  const Case cases[] = {
      {0, 32, -1.0, "", std::string("\xff\xff\xff\xff")},
      {8, 16, 0x4142, "", std::string("\0AB", 3)},
      {6, 3, 7.0, std::string("\0\0", 2), std::string("\xc0\0", 2)},
      {4, 4, 255.0, "a", "\xf1"},
      {24, 8, 65.0, "", std::string("\0\0\0A", 4)},
      {0, 8, 4294967296.0 + 66.0, "x", "B"},
      {0, 64, 1.0, "", std::string(8, '\0')},
  };
  for (const Case& c : cases) {
    sv_set_bytes(string, c.before.data(), c.before.size());
    body->TARGOFF = static_cast<intptr_t>(c.off);
    body->TARGLEN = c.width;
    sv_set_number(lv, c.value);
    do_vec_store(lv);
    EXPECT_EQ(str(string), c.after) << "offset " << c.off << " width " << c.width;
  }
  // The link is cut first and its reference released by hand, so freeing the lvalue cannot release
  // the string again.
  body->TARG = nullptr;
  sv_release(string);
}

TEST_F(ListOpsTest, ChompWithUndefinedSeparatorTouchesNothing) {
  TN_record_sep = nullptr;
  SV* value = text("line\n");
  // The result is the number of bytes removed. A null separator stands for the undefined one,
  // which leaves the newline in place.
  EXPECT_EQ(do_chomp_value(value), 0);
  EXPECT_EQ(str(value), "line\n");

  SV* rs = text("\n");
  TN_record_sep = rs;
  EXPECT_EQ(do_chomp_value(value), 1);
  EXPECT_EQ(str(value), "line");
}

TEST_F(ListOpsTest, ChopOfAnArrayReportsTheLastElement) {
  AV* av = static_cast<AV*>(sv_make_temp(av_create()));
  av_store_index(av, 0, sv_new_bytes("ab", 2));
  av_store_index(av, 2, sv_new_bytes("cd", 2));  // index 1 stays missing
  SV* result = sv_make_temp(sv_create(0));
  do_chop_value(result, av);
  // The elements are chopped in index order and the result is overwritten as they go, so "b" gives
  // way to "d". The missing slot is passed over.
  EXPECT_EQ(str(result), "d");
  EXPECT_EQ(str(*av_fetch_index(av, 0, false)), "a");
  EXPECT_EQ(str(*av_fetch_index(av, 2, false)), "c");
}

TEST_F(ListOpsTest, ValuesUnderTheBucketTraceShowWhereKeysFall) {
  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  hv_store_bytes(hv, "a", 1, sv_new_integer(1), 0);
  TN_debug_flags |= dbg::H;
  op(OP_values, opf::WANT_LIST);
  const int64_t before = TN_argstack_top - TN_argstack_base;
  push(hv);
  pp_values();
  ASSERT_EQ(TN_argstack_top - TN_argstack_base, before + 1);
  const uint32_t h = hash_function("a", 1);
  const uint32_t max = static_cast<uint32_t>(sv_hv(hv)->MAX);
  // MAX is the bucket count less one, a mask, so the trace reads hash, bucket count, bucket. A
  // hash of 13 in 8 buckets would give "13%8=5".
  EXPECT_EQ(str(*TN_argstack_top), std::to_string(h) + "%" + std::to_string(max + 1) + "=" +
                                       std::to_string(h & max));
}

TEST_F(ListOpsTest, ListSliceOfUndefinedValuesIsEmptyUnlessModified) {
  for (const bool modified : {false, true}) {
    op(OP_lslice, static_cast<uint8_t>(opf::WANT_LIST | (modified ? opf::MOD : 0)));
    const int64_t before = TN_argstack_top - TN_argstack_base;
    mark_push(TN_argstack_top);
    // The index list lies between the two marks and the list being sliced above the second. Index
    // 1 picks the undefined value, so the slice has nothing defined in it and collapses to
    // nothing, unless opf::MOD asks for the slot to be kept.
    push(sv_make_temp(sv_new_integer(1)));
    mark_push(TN_argstack_top);
    push(text("x"));
    push(&TN_sv_undef);
    pp_lslice();
    EXPECT_EQ(TN_argstack_top - TN_argstack_base, before + (modified ? 1 : 0));
    TN_argstack_top = TN_argstack_base + before;
  }
}

}  // namespace
