// Scalar assignment, string setting, adopting buffers, front cuts,
// substring replacement and body takeover.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/context.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

using Assign = IsolatedValues;

const char* const kReadOnly = "Modification of a read-only value attempted";

// The length comes from sv_CUR, so NUL bytes inside the string are kept.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// What a value holds, as the public flags say: "undef", "iv=5",
// "nv=2.5", "pv=abc", "ref", or several joined by spaces.
std::string holds(SV* sv) {
  // Private flags are left out on purpose: a value with only pIOK or pNOK set reads as "undef"
  // here, and tests that care about those bits check FLAGS directly.
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (sv->FLAGS & ROK) add("ref");
  if (sv->FLAGS & POK) add("pv=" + text_of(sv));
  if (sv->FLAGS & IOK) add("iv=" + std::to_string(sv_IV(sv)));
  if (sv->FLAGS & NOK) {
    char buf[32];
    // With %g a whole number prints without a fraction, so 12.0 shows as "nv=12".
    std::snprintf(buf, sizeof buf, "nv=%g", sv_NV(sv));
    add(buf);
  }
  return out.empty() ? "undef" : out;
}

// A string that also caches an integer and a number, as a numeric read of
// "12abc" leaves it.
SV* dual_value() {
  SV* sv = sv_new_bytes("12abc", 5);
  // The raise comes first because a plain string body has no integer or number field to write to.
  sv_raise_type(sv, SVt_PVNV);
  sv_IV(sv) = 12;
  sv_NV(sv) = 12.0;
  sv->FLAGS |= SV_INT_PAIR | SV_NUM_PAIR;
  return sv;
}

// A value with an offset start: "hello world" cut by 6 ("world").
SV* cut_string() {
  SV* sv = sv_new_bytes("hello world", 11);
  // The cut sets OOK and keeps the 6 skipped bytes in the integer field, so the allocation really
  // starts at sv_PV minus 6. Code that frees or grows the buffer has to take that into account.
  sv_drop_front(sv, sv_PV(sv) + 6);
  return sv;
}

// ---- sv_assign by source and destination ----

TEST_F(Assign, CopiesEachSourceKindIntoEachDestinationKind) {
  // Static, because the factories below are plain function pointers and their lambdas cannot
  // capture a local.
  static SV* referent = nullptr;
  referent = sv_new_integer(77);
  struct Source {
    const char* name;
    SV* (*make)();
    const char* holds;
  };
  const Source sources[] = {
      {"undef", [] { return sv_create(0); }, "undef"},
      {"null", [] { return static_cast<SV*>(nullptr); }, "undef"},
      {"integer", [] { return sv_new_integer(-5); }, "iv=-5"},
      {"integer kind without IOK", [] {
         SV* sv = sv_new_integer(3);
         // Clears the public and the private bit while the kind stays SVt_IV, so the copy must
         // follow the flags and not the kind.
         sv->FLAGS &= ~SV_INT_PAIR;
         return sv;
       }, "undef"},
      {"number", [] { return sv_new_number(2.5); }, "nv=2.5"},
      {"string", [] { return sv_new_bytes("abc", 3); }, "pv=abc"},
      {"reference", [] { return sv_reference_to(referent); }, "ref"},
      {"dual", dual_value, "pv=12abc iv=12 nv=12"},
      {"offset string", cut_string, "pv=world"},
  };
  struct Dest {
    const char* name;
    SV* (*make)();
  };
  const Dest dests[] = {
      {"undef", [] { return sv_create(0); }},
      {"integer", [] { return sv_new_integer(9); }},
      {"number", [] { return sv_new_number(9.5); }},
      {"string", [] { return sv_new_bytes("old text", 8); }},
      {"offset string", cut_string},
      {"reference", [] { return sv_reference_to(referent); }},
  };
  for (const Source& s : sources) {
    for (const Dest& d : dests) {
      // Both values are made afresh for each of the 9 x 6 pairs, so no pair sees what an earlier
      // one left behind.
      SV* src = s.make();
      SV* dst = d.make();
      const std::string before = src ? holds(src) : "undef";
      sv_assign(dst, src);
      const std::string where = std::string(s.name) + " into " + d.name;
      EXPECT_EQ(holds(dst), s.holds) << where;
      if (dst->FLAGS & ROK) {
        EXPECT_EQ(sv_RV(dst), referent) << where;
      }
      if (src) {
        EXPECT_EQ(holds(src), before) << where << " (source changed)";
      }
      // An offset belongs to one buffer. A copy of "world" starts at its own allocation, and a
      // destination that had an offset must lose it together with the old buffer.
      EXPECT_EQ(dst->FLAGS & OOK, 0u) << where;
      sv_release(dst);
      sv_release(src);
      // With both values released only the count from creation is left. A higher number means the
      // assignment leaked a reference, a lower one that it released the referent twice.
      EXPECT_EQ(referent->REFCNT, 1u) << where << " (referent count)";
    }
  }
  sv_release(referent);
  EXPECT_EQ(TN_live_sv_count, 0);
}

// The destination ends up with a kind that has room for the new value and for the fields it
// already had. An integer into a number needs both numeric fields and so becomes SVt_PVNV, while a
// reference into a string fits without a raise and stays SVt_PV.
TEST_F(Assign, RaisesTheDestinationAsTheSourceKindRequires) {
  struct Case {
    SV* (*src)();
    SV* (*dst)();
    uint32_t kind;
  };
  const Case cases[] = {
      // integers
      {[] { return sv_new_integer(1); }, [] { return sv_create(0); }, SVt_IV},
      {[] { return sv_new_integer(1); }, [] { return sv_new_number(1.5); }, SVt_PVNV},
      {[] { return sv_new_integer(1); }, [] { return sv_reference_taking(nullptr); }, SVt_PVIV},
      {[] { return sv_new_integer(1); }, [] { return sv_new_bytes("s", 1); }, SVt_PVIV},
      // numbers
      {[] { return sv_new_number(1.5); }, [] { return sv_create(0); }, SVt_NV},
      {[] { return sv_new_number(1.5); }, [] { return sv_new_integer(1); }, SVt_PVNV},
      {[] { return sv_new_number(1.5); }, [] { return sv_new_bytes("s", 1); }, SVt_PVNV},
      {[] { return sv_new_number(1.5); }, cut_string, SVt_PVNV},
      // strings
      {[] { return sv_new_bytes("s", 1); }, [] { return sv_create(0); }, SVt_PV},
      {[] { return sv_new_bytes("s", 1); }, [] { return sv_new_integer(1); }, SVt_PVIV},
      {[] { return sv_new_bytes("s", 1); }, [] { return sv_new_number(1.5); }, SVt_PVNV},
      // references
      {[] { return sv_reference_taking(nullptr); }, [] { return sv_create(0); }, SVt_RV},
      {[] { return sv_reference_taking(nullptr); }, [] { return sv_new_integer(1); }, SVt_PVIV},
      {[] { return sv_reference_taking(nullptr); }, [] { return sv_new_bytes("s", 1); }, SVt_PV},
      // bigger scalars raise a smaller destination to their kind
      {dual_value, [] { return sv_create(0); }, SVt_PVNV},
      {cut_string, [] { return sv_new_integer(1); }, SVt_PVIV},
  };
  // The row number goes into the failure message, since the cases have no names.
  int row = 0;
  for (const Case& c : cases) {
    SV* src = c.src();
    SV* dst = c.dst();
    sv_assign(dst, src);
    EXPECT_EQ(sv_kind(dst), c.kind) << "row " << row;
    ++row;
  }
}

// The destination takes the string but not the source's own kind: it stops at SVt_PVNV, the
// largest plain scalar body used here.
TEST_F(Assign, ALvalueSourceRaisesASmallDestinationToANumberBody) {
  SV* lv = new_value();
  sv_raise_type(lv, SVt_PVLV);
  sv_set_bytes(lv, "piece", 5);
  SV* dst = sv_new_integer(1);
  sv_assign(dst, lv);
  EXPECT_EQ(sv_kind(dst), SVt_PVNV);
  EXPECT_EQ(holds(dst), "pv=piece");
}

TEST_F(Assign, PrivateNumbersOfTheSourceBecomePublicInTheCopy) {
  // As a magical value's cached forms are: private bits only.
  SV* src = dual_value();
  // Drops the public bits and leaves pIOK and pNOK, while the string keeps both of its bits.
  src->FLAGS &= ~(IOK | NOK);
  SV* dst = sv_create(0);
  sv_assign(dst, src);
  EXPECT_EQ(dst->FLAGS & SV_DEFINED_BITS, SV_STR_PAIR | SV_INT_PAIR | SV_NUM_PAIR);

  // Without a string an integer wins over a number.
  SV* num = new_value();
  sv_raise_type(num, SVt_PVNV);
  sv_IV(num) = 4;
  sv_NV(num) = 4.25;
  // Both numbers are private here and there is no string, so only the integer 4 is copied and 4.25
  // is left behind.
  num->FLAGS |= pIOK | pNOK;
  sv_assign(dst, num);
  EXPECT_EQ(dst->FLAGS & SV_DEFINED_BITS, SV_INT_PAIR);
  EXPECT_EQ(sv_IV(dst), 4);

  // A number with its public integer brings the integer along.
  num->FLAGS = (num->FLAGS & ~SV_DEFINED_BITS) | pNOK | IOK;
  // This time the integer bit is the public one and the number bit the private one. The number
  // leads, the integer follows, and both pairs are set in full in the copy.
  sv_assign(dst, num);
  EXPECT_EQ(dst->FLAGS & SV_DEFINED_BITS, SV_NUM_PAIR | SV_INT_PAIR);
  EXPECT_EQ(sv_NV(dst), 4.25);
}

// The check for the same value has to come before the read-only check, or this assignment would
// die. It must also leave the buffer where it is, as freeing it first would destroy the source.
TEST_F(Assign, AssigningAValueToItselfChangesNothingEvenWhenReadOnly) {
  SV* sv = sv_new_bytes("same", 4);
  sv->FLAGS |= READONLY;
  const uint32_t flags = sv->FLAGS;
  char* pv = sv_PV(sv);
  sv_assign(sv, sv);
  EXPECT_EQ(sv->FLAGS, flags);
  EXPECT_EQ(sv_PV(sv), pv);
  sv->FLAGS &= ~READONLY;
}

TEST_F(Assign, ReadOnlyDestinationsRefuseEveryStore) {
  SV* sv = sv_new_bytes("fixed", 5);
  sv->FLAGS |= READONLY;
  SV* src = sv_new_integer(1);
  EXPECT_EQ(die_text([&] { sv_assign(sv, src); }), kReadOnly);
  // A null source means undef, which is still a store and is refused as well.
  EXPECT_EQ(die_text([&] { sv_assign(sv, nullptr); }), kReadOnly);
  char* buffer = static_cast<char*>(guarded_malloc(4));
  EXPECT_EQ(die_text([&] { sv_adopt_buffer(sv, buffer, 3); }), kReadOnly);
  // The refusal comes before the buffer is taken over, so it still belongs to the caller.
  guarded_free(buffer);
  EXPECT_EQ(die_text([&] { sv_drop_front(sv, sv_PV(sv) + 1); }), kReadOnly);
  EXPECT_EQ(holds(sv), "pv=fixed");
  // The shared true value is read-only too; a store into it would change it for every user.
  EXPECT_EQ(die_text([&] { sv_assign(&TN_sv_yes, src); }), kReadOnly);

  // The compiler may store into constants.
  COP* saved = TN_current_stmt;
  // The exemption depends on the current statement being TN_compiling_stmt, so it is switched for
  // this one call and put back at once.
  TN_current_stmt = &TN_compiling_stmt;
  sv_assign(sv, src);
  TN_current_stmt = saved;
  EXPECT_EQ(holds(sv), "iv=1");
  sv->FLAGS &= ~READONLY;
}

TEST_F(Assign, AssigningTheReferentOfTheOnlyReferenceKeepsItAlive) {
  // The reference takes over the only count, so target lives just as long as ref points to it. The
  // assignment drops that reference while it still needs target's string, and the release must
  // wait until the copy is done.
  SV* target = sv_new_bytes("inner", 5);
  SV* ref = sv_reference_taking(target);
  sv_assign(ref, target);  // $r = $$r
  EXPECT_EQ(holds(ref), "pv=inner");
  release_temps();  // the referent lived on as a temporary
  EXPECT_TRUE(sv_is_free(target));
  EXPECT_EQ(holds(ref), "pv=inner");
}

// The destination starts with an offset buffer, so it must free that from its real start and then
// report no length or room. Overloading is marked on the reference value, which is why the flag
// has to travel with the copy.
TEST_F(Assign, AReferenceReplacesTheDestinationsBufferAndKeepsOverloading) {
  SV* target = sv_new_integer(1);
  SV* ref = sv_reference_to(target);
  ref->FLAGS |= OVERLOAD;
  SV* dst = cut_string();
  sv_assign(dst, ref);
  EXPECT_EQ(dst->FLAGS & SV_DEFINED_BITS, ROK);
  EXPECT_NE(dst->FLAGS & OVERLOAD, 0u);
  EXPECT_EQ(sv_CUR(dst), 0);
  EXPECT_EQ(sv_LEN(dst), 0);
  // One count from creation, one from ref and one from dst. The plain assignment below gives back
  // the last of these.
  EXPECT_EQ(target->REFCNT, 3u);
  // A plain value assigned over it loses the mark.
  SV* plain = sv_new_integer(2);
  sv_assign(dst, plain);
  EXPECT_EQ(dst->FLAGS & (ROK | OVERLOAD), 0u);
  EXPECT_EQ(target->REFCNT, 2u);
}

TEST_F(Assign, AggregatesAndCodeCannotBeCopied) {
  struct Case {
    uint32_t kind;
    const char* word;
  };
  const Case cases[] = {{SVt_PVAV, "ARRAY"}, {SVt_PVHV, "HASH"}, {SVt_PVCV, "CODE"}};
  // The message names the running operator when there is one. Each kind is tried with this op and
  // then with none, where the text must end after the word.
  OP op{};
  op.type = OP_sassign;
  for (const Case& c : cases) {
    SV* src = new_value();
    sv_raise_type(src, c.kind);
    SV* dst = sv_create(0);
    TN_current_op = &op;
    EXPECT_EQ(die_text([&] { sv_assign(dst, src); }),
              std::string("Bizarre copy of ") + c.word + " in " + TN_op_name_strings[OP_sassign]);
    TN_current_op = nullptr;
    EXPECT_EQ(die_text([&] { sv_assign(dst, src); }), std::string("Bizarre copy of ") + c.word);
    // The refusal comes before the destination is touched, so it is still undefined after two
    // failed copies.
    EXPECT_EQ(holds(dst), "undef");
  }
}

// ---- Buffer stealing from a lone temporary ----

TEST_F(Assign, ALoneTemporaryHandsItsBufferOver) {
  // Stealing needs a source that is marked temporary, has a count of 1 and has no offset. Nobody
  // else can then see that its string has gone.
  SV* temp = sv_new_temp();
  sv_set_bytes(temp, "moving", 6);
  char* buffer = sv_PV(temp);
  const int32_t len = sv_LEN(temp);
  SV* dst = cut_string();  // its own buffer is freed from its real start
  sv_assign(dst, temp);
  EXPECT_EQ(sv_PV(dst), buffer);
  // The room must move with the buffer; a wrong sv_LEN would misjudge when the string has to grow.
  EXPECT_EQ(sv_LEN(dst), len);
  EXPECT_EQ(holds(dst), "pv=moving");
  EXPECT_EQ(dst->FLAGS & (OOK | TEMP), 0u);
  // The source must forget the buffer, or releasing the temporary below would free the string that
  // dst now owns.
  EXPECT_EQ(sv_PV(temp), nullptr);
  EXPECT_EQ(sv_CUR(temp), 0);
  EXPECT_EQ(sv_LEN(temp), 0);
  EXPECT_EQ(temp->FLAGS & (SV_DEFINED_BITS | TEMP), 0u);
  EXPECT_EQ(TN_temps[TN_temps_top], temp);  // released there later
  release_temps();
  EXPECT_TRUE(sv_is_free(temp));
  EXPECT_EQ(holds(dst), "pv=moving");
}

// Each case breaks one condition for stealing: a second holder would lose its string, an offset
// start is not the start of the allocation, and an ordinary value may still be read later.
TEST_F(Assign, SharedOrOffsetTemporariesAreCopied) {
  struct Case {
    const char* name;
    SV* (*make)();
  };
  const Case cases[] = {
      {"count of 2", [] {
         SV* t = sv_new_temp();
         sv_set_bytes(t, "shared", 6);
         ++t->REFCNT;
         return t;
       }},
      {"offset start", [] {
         SV* t = sv_make_temp(sv_new_bytes("xxshared", 8));
         sv_drop_front(t, sv_PV(t) + 2);
         return t;
       }},
      {"not a temporary", [] { return sv_new_bytes("shared", 6); }},
  };
  for (const Case& c : cases) {
    SV* src = c.make();
    char* buffer = sv_PV(src);
    SV* dst = sv_create(0);
    sv_assign(dst, src);
    EXPECT_NE(sv_PV(dst), buffer) << c.name;
    EXPECT_EQ(holds(dst), "pv=shared") << c.name;
    EXPECT_EQ(sv_PV(src), buffer) << c.name;
    EXPECT_EQ(holds(src), "pv=shared") << c.name;
    // Takes back the extra count added by the first case, which no real holder would ever release.
    if (src->REFCNT == 2) --src->REFCNT;
  }
}

// ---- Globs ----

class AssignGlob : public IsolatedValues {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the two packages below are themselves values.
    IsolatedValues::SetUp();
    saved_stmt_ = TN_current_stmt;
    home_ = static_cast<HV*>(new_value());
    sv_raise_type(home_, SVt_PVHV);
    other_ = static_cast<HV*>(new_value());
    sv_raise_type(other_, SVt_PVHV);
    stmt_ = COP{};
    // Sets home_ as the package of the running statement. Globs in home_ are then local to the
    // assignment, and those in other_ count as imports.
    stmt_.stash = home_;
    stmt_.line = 42;
    TN_current_stmt = &stmt_;
  }
  void TearDown() override {
    // TN_current_stmt points into this object, so it must be restored before the fixture goes
    // away.
    TN_current_stmt = saved_stmt_;
    TN_warnings_on = false;
    IsolatedValues::TearDown();
  }

  // A glob named name in stash with a record of its own.
  static GV* make_glob(const char* name, HV* stash) {
    SV* sv = new_value();
    sv_raise_type(sv, SVt_PVGV);
    gv_body* g = sv_gv(sv);
    g->NAME = dup_string(name);
    g->NAMELEN = static_cast<int32_t>(std::strlen(name));
    g->GVSTASH = stash;
    // The glob holds a counted reference to its package.
    ++stash->REFCNT;
    auto* gp = static_cast<GP*>(guarded_malloc(sizeof(GP)));
    // Zeroing leaves the slots null, which stands for empty; only the scalar slot is filled below.
    std::memset(gp, 0, sizeof(GP));
    gp->REFCNT = 1;
    gp->SV = sv_create(0);
    // The record points back to its glob without adding a count, so the two do not keep each other
    // alive.
    gp->EGV = static_cast<GV*>(sv);
    g->GP = gp;
    return static_cast<GV*>(sv);
  }

  // Frees the record by hand, then the glob. Only the scalar and array
  // slots are released: freeing hashes, handles and subs is not built yet,
  // so those stay with the test's arenas.
  static void drop_glob(GV* gv) {
    GP* gp = sv_gv(gv)->GP;
    sv_release(gp->SV);
    sv_release(gp->AV);
    guarded_free(gp);
    // The record is already freed, so the glob must not find it when it is released on the next
    // line.
    sv_gv(gv)->GP = nullptr;
    sv_release(gv);
  }

  COP stmt_{};
  COP* saved_stmt_ = nullptr;
  HV* home_ = nullptr;
  HV* other_ = nullptr;
};

TEST_F(AssignGlob, UndefinedIntoAGlobWarnsAndLeavesItIntact) {
  GV* gv = make_glob("thing", home_);
  GP* gp = sv_gv(gv)->GP;
  EXPECT_EQ(stderr_of([&] { sv_assign(gv, nullptr); }), "");
  TN_warnings_on = true;
  EXPECT_EQ(stderr_of([&] { sv_assign(gv, sv_create(0)); }),
            "Undefined value assigned to typeglob at  line 42.\n");
  EXPECT_EQ(sv_kind(gv), SVt_PVGV);
  EXPECT_EQ(sv_gv(gv)->GP, gp);
  drop_glob(gv);
}

TEST_F(AssignGlob, AReferenceReplacesTheSlotOfItsKind) {
  struct Case {
    const char* name;
    uint32_t kind;
    // Gives each slot as an SV**, so that one loop can serve fields of four different pointer
    // types.
    SV** (*slot)(GP*);
    // The flag expected when the glob belongs to another package than the running statement;
    // handles have none.
    uint8_t import_bit;
  };
  const Case cases[] = {
      {"scalar", SVt_IV, [](GP* gp) { return &gp->SV; }, GV_IMPORT_SV},
      {"array", SVt_PVAV, [](GP* gp) { return reinterpret_cast<SV**>(&gp->AV); }, GV_IMPORT_AV},
      {"hash", SVt_PVHV, [](GP* gp) { return reinterpret_cast<SV**>(&gp->HV); }, GV_IMPORT_HV},
      {"handle", SVt_PVIO, [](GP* gp) { return reinterpret_cast<SV**>(&gp->IO); }, 0},
  };
  const uint8_t imports = GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV | GV_IMPORT_CV;
  for (HV* stash : {home_, other_}) {
    for (const Case& c : cases) {
      GV* gv = make_glob("slot", stash);
      GP* gp = sv_gv(gv)->GP;
      SV** slot = c.slot(gp);
      SV* old = new_value();
      sv_raise_type(old, c.kind);
      // The count is now 2, one for the slot and one for the test. It must drop to 1 when the slot
      // is replaced, which shows that old was released exactly once.
      ++old->REFCNT;  // held here too, to watch the glob let go of it
      // For the scalar case this frees the value make_glob put in; the other slots are still null.
      sv_release(*slot);
      *slot = old;
      SV* target = new_value();
      sv_raise_type(target, c.kind);
      SV* ref = sv_reference_taking(target);
      sv_assign(gv, ref);
      EXPECT_EQ(*slot, target) << c.name;
      // One count is held by ref and one by the slot, so the glob shares the target and does not
      // copy it.
      EXPECT_EQ(target->REFCNT, 2u) << c.name;
      EXPECT_EQ(old->REFCNT, 1u) << c.name;
      // Only the slot changes. The record stays the same, so other globs sharing it would see the
      // new value too.
      EXPECT_EQ(sv_gv(gv)->GP, gp) << c.name;
      const uint8_t flags = sv_gv(gv)->FLAGS;
      EXPECT_NE(flags & GV_MULTI, 0) << c.name;
      // With home_ no import bit is set; with other_ only the bit of the assigned kind is.
      EXPECT_EQ(flags & imports, stash == other_ ? c.import_bit : 0) << c.name;
      EXPECT_EQ(gv->FLAGS & ROK, 0u) << c.name;  // the glob holds no reference itself
      EXPECT_EQ(sv_RV(ref), target) << c.name;
      if (c.kind == SVt_IV || c.kind == SVt_PVAV) {
        sv_release(old);
        sv_release(ref);
      }
      drop_glob(gv);
    }
  }
}

TEST_F(AssignGlob, CodeIntoAnEmptySlotImportsOnlyFromAnotherPackage) {
  for (HV* stash : {home_, other_}) {
    GV* gv = make_glob("func", stash);
    GP* gp = sv_gv(gv)->GP;
    gp->CVGEN = 7;  // a cached miss is no sub to redefine
    SV* code = new_value();
    sv_raise_type(code, SVt_PVCV);
    SV* ref = sv_reference_taking(code);
    // Cached method lookups depend on this counter, so installing a sub must raise it, here by
    // exactly one.
    const uint32_t generation = TN_method_generation;
    sv_assign(gv, ref);
    EXPECT_EQ(gp->CV, code);
    // A real sub must not carry the generation of a cached miss, or it could be taken for a stale
    // entry.
    EXPECT_EQ(gp->CVGEN, 0u);
    EXPECT_EQ(TN_method_generation, generation + 1);
    const uint8_t flags = sv_gv(gv)->FLAGS;
    EXPECT_NE(flags & GV_ASSUMECV, 0);
    EXPECT_EQ((flags & GV_IMPORT_CV) != 0, stash == other_);
    EXPECT_EQ(flags & (GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV), 0);

    // The same sub again changes nothing.
    sv_assign(gv, ref);
    EXPECT_EQ(TN_method_generation, generation + 1);
    // The count is still one for ref and one for the slot; a repeat that took another would leak
    // the sub.
    EXPECT_EQ(code->REFCNT, 2u);
    drop_glob(gv);
  }
}

TEST_F(AssignGlob, ADeclaredButUndefinedSubIsReplacedQuietly) {
  TN_warnings_on = true;
  GV* gv = make_glob("later", home_);
  GP* gp = sv_gv(gv)->GP;
  // A code value that was raised but given nothing to run, which is how a declared sub without a
  // definition looks. Warnings are on, so the empty output below means that replacing it is not
  // treated as a redefinition.
  SV* stub = new_value();
  sv_raise_type(stub, SVt_PVCV);
  gp->CV = static_cast<CV*>(stub);
  // This extra count keeps stub readable after the glob lets go of it.
  ++stub->REFCNT;
  SV* code = new_value();
  sv_raise_type(code, SVt_PVCV);
  SV* ref = sv_reference_taking(code);
  EXPECT_EQ(stderr_of([&] { sv_assign(gv, ref); }), "");
  EXPECT_EQ(gp->CV, code);
  EXPECT_EQ(stub->REFCNT, 1u);
  drop_glob(gv);
}

TEST_F(AssignGlob, AGlobAssignedAReferenceToItselfIsOnlyMarked) {
  GV* gv = make_glob("self", other_);
  GP* gp = sv_gv(gv)->GP;
  SV* ref = sv_reference_to(gv);
  sv_assign(gv, ref);
  EXPECT_EQ(sv_gv(gv)->GP, gp);
  EXPECT_EQ(gp->REFCNT, 1u);
  // The reference must not end up in the scalar slot, which would make the glob hold itself and
  // never be freed.
  EXPECT_EQ(gp->SV->FLAGS & SV_DEFINED_BITS, 0u);
  // The glob lives in other_, so all four import bits are set along with GV_MULTI.
  EXPECT_EQ(sv_gv(gv)->FLAGS,
            GV_MULTI | GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV | GV_IMPORT_CV);
  // The reference holds a count on the glob, so it has to go before drop_glob can really free it.
  sv_release(ref);
  drop_glob(gv);
}

TEST_F(AssignGlob, AliasingOntoTheRunningSortSubDies) {
  GV* dst = make_glob("by_number", home_);
  GV* src = make_glob("other", home_);
  SV* code = new_value();
  sv_raise_type(code, SVt_PVCV);
  OP start{};
  // The running sort sub is recognised by its first op: this START and TN_active_sort_sub both
  // point to start, and the current stack record says a sort is under way.
  sv_cv(code)->START = &start;
  sv_gv(dst)->GP->CV = static_cast<CV*>(code);

  stack_record sort_level{};
  sort_level.kind = SR_SORT;
  stack_record* saved_level = TN_current_stack_record;
  OP* saved_sort = TN_active_sort_sub;
  TN_current_stack_record = &sort_level;
  TN_active_sort_sub = &start;
  // The text is kept and compared only after the globals are restored, so that a failed check
  // cannot leave them pointing at locals of this test.
  const std::string died = die_text([&] { sv_assign(dst, src); });
  TN_current_stack_record = saved_level;
  TN_active_sort_sub = saved_sort;
  EXPECT_EQ(died, "Can't redefine active sort subroutine by_number");
  // start is a local of this test, so the sub must not still refer to it when it is freed.
  sv_cv(code)->START = nullptr;
  drop_glob(dst);
  drop_glob(src);
}

// ---- Adopting a buffer ----

TEST_F(Assign, AdoptedBufferBecomesTheString) {
  SV* sv = cut_string();  // the old buffer is freed from its real start
  char* buffer = static_cast<char*>(guarded_malloc(3));
  std::memcpy(buffer, "new", 3);  // no room for the NUL yet
  // Three bytes need a fourth for the NUL, so the buffer is grown and may move. The caller must
  // not use its old pointer after this call.
  sv_adopt_buffer(sv, buffer, 3);
  EXPECT_EQ(holds(sv), "pv=new");
  EXPECT_EQ(sv_LEN(sv), 4);
  EXPECT_EQ(sv_PV(sv)[3], '\0');
  EXPECT_EQ(sv->FLAGS & OOK, 0u);

  SV* num = sv_new_integer(3);
  char* other = dup_string("xyz");
  // The length is the one passed in, not that of the text, so "xyz" with 2 gives "xy". The integer
  // is raised to SVt_PVIV to make room for the string.
  sv_adopt_buffer(num, other, 2);
  EXPECT_EQ(sv_kind(num), SVt_PVIV);
  EXPECT_EQ(holds(num), "pv=xy");

  sv_adopt_buffer(num, nullptr, 0);
  EXPECT_EQ(holds(num), "undef");
}

// ---- Cutting the front ----

TEST_F(Assign, DroppingTheFrontMovesNoBytes) {
  SV* sv = sv_new_bytes("0123456789", 10);
  char* start = sv_PV(sv);
  const int32_t len = sv_LEN(sv);
  sv_drop_front(sv, start + 3);
  // The cut needs an integer field to remember how far the start has moved, which is why a plain
  // string becomes SVt_PVIV. The rule is that sv_PV minus sv_IV is the start of the allocation:
  // the length falls from 10 to 7 and the room by 3.
  EXPECT_EQ(sv_kind(sv), SVt_PVIV);
  EXPECT_EQ(sv_PV(sv), start + 3);
  EXPECT_EQ(sv_IV(sv), 3);
  EXPECT_EQ(sv_CUR(sv), 7);
  EXPECT_EQ(sv_LEN(sv), len - 3);
  EXPECT_NE(sv->FLAGS & OOK, 0u);
  sv_drop_front(sv, sv_PV(sv) + 2);
  // Cuts add up, 3 + 2 = 5, measured from the real start and not from the previous one.
  EXPECT_EQ(sv_IV(sv), 5);
  EXPECT_EQ(holds(sv), "pv=56789");

  // Growing pays the offset back first.
  sv_append_text(sv, "abcdefghij");
  EXPECT_EQ(sv->FLAGS & OOK, 0u);
  EXPECT_EQ(holds(sv), "pv=56789abcdefghij");
}

TEST_F(Assign, DroppingTheFrontForgetsNumbersAndIgnoresNonStrings) {
  SV* sv = dual_value();
  sv_drop_front(sv, sv_PV(sv) + 2);
  EXPECT_EQ(holds(sv), "pv=abc");
  // The integer field now holds the offset 2 and no longer the 12 read from the text, so a
  // leftover pIOK would present the offset as the value.
  EXPECT_EQ(sv->FLAGS & (pIOK | pNOK), 0u);

  SV* num = sv_new_integer(5);
  // A value without a string has nothing to cut, so the unrelated pointer is not used.
  sv_drop_front(num, "x");
  EXPECT_EQ(holds(num), "iv=5");
  sv_drop_front(sv, nullptr);
  EXPECT_EQ(holds(sv), "pv=abc");
}

// ---- Substring replacement ----

struct InsertCase {
  const char* name;
  const char* start;
  size_t offset;
  size_t len;
  const char* bytes;
  size_t count;
  // A std::string, because some results contain NUL bytes that a plain C string would end at.
  std::string result;
  int32_t front_cut;  // bytes the start moved forward (OOK offset), 0 when none
};

TEST_F(Assign, InsertReplacesASubstring) {
  // When the text shrinks, the shorter side is moved. Deleting 2 bytes at offset 1 of ten leaves a
  // head of 1 and a tail of 7, so the head moves forward by 2 and the start is cut by 2. Shrinking
  // at offset 6 leaves a tail of 1, so the tail moves back and the start stays. An offset past the
  // end is first filled up with NULs.
  const InsertCase cases[] = {
      {"grow in the middle", "0123456789", 5, 1, "abc", 3, "01234abc6789", 0},
      {"same length", "0123456789", 2, 3, "xyz", 3, "01xyz56789", 0},
      {"delete near the front", "0123456789", 1, 2, "", 0, "03456789", 2},
      {"shrink near the front", "0123456789", 2, 3, "Z", 1, "01Z56789", 2},
      {"delete at the front", "0123456789", 0, 2, "", 0, "23456789", 2},
      {"shrink at the front", "abcdef", 0, 3, "X", 1, "Xdef", 2},
      {"delete at the end", "0123456789", 8, 2, "", 0, "01234567", 0},
      {"shrink near the end", "0123456789", 6, 3, "Q", 1, "012345Q9", 0},
      {"insert beyond the end", "abc", 5, 0, "xy", 2, std::string("abc\0\0xy", 7), 0},
      {"replace beyond the end", "abc", 4, 2, "Z", 1, std::string("abc\0Z", 5), 0},
      {"empty into empty", "", 0, 0, "", 0, "", 0},
  };
  for (const InsertCase& c : cases) {
    SV* sv = sv_new_bytes(c.start, std::strlen(c.start));
    if (std::strlen(c.start) == 0) sv_set_bytes(sv, "", 0);
    // Compared only where the front is cut, since growing may move the buffer to another address.
    char* before = sv_PV(sv);
    sv_insert(sv, c.offset, c.len, c.bytes, c.count);
    EXPECT_EQ(text_of(sv), c.result) << c.name;
    EXPECT_EQ(sv_PV(sv)[sv_CUR(sv)], '\0') << c.name;
    EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, SV_STR_PAIR) << c.name;
    if (c.front_cut > 0) {
      EXPECT_NE(sv->FLAGS & OOK, 0u) << c.name;
      EXPECT_EQ(sv_IV(sv), c.front_cut) << c.name;
      EXPECT_EQ(sv_PV(sv), before + c.front_cut) << c.name;
    } else {
      EXPECT_EQ(sv->FLAGS & OOK, 0u) << c.name;
    }
    sv_release(sv);  // an offset buffer is freed from its real start
  }
}

TEST_F(Assign, InsertTakesBytesFromTheValuesOwnBuffer) {
  SV* sv = sv_new_bytes("abcdefgh", 8);
  // The pointer is into the buffer that has to grow from 8 to 16 bytes, so it would dangle if the
  // bytes were read after the move without adjusting it.
  sv_insert(sv, 0, 0, sv_PV(sv), 8);  // the buffer grows while copying
  EXPECT_EQ(text_of(sv), "abcdefghabcdefgh");
  sv_set_text(sv, "abcdefghijklmnop");
  // Five bytes become two, so the head "ab" moves forward by 3 and lands on positions 3 and 4,
  // exactly where the source "de" lies. The source has to be saved before the move.
  sv_insert(sv, 2, 5, sv_PV(sv) + 3, 2);  // the head moves over the source
  EXPECT_EQ(text_of(sv), "abdehijklmnop");
  sv_set_text(sv, "0123456789");
  // The tail "89" moves back by one to positions 7 and 8. Read after that, position 8 would give
  // "9" and not the "8" that was asked for.
  sv_insert(sv, 6, 2, sv_PV(sv) + 8, 1);  // the source is in the moving tail
  EXPECT_EQ(text_of(sv), "012345889");
  EXPECT_EQ(die_text([] { sv_insert(nullptr, 0, 0, "x", 1); }),
            "Can't modify non-existent substring");
}

// ---- Appending ----

TEST_F(Assign, AppendingValues) {
  SV* sv = sv_new_bytes("ab", 2);
  sv_append_value(sv, nullptr);
  EXPECT_EQ(text_of(sv), "ab");
  // The NUL in the middle shows that the count of bytes decides and not the first NUL.
  SV* other = sv_new_bytes("c\0d", 3);
  sv_append_value(sv, other);
  EXPECT_EQ(text_of(sv), std::string("abc\0d", 5));
  // Each round doubles the string, from 5 to 160 bytes after five, so the source buffer has to
  // grow while it is being appended to itself.
  for (int i = 0; i < 5; ++i) sv_append_value(sv, sv);
  std::string expected("abc\0d", 5);
  for (int i = 0; i < 5; ++i) expected += expected;
  EXPECT_EQ(text_of(sv), expected);
  EXPECT_EQ(sv_PV(sv)[sv_CUR(sv)], '\0');
}

TEST_F(Assign, AppendingToAnOffsetStringFromItself) {
  SV* sv = cut_string();  // "world"
  // Growing first moves the text back to the real start, 6 bytes earlier, so a source pointer into
  // the same buffer must be moved along with it.
  sv_append_bytes(sv, sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
  EXPECT_EQ(text_of(sv), "worldworld");
  sv_append_bytes(sv, sv_PV(sv) + 5, 3);
  EXPECT_EQ(text_of(sv), "worldworldwor");
}

// ---- Body takeover ----

TEST_F(Assign, ReplaceTakesTheDonorsBodyAndKeepsTheCount) {
  SV* sv = sv_new_bytes("old body", 8);
  // Stands for other holders of this head. They must see the new content through the same address,
  // so the head and its count stay and only the body is exchanged.
  sv->REFCNT = 3;
  SV* donor = sv_new_bytes("donor", 5);
  void* body = donor->body;
  const int32_t live = TN_live_sv_count;
  EXPECT_EQ(stderr_of([&] { sv_replace(sv, donor); }), "");
  EXPECT_EQ(sv->body, body);
  EXPECT_EQ(sv->REFCNT, 3u);
  EXPECT_EQ(holds(sv), "pv=donor");
  EXPECT_TRUE(sv_is_free(donor));
  EXPECT_EQ(donor->REFCNT, 0u) << "a freed head holds no count";
  EXPECT_EQ(TN_sv_free_heads, donor);
  // Two values went in and one head remains in use: the donor's head is freed, while its body
  // lives on in sv.
  EXPECT_EQ(TN_live_sv_count, live - 1);
  // Back to a count with a real holder, as the other two were made up.
  sv->REFCNT = 1;
}

TEST_F(Assign, ReplaceWithAMiscountedDonorWarnsAndCompletes) {
  SV* sv = sv_new_integer(1);
  SV* donor = sv_new_number(2.5);
  // The donor should have a count of 1, since its body is taken away. With 2 there is a warning,
  // but the takeover still goes on and the head is freed despite the other count.
  donor->REFCNT = 2;
  EXPECT_EQ(stderr_of([&] { sv_replace(sv, donor); }), "Reference miscount in sv_replace().\n");
  EXPECT_EQ(holds(sv), "nv=2.5");
  EXPECT_EQ(sv->REFCNT, 1u);
  EXPECT_TRUE(sv_is_free(donor));
}

TEST_F(Assign, ReplaceKeepsTheValuesMagicOnTheNewBody) {
  int chain = 0;  // stands for a magic chain; never followed here
  auto* magic = reinterpret_cast<magic_record*>(&chain);
  SV* sv = new_value();
  sv_raise_type(sv, SVt_PVMG);
  sv_MAGIC(sv) = magic;
  sv->FLAGS |= SMG;
  SV* donor = sv_new_bytes("plain", 5);
  sv_replace(sv, donor);
  // The donor came with a plain string body, which has no field for magic, so it must be raised
  // before the chain can be hung on it.
  EXPECT_EQ(sv_kind(sv), SVt_PVMG);
  EXPECT_EQ(sv_MAGIC(sv), magic);
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, SMG);
  EXPECT_EQ(holds(sv), "pv=plain");
  // The chain pointer is really the address of a local int, so it has to be cleared before the
  // value is freed and someone tries to follow it.
  sv_MAGIC(sv) = nullptr;
  sv->FLAGS &= ~SMG;
}

}  // namespace
