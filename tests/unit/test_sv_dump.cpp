// The value dump: every kind's lines, the flag names and their order, and
// the chain through references and lvalue targets. Expected texts are
// built from the actual addresses of the values dumped.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "tests/unit/value_stash_support.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv.h"
#include "values/sv_dump.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Checks the text that sv_dump_value writes to standard error against text composed from the
// dumped value's own body address, count and lengths. The printf-style helper here feeds the
// header and string helpers, while the fixture captures the dump, raises values to a kind and
// builds globs by hand. Expected text has to be composed while the value is still in the state
// that was dumped, because the helpers read its fields when called. One formatted piece holds at
// most 511 characters and is cut beyond that.
__attribute__((format(printf, 1, 2))) std::string fmt(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

// A pointer has to become an integer through reinterpret_cast first, since static_cast cannot do
// it; the outer cast then gives the exact type that "%lx" expects.
unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// Stand-in addresses for fields the dump only prints.
template <class T>
T* fake(uintptr_t a) {
  // The result points at nothing and must not be dereferenced. A test that releases its value the
  // ordinary way clears such a field first wherever the release would follow it.
  return reinterpret_cast<T*>(a);
}

// The kind line and the two header lines.
std::string head(const char* kind, SV* sv, const char* flags) {
  // The address and the count come from the value, but the flag names are passed in as literal
  // text, so a wrong name or order in the dump cannot cancel itself out here.
  return fmt("SV = %s(0x%lx)\n  REFCNT = %ld\n  FLAGS = (%s)\n", kind, addr(sv->body),
             static_cast<long>(sv->REFCNT), flags);
}

// Needs a value with a non-null string. The text goes through "%s" and so ends at the first NUL,
// which makes this helper unfit for strings with embedded NULs.
std::string pv_lines(SV* sv) {
  return fmt("  PV = 0x%lx \"%s\"\n  CUR = %ld\n  LEN = %ld\n", addr(sv_PV(sv)), sv_PV(sv),
             static_cast<long>(sv_CUR(sv)), static_cast<long>(sv_LEN(sv)));
}

// Only its address matters: the sub test stores it in XSUB and looks for it in the dump. It is not
// called.
void native_sub(CV*) {}

class ValueDump : public IsolatedValues {
 protected:
  void SetUp() override {
    // The base set-up comes first because the shared string table is itself a value, made and
    // released like the others. TearDown undoes the two steps in the opposite order.
    IsolatedValues::SetUp();
    shared_strings_create();
  }
  void TearDown() override {
    sv_release(TN_shared_strings);
    // Clears the global so that it does not keep pointing at the released table.
    TN_shared_strings = nullptr;
    IsolatedValues::TearDown();
  }

  static std::string dump(SV* sv) {
    // Only the dump call runs inside the capture, so output from building or releasing a value
    // cannot mix with the compared text.
    return stderr_of([&] { sv_dump_value(sv); });
  }

  // A value of the kind with a zeroed body.
  static SV* raised(uint32_t kind) {
    SV* sv = new_value();
    // The caller owns the single reference. The zeroed body is what lets tests expect "IV = 0" or
    // "PV = 0" for fields they did not set.
    sv_raise_type(sv, kind);
    return sv;
  }

  // Frees a value whose kind has no release of its own yet (subs, formats,
  // handles) together with the strings the test gave it.
  static void free_by_hand(SV* sv, std::vector<char*> strings = {}) {
    // The pointers were copied into the vector before the call, so callers may read them from the
    // body that is freed on the next line.
    for (char* s : strings) guarded_free(s);
    guarded_free(sv->body);
    sv->body = nullptr;
    sv_head_free(sv);
  }

  // A glob of the package, built field by field with a record of its own.
  static GV* hand_glob(HV* stash, const char* name, uint8_t gv_flags) {
    SV* sv = raised(SVt_PVGV);
    gv_body* g = sv_gv(sv);
    g->NAME = dup_string(name);
    // The length leaves out the terminator: "thing" gives 5.
    g->NAMELEN = static_cast<int32_t>(std::strlen(name));
    g->GVSTASH = stash;
    // The glob holds a counted reference to its package, which its release gives back. Without
    // this step the package's count would drop one too far.
    ++stash->REFCNT;
    g->FLAGS = gv_flags;
    auto* gp = static_cast<GP*>(guarded_malloc(static_cast<ptrdiff_t>(sizeof(GP))));
    // Zeroing makes the slots a test leaves alone, such as HV, CV and IO, print as 0x0.
    std::memset(gp, 0, sizeof(GP));
    gp->REFCNT = 1;
    gp->SV = sv_create(0);
    // The record points back at its own glob without raising the count. A counted reference here
    // would form a cycle that keeps the glob from ever reaching zero.
    gp->EGV = static_cast<GV*>(sv);
    g->GP = gp;
    return static_cast<GV*>(sv);
  }
};

// ---- The cases the text singles out ----

TEST_F(ValueDump, NullValue) { EXPECT_EQ(dump(nullptr), "SV = 0\n"); }

// An integer kind has the three header lines and a single IV line. There is no NV or PV line
// because its body has no such fields to show.
TEST_F(ValueDump, PlainIntegerIsFourLines) {
  SV* sv = sv_new_integer(5);
  ASSERT_EQ(sv_kind(sv), SVt_IV);
  EXPECT_EQ(dump(sv), head("IV", sv, "IOK,pIOK") + "  IV = 5\n");
  // The body pointer is printed, not the head's address.
  EXPECT_NE(dump(sv).find(fmt("(0x%lx)", addr(sv->body))), std::string::npos);
  sv_release(sv);
}

TEST_F(ValueDump, PlainStringHasNoNumberLines) {
  SV* sv = sv_new_bytes("abc", 3);
  ASSERT_EQ(sv_kind(sv), SVt_PV);
  EXPECT_EQ(dump(sv), head("PV", sv, "POK,pPOK") + pv_lines(sv));
  // Checks the length against a literal, since pv_lines reads CUR from the value itself and would
  // agree with a wrong one.
  EXPECT_EQ(sv_CUR(sv), 3);
  sv_release(sv);
}

TEST_F(ValueDump, NoFlagsGiveEmptyParentheses) {
  SV* sv = new_value();
  // A value of no kind has no body, hence 0x0, and the dump ends after the header.
  EXPECT_EQ(dump(sv), "SV = NULL(0x0)\n  REFCNT = 1\n  FLAGS = ()\n");
  sv_release(sv);
}

TEST_F(ValueDump, ReferenceToArrayContinuesWithTheArray) {
  AV* av = av_create();
  av_append(av, sv_new_integer(1));
  av_append(av, sv_new_integer(2));
  // This takes a second reference to the array instead of using up the creator's, so both ref and
  // av have to be released at the end.
  SV* ref = sv_reference_to(av);
  av_body* b = sv_av(av);
  // Composed after the reference exists, so that the header reads a count of 2. FILL is the last
  // index, not the number of items: two items give 1. The array has two FLAGS lines, the value
  // flags in the header and its own flags at the end.
  const std::string array_part =
      head("PVAV", av, "") + fmt("  IV = %ld\n", static_cast<long>(b->OFF)) + "  NV = 0\n" +
      fmt("  ARRAY = 0x%lx\n  ALLOC = 0x%lx\n  FILL = 1\n  MAX = %ld\n  ARYLEN = 0x0\n",
          addr(b->ARRAY), addr(b->ALLOC), static_cast<long>(b->MAX)) +
      "  FLAGS = (REAL)\n";
  EXPECT_EQ(dump(ref), head("RV", ref, "ROK") + fmt("  RV = 0x%lx\n", addr(av)) + array_part);
  EXPECT_EQ(av->REFCNT, 2u);
  sv_release(ref);
  sv_release(av);
}

// Pairs the bits stored in the glob's body with the names expected between the header's
// parentheses.
struct ImportCase {
  uint8_t gv_flags;
  const char* shown;
};

TEST_F(ValueDump, GlobFlagsAndImports) {
  // All four import bits together collapse to IMPORTALL; fewer are listed in the order SV, AV, HV,
  // CV inside "IMPORT( )". The other names come before them as INTRO, MULTI, ASSUMECV.
  const ImportCase cases[] = {
      {0, ""},
      {GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV | GV_IMPORT_CV, "IMPORTALL"},
      {GV_MULTI | GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV | GV_IMPORT_CV, "MULTI,IMPORTALL"},
      {GV_IMPORT_SV | GV_IMPORT_CV, "IMPORT( SV CV )"},
      {GV_IMPORT_AV | GV_IMPORT_HV, "IMPORT( AV HV )"},
      {GV_IMPORT_HV, "IMPORT( HV )"},
      {GV_INTRO | GV_MULTI | GV_ASSUMECV | GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_CV,
       "INTRO,MULTI,ASSUMECV,IMPORT( SV AV CV )"},
      {GV_ASSUMECV, "ASSUMECV"},
  };
  HV* stash = make_stash("main");
  for (const ImportCase& c : cases) {
    GV* gv = hand_glob(stash, "x", c.gv_flags);
    const std::string out = dump(gv);
    // Compares only the part before the NAME line. The name, package and record lines have a test
    // of their own.
    EXPECT_EQ(out.substr(0, out.find("  NAME")), head("PVGV", gv, c.shown)
                                                     + "  IV = 0\n  NV = 0\n")
        << int{c.gv_flags};
    // Gives back the count that hand_glob took on the package, which has to happen before the
    // package is freed below.
    sv_release(gv);
  }
  free_stash(stash);
}

// ---- Flag names ----

TEST_F(ValueDump, ValueFlagsInTheirListedOrder) {
  SV* sv = new_value();
  // ROK and POK are set on a value without a body, yet the expected text stops after the header:
  // the kind decides which lines follow, not the flags alone.
  sv->FLAGS = SVt_NULL | PADBUSY | PADTMP | PADMY | TEMP | OBJECT | GMG | SMG | RMG | IOK | NOK |
              POK | ROK | FAKE | OOK | LOWCOUNT | READONLY | pIOK | pNOK | pPOK | SCREAM |
              OVERLOAD | SHAREKEYS | LAZYDEL | COMPILED;
  // OOK before FAKE and OVERLOAD before pIOK, whatever their bits; no name
  // for LOWCOUNT, nor for the kind-specific bits on a value of no kind.
  EXPECT_EQ(dump(sv), head("NULL", sv,
                           "PADBUSY,PADTMP,PADMY,TEMP,OBJECT,GMG,SMG,RMG,IOK,NOK,POK,ROK,OOK,"
                           "FAKE,READONLY,OVERLOAD,pIOK,pNOK,pPOK,SCREAM"));
  // The bits claim a string, a reference and an object that this value does not have, so they are
  // wiped before the release looks at it.
  sv->FLAGS = SVt_NULL;
  sv_release(sv);
}

TEST_F(ValueDump, EachValueFlagAlone) {
  const std::pair<uint32_t, const char*> flags[] = {
      {PADBUSY, "PADBUSY"}, {PADTMP, "PADTMP"}, {PADMY, "PADMY"},       {TEMP, "TEMP"},
      {OBJECT, "OBJECT"},   {GMG, "GMG"},       {SMG, "SMG"},           {RMG, "RMG"},
      {IOK, "IOK"},         {NOK, "NOK"},       {POK, "POK"},           {ROK, "ROK"},
      {OOK, "OOK"},         {FAKE, "FAKE"},     {READONLY, "READONLY"}, {OVERLOAD, "OVERLOAD"},
      {pIOK, "pIOK"},       {pNOK, "pNOK"},     {pPOK, "pPOK"},         {SCREAM, "SCREAM"},
  };
  SV* sv = new_value();
  for (const auto& [bit, name] : flags) {
    // Assigning replaces the previous bit, so a name printed for the wrong bit, or a stray comma
    // next to a single name, shows up here.
    sv->FLAGS = SVt_NULL | bit;
    EXPECT_EQ(dump(sv), head("NULL", sv, name));
  }
  sv->FLAGS = SVt_NULL;
  sv_release(sv);
}

TEST_F(ValueDump, KindSpecificBitsAreNamedOnlyForTheirKind) {
  // The same high bits read as SHAREKEYS and LAZYDEL on a hash, TAIL and
  // COMPILED on a search string, and nothing on other kinds.
  const uint32_t high = SHAREKEYS | LAZYDEL | COMPILED;
  SV* mg = raised(SVt_PVMG);
  mg->FLAGS |= high;
  // Only as much of the dump as the expected header is long gets compared. An extra name inside
  // the parentheses would shift the text and fail.
  EXPECT_EQ(dump(mg).substr(0, head("PVMG", mg, "").size()), head("PVMG", mg, ""));
  mg->FLAGS &= ~high;
  sv_release(mg);

  HV* hv = hv_create();
  hv->FLAGS |= LAZYDEL;
  const std::string h = dump(hv);
  // Only LAZYDEL was added by the test; SHAREKEYS is already set by hv_create.
  EXPECT_EQ(h.substr(0, h.find("  IV")), head("PVHV", hv, "SHAREKEYS,LAZYDEL"));
  hv->FLAGS &= ~LAZYDEL;
  sv_release(hv);

  SV* bm = sv_new_bytes("abc", 3);
  // Raising the kind keeps the string and its flags, so POK and pPOK are still listed, ahead of
  // the names that belong to this kind.
  sv_raise_type(bm, SVt_PVBM);
  bm->FLAGS |= TAIL | COMPILED;
  EXPECT_EQ(dump(bm), head("PVBM", bm, "POK,pPOK,TAIL,COMPILED") + "  IV = 0\n  NV = 0\n" +
                          pv_lines(bm));
  sv_release(bm);
}

TEST_F(ValueDump, CodeFlagsInTheirListedOrder) {
  SV* cv = raised(SVt_PVCV);
  sv_cv(cv)->FLAGS = CV_CLONE | CV_CLONED | CV_ANON | CV_UNIQUE | CV_NODEBUG | CV_ATTR_METHOD |
                     CV_ATTR_LOCKED;
  const std::string out = dump(cv);
  EXPECT_EQ(out.substr(0, out.find("  IV")), head("PVCV", cv, "ANON,UNIQUE,CLONE,CLONED,NODEBUG"));
  // The raw FLAGS line carries all seven bits set above, 0xf7, including the two attribute bits
  // that get no name in the header.
  EXPECT_NE(out.find("  FLAGS = 0xf7\n"), std::string::npos);
  free_by_hand(cv);
}

// ---- Numbers ----

TEST_F(ValueDump, NumbersWithFifteenDigits) {
  // Numbers are rounded to 15 significant digits with trailing zeros dropped: 123456789012345678
  // becomes 1.23456789012346e+17, while 4294967296 fits and stays plain.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},       {1.0 / 3, "0.333333333333333"}, {-2.5, "-2.5"},
      {1e21, "1e+21"},    {123456789012345678.0, "1.23456789012346e+17"},
      {0.0, "0"},         {4294967296.0, "4294967296"},
  };
  for (const auto& [nv, text] : cases) {
    SV* sv = sv_new_number(nv);
    ASSERT_EQ(sv_kind(sv), SVt_NV);
    EXPECT_EQ(dump(sv), head("NV", sv, "NOK,pNOK") + "  NV = " + text + "\n");
    sv_release(sv);
  }
}

TEST_F(ValueDump, NumberAndStringKindsShowEveryField) {
  SV* sv = sv_new_bytes("7.5", 3);
  sv_raise_type(sv, SVt_PVNV);
  // The number fields are set apart from the string on purpose: -7, 7.5 and "7.5" show that each
  // line reads its own field. Since only IOK and NOK are added, pIOK and pNOK stay out of the
  // header.
  sv_IV(sv) = -7;
  sv_NV(sv) = 7.5;
  sv->FLAGS |= IOK | NOK;
  EXPECT_EQ(dump(sv), head("PVNV", sv, "IOK,NOK,POK,pPOK") + "  IV = -7\n  NV = 7.5\n" +
                          pv_lines(sv));
  sv_release(sv);

  // A string with its front cut off: IV is the offset.
  SV* cut = offset_string("hello", 2);
  EXPECT_EQ(dump(cut), head("PVIV", cut, "POK,OOK,pPOK") + "  IV = 2\n" + pv_lines(cut));
  // Pins the visible text by a literal, because pv_lines follows the same pointer as the dump.
  // Cutting 2 bytes off "hello" leaves "llo".
  EXPECT_NE(pv_lines(cut).find("\"llo\""), std::string::npos);
  sv_release(cut);

  SV* empty = raised(SVt_PVIV);
  // A null string pointer gives one "PV = 0" line and no CUR or LEN.
  EXPECT_EQ(dump(empty), head("PVIV", empty, "") + "  IV = 0\n  PV = 0\n");
  sv_release(empty);
}

TEST_F(ValueDump, BlessedValueWithMagicShowsChainAndPackage) {
  HV* stash = make_stash("Foo::Bar");
  SV* sv = raised(SVt_PVMG);
  sv_MAGIC(sv) = fake<magic_record>(0x1230);
  // The package is borrowed, with no count taken, so the field is set to null again before the
  // release, as is the made-up magic pointer. The second dump shows that null fields leave no
  // MAGIC or STASH line.
  sv_STASH(sv) = stash;
  EXPECT_EQ(dump(sv), head("PVMG", sv, "") +
                          "  IV = 0\n  NV = 0\n  PV = 0\n  MAGIC = 0x1230\n  STASH = \"Foo::Bar\"\n");
  sv_MAGIC(sv) = nullptr;
  sv_STASH(sv) = nullptr;
  EXPECT_EQ(dump(sv), head("PVMG", sv, "") + "  IV = 0\n  NV = 0\n  PV = 0\n");
  sv_release(sv);
  free_stash(stash);
}

// ---- References and lvalues ----

TEST_F(ValueDump, ReferenceFromABiggerKindStopsAtItsRvLine) {
  // Nothing after RV of the holder itself: no PV, MAGIC or STASH lines.
  SV* target = sv_new_integer(9);
  SV* holder = raised(SVt_PVMG);
  sv_MAGIC(holder) = fake<magic_record>(0x40);
  // The holder takes over the target's only reference, so releasing the holder disposes of both.
  sv_RV(holder) = target;
  holder->FLAGS |= ROK;
  EXPECT_EQ(dump(holder), head("PVMG", holder, "ROK") + "  IV = 0\n  NV = 0\n" +
                              fmt("  RV = 0x%lx\n", addr(target)) + head("IV", target, "IOK,pIOK") +
                              "  IV = 9\n");
  // The made-up chain has to go before the release, which could otherwise follow it.
  sv_MAGIC(holder) = nullptr;
  sv_release(holder);
}

TEST_F(ValueDump, ChainOfReferences) {
  SV* inner = sv_new_bytes("x", 1);
  // Unlike sv_reference_to, this passes on the reference it is given. Releasing outer therefore
  // releases mid and inner as well, and none of them is released twice.
  SV* mid = sv_reference_taking(inner);
  SV* outer = sv_reference_taking(mid);
  EXPECT_EQ(dump(outer), head("RV", outer, "ROK") + fmt("  RV = 0x%lx\n", addr(mid)) +
                             head("RV", mid, "ROK") + fmt("  RV = 0x%lx\n", addr(inner)) +
                             head("PV", inner, "POK,pPOK") + pv_lines(inner));
  sv_release(outer);
}

TEST_F(ValueDump, SelfReferenceDiesAfterTheLimit) {
  SV* sv = raised(SVt_RV);
  sv_RV(sv) = sv;
  sv->FLAGS |= ROK;
  std::string died;
  // The fatal error is caught inside the standard error capture, so the lines printed before it
  // are kept for counting.
  const std::string out = stderr_of([&] { died = die_text([&] { sv_dump_value(sv); }); });
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(died.rfind("Value dump nested too deeply", 0), 0u) << died;
  size_t count = 0;
  // A level prints one "SV = RV(" header, so the number of matches is the number of levels dumped
  // before the error.
  for (size_t at = out.find("SV = RV("); at != std::string::npos; at = out.find("SV = RV(", at + 1))
    ++count;
  EXPECT_EQ(count, static_cast<size_t>(SV_DUMP_DEPTH_LIMIT));
  // The value refers to itself without a counted reference. If the link stayed, the release would
  // give back a reference that was never taken.
  sv->FLAGS &= ~ROK;
  sv_RV(sv) = nullptr;
  sv_release(sv);
}

TEST_F(ValueDump, LvalueContinuesWithItsTarget) {
  SV* lv = raised(SVt_PVLV);
  SV* target = sv_new_integer(7);
  pvlv_body* b = sv_lv(lv);
  b->TYPE = 'x';
  b->TARGOFF = 1;
  b->TARGLEN = 2;
  // Hands the target's only reference to the lvalue, which is why no separate release follows.
  b->TARG = target;
  EXPECT_EQ(dump(lv), head("PVLV", lv, "") + "  IV = 0\n  NV = 0\n  PV = 0\n  TYPE = x\n" +
                          fmt("  TARGOFF = 1\n  TARGLEN = 2\n  TARG = 0x%lx\n", addr(target)) +
                          head("IV", target, "IOK,pIOK") + "  IV = 7\n");
  // A null target still continues the chain and prints the text of a null value, "SV = 0".
  b->TARG = nullptr;
  b->TARGOFF = -3;
  EXPECT_EQ(dump(lv), head("PVLV", lv, "") +
                          "  IV = 0\n  NV = 0\n  PV = 0\n  TYPE = x\n  TARGOFF = -3\n  TARGLEN = 2\n"
                          "  TARG = 0x0\nSV = 0\n");
  // Put back so that releasing the lvalue also disposes of the target.
  b->TARG = target;
  sv_release(lv);
}

// ---- Aggregates ----

TEST_F(ValueDump, ArrayFlagNames) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0, ""},
      {AV_REAL, "REAL"},
      {AV_REIFY, "REIFY"},
      {AV_REUSED, "REUSED"},
      {AV_REIFY | AV_REUSED, "REIFY,REUSED"},
      {AV_REAL | AV_REIFY | AV_REUSED, "REAL,REIFY,REUSED"},
  };
  AV* av = av_create();
  for (const auto& [bits, names] : cases) {
    sv_av(av)->FLAGS = bits;
    const std::string out = dump(av);
    // The header has a FLAGS line too, so the search runs from the end to reach the array's own.
    EXPECT_EQ(out.substr(out.rfind("  FLAGS")), fmt("  FLAGS = (%s)\n", names)) << int{bits};
  }
  // Restores the state av_create gave the array, since the release would otherwise meet the last
  // table row's bits.
  sv_av(av)->FLAGS = AV_REAL;
  sv_release(av);
}

TEST_F(ValueDump, ArrayWithOffsetAndLengthValue) {
  AV* av = av_create();
  for (int i = 0; i < 5; ++i) av_append(av, sv_new_integer(i));
  // The removed item now belongs to the caller and is released here. Removal moves ARRAY forward
  // and leaves ALLOC at the start of the block, which the assertion below requires.
  sv_release(av_remove_first(av));
  av_body* b = sv_av(av);
  b->ARYLEN = fake<SV>(0x5a0);
  ASSERT_NE(b->ARRAY, b->ALLOC);
  EXPECT_EQ(dump(av), head("PVAV", av, "") + fmt("  IV = %ld\n", static_cast<long>(b->OFF)) +
                          "  NV = 0\n" +
                          fmt("  ARRAY = 0x%lx\n  ALLOC = 0x%lx\n  FILL = %ld\n  MAX = %ld\n",
                              addr(b->ARRAY), addr(b->ALLOC), static_cast<long>(b->FILL),
                              static_cast<long>(b->MAX)) +
                          "  ARYLEN = 0x5a0\n  FLAGS = (REAL)\n");
  b->ARYLEN = nullptr;
  sv_release(av);
}

TEST_F(ValueDump, HashFields) {
  HV* hv = hv_create();
  hv_store_bytes(hv, "k", 1, sv_new_integer(1), 0);
  hv_body* b = sv_hv(hv);
  // The lines shared by both dumps. PMROOT and NAME have no line while they are null, so the first
  // dump is exactly this text.
  const std::string common =
      head("PVHV", hv, "SHAREKEYS") + "  IV = 1\n  NV = 0\n" +
      fmt("  ARRAY = 0x%lx\n  KEYS = 1\n  FILL = 1\n  MAX = 7\n  RITER = -1\n  EITER = 0x0\n",
          addr(b->ARRAY));
  EXPECT_EQ(dump(hv), common);

  b->PMROOT = fake<PMOP>(0x770);
  b->NAME = dup_string("Pkg");
  EXPECT_EQ(dump(hv), common + "  PMROOT = 0x770\n  NAME = \"Pkg\"\n");
  b->PMROOT = nullptr;
  sv_release(hv);  // frees NAME too
}

// ---- Subs, formats, globs, handles ----

TEST_F(ValueDump, SubWithPrototypeAndNamingGlob) {
  HV* stash = make_stash("main");
  GV* gv = hand_glob(stash, "frob", GV_MULTI);
  SV* cv = sv_new_bytes("$$", 2);
  sv_raise_type(cv, SVt_PVCV);
  cv_body* b = sv_cv(cv);
  // Stored without raising the count, as is the glob below. That fits free_by_hand, which frees
  // the body without giving back any reference.
  b->CVSTASH = stash;
  b->START = fake<OP>(0x100);
  b->ROOT = fake<OP>(0x200);
  b->XSUB = native_sub;
  b->XSUBANY = -42;
  b->GV = gv;
  b->FILEGV = fake<GV>(0x300);
  b->DEPTH = 3;
  b->PADLIST = fake<pad_list>(0x400);
  b->OUTSIDE = fake<CV>(0x500);
  b->FLAGS = CV_ANON | CV_CLONE;
  // Split from the text after it because the GV line between the two depends on whether a glob is
  // set.
  const std::string tail =
      fmt("  STASH = 0x%lx\n  START = 0x100\n  ROOT = 0x200\n  XSUB = 0x%lx\n  XSUBANY = -42\n",
          addr(stash), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&native_sub)));
  const std::string rest =
      "  FILEGV = 0x300\n  DEPTH = 3\n  PADLIST = 0x400\n  OUTSIDE = 0x500\n  FLAGS = 0x5\n";
  // Code kinds have no PV line: the string shows only as the prototype.
  EXPECT_EQ(dump(cv), head("PVCV", cv, "POK,pPOK,ANON,CLONE") + "  IV = 0\n  NV = 0\n" +
                          "  PROTOTYPE = \"$$\"\n" + tail +
                          fmt("  GV = 0x%lx  \"frob\"\n", addr(gv)) + rest);

  // No prototype without POK; no name without a glob.
  cv->FLAGS &= ~(POK | pPOK);
  b->GV = nullptr;
  const std::string out = dump(cv);
  EXPECT_EQ(out.find("PROTOTYPE"), std::string::npos);
  EXPECT_NE(out.find("  GV = 0x0\n  FILEGV = 0x300\n"), std::string::npos);
  // Clearing POK did not free the string, so it is still passed along. The sub goes first, then
  // the glob, then the package that the glob counts.
  free_by_hand(cv, {sv_PV(cv)});
  sv_release(gv);
  free_stash(stash);
}

TEST_F(ValueDump, FormatAddsLinesAndHasNoPrototype) {
  SV* fm = sv_new_bytes("p", 1);
  sv_raise_type(fm, SVt_PVFM);
  fm_body* b = sv_fm(fm);
  b->LINES = 12;
  b->DEPTH = 1;
  b->FLAGS = CV_UNIQUE;
  // The string "p" is present with POK set, yet no PROTOTYPE line appears; LINES closes the dump
  // instead.
  EXPECT_EQ(dump(fm), head("PVFM", fm, "POK,pPOK,UNIQUE") + "  IV = 0\n  NV = 0\n" +
                          "  STASH = 0x0\n  START = 0x0\n  ROOT = 0x0\n  XSUB = 0x0\n"
                          "  XSUBANY = 0\n  GV = 0x0\n  FILEGV = 0x0\n  DEPTH = 1\n"
                          "  PADLIST = 0x0\n  OUTSIDE = 0x0\n  FLAGS = 0x10\n  LINES = 12\n");
  free_by_hand(fm, {sv_PV(fm)});
}

TEST_F(ValueDump, GlobWithItsRecord) {
  HV* stash = make_stash("Some::Pkg");
  GV* gv = hand_glob(stash, "thing", GV_MULTI | GV_IMPORT_AV);
  GP* gp = sv_gv(gv)->GP;
  AV* av = av_create();
  // The record takes over the array, so releasing the glob disposes of it too.
  gp->AV = av;
  gp->CVGEN = 0x1f;
  gp->LASTEXPR = -1;
  gp->LINE = 27;
  gp->FILEGV = fake<GV>(0xf00);
  // CVGEN prints in hexadecimal and LINE in decimal. EGV shows the glob's own address because
  // hand_glob pointed it there.
  EXPECT_EQ(dump(gv),
            head("PVGV", gv, "MULTI,IMPORT( AV )") + "  IV = 0\n  NV = 0\n" +
                "  NAME = \"thing\"\n  NAMELEN = 5\n  STASH = \"Some::Pkg\"\n" +
                fmt("  GP = 0x%lx\n    SV = 0x%lx\n    REFCNT = 1\n    IO = 0x0\n    FORM = 0x0\n"
                    "    AV = 0x%lx\n    HV = 0x0\n    CV = 0x0\n    CVGEN = 0x1f\n"
                    "    LASTEXPR = -1\n    LINE = 27\n    FILEGV = 0xf00\n    EGV = 0x%lx\n",
                    addr(gp), addr(gp->SV), addr(av), addr(gv)));
  sv_release(gv);
  free_stash(stash);
}

TEST_F(ValueDump, GlobWhosePackageIsNoLongerAHash) {
  SV* gone = new_value();  // what the package's head now holds
  // The cast only satisfies the type: the value has no hash body. The dump has to look at the kind
  // before it reads a package name, and prints "(deleted)" here.
  GV* gv = hand_glob(static_cast<HV*>(gone), "orphan", 0);
  const std::string out = dump(gv);
  EXPECT_NE(out.find("  NAMELEN = 6\n  STASH = \"(deleted)\"\n  GP = "), std::string::npos) << out;
  sv_release(gv);
  // hand_glob raised the count to 2, and releasing the glob brought it back to 1.
  EXPECT_EQ(gone->REFCNT, 1u);
  sv_release(gone);
}

TEST_F(ValueDump, HandleFields) {
  SV* io = raised(SVt_PVIO);
  io_body* b = sv_io(io);
  b->IFP = fake<void>(0xa0);
  b->OFP = fake<void>(0xb0);
  b->LINES = 4;
  b->PAGE = 2;
  b->PAGE_LEN = 60;
  b->LINES_LEFT = 56;
  b->TOP_NAME = dup_string("OUT_TOP");
  b->FMT_NAME = dup_string("OUT");
  b->FMT_GV = fake<GV>(0xc0);
  b->SUBPROCESS = 321;
  b->TYPE = '>';
  b->FLAGS = IO_AUTOFLUSH | IO_TOP_DONE;
  // A null handle name prints as "(null)" inside its quotes, while a null pointer field prints as
  // 0x0.
  EXPECT_EQ(dump(io), head("PVIO", io, "") +
                          "  IV = 0\n  NV = 0\n  IFP = 0xa0\n  OFP = 0xb0\n  DIRP = 0x0\n"
                          "  LINES = 4\n  PAGE = 2\n  PAGE_LEN = 60\n  LINES_LEFT = 56\n"
                          "  TOP_NAME = \"OUT_TOP\"\n  TOP_GV = 0x0\n  FMT_NAME = \"OUT\"\n"
                          "  FMT_GV = 0xc0\n  BOTTOM_NAME = \"(null)\"\n  BOTTOM_GV = 0x0\n"
                          "  SUBPROCESS = 321\n  TYPE = >\n  FLAGS = 0xc\n");
  // Freeing by hand never touches the made-up stream and glob pointers; only the two copied names
  // are owned.
  free_by_hand(io, {b->TOP_NAME, b->FMT_NAME});
}

TEST_F(ValueDump, KindAboveTheLastEndsAfterTheHeader) {
  // Lives on the stack with no body and an arbitrary count, so it must not be released. Flags are
  // still named when the kind is unknown.
  SV odd{nullptr, 3, 0x20u | IOK};
  EXPECT_EQ(dump(&odd), "SV = UNKNOWN(0x0)\n  REFCNT = 3\n  FLAGS = (IOK)\n");
}

}  // namespace
