// The dereference, element and list-assignment handlers, called directly
// on hand-made stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_aassign.h"
#include "ops/pp_conventions.h"
#include "pad_ops_fixture.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Each test sets the current op with op(), pushes operands, calls the handler and reads the
// results back. Slot 0 of the argument stack lies below the first item, so item(1) is the first
// result and item(depth()) the top one. The values made by the helpers are temps, so tests do not
// release them.
class PpElemTest : public PadOpsFixture {
 protected:
  PpElemTest() : PadOpsFixture({.last_slot = 4, .own_stmt = true}) {}

  static void push(SV* sv) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = sv;
  }
  static void mark() { mark_push(TN_argstack_top); }
  static int64_t depth() { return TN_argstack_top - TN_argstack_base; }
  static SV* item(int64_t i) { return TN_argstack_base[i]; }

  static SV* text(const char* s) { return sv_make_temp(sv_new_bytes(s, std::string(s).size())); }
  static SV* integer(IV iv) { return sv_make_temp(sv_new_integer(iv)); }
  static SV* fresh() { return sv_make_temp(sv_create(0)); }
  static std::string str(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }
  static AV* array_of(std::initializer_list<IV> values) {
    AV* av = static_cast<AV*>(sv_make_temp(av_create()));
    int32_t i = 0;
    for (IV v : values) av_store_index(av, i++, sv_new_integer(v));
    return av;
  }
  static SV* ref_to(SV* target) { return sv_make_temp(sv_reference_to(target)); }

  // Runs the handler, expecting a die, and gives its message.
  template <class F>
  static std::string die_text(F handler) {
    // A die arrives as a C++ exception and its text is fetched separately. A handler that returns
    // normally fails the test below and gives an empty text, so the caller's comparison fails as
    // well.
    try {
      handler();
    } catch (const tarn_jump&) {
      return last_die_message();
    }
    ADD_FAILURE() << "no die";
    return "";
  }
};

constexpr uint8_t LIST = opf::WANT_LIST;
constexpr uint8_t SCALAR = opf::WANT_SCALAR;
constexpr uint8_t VOID = opf::WANT_VOID;

// ---- List assignment ----

// Pushes (values) = (targets) and runs aassign with the want given.
void run_aassign(const std::vector<SV*>& values, const std::vector<SV*>& targets, uint8_t want,
                 uint8_t priv = 0) {
  // The flags go onto whatever op is current, so op(OP_aassign, 0) has to come first.
  TN_current_op->flags = want;
  TN_current_op->private_ = priv;
  mark_push(TN_argstack_top);
  for (SV* v : values) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = v;
  }
  // The second mark separates the two lists: with three values on an empty stack the first mark is
  // at depth 0 and this one at 3, and the targets start at slot 4.
  mark_push(TN_argstack_top);
  for (SV* t : targets) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = t;
  }
  pp_aassign();
}

TEST_F(PpElemTest, ListAssignmentResultFollowsWantAndTargets) {
  op(OP_aassign, 0);
  SV* a = fresh();
  SV* b = fresh();
  SV* c = fresh();

  // Three values into two scalars: the third is dropped; scalar result 3.
  run_aassign({integer(1), integer(2), integer(3)}, {a, b}, SCALAR);
  ASSERT_EQ(depth(), 1);
  // The scalar result counts the values on the right, 3, and not the two targets that were filled.
  EXPECT_EQ(sv_integer_of(item(1)), 3);
  EXPECT_EQ(sv_integer_of(a), 1);
  EXPECT_EQ(sv_integer_of(b), 2);
  TN_argstack_top = TN_argstack_base;

  // The list result is the two targets.
  run_aassign({integer(4), integer(5), integer(6)}, {a, b}, LIST);
  ASSERT_EQ(depth(), 2);
  EXPECT_EQ(item(1), a);
  EXPECT_EQ(item(2), b);
  TN_argstack_top = TN_argstack_base;

  // One value into three scalars: the others become undefined; the list
  // result is the three targets.
  sv_set_integer(c, 9);
  run_aassign({integer(7)}, {a, b, c}, LIST);
  ASSERT_EQ(depth(), 3);
  EXPECT_EQ(item(1), a);
  EXPECT_EQ(item(2), b);
  EXPECT_EQ(item(3), c);
  EXPECT_EQ(sv_integer_of(a), 7);
  EXPECT_FALSE(sv_defined_bits(b));
  EXPECT_FALSE(sv_defined_bits(c));
  TN_argstack_top = TN_argstack_base;

  // Void leaves nothing; the mark stack is back where it was.
  int32_t* marks = TN_mark_top;
  run_aassign({integer(1)}, {a}, VOID);
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(TN_mark_top, marks);
}

TEST_F(PpElemTest, ListAssignmentPlaceholderSkipsOneValue) {
  op(OP_aassign, 0);
  SV* a = fresh();
  SV* b = fresh();
  SV* v2 = integer(2);
  // The shared undef among the targets is the placeholder: it uses up the 2, so b gets 3.
  run_aassign({integer(1), v2, integer(3)}, {a, &TN_sv_undef, b}, LIST);
  EXPECT_EQ(sv_integer_of(a), 1);
  EXPECT_EQ(sv_integer_of(b), 3);
  ASSERT_EQ(depth(), 3);
  EXPECT_EQ(item(2), v2);  // the placeholder's slot keeps its value
  EXPECT_FALSE(sv_defined_bits(&TN_sv_undef));
}

TEST_F(PpElemTest, ListAssignmentArrayTakesTheRest) {
  op(OP_aassign, 0);
  AV* av = array_of({9, 9, 9, 9, 9});
  SV* s = fresh();
  sv_set_integer(s, 5);
  // The array takes all three values and drops its five old elements, so nothing is left for s,
  // which becomes undefined and adds no item to the result.
  run_aassign({integer(1), integer(2), integer(3)}, {av, s}, LIST);
  EXPECT_EQ(sv_av(av)->FILL, 2);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sv_integer_of(*av_fetch_index(av, i, false)), i + 1);
    // the stack slots hold the new elements
    EXPECT_EQ(item(1 + i), *av_fetch_index(av, i, false));
  }
  EXPECT_FALSE(sv_defined_bits(s));
  EXPECT_EQ(depth(), 3);
}

TEST_F(PpElemTest, ListAssignmentCommonCopiesBeforeWriting) {
  op(OP_aassign, 0);
  SV* a = fresh();
  SV* b = fresh();
  sv_set_integer(a, 1);
  sv_set_integer(b, 2);
  // A swap: written one by one without copies, a would become 2 and b would then read that 2 back.
  // AASSIGN_COMMON has the values copied first, so b gets the old 1.
  run_aassign({b, a}, {a, b}, VOID, opp::AASSIGN_COMMON);
  EXPECT_EQ(sv_integer_of(a), 2);
  EXPECT_EQ(sv_integer_of(b), 1);
}

TEST_F(PpElemTest, ListAssignmentIntoHashWarnsOnOddLists) {
  op(OP_aassign, 0);
  TN_warnings_on = true;
  struct row {
    std::vector<SV*> values;
    const char* warning;
    int32_t keys;
  };
  // The first list has a and b as keys, b without a value, which makes 2 keys. A single reference
  // is an odd list too, but gets its own message and is stored as one key.
  const row rows[] = {
      {{text("a"), integer(1), text("b")}, "Odd number of elements in hash assignment", 2},
      {{ref_to(array_of({1}))}, "Reference found where even-sized list expected", 1},
      {{text("a"), integer(1)}, nullptr, 1},
  };
  for (const row& r : rows) {
    HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
    testing::internal::CaptureStderr();
    run_aassign(r.values, {hv}, VOID);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sv_hv(hv)->KEYS, r.keys);
    if (r.warning)
      EXPECT_NE(err.find(r.warning), std::string::npos) << err;
    else
      EXPECT_EQ(err, "");
  }
  // The odd key is stored with an undefined value.
  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  TN_warnings_on = false;
  run_aassign({text("k")}, {hv}, VOID);
  SV** slot = hv_fetch_bytes(hv, "k", 1, false);
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(sv_defined_bits(*slot));
}

TEST_F(PpElemTest, ListAssignmentToReadOnlyDiesAfterEarlierTargets) {
  op(OP_aassign, 0);
  SV* a = fresh();
  SV* constant = integer(5);
  constant->FLAGS |= READONLY;
  const std::string msg = die_text([&] { run_aassign({integer(1), integer(2)}, {a, constant}, VOID); });
  EXPECT_NE(msg.find("Modification of a read-only value attempted"), std::string::npos) << msg;
  EXPECT_EQ(sv_integer_of(a), 1);  // the assignment before the die stands
  EXPECT_EQ(TN_deferred_id_changes, 0);
}

// ---- Element access ----

TEST_F(PpElemTest, ArrayBaseAdjustsPositiveIndexesOnly) {
  // With a base of 1, index 1 becomes 0 and gives 10, and index 3 becomes 2 and gives 30. Index -1
  // counts from the end without a shift, and 0 is not above zero, so it stays 0 and gives 10.
  stmt_.arybase = 1;
  AV* av = array_of({10, 20, 30});
  struct row {
    IV index;
    IV expect;
  };
  for (const row& r : {row{1, 10}, row{0, 10}, row{-1, 30}, row{3, 30}}) {
    op(OP_aelem, SCALAR);
    push(av);
    push(integer(r.index));
    pp_aelem();
    ASSERT_EQ(depth(), 1);
    EXPECT_EQ(sv_integer_of(item(1)), r.expect) << "index " << r.index;
    TN_argstack_top = TN_argstack_base;
  }
}

TEST_F(PpElemTest, ReadingAMissingElementDoesNotCreateIt) {
  AV* av = array_of({1});
  op(OP_aelem, SCALAR);
  push(av);
  push(integer(5));
  pp_aelem();
  EXPECT_EQ(item(1), &TN_sv_undef);
  // FILL is the last index and not a count, so 0 means the array still has its one element.
  EXPECT_EQ(sv_av(av)->FILL, 0);
  TN_argstack_top = TN_argstack_base;

  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  op(OP_helem, SCALAR);
  push(hv);
  push(text("nope"));
  pp_helem();
  EXPECT_EQ(item(1), &TN_sv_undef);
  EXPECT_EQ(sv_hv(hv)->KEYS, 0);
}

TEST_F(PpElemTest, DeferredElementStandsForAMissingElement) {
  AV* av = array_of({1});
  op(OP_aelem, opf::MOD | SCALAR, opp::LVAL_DEFER);
  push(av);
  push(integer(4));
  // Taken just before the call, so the difference of one afterwards is the count the deferred
  // element holds on the array.
  const uint32_t count = av->REFCNT;
  pp_aelem();
  SV* lv = item(1);
  ASSERT_EQ(sv_kind(lv), SVt_PVLV);
  EXPECT_EQ(sv_lv(lv)->TYPE, 'y');
  EXPECT_NE(mg_lookup(lv, 'y'), nullptr);
  EXPECT_EQ(sv_lv(lv)->TARG, av);
  EXPECT_EQ(sv_lv(lv)->TARGOFF, 4);
  EXPECT_EQ(av->REFCNT, count + 1);
  EXPECT_EQ(sv_av(av)->FILL, 0);  // not created yet
  TN_argstack_top = TN_argstack_base;

  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  op(OP_helem, opf::MOD | SCALAR, opp::LVAL_DEFER);
  push(hv);
  push(text("later"));
  pp_helem();
  lv = item(1);
  ASSERT_EQ(sv_kind(lv), SVt_PVLV);
  magic_record* mg = mg_lookup(lv, 'y');
  ASSERT_NE(mg, nullptr);
  // A hash has no index to record, so the key is kept in the magic record, while the array case
  // uses TARGOFF.
  EXPECT_EQ(str(mg->OBJ), "later");
  EXPECT_EQ(sv_lv(lv)->TARG, hv);
  EXPECT_EQ(sv_hv(hv)->KEYS, 0);
}

TEST_F(PpElemTest, LvalueElementIsCreatedAndAutovivified) {
  AV* av = array_of({});
  // DEREF_HV says the element is about to be used as a hash, so the missing element 2 is created
  // and then filled with a reference to a new hash.
  op(OP_aelem, opf::MOD | SCALAR, opp::DEREF_HV);
  push(av);
  push(integer(2));
  pp_aelem();
  EXPECT_EQ(sv_av(av)->FILL, 2);
  SV* elem = item(1);
  ASSERT_TRUE(elem->FLAGS & ROK);
  EXPECT_EQ(sv_kind(sv_RV(elem)), SVt_PVHV);
}

TEST_F(PpElemTest, LocalHashElementComesBackAtScopeExit) {
  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  hv_store_bytes(hv, "k", 1, sv_new_integer(1), 0);
  // The savestack height before the handler runs; leave_scope unwinds to it and undoes what INTRO
  // saved. Taken after the handler, it would leave the saved 1 unrestored.
  const int32_t base = TN_save_top;
  op(OP_helem, opf::MOD | SCALAR, opp::INTRO);
  push(hv);
  push(text("k"));
  pp_helem();
  sv_set_integer(item(1), 2);
  EXPECT_EQ(sv_integer_of(*hv_fetch_bytes(hv, "k", 1, false)), 2);
  leave_scope(base);
  EXPECT_EQ(sv_integer_of(*hv_fetch_bytes(hv, "k", 1, false)), 1);
}

// ---- Dereference ----

TEST_F(PpElemTest, UndefinedArrayReferenceByContext) {
  op(OP_rv2av, LIST);
  // The 0 underneath shows that just the operand is taken: in list want an undefined reference
  // gives an empty list.
  push(integer(0));
  push(fresh());
  pp_rv2av();
  EXPECT_EQ(depth(), 1);  // the item is gone, nothing pushed
  TN_argstack_top = TN_argstack_base;

  op(OP_rv2av, SCALAR);
  push(fresh());
  pp_rv2av();
  EXPECT_EQ(item(1), &TN_sv_undef);
  TN_argstack_top = TN_argstack_base;

  // REF asks for the array itself, so there is no empty answer to give and the handler dies where
  // a plain read gives undef.
  op(OP_rv2av, opf::REF | SCALAR);
  push(fresh());
  // rfind from position 0 matches a prefix, so whatever text follows the message is ignored.
  EXPECT_EQ(die_text([] { pp_rv2av(); }).rfind("Can't use an undefined value as an ARRAY reference", 0), 0u);
  TN_argstack_top = TN_argstack_base;

  op(OP_rv2hv, LIST, opp::STRICT_REFS);
  push(fresh());
  EXPECT_EQ(die_text([] { pp_rv2hv(); }).rfind("Can't use an undefined value as a HASH reference", 0), 0u);
}

TEST_F(PpElemTest, UndefinedDerefWarnsUnderWarnings) {
  TN_warnings_on = true;
  op(OP_rv2av, SCALAR);
  push(fresh());
  testing::internal::CaptureStderr();
  pp_rv2av();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Use of uninitialized value"), std::string::npos);
}

TEST_F(PpElemTest, StrictRefsQuotesAtMost32Bytes) {
  // Forty bytes is longer than the 32 that are quoted, so the message must close the quote after
  // 32 with no mark of the cut.
  const std::string name(40, 'x');
  struct row {
    uint16_t type;
    op_handler handler;
    const char* what;
  };
  const row rows[] = {{OP_rv2av, pp_rv2av, "an ARRAY"},
                      {OP_rv2hv, pp_rv2hv, "a HASH"},
                      {OP_rv2sv, pp_rv2sv, "a SCALAR"},
                      {OP_rv2gv, pp_rv2gv, "a symbol"}};
  for (const row& r : rows) {
    op(r.type, SCALAR, opp::STRICT_REFS);
    push(text(name.c_str()));
    const std::string msg = die_text([&] { r.handler(TN_current_op); });
    const std::string expect = "Can't use string (\"" + std::string(32, 'x') + "\") as " + r.what +
                               " ref while \"strict refs\" in use";
    EXPECT_EQ(msg.rfind(expect, 0), 0u) << msg;
    TN_argstack_top = TN_argstack_base;
  }
}

TEST_F(PpElemTest, WrongReferenceKindsDie) {
  struct row {
    uint16_t type;
    op_handler handler;
    SV* referent;
    const char* message;
  };
  // Each referent is of a kind its handler cannot use: a plain integer for the array, hash and
  // glob handlers, and an array for the scalar one.
  const row rows[] = {
      {OP_rv2av, pp_rv2av, integer(1), "Not an ARRAY reference"},
      {OP_rv2hv, pp_rv2hv, integer(1), "Not a HASH reference"},
      {OP_rv2sv, pp_rv2sv, array_of({}), "Not a SCALAR reference"},
      {OP_rv2gv, pp_rv2gv, integer(1), "Not a GLOB reference"},
  };
  for (const row& r : rows) {
    op(r.type, SCALAR);
    push(ref_to(r.referent));
    EXPECT_EQ(die_text([&] { r.handler(TN_current_op); }).rfind(r.message, 0), 0u) << r.message;
    TN_argstack_top = TN_argstack_base;
  }
}

TEST_F(PpElemTest, ArrayReferenceInListAndScalarWant) {
  AV* av = array_of({1, 2, 3});
  // The list result still has five items, with undef in the hole's place, and the scalar result is
  // 5, the last index plus one, not the four elements that exist.
  av_store_index(av, 4, sv_new_integer(5));  // index 3 is a hole
  op(OP_rv2av, LIST);
  push(ref_to(av));
  pp_rv2av();
  ASSERT_EQ(depth(), 5);
  EXPECT_EQ(item(1), *av_fetch_index(av, 0, false));  // the elements themselves
  EXPECT_EQ(item(4), &TN_sv_undef);
  EXPECT_EQ(sv_integer_of(item(5)), 5);
  TN_argstack_top = TN_argstack_base;

  op(OP_rv2av, SCALAR);
  push(ref_to(av));
  pp_rv2av();
  ASSERT_EQ(depth(), 1);
  EXPECT_EQ(sv_integer_of(item(1)), 5);
}

TEST_F(PpElemTest, HashInScalarWantGivesBucketUsage) {
  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  op(OP_rv2hv, SCALAR);
  push(ref_to(hv));
  pp_rv2hv();
  EXPECT_EQ(str(item(1)), "0");
  TN_argstack_top = TN_argstack_base;

  hv_store_bytes(hv, "a", 1, sv_new_integer(1), 0);
  op(OP_rv2hv, SCALAR);
  push(ref_to(hv));
  pp_rv2hv();
  // FILL counts the buckets in use and MAX is the highest bucket index, so one key among eight
  // buckets gives 1/8. The literal check below pins the numbers, which the computed text alone
  // would not.
  const std::string expect =
      std::to_string(sv_hv(hv)->FILL) + "/" + std::to_string(sv_hv(hv)->MAX + 1);
  EXPECT_EQ(str(item(1)), expect);
  EXPECT_EQ(expect, "1/8");
}

TEST_F(PpElemTest, SliceGivesElementsOrLastInScalarWant) {
  AV* av = array_of({10, 20, 30});
  op(OP_aslice, LIST);
  // The slice takes what lies above the mark as indexes, with the array itself pushed last. 2, 7,
  // 0 gives 30, undef, 10 in the order asked, and the missing 7 is not an error.
  mark();
  push(integer(2));
  push(integer(7));
  push(integer(0));
  push(av);
  pp_aslice();
  ASSERT_EQ(depth(), 3);
  EXPECT_EQ(sv_integer_of(item(1)), 30);
  EXPECT_EQ(item(2), &TN_sv_undef);
  EXPECT_EQ(sv_integer_of(item(3)), 10);
  TN_argstack_top = TN_argstack_base;

  HV* hv = static_cast<HV*>(sv_make_temp(hv_create()));
  hv_store_bytes(hv, "a", 1, sv_new_integer(1), 0);
  hv_store_bytes(hv, "b", 1, sv_new_integer(2), 0);
  op(OP_hslice, SCALAR);
  mark();
  push(text("a"));
  push(text("b"));
  push(hv);
  pp_hslice();
  ASSERT_EQ(depth(), 1);
  EXPECT_EQ(sv_integer_of(item(1)), 2);
  TN_argstack_top = TN_argstack_base;

  // With no indexes between the mark and the array there is no last element, so scalar want gives
  // undef.
  op(OP_aslice, SCALAR);
  mark();
  push(av);
  pp_aslice();
  ASSERT_EQ(depth(), 1);
  EXPECT_EQ(item(1), &TN_sv_undef);
}

TEST_F(PpElemTest, LastIndexValueIsMadeOnce) {
  AV* av = array_of({1, 2});
  op(OP_av2arylen, SCALAR);
  push(av);
  pp_av2arylen();
  SV* len = item(1);
  EXPECT_EQ(sv_av(av)->ARYLEN, len);
  EXPECT_NE(mg_lookup(len, '#'), nullptr);
  *TN_argstack_top = av;
  // The first call stores the value in ARYLEN; with the array put back as the operand, the second
  // call finds that value again instead of making a new one.
  pp_av2arylen();
  EXPECT_EQ(item(1), len);
}

}  // namespace
