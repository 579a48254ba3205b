// Immortals, release, temporaries, constructors, references, the write
// guard, string setting and the clean-up passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/runloop.h"
#include "tests/unit/value_test_support.h"
#include "values/body_pool.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

using ValueBasics = IsolatedValues;

// Spells an address the way the warnings and traces do, "0x" and hex digits without padding, so
// that whole messages can be compared. For a 64-bit address 32 bytes are ample: two for the
// prefix, at most 16 digits and the NUL.
std::string address_text(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// The length comes from CUR and not from the closing NUL, so a NUL inside the string survives the
// copy. The value must already have a string body.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// ---- Immortals ----

TEST_F(ValueBasics, ImmortalsAreReadOnlyStringsAndNumbers) {
  // The whole flag word is compared, so a single extra bit, such as a defined form on undef, fails
  // the test.
  EXPECT_EQ(TN_sv_undef.FLAGS, SVt_NULL | READONLY);
  EXPECT_EQ(TN_sv_undef.REFCNT, 0x7fffffffu);

  // Both the public and the private bit of each form are set, so the two booleans can be read as a
  // string or as a number without first being converted.
  const uint32_t boolean_flags = SVt_PVNV | READONLY | NOK | pNOK | POK | pPOK;
  EXPECT_EQ(TN_sv_no.FLAGS, boolean_flags);
  EXPECT_EQ(TN_sv_no.REFCNT, 0x7fffffffu);
  EXPECT_STREQ(sv_PV(&TN_sv_no), "");
  EXPECT_EQ(sv_CUR(&TN_sv_no), 0);
  EXPECT_EQ(sv_NV(&TN_sv_no), 0.0);

  EXPECT_EQ(TN_sv_yes.FLAGS, boolean_flags);
  EXPECT_STREQ(sv_PV(&TN_sv_yes), "1");
  EXPECT_EQ(sv_CUR(&TN_sv_yes), 1);
  EXPECT_EQ(sv_NV(&TN_sv_yes), 1.0);
}

TEST_F(ValueBasics, ReleasingAnImmortalTooOftenNeverFreesIt) {
  // The count is pushed down by hand, so that the first release takes it to zero, where an
  // ordinary value would be freed.
  TN_sv_undef.REFCNT = 1;
  std::string err = stderr_of([] {
    sv_release(&TN_sv_undef);
    sv_release(&TN_sv_undef);
    sv_release(&TN_sv_undef);
  });
  EXPECT_EQ(err, "");
  // The first release goes from 1 to 0 and has the count put back to 0x7fffffff. The other two
  // then count down by one each, hence minus 2.
  EXPECT_EQ(TN_sv_undef.REFCNT, 0x7fffffffu - 2);
  EXPECT_EQ(sv_kind(&TN_sv_undef), SVt_NULL);

  // Here the count is zero before the release. It is restored in full and not lowered as well, so
  // the expected value has nothing subtracted.
  TN_sv_yes.REFCNT = 0;
  sv_release(&TN_sv_yes);
  EXPECT_EQ(TN_sv_yes.REFCNT, 0x7fffffffu);
  EXPECT_STREQ(sv_PV(&TN_sv_yes), "1");
}

// ---- Release ----

TEST_F(ValueBasics, ReleaseGivesHeadsAndBodiesBackToTheirLists) {
  // Integer and number bodies are linked into their free lists by the address of their IV or NV
  // field, not by the body pointer itself. slot_offset is that distance in bytes; string and
  // reference bodies need none.
  struct Case {
    const char* name;
    SV* (*make)();
    void** list;
    ptrdiff_t slot_offset;
  };
  const Case cases[] = {
      {"integer", [] { return sv_new_integer(9); }, &TN_iv_body_free,
       static_cast<ptrdiff_t>(offsetof(pviv_body, IV))},
      {"number", [] { return sv_new_number(9.5); }, &TN_nv_body_free,
       static_cast<ptrdiff_t>(offsetof(pvnv_body, NV))},
      {"string", [] { return sv_new_bytes("nine", 4); }, &TN_pv_body_free, 0},
      {"reference", [] { return sv_reference_taking(nullptr); }, &TN_rv_body_free, 0},
  };
  for (const Case& c : cases) {
    SV* sv = c.make();
    // Slot and live count are taken before the release, which gives up the body and lowers the
    // count.
    void* slot = static_cast<char*>(sv->body) + c.slot_offset;
    const int32_t live = TN_live_sv_count;
    sv_release(sv);
    // The lists work last in, first out, so what was just released stands at the front. The head
    // may still be read, because its memory stays with the pool and its FLAGS then hold exactly
    // SV_FREE_KIND.
    EXPECT_EQ(TN_sv_free_heads, sv) << c.name;
    EXPECT_EQ(sv->FLAGS, SV_FREE_KIND) << c.name;
    EXPECT_EQ(*c.list, slot) << c.name;
    EXPECT_EQ(TN_live_sv_count, live - 1) << c.name;
    // The next value of the kind reuses both.
    SV* again = c.make();
    EXPECT_EQ(again, sv) << c.name;
    EXPECT_EQ(static_cast<char*>(again->body) + c.slot_offset, slot) << c.name;
    sv_release(again);
  }
}

TEST_F(ValueBasics, ReleasingAReferenceReleasesTheReferent) {
  SV* target = sv_new_integer(1);
  // sv_reference_to adds a count of its own, 1 to 2, so releasing the reference leaves the
  // caller's count in place.
  SV* ref = sv_reference_to(target);
  EXPECT_EQ(target->REFCNT, 2u);
  sv_release(ref);
  EXPECT_EQ(target->REFCNT, 1u);
  // sv_reference_taking takes over the caller's count instead. The referent stays at 1, and
  // releasing the reference frees it with no separate release of target.
  SV* ref2 = sv_reference_taking(target);
  sv_release(ref2);
  EXPECT_TRUE(sv_is_free(target));
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(ValueBasics, BigBodiesAndOffsetBuffersAreFreed) {
  // Under the sanitizers a wrong free (of the offset start) would abort.
  SV* sv = offset_string("hello world", 6);
  // The string pointer stands six bytes inside the allocation, at "world", so the release has to
  // go back to the real start before freeing the buffer.
  sv_release(sv);
  EXPECT_TRUE(sv_is_free(sv));

  SV* lv = new_value();
  sv_raise_type(lv, SVt_PVLV);
  SV* targ = sv_new_integer(3);
  // The body takes over the only count of targ, so releasing lv must free targ as well.
  sv_lv(lv)->TARG = targ;
  sv_release(lv);
  EXPECT_TRUE(sv_is_free(targ));
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(ValueBasics, ReleaseWarnings) {
  SV* sv = sv_new_integer(1);
  // A count of zero means that nobody owns the value. The release then only warns and leaves the
  // value as it was, still an integer.
  sv->REFCNT = 0;
  EXPECT_EQ(stderr_of([&] { sv_release(sv); }), "Attempt to free unreferenced scalar.\n");
  EXPECT_EQ(sv_kind(sv), SVt_IV);

  // Two things silence the warning: the LOWCOUNT flag on the value, and TN_final_sweep for the
  // whole process. Each is set alone here and taken back, so that neither hides the effect of the
  // other.
  sv->FLAGS |= LOWCOUNT;
  EXPECT_EQ(stderr_of([&] { sv_release(sv); }), "");
  sv->FLAGS &= ~LOWCOUNT;
  TN_final_sweep = true;
  EXPECT_EQ(stderr_of([&] { sv_release(sv); }), "");
  TN_final_sweep = false;

  // The temporaries stack owns the count of a new temporary. Releasing it directly is reported
  // with its address, and the value is not freed while TEMP is set.
  SV* temp = sv_new_temp();
  EXPECT_EQ(stderr_of([&] { sv_release(temp); }),
            "Attempt to free temp prematurely: SV " + address_text(temp) + ".\n");
  EXPECT_FALSE(sv_is_free(temp));
  TN_temps[TN_temps_top] = nullptr;  // the stack no longer owns it
}

TEST_F(ValueBasics, ReleasingALongReferenceChainDoesNotExhaustTheStack) {
  SV* sv = sv_new_integer(0);
  // Each new reference takes over the one before it, so the outermost owns the whole chain. A
  // release that called itself for each link would need about 200000 nested frames.
  for (int i = 0; i < 200000; ++i) sv = sv_reference_taking(sv);
  EXPECT_EQ(TN_live_sv_count, 200001);
  sv_release(sv);
  EXPECT_EQ(TN_live_sv_count, 0);
}

// ---- Temporaries ----

TEST_F(ValueBasics, TemporariesStackGrowsBy128ThenBy512) {
  std::vector<int32_t> capacities;
  // 1537 is one more than 1536 slots can hold, so the last temporary forces the step to 2048. A
  // capacity is noted only when it differs from the last one seen.
  for (int i = 0; i < 1537; ++i) {
    sv_new_temp();
    if (capacities.empty() || capacities.back() != TN_temps_capacity)
      capacities.push_back(TN_temps_capacity);
    if (i == 128) {
      EXPECT_EQ(TN_temps_capacity, 256) << "the 129th temporary";
    }
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{128, 256, 384, 512, 1024, 1536, 2048}));
  // TN_temps_top is the index of the last entry, not a count: 1537 temporaries give 1536, and an
  // empty stack gives -1.
  EXPECT_EQ(TN_temps_top, 1536);
  for (int i = 0; i <= TN_temps_top; ++i) ASSERT_NE(TN_temps[i]->FLAGS & TEMP, 0u);
}

TEST_F(ValueBasics, MakingImmortalsOrNullTemporaryLeavesTheStackAlone) {
  EXPECT_EQ(sv_make_temp(&TN_sv_undef), &TN_sv_undef);
  EXPECT_EQ(sv_make_temp(&TN_sv_yes), &TN_sv_yes);
  EXPECT_EQ(sv_make_temp(nullptr), nullptr);
  EXPECT_EQ(TN_temps_top, -1);
  SV* sv = sv_new_integer(1);
  // An ordinary value is pushed without a new count. The stack takes over the caller's, so REFCNT
  // stays 1 and release_temps frees the value.
  EXPECT_EQ(sv_make_temp(sv), sv);
  EXPECT_EQ(TN_temps_top, 0);
  EXPECT_EQ(TN_temps[0], sv);
  EXPECT_NE(sv->FLAGS & TEMP, 0u);
  EXPECT_EQ(sv->REFCNT, 1u);
  release_temps();
  EXPECT_TRUE(sv_is_free(sv));
}

TEST_F(ValueBasics, NewTemporaryIsUndefinedAndTemp) {
  SV* sv = sv_new_temp();
  // Equality with TEMP alone also shows that the kind is SVt_NULL and that no form is defined;
  // such a value needs no body.
  EXPECT_EQ(sv->FLAGS, TEMP);
  EXPECT_EQ(sv->REFCNT, 1u);
  EXPECT_EQ(sv->body, nullptr);
  EXPECT_EQ(TN_temps[TN_temps_top], sv);
}

// ---- Constructors ----

TEST_F(ValueBasics, NewBytes) {
  // A length of 0 with text given means "measure up to the NUL", so "abc" becomes three bytes.
  // Text with a NUL inside must therefore come with its length.
  SV* text = sv_new_bytes("abc", 0);
  EXPECT_EQ(text_of(text), "abc");
  EXPECT_EQ(text->FLAGS, SVt_PV | POK | pPOK);
  // The buffer is sized for four bytes, the three letters and the closing NUL.
  EXPECT_EQ(sv_LEN(text), static_cast<int32_t>(string_buffer_bytes(4)));
  SV* empty = sv_new_bytes("", 0);
  EXPECT_EQ(empty->FLAGS & SV_DEFINED_BITS, POK | pPOK);
  EXPECT_EQ(sv_CUR(empty), 0);
  SV* with_nul = sv_new_bytes("a\0b", 3);
  EXPECT_EQ(text_of(with_nul), std::string("a\0b", 3));
  // The closing NUL lies behind the counted bytes, at index 3, and is not part of CUR.
  EXPECT_EQ(sv_PV(with_nul)[3], '\0');
  // A null pointer gives an undefined value, while "" above gives a defined string of length 0.
  SV* none = sv_new_bytes(nullptr, 0);
  EXPECT_EQ(none->FLAGS & SV_DEFINED_BITS, 0u);
}

TEST_F(ValueBasics, NewIntegerAndNumber) {
  SV* i = sv_new_integer(INT32_MIN);
  EXPECT_EQ(i->FLAGS, SVt_IV | IOK | pIOK);
  EXPECT_EQ(sv_IV(i), INT32_MIN);
  SV* n = sv_new_number(-0.5);
  EXPECT_EQ(n->FLAGS, SVt_NV | NOK | pNOK);
  EXPECT_EQ(sv_NV(n), -0.5);
  EXPECT_EQ(i->REFCNT, 1u);
}

TEST_F(ValueBasics, CreateWithASizeReservesABuffer) {
  SV* sv = sv_create(10);
  // Reserving a buffer gives the value the string kind but no string: no defined bit is set. The
  // size asked for leaves out the NUL, so 10 becomes a request for 11 bytes.
  EXPECT_EQ(sv->FLAGS, static_cast<uint32_t>(SVt_PV));
  EXPECT_EQ(sv_LEN(sv), static_cast<int32_t>(string_buffer_bytes(11)));
  EXPECT_EQ(sv_CUR(sv), 0);
  SV* bare = sv_create(0);
  EXPECT_EQ(bare->FLAGS, 0u);
  EXPECT_EQ(bare->body, nullptr);
}

TEST_F(ValueBasics, UnsignedStoresAboveTheSignedRangeAsANumber) {
  SV* sv = new_value();
  // 2147483647 is the largest signed 32-bit integer and stays one. One more no longer fits IV and
  // is stored as the number 2147483648.0.
  sv_set_unsigned(sv, 2147483647u);
  EXPECT_EQ(sv->FLAGS & (IOK | NOK), IOK);
  EXPECT_EQ(sv_IV(sv), 2147483647);
  sv_set_unsigned(sv, 2147483648u);
  EXPECT_EQ(sv->FLAGS & (IOK | NOK), NOK);
  EXPECT_EQ(sv_NV(sv), 2147483648.0);
  // The first store had made the value an integer, so the number store raises it to the kind with
  // room for both and not to plain SVt_NV.
  EXPECT_EQ(sv_kind(sv), SVt_PVNV);
}

TEST_F(ValueBasics, IntegerAndNumberStoresRaiseAndForget) {
  // kind is what the value must be after the store. It depends on what the value was before: an
  // integer stored into an undefined value gives SVt_IV, but into a number it gives SVt_PVNV.
  struct Case {
    SV* (*make)();
    bool integer;
    uint32_t kind;
  };
  const Case cases[] = {
      {[] { return sv_create(0); }, true, SVt_IV},
      {[] { return sv_new_number(1.5); }, true, SVt_PVNV},
      {[] { return sv_new_bytes("s", 1); }, true, SVt_PVIV},
      {[] { return sv_reference_taking(nullptr); }, true, SVt_PVIV},
      {[] { return sv_create(0); }, false, SVt_NV},
      {[] { return sv_new_integer(1); }, false, SVt_PVNV},
      {[] { return sv_new_bytes("s", 1); }, false, SVt_PVNV},
  };
  for (const Case& c : cases) {
    SV* sv = c.make();
    if (c.integer)
      sv_set_integer(sv, 4);
    else
      sv_set_number(sv, 4.5);
    EXPECT_EQ(sv_kind(sv), c.kind);
    // Only the pair just stored may remain. The older string, number or reference can keep its
    // room in the body but no longer counts as a value.
    EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, c.integer ? SV_INT_PAIR : SV_NUM_PAIR);
  }
}

TEST_F(ValueBasics, StoringIntoAnAggregateIsRefused) {
  SV* av = new_value();
  sv_raise_type(av, SVt_PVAV);
  EXPECT_EQ(die_text([&] { sv_set_integer(av, 1); }), "Can't coerce ARRAY to integer");
  OP op{};
  op.type = OP_const;
  // With a current op the message ends in " in " and the op's text; without one it stops after the
  // kind and the target form.
  TN_current_op = &op;
  EXPECT_EQ(die_text([&] { sv_set_integer(av, 1); }),
            std::string("Can't coerce ARRAY to integer in ") + TN_op_descriptions[OP_const]);
  SV* hv = new_value();
  sv_raise_type(hv, SVt_PVHV);
  // The integer message above takes the op's text from TN_op_descriptions, this one from
  // TN_op_name_strings, so the two expectations read different tables.
  EXPECT_EQ(die_text([&] { sv_set_number(hv, 1); }),
            std::string("Can't coerce HASH to number in ") + TN_op_name_strings[OP_const]);
  // op lives on this function's stack, so the global pointer must not outlast it.
  TN_current_op = nullptr;
}

TEST_F(ValueBasics, KindNames) {
  SV* ref = sv_reference_taking(nullptr);
  // A reference to nothing is still named "REF".
  EXPECT_STREQ(sv_kind_name(ref, false), "REF");
  EXPECT_STREQ(sv_kind_name(sv_new_integer(1), true), "SCALAR");
  const std::pair<uint32_t, const char*> table[] = {
      {SVt_PVBM, "SCALAR"}, {SVt_PVLV, "LVALUE"}, {SVt_PVAV, "ARRAY"}, {SVt_PVHV, "HASH"},
      {SVt_PVCV, "CODE"},   {SVt_PVGV, "GLOB"},   {SVt_PVFM, "FORMAT"}, {SVt_PVIO, "UNKNOWN"}};
  for (const auto& [kind, word] : table) {
    SV* sv = new_value();
    sv_raise_type(sv, kind);
    EXPECT_STREQ(sv_kind_name(sv, false), word) << kind;
  }
}

// ---- References ----

TEST_F(ValueBasics, ReferenceTakingMovesTheCountAndClearsTemp) {
  SV* target = sv_new_temp();
  SV* ref = sv_reference_taking(target);
  // The count moved from the temporaries stack to the reference, so it is still 1. TEMP goes with
  // it, or a later release of the referent would be refused as premature.
  EXPECT_EQ(target->REFCNT, 1u);
  EXPECT_EQ(target->FLAGS & TEMP, 0u);
  EXPECT_EQ(ref->FLAGS, SVt_RV | ROK);
  EXPECT_EQ(sv_RV(ref), target);
  TN_temps[TN_temps_top] = nullptr;  // owned by the reference now

  // A reference may have a null referent and still carry ROK, so the flag alone does not prove
  // that sv_RV can be followed.
  SV* null_ref = sv_reference_to(nullptr);
  EXPECT_EQ(sv_RV(null_ref), nullptr);
  EXPECT_NE(null_ref->FLAGS & ROK, 0u);
}

TEST_F(ValueBasics, DroppingTheOnlyReferenceFreesTheReferentAtTheNextRelease) {
  SV* target = sv_new_integer(5);
  SV* ref = sv_reference_taking(target);
  // OVERLOAD is set by hand to show that it goes together with ROK.
  ref->FLAGS |= OVERLOAD;
  sv_drop_ref(ref);
  EXPECT_EQ(ref->FLAGS & (ROK | OVERLOAD), 0u);
  EXPECT_EQ(sv_RV(ref), nullptr);
  // The last count is handed to the temporaries stack and not released at once, so code still
  // using the referent has it until release_temps runs.
  EXPECT_FALSE(sv_is_free(target));
  EXPECT_EQ(TN_temps[TN_temps_top], target);
  release_temps();
  EXPECT_TRUE(sv_is_free(target));

  // A referent held elsewhere is released at once.
  SV* shared = sv_new_integer(6);
  SV* ref2 = sv_reference_to(shared);
  const int32_t top = TN_temps_top;
  sv_drop_ref(ref2);
  EXPECT_EQ(shared->REFCNT, 1u);
  EXPECT_EQ(TN_temps_top, top);
}

// ---- The write guard and string setting ----

TEST_F(ValueBasics, ReadOnlyValuesRefuseEveryStore) {
  SV* sv = sv_new_bytes("const", 5);
  sv->FLAGS |= READONLY;
  const char* msg = "Modification of a read-only value attempted";
  // Each setter goes through the same guard before it changes anything. That includes a null text,
  // since making a value undefined also changes it.
  EXPECT_EQ(die_text([&] { sv_make_writable(sv); }), msg);
  EXPECT_EQ(die_text([&] { sv_set_bytes(sv, "x", 1); }), msg);
  EXPECT_EQ(die_text([&] { sv_set_text(sv, nullptr); }), msg);
  EXPECT_EQ(die_text([&] { sv_set_integer(sv, 1); }), msg);
  EXPECT_EQ(die_text([&] { sv_set_number(sv, 1); }), msg);
  EXPECT_EQ(text_of(sv), "const");

  // The compiler may write constants.
  COP* saved = TN_current_stmt;
  // The guard tells compile time by the current statement being TN_compiling_stmt. READONLY stays
  // on the value throughout, and the global is put back straight after the store.
  TN_current_stmt = &TN_compiling_stmt;
  sv_set_bytes(sv, "folded", 6);
  TN_current_stmt = saved;
  EXPECT_EQ(text_of(sv), "folded");
}

TEST_F(ValueBasics, StoringOverAReferenceDropsIt) {
  SV* shared = sv_new_integer(1);
  SV* ref = sv_reference_to(shared);
  sv_set_bytes(ref, "text", 4);
  // The reference had raised the count to 2; the store gives that one back before the text takes
  // its place.
  EXPECT_EQ(shared->REFCNT, 1u);
  EXPECT_EQ(ref->FLAGS & ROK, 0u);
  EXPECT_EQ(text_of(ref), "text");
}

TEST_F(ValueBasics, SetBytesForgetsOtherFormsAndNullMakesUndefined) {
  SV* sv = sv_new_integer(12);
  sv_set_bytes(sv, "twelve", 6);
  // A store can raise the kind but does not lower it: the room for the integer stays, only its
  // flags go.
  EXPECT_EQ(sv_kind(sv), SVt_PVIV);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, POK | pPOK);
  EXPECT_EQ(text_of(sv), "twelve");
  sv_set_bytes(sv, nullptr, 0);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, 0u);
  sv_set_text(sv, "back");
  EXPECT_EQ(text_of(sv), "back");
  EXPECT_EQ(sv_PV(sv)[4], '\0');
}

TEST_F(ValueBasics, SetBytesFromTheValuesOwnOffsetString) {
  SV* sv = offset_string("hello world", 6);
  // The source lies in the value's own buffer, seven bytes from its real start. Undoing the offset
  // moves text inside that buffer, so the bytes must not be overwritten before they are copied.
  sv_set_bytes(sv, sv_PV(sv) + 1, 3);  // "orl"
  EXPECT_EQ(text_of(sv), "orl");
  EXPECT_EQ(sv->FLAGS & OOK, 0u);
}

TEST_F(ValueBasics, AppendingTheValuesOwnStringDoublesIt) {
  SV* sv = sv_new_bytes("abcdefgh", 8);
  // Source and target share one buffer, which may move when it grows, so the append cannot keep
  // using the old pointer. Six doublings take 8 bytes to 512.
  for (int i = 0; i < 6; ++i) sv_append_bytes(sv, sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
  std::string expected = "abcdefgh";
  for (int i = 0; i < 6; ++i) expected += expected;
  EXPECT_EQ(text_of(sv), expected);
  EXPECT_EQ(sv_PV(sv)[sv_CUR(sv)], '\0');
  // Appending null changes nothing; the "!" after it lands directly behind the 512 bytes.
  sv_append_text(sv, nullptr);
  sv_append_text(sv, "!");
  EXPECT_EQ(text_of(sv), expected + "!");
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, POK | pPOK);
}

TEST_F(ValueBasics, ReserveOnAnOffsetStringLeavesRoomAhead) {
  SV* sv = sv_new_bytes("0123456789", 10);
  sv_raise_type(sv, SVt_PVIV);
  // An offset string keeps its distance from the real start in the integer field, which is why the
  // value is raised to SVt_PVIV first. Pointer, CUR and LEN all shift by the same 5.
  sv_IV(sv) = 5;
  sv_PV(sv) += 5;
  sv_CUR(sv) -= 5;
  sv_LEN(sv) -= 5;
  sv->FLAGS |= OOK;
  char* pv = sv_reserve(sv, 20);
  EXPECT_EQ(sv->FLAGS & OOK, 0u);
  EXPECT_EQ(std::string(pv, 5), "56789");
  // The request for 20 bytes is enlarged to 20 + 10 * 15 = 170, so that a string that was being
  // cut from the front does not need a new buffer soon again.
  EXPECT_EQ(sv_LEN(sv), 20 + 10 * (20 - 5));
  // Without an offset the size is taken as asked.
  sv_reserve(sv, 400);
  EXPECT_EQ(sv_LEN(sv), 400);
  // Asking for less than there is returns the present string and does not shrink the buffer.
  EXPECT_EQ(sv_reserve(sv, 100), sv_PV(sv));
  EXPECT_EQ(sv_LEN(sv), 400);
}

TEST_F(ValueBasics, UndoingAZeroOffsetOnlyClearsTheFlag) {
  SV* sv = sv_new_bytes("abc", 3);
  sv_raise_type(sv, SVt_PVIV);
  char* pv = sv_PV(sv);
  sv->FLAGS |= OOK;
  sv_undo_offset(sv);
  EXPECT_EQ(sv_PV(sv), pv);
  EXPECT_EQ(sv->FLAGS & OOK, 0u);
}

// ---- Clean-up passes ----

TEST_F(ValueBasics, FinalSweepFreesEverythingIncludingCycles) {
  SV* a = sv_reference_taking(nullptr);
  SV* b = sv_reference_to(a);
  sv_RV(a) = b;  // a <-> b: each holds the other, nothing else holds them
  // The pointer was written directly, so the count that goes with it is added by hand. Both values
  // now stand at 2, and the two releases leave each with the 1 held by the other.
  ++b->REFCNT;
  sv_release(b);
  sv_release(a);
  EXPECT_EQ(a->REFCNT, 1u);
  EXPECT_EQ(b->REFCNT, 1u);
  // The results are dropped on purpose: no pointer to these ten is left, and only a pass over all
  // heads can find them.
  for (int i = 0; i < 10; ++i) sv_new_bytes("x", 1);
  EXPECT_EQ(TN_live_sv_count, 12);

  std::string err = stderr_of([] {
    sv_clean_all_objects();  // no objects: nothing to do
    sv_clean_everything();
  });
  EXPECT_EQ(err, "");
  EXPECT_EQ(TN_live_sv_count, 0);
  // Both markers must be down again afterwards; a TN_final_sweep left on would silence the warning
  // about unreferenced values.
  EXPECT_FALSE(TN_final_sweep);
  EXPECT_FALSE(TN_cleaning_objects);
}

TEST_F(ValueBasics, ObjectPassTakesReferencesAwayFromObjectsOnly) {
  SV* object = new_value();
  sv_raise_type(object, SVt_PVMG);
  object->FLAGS |= OBJECT;
  ++object->REFCNT;  // held elsewhere too, so no destructor runs here
  SV* to_object = sv_reference_taking(object);
  to_object->FLAGS |= OVERLOAD;
  SV* plain = sv_new_integer(1);
  SV* to_plain = sv_reference_to(plain);
  SV* glob = new_value();
  sv_raise_type(glob, SVt_PVGV);  // no GP: nothing to look at

  sv_clean_all_objects();
  EXPECT_EQ(to_object->FLAGS & (ROK | OVERLOAD), 0u);
  EXPECT_EQ(sv_RV(to_object), nullptr);
  // The hand-made object stood at 2, and the pass gave up the count of to_object. The reference to
  // the plain integer keeps its count.
  EXPECT_EQ(object->REFCNT, 1u);
  EXPECT_EQ(sv_RV(to_plain), plain);
  EXPECT_EQ(plain->REFCNT, 2u);
  EXPECT_EQ(glob->REFCNT, 1u);
  EXPECT_FALSE(TN_cleaning_objects);
  object->FLAGS &= ~OBJECT;
}

TEST_F(ValueBasics, FinalSweepTracesEachValueUnderTraceD) {
  SV* first = sv_new_integer(1);
  SV* second = sv_new_integer(2);
  // The trace prints one line for each value, in the order in which the two were made.
  TN_debug_flags = dbg::D | dbg::ANY;
  std::string err = stderr_of([] { sv_clean_everything(); });
  EXPECT_EQ(err, "Cleaning loops: SV at " + address_text(first) + "\n" +
                     "Cleaning loops: SV at " + address_text(second) + "\n");
}

}  // namespace
