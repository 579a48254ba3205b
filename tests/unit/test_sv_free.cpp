// Releasing values: counts, the immortals, temporaries, the parts each
// kind owns, and objects whose blessing goes with them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/debug.h"
#include "core/memory.h"
#include "core/stacks.h"
#include "tests/unit/value_stash_support.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

using Release = IsolatedValues;

// Checks what releasing a value does to its count, its body, its head and whatever the value owns.
// The tests build a value with a constructor, or raise a blank one to a kind and fill the fields
// by hand, then release it and read the counts, flags, free lists and captured stderr. A freed
// head can still be inspected because it goes onto a free list. Tests that alter process-wide
// state, such as the immortals, the debug flags or the final-sweep switch, put it back before they
// end. Warnings that carry an address are compared whole, against the 0x-and-hex spelling built
// here.
std::string address_text(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

TEST_F(Release, EachReleaseDropsOneCountAndTheLastFrees) {
  SV* sv = sv_new_bytes("kept", 0);
  sv->REFCNT = 3;
  sv_release(sv);
  EXPECT_EQ(sv->REFCNT, 2u);
  sv_release(sv);
  EXPECT_EQ(sv->REFCNT, 1u);
  EXPECT_EQ(TN_live_sv_count, 1);
  sv_release(sv);
  EXPECT_TRUE(sv_is_free(sv));
  EXPECT_EQ(TN_live_sv_count, 0);
  EXPECT_EQ(TN_sv_free_heads, sv) << "the head is back on top of the free list";
  sv_release(nullptr);  // nothing
}

TEST_F(Release, ImmortalsAreNeverFreed) {
  // A release from 1 would free an ordinary value; here the count jumps to 0x7fffffff instead and
  // the flags stay as they were.
  for (SV* sv : {&TN_sv_undef, &TN_sv_yes, &TN_sv_no}) {
    const uint32_t flags = sv->FLAGS;
    sv->REFCNT = 1;
    EXPECT_EQ(stderr_of([&] { sv_release(sv); }), "");
    EXPECT_EQ(sv->REFCNT, 0x7fffffffu);
    // Even a release at a count of 0 restores the count, silently.
    sv->REFCNT = 0;
    EXPECT_EQ(stderr_of([&] { sv_release(sv); }), "");
    EXPECT_EQ(sv->REFCNT, 0x7fffffffu);
    EXPECT_EQ(sv->FLAGS, flags);
  }
  // Without READONLY an immortal is an ordinary value at a count of 0.
  TN_sv_undef.FLAGS &= ~READONLY;
  TN_sv_undef.REFCNT = 0;
  EXPECT_EQ(stderr_of([] { sv_release(&TN_sv_undef); }), "Attempt to free unreferenced scalar.\n");
  // The immortals are globals shared with the other tests, so READONLY and the count have to be
  // set up again.
  sv_immortals_init();
}

TEST_F(Release, ReleasingAtACountOfZero) {
  struct Case {
    const char* name;
    uint32_t extra_flags;
    bool final_sweep;
    const char* warning;
  };
  const Case cases[] = {
      {"plain", 0, false, "Attempt to free unreferenced scalar.\n"},
      {"low count", LOWCOUNT, false, ""},
      {"final sweep", 0, true, ""},
  };
  for (const Case& c : cases) {
    SV* sv = sv_new_integer(5);
    sv->REFCNT = 0;
    sv->FLAGS |= c.extra_flags;
    TN_final_sweep = c.final_sweep;
    EXPECT_EQ(stderr_of([&] { sv_release(sv); }), c.warning) << c.name;
    TN_final_sweep = false;
    EXPECT_EQ(sv_kind(sv), SVt_IV) << c.name << ": nothing is freed";
    EXPECT_EQ(sv_IV(sv), 5) << c.name;
    // The refused release left a live integer, so it gets a real count again and one ordinary
    // release frees it.
    sv->FLAGS &= ~LOWCOUNT;
    sv->REFCNT = 1;
    sv_release(sv);
  }
}

// The temporaries stack owns the count sv_new_temp starts with. With the second owner the count is
// 2; the first release makes it 1, the next takes it to 0 but TEMP blocks the freeing, and the
// stack's later release finds 0.
TEST_F(Release, ATemporaryReleasedBeforeItsTimeStaysAllocated) {
  SV* temp = sv_new_temp();
  sv_set_integer(temp, 7);
  ++temp->REFCNT;  // a second owner
  sv_release(temp);
  EXPECT_EQ(temp->REFCNT, 1u) << "not the last count: no warning, no freeing";
  EXPECT_EQ(stderr_of([&] { sv_release(temp); }),
            "Attempt to free temp prematurely: SV " + address_text(temp) + ".\n");
  EXPECT_FALSE(sv_is_free(temp));
  EXPECT_EQ(sv_IV(temp), 7);
  // The stack's own release then finds no count left.
  EXPECT_EQ(stderr_of([] { release_temps(); }), "Attempt to free unreferenced scalar.\n");
  EXPECT_EQ(TN_temps_top, -1);
  temp->REFCNT = 1;
  sv_release(temp);
  EXPECT_TRUE(sv_is_free(temp));
}

// sv_reference_to adds a count and sv_reference_taking takes over the creator's, so 1 becomes 2
// and then stays 2. The test does not release shared itself: the two references give back both
// counts.
TEST_F(Release, AReferenceReleasesItsCountOnTheReferent) {
  SV* shared = sv_new_bytes("shared", 0);
  SV* ref1 = sv_reference_to(shared);
  SV* ref2 = sv_reference_taking(shared);
  EXPECT_EQ(shared->REFCNT, 2u);
  sv_release(ref1);
  EXPECT_TRUE(sv_is_free(ref1));
  EXPECT_EQ(shared->REFCNT, 1u);
  // A reference held in a bigger body releases its referent too.
  sv_raise_type(ref2, SVt_PVMG);
  sv_release(ref2);
  EXPECT_TRUE(sv_is_free(shared));
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(Release, TheDebugLetterDSendsHeadsThroughTheCheckedFree) {
  // A head outside every arena is refused by the checked free: the small
  // plain values must take that path too while D is on.
  SV outside{};
  outside.body = body_iv_take();
  outside.REFCNT = 1;
  outside.FLAGS = SVt_IV | IOK | pIOK;
  TN_debug_flags = dbg::D | dbg::ANY;
  EXPECT_EQ(stderr_of([&] { sv_release(&outside); }),
            "Attempt to free non-arena SV: " + address_text(&outside) + ".\n");
  SV* inside = sv_new_integer(1);
  // Read after the refused free, so the difference measures only the release of inside.
  const int32_t live = TN_live_sv_count;
  EXPECT_EQ(stderr_of([&] { sv_release(inside); }), "");
  EXPECT_TRUE(sv_is_free(inside));
  EXPECT_EQ(TN_live_sv_count, live - 1);
  TN_debug_flags = 0;
}

TEST_F(Release, SmallBodiesGoBackToTheirLists) {
  struct Case {
    const char* name;
    SV* (*make)();
    void** list;
    // Where the free list's pointer lands inside the body: on the IV or NV field for the first two
    // cases, at the body's start for the others.
    size_t slot_offset;
  };
  const Case cases[] = {
      {"integer", [] { return sv_new_integer(3); }, &TN_iv_body_free, offsetof(pviv_body, IV)},
      {"number", [] { return sv_new_number(3.5); }, &TN_nv_body_free, offsetof(pvnv_body, NV)},
      {"reference", [] { return sv_reference_to(&TN_sv_undef); }, &TN_rv_body_free, 0},
      {"string", [] { return sv_new_bytes("three", 0); }, &TN_pv_body_free, 0},
  };
  for (const Case& c : cases) {
    SV* sv = c.make();
    void* slot = static_cast<char*>(sv->body) + c.slot_offset;
    sv_release(sv);
    EXPECT_EQ(*c.list, slot) << c.name;
    EXPECT_EQ(sv->FLAGS, SV_FREE_KIND) << c.name;
  }
}

TEST_F(Release, ClearingKeepsOnlyLowcountInTheFlags) {
  SV* sv = sv_new_bytes("x", 0);
  sv->REFCNT = 0;
  sv->FLAGS |= LOWCOUNT | PADMY;
  // Only the body goes here; the head stays with the caller, which is why the test frees it
  // separately with sv_head_free.
  sv_clear_body(sv);
  EXPECT_EQ(sv->FLAGS, LOWCOUNT | SV_FREE_KIND);
  EXPECT_EQ(sv->body, nullptr);
  sv->REFCNT = 0;
  sv->FLAGS = SV_FREE_KIND;
  sv_head_free(sv);
}

TEST_F(Release, ClearingAValueThatIsStillCountedIsRefused) {
  SV* sv = sv_new_integer(1);
  EXPECT_NE(die_text([&] { sv_clear_body(sv); }).find("Assertion failed"), std::string::npos);
  EXPECT_EQ(sv_kind(sv), SVt_IV);
  sv_release(sv);
}

TEST_F(Release, OffsetStringsAndLvalueTargetsAreFreed) {
  // Cutting 3 characters leaves defgh, with the string pointer 3 bytes into its allocation;
  // freeing that pointer as it stands would be invalid.
  SV* cut = offset_string("abcdefgh", 3);
  sv_raise_type(cut, SVt_PVMG);
  sv_release(cut);  // frees the whole buffer from its start (checked by the sanitizers)
  EXPECT_TRUE(sv_is_free(cut));

  SV* target = sv_new_bytes("target", 0);
  SV* lv = new_value();
  sv_raise_type(lv, SVt_PVLV);
  // TARG takes over the test's only count, so releasing lv must free target as well.
  sv_lv(lv)->TARG = target;
  sv_release(lv);
  EXPECT_TRUE(sv_is_free(target));
  EXPECT_EQ(TN_live_sv_count, 0);
}

TEST_F(Release, AGlobFreesItsNameAndThenReleasesItsPackage) {
  HV* stash = make_stash("main");
  // One count for the test and one for GVSTASH; releasing the glob may give back only the second.
  stash->REFCNT = 2;
  SV* glob = new_value();
  sv_raise_type(glob, SVt_PVGV);
  sv_gv(glob)->NAME = dup_string("foo");
  sv_gv(glob)->NAMELEN = 3;
  sv_gv(glob)->GVSTASH = stash;
  sv_release(glob);
  EXPECT_TRUE(sv_is_free(glob));
  EXPECT_EQ(stash->REFCNT, 1u);
  free_stash(stash);
}

TEST_F(Release, AHandleOnAStandardStreamIsNotClosed) {
  // Closing would need the I/O layer; the standard streams never reach it.
  for (FILE* stream : {stdin, stdout, stderr}) {
    SV* io = new_value();
    sv_raise_type(io, SVt_PVIO);
    sv_io(io)->IFP = stream;
    sv_io(io)->TOP_NAME = dup_string("TOP");
    sv_io(io)->FMT_NAME = dup_string("FMT");
    sv_release(io);
    EXPECT_TRUE(sv_is_free(io));
  }
}

TEST_F(Release, AnObjectLosesItsBlessingWhenNoPackageTreeIsLeft) {
  // Without the main package no DESTROY is looked for.
  ASSERT_EQ(TN_main_package, nullptr);
  HV* stash = make_stash("Counter");
  stash->REFCNT = 1;
  const int32_t objects = TN_object_count;
  SV* ref = sv_reference_taking(new_value());
  sv_bless_into(ref, stash);
  EXPECT_EQ(TN_object_count, objects + 1);
  EXPECT_EQ(stash->REFCNT, 2u);
  // The reference holds the object's only count, so this one release frees both, gives back the
  // package's count and lowers TN_object_count.
  sv_release(ref);
  EXPECT_EQ(TN_object_count, objects);
  EXPECT_EQ(stash->REFCNT, 1u);
  EXPECT_EQ(TN_live_sv_count, 1) << "only the package is left";

  // An I/O object was never counted, and its release counts nothing.
  SV* io = new_value();
  sv_raise_type(io, SVt_PVIO);
  sv_io(io)->IFP = stdin;
  SV* io_ref = sv_reference_taking(io);
  sv_bless_into(io_ref, stash);
  EXPECT_EQ(TN_object_count, objects);
  sv_release(io_ref);
  EXPECT_EQ(TN_object_count, objects);
  EXPECT_EQ(stash->REFCNT, 1u);
  free_stash(stash);
}

TEST_F(Release, AVeryDeepArrayNestingIsFreedWithoutRecursingAllTheWay) {
  // Each array holds a reference to the next one.
  AV* outer = av_create();
  AV* av = outer;
  for (int i = 0; i < 100000; ++i) {
    AV* inner = av_create();
    av_grow_to(av, 0);
    // The new reference takes over inner's only count, and FILL at 0 makes slot 0 a used element,
    // so each inner array is owned by the one before it.
    sv_av(av)->ARRAY[0] = sv_reference_taking(inner);
    sv_av(av)->FILL = 0;
    av = inner;
  }
  // Frees 100001 arrays and 100000 references in one call; recursing natively through every level
  // could overflow the stack at this depth.
  sv_release(outer);
  EXPECT_EQ(TN_live_sv_count, 0);
}

}  // namespace
