// Coercions to a plain string, an I/O handle and a code value, and reset
// by first letter. Globs, code values and packages are built by hand from
// bodies the tests own, so that no glob machinery is involved; only the
// %ENV case empties a real hash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "tests/unit/value_test_support.h"
#include "values/hv.h"
#include "values/sv.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Copies CUR bytes, so the result does not depend on where a NUL stands.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// Must give the same spelling as the code under test, since reference texts and trace lines are
// compared whole.
std::string address_text(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// Saves the globals that coercions read and keeps a list of values whose bodies belong to the
// test. Derived fixtures must run this SetUp before building values and this TearDown after giving
// back what they hold themselves.
class Coerce : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_op_ = TN_current_op;
    saved_stmt_ = TN_current_stmt;
    saved_warnings_ = TN_warnings_on;
    // Without a current op the messages end early, with no " in " part. A test that wants the op's
    // name sets one itself.
    TN_current_op = nullptr;
    TN_warnings_on = false;
  }
  void TearDown() override {
    // Bodies declared inside a test are already gone when this runs, so only the head may be
    // touched. Clearing body and kind keeps the release from freeing memory that the pools never
    // gave out.
    for (SV* sv : borrowed_) {
      sv->body = nullptr;
      sv->FLAGS = SVt_NULL;
      sv_release(sv);
    }
    TN_current_op = saved_op_;
    TN_current_stmt = saved_stmt_;
    TN_warnings_on = saved_warnings_;
    IsolatedValues::TearDown();
  }

  // A value of the kind whose body the test owns; its head is made plain
  // again at the end, before it is released.
  SV* borrowed(void* body, uint32_t kind) {
    SV* sv = new_value();
    sv->body = body;
    // The kind replaces the whole flag word, so a borrowed value starts with no defined form.
    sv->FLAGS = kind;
    borrowed_.push_back(sv);
    return sv;
  }

  // A glob named name whose record is gp.
  SV* glob(gv_body* body, GP* gp, const char* name) {
    *body = gv_body{};
    // Record and name are only pointed to, not copied, so both must last as long as the glob is
    // used. The body is reset first, so callers may pass one that is not initialised.
    body->GP = gp;
    body->NAME = const_cast<char*>(name);
    body->NAMELEN = static_cast<int32_t>(std::strlen(name));
    return borrowed(body, SVt_PVGV);
  }

  OP op_{};
  OP* saved_op_ = nullptr;
  COP* saved_stmt_ = nullptr;
  bool saved_warnings_ = false;
  std::vector<SV*> borrowed_;
};

// ---- Plain strings ----

TEST_F(Coerce, ForceStringStoresTheTextInTheValue) {
  // forms holds the defined bits expected after the call.
  struct Case {
    SV* (*make)();
    const char* text;
    uint32_t forms;
  };
  // Numeric values keep their own form beside the new string, while an undefined value becomes a
  // defined empty string. The lowest integer is written as a subtraction because 2147483648 does
  // not fit an int.
  const std::vector<Case> cases = {
      {[] { return sv_new_integer(42); }, "42", IOK | pIOK | POK | pPOK},
      {[] { return sv_new_integer(-2147483647 - 1); }, "-2147483648", IOK | pIOK | POK | pPOK},
      {[] { return sv_new_number(1.5); }, "1.5", NOK | pNOK | POK | pPOK},
      {[] { return sv_create(0); }, "", POK | pPOK},
      {[] { return sv_new_bytes("text", 4); }, "text", POK | pPOK},
  };
  for (const Case& c : cases) {
    SV* sv = c.make();
    // -1 is no possible length, so a call that forgets to store one is noticed, even for the empty
    // string.
    int32_t len = -1;
    char* p = sv_force_string(sv, &len);
    EXPECT_EQ(p, sv_PV(sv)) << c.text;
    EXPECT_EQ(len, static_cast<int32_t>(std::strlen(c.text))) << c.text;
    EXPECT_EQ(text_of(sv), c.text);
    EXPECT_EQ(p[len], '\0') << c.text;
    EXPECT_GT(sv_LEN(sv), len) << c.text;  // the value owns the buffer
    EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, c.forms) << c.text;
    sv_release(sv);
  }
}

TEST_F(Coerce, ForceStringLeavesAStringAsItIs) {
  SV* sv = offset_string("xxhello", 2);
  char* before = sv_PV(sv);
  int32_t len = 0;
  // A value that is already a string gives back its own pointer. The offset is not undone, because
  // that would move the text.
  EXPECT_EQ(sv_force_string(sv, &len), before);
  EXPECT_EQ(len, 5);
  EXPECT_TRUE(sv->FLAGS & OOK);
  sv_release(sv);
}

TEST_F(Coerce, ForceStringTurnsAReferenceIntoItsText) {
  SV* target = sv_new_integer(1);
  SV* ref = sv_reference_to(target);
  int32_t len = 0;
  char* p = sv_force_string(ref, &len);
  // The text names the referent's kind and address, not those of the reference. It has to be made
  // before the reference is dropped, which then takes the referent's count from 2 to 1.
  const std::string expected = "SCALAR(" + address_text(target) + ")";
  EXPECT_EQ(std::string(p, static_cast<size_t>(len)), expected);
  EXPECT_EQ(p, sv_PV(ref));
  EXPECT_EQ(ref->FLAGS & SV_DEFINED_BITS, POK | pPOK);
  EXPECT_EQ(target->REFCNT, 1u);
  sv_release(ref);
  sv_release(target);
}

TEST_F(Coerce, ForceStringOfAFormatGivesAnEmptyStringOfItsOwn) {
  fm_body body{};
  SV* fm = borrowed(&body, SVt_PVFM);
  int32_t len = -1;
  char* p = sv_force_string(fm, &len);
  // Even an empty result needs a real buffer, which is stored in the body that the test owns.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(p, body.PV);
  EXPECT_EQ(fm->FLAGS & SV_DEFINED_BITS, POK | pPOK);
  // TearDown only detaches the body, so the buffer allocated into it is freed here.
  guarded_free(body.PV);
}

TEST_F(Coerce, ForceStringRefusesReadOnlyValuesExceptWhileCompiling) {
  SV* sv = sv_new_integer(5);
  sv->FLAGS |= READONLY;
  int32_t len = 0;
  EXPECT_EQ(die_text([&] { sv_force_string(sv, &len); }), "Modification of a read-only value attempted");
  // The refusal comes before the conversion: no string form has been added to the integer.
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, IOK | pIOK);

  // While the compiler's statement is current, the same read-only value may be converted. TearDown
  // puts the old statement back.
  TN_current_stmt = &TN_compiling_stmt;
  EXPECT_STREQ(sv_force_string(sv, &len), "5");
  EXPECT_TRUE(sv->FLAGS & POK);
  sv->FLAGS &= ~READONLY;
  sv_release(sv);
}

TEST_F(Coerce, ForceStringRefusesValuesThatHoldNoScalar) {
  av_body array{};
  hv_body hash{};
  cv_body code{};
  gv_body real_glob{};
  io_body handle{};
  struct Case {
    SV* sv;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {borrowed(&array, SVt_PVAV), "ARRAY"},
      {borrowed(&hash, SVt_PVHV), "HASH"},
      {borrowed(&code, SVt_PVCV), "CODE"},
      {borrowed(&real_glob, SVt_PVGV), "GLOB"},
      {borrowed(&handle, SVt_PVIO), nullptr},
  };
  op_.type = OP_concat;
  for (const Case& c : cases) {
    // A null kind means that the word comes from sv_kind_name, so the handle's case does not fix
    // its spelling here.
    const std::string kind = c.kind ? c.kind : sv_kind_name(c.sv, false);
    int32_t len = 0;
    // Each value is tried with and without a current op, since only the first message names the
    // operation.
    TN_current_op = &op_;
    EXPECT_EQ(die_text([&] { sv_force_string(c.sv, &len); }),
              "Can't coerce " + kind + " to string in " + TN_op_name_strings[OP_concat]);
    TN_current_op = nullptr;
    EXPECT_EQ(die_text([&] { sv_force_string(c.sv, &len); }), "Can't coerce " + kind + " to string");
  }
}

TEST_F(Coerce, ForceStringTracesTheConversionOnceUnderDc) {
  TN_debug_flags = dbg::c | dbg::ANY;
  SV* undef = sv_create(0);
  int32_t len = 0;
  // The brackets hold the text produced: nothing for an undefined value, 42 for the integer. The
  // first call leaves a string behind, so the second has nothing to convert and prints nothing.
  EXPECT_EQ(stderr_of([&] { sv_force_string(undef, &len); }), address_text(undef) + " 2pv()\n");
  EXPECT_EQ(stderr_of([&] { sv_force_string(undef, &len); }), "");  // already a string

  SV* number = sv_new_integer(42);
  EXPECT_EQ(stderr_of([&] { sv_force_string(number, &len); }), address_text(number) + " 2pv(42)\n");
  TN_debug_flags = 0;
  sv_release(number);
  sv_release(undef);
}

// ---- I/O handles ----

TEST_F(Coerce, ToIoFindsTheHandleOfAGlobOrAReferenceToOne) {
  io_body handle_body{};
  SV* io = borrowed(&handle_body, SVt_PVIO);
  GP record{};
  // A glob leads to its handle through its record, so the search goes from glob to GP to IO.
  record.IO = static_cast<IO*>(io);
  gv_body glob_body;
  SV* gv = glob(&glob_body, &record, "LOG");

  EXPECT_EQ(sv_to_io_body(io), io);
  EXPECT_EQ(sv_to_io_body(gv), io);
  SV* ref = sv_reference_to(gv);
  EXPECT_EQ(sv_to_io_body(ref), io);
  // References are followed to the end, however the handle is reached: here from reference to
  // reference to glob to handle.
  SV* ref_ref = sv_reference_to(ref);
  EXPECT_EQ(sv_to_io_body(ref_ref), io);
  SV* io_ref = sv_reference_to(io);
  EXPECT_EQ(sv_to_io_body(io_ref), io);
  // The references give back the counts they added, leaving each borrowed value with the single
  // count that TearDown releases.
  sv_release(io_ref);
  sv_release(ref_ref);
  sv_release(ref);
}

TEST_F(Coerce, ToIoDiesWithoutAHandle) {
  GP record{};
  gv_body glob_body;
  SV* gv = glob(&glob_body, &record, "NOWHERE");
  // The record exists but has no handle. The message names the glob, also when it was reached
  // through a reference.
  EXPECT_EQ(die_text([&] { sv_to_io_body(gv); }), "Bad filehandle: NOWHERE");
  SV* ref = sv_reference_to(gv);
  EXPECT_EQ(die_text([&] { sv_to_io_body(ref); }), "Bad filehandle: NOWHERE");
  sv_release(ref);

  SV* undef = sv_create(0);
  // An undefined value has no glob name to report and gets a message of its own.
  EXPECT_EQ(die_text([&] { sv_to_io_body(undef); }), "Can't use an undefined value as filehandle reference");
  sv_release(undef);
}

// ---- Code values ----

class CodeCoerce : public Coerce {
 protected:
  void SetUp() override {
    Coerce::SetUp();
    // Plain empty values are enough as packages, because the tests compare only their addresses.
    compiled_in_ = static_cast<HV*>(new_value());
    glob_package_ = static_cast<HV*>(new_value());
    maker_package_ = static_cast<HV*>(new_value());
    code_body_.CVSTASH = compiled_in_;
    code_ = static_cast<CV*>(borrowed(&code_body_, SVt_PVCV));
    // Both globs share one record, as an alias does: gv_ is the one looked up, maker_ the one that
    // can be named as effective. Their packages differ, so a result shows which glob it came from.
    maker_ = glob(&maker_body_, &record_, "maker");
    maker_body_.GVSTASH = maker_package_;
    gv_ = glob(&glob_body_, &record_, "alias");
    glob_body_.GVSTASH = glob_package_;
  }
  void TearDown() override {
    // The packages are not on the borrowed list, so they are released here, before the base
    // fixture does its own clean-up.
    sv_release(compiled_in_);
    sv_release(glob_package_);
    sv_release(maker_package_);
    Coerce::TearDown();
  }

  cv_body code_body_{};
  CV* code_ = nullptr;
  GP record_{};
  gv_body maker_body_{}, glob_body_{};
  SV* maker_ = nullptr;
  SV* gv_ = nullptr;
  HV* compiled_in_ = nullptr;
  HV* glob_package_ = nullptr;
  HV* maker_package_ = nullptr;
};

TEST_F(CodeCoerce, NullGivesNull) {
  // The pointer starts as something other than null and is never followed. Finding null afterwards
  // proves that sv_to_code wrote it.
  GV* gv = reinterpret_cast<GV*>(this);
  HV* stash = nullptr;
  EXPECT_EQ(sv_to_code(nullptr, &stash, &gv, 0), nullptr);
  EXPECT_EQ(gv, nullptr);
}

TEST_F(CodeCoerce, ACodeValueOrAReferenceToOneGivesItselfAndItsPackage) {
  SV* ref = sv_reference_to(code_);
  for (SV* sv : {static_cast<SV*>(code_), ref}) {
    GV* gv = reinterpret_cast<GV*>(this);
    HV* stash = nullptr;
    EXPECT_EQ(sv_to_code(sv, &stash, &gv, 0), code_);
    // For a code value the package is the one in its CVSTASH, and no glob is reported, since none
    // was involved.
    EXPECT_EQ(stash, compiled_in_);
    EXPECT_EQ(gv, nullptr);
  }
  sv_release(ref);
}

TEST_F(CodeCoerce, ArraysAndHashesGiveNullButReferencesToThemDie) {
  av_body array{};
  hv_body hash{};
  SV* av = borrowed(&array, SVt_PVAV);
  SV* hv = borrowed(&hash, SVt_PVHV);
  for (SV* sv : {av, hv}) {
    GV* gv = reinterpret_cast<GV*>(this);
    HV* stash = nullptr;
    // Given directly, an array or hash is simply "no code" and returns null. The same value behind
    // a reference dies below.
    EXPECT_EQ(sv_to_code(sv, &stash, &gv, 0), nullptr);
    EXPECT_EQ(gv, nullptr);
  }
  SV* target = sv_new_integer(3);
  // The glob, whose record holds no code here, and the plain integer are refused in the same way
  // when they stand behind a reference.
  for (SV* referent : {av, hv, gv_, target}) {
    SV* ref = sv_reference_to(referent);
    HV* stash = nullptr;
    GV* gv = nullptr;
    EXPECT_EQ(die_text([&] { sv_to_code(ref, &stash, &gv, 0); }), "Not a subroutine reference");
    sv_release(ref);
  }
  sv_release(target);
}

TEST_F(CodeCoerce, AGlobGivesItsOwnSubAndThePackageOfItsEffectiveGlob) {
  record_.CV = code_;
  // The effective glob decides the package only; the glob handed back is still the one that was
  // passed in.
  record_.EGV = static_cast<GV*>(maker_);
  GV* gv = nullptr;
  HV* stash = nullptr;
  EXPECT_EQ(sv_to_code(gv_, &stash, &gv, 0), code_);
  EXPECT_EQ(gv, gv_);
  EXPECT_EQ(stash, maker_package_);

  // Without an effective glob the glob's own package counts.
  record_.EGV = nullptr;
  EXPECT_EQ(sv_to_code(gv_, &stash, &gv, 0), code_);
  EXPECT_EQ(stash, glob_package_);
}

TEST_F(CodeCoerce, ACachedMethodIsNotTheGlobsSub) {
  record_.CV = code_;
  // With a CVGEN other than 0 the code in the record counts as a cached method and is not
  // returned. Glob and package are still reported.
  record_.CVGEN = 7;
  GV* gv = nullptr;
  HV* stash = nullptr;
  EXPECT_EQ(sv_to_code(gv_, &stash, &gv, 0), nullptr);
  EXPECT_EQ(gv, gv_);
  EXPECT_EQ(stash, glob_package_);

  // A record with no code at all gives the same answer as one with a cached method.
  record_.CV = nullptr;
  record_.CVGEN = 0;
  EXPECT_EQ(sv_to_code(gv_, &stash, &gv, 0), nullptr);
  EXPECT_EQ(gv, gv_);
}

// ---- reset ----

// A package built by hand: four buckets of entries whose values are globs
// with a scalar each.
class Reset : public Coerce {
 protected:
  // A key with room for its text: 15 letters and the NUL at most.
  struct key_record {
    hash_key head;
    char text[16];
  };
  // The key's bytes must follow its header without a gap, because code that has only the hash_key
  // pointer finds them there.
  static_assert(offsetof(key_record, text) == sizeof(hash_key));

  // Holds all parts of one package entry. They point at each other, so a symbol must not move once
  // add has filled it in.
  struct symbol {
    key_record key{};
    hash_entry entry{};
    GP record{};
    gv_body glob{};
  };

  void SetUp() override {
    Coerce::SetUp();
    // MAX is the highest bucket index, not the number of buckets: 3 for four.
    package_body_.MAX = 3;
    package_body_.ARRAY = buckets_;
    package_body_.NAME = const_cast<char*>("main");
    package_ = static_cast<HV*>(borrowed(&package_body_, SVt_PVHV));
    // The order matters, since tests reach some entries by index: 0 is apple, 1 is banana and 4 is
    // Echo. The empty name has no first letter to match.
    for (const char* name : {"apple", "banana", "cherry", "date", "Echo", "-dash", "zed", ""}) add(name);
  }
  void TearDown() override {
    // The records belong to the fixture, so releasing the globs does not reach these scalars.
    for (symbol& s : symbols_) sv_release(s.record.SV);
    Coerce::TearDown();
  }

  void add(const char* name) {
    symbol& s = symbols_[count_];
    const auto len = static_cast<int32_t>(std::strlen(name));
    s.key.head.len = len;
    // The extra byte copies the NUL, which the glob's name and the strcmp in scalar_of depend on.
    std::memcpy(s.key.text, name, static_cast<size_t>(len) + 1);
    s.entry.key = &s.key.head;
    s.record.SV = sv_new_bytes(name[0] ? name : "empty", 0);
    s.entry.value = glob(&s.glob, &s.record, s.key.text);
    // Entries are dealt out in turn and not by hash, which is enough for code that walks all
    // buckets but not for a lookup by key. Apple and Echo both land in bucket 0, so chains are
    // covered too.
    hash_entry** bucket = &buckets_[count_ % 4];
    s.entry.next = *bucket;
    *bucket = &s.entry;
    ++count_;
  }

  SV* scalar_of(const char* name) {
    for (int i = 0; i < count_; ++i)
      if (std::strcmp(symbols_[i].key.text, name) == 0) return symbols_[i].record.SV;
    return nullptr;
  }

  // The names whose scalars were cleared.
  std::vector<std::string> cleared() {
    std::vector<std::string> out;
    for (int i = 0; i < count_; ++i) {
      SV* sv = symbols_[i].record.SV;
      if (sv && !sv_defined_bits(sv)) out.push_back(symbols_[i].key.text);
    }
    // Sorted by byte, so expected lists must put "-" before capitals and capitals before small
    // letters.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Gives each scalar a value again, so that one case does not see what the one before it cleared.
  void refill() {
    for (int i = 0; i < count_; ++i) {
      const char* name = symbols_[i].key.text;
      if (symbols_[i].record.SV) sv_set_text(symbols_[i].record.SV, name[0] ? name : "empty");
    }
  }

  hv_body package_body_{};
  hash_entry* buckets_[4] = {};
  HV* package_ = nullptr;
  // An array and not a growing container, so that the pointers into it stay good. Eight places are
  // filled by SetUp; the rest are for entries a test adds.
  symbol symbols_[10];
  int count_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(Reset, LettersAndRangesPickTheNamesByTheirFirstByte) {
  struct Case {
    const char* letters;
    Names cleared;
  };
  // Single letters and ranges can be mixed: "ca-b" is c and then a to b, "x-zd" is x to z and then
  // d. Case counts. The range up to \xff works only if bytes are compared as unsigned, and it
  // leaves out the empty name, whose first byte is 0.
  const std::vector<Case> cases = {
      {"a-c", {"apple", "banana", "cherry"}},
      {"d", {"date"}},
      {"E", {"Echo"}},
      {"e", {}},
      {"-", {"-dash"}},
      {"a-", {"-dash", "apple"}},     // a trailing "-" marks itself
      {"ca-b", {"apple", "banana", "cherry"}},
      {"z-a", {}},                    // an empty range
      {"x-zd", {"date", "zed"}},
      {"A-Z", {"Echo"}},
      {"\x01-\xff", {"-dash", "Echo", "apple", "banana", "cherry", "date", "zed"}},
  };
  for (const Case& c : cases) {
    refill();
    sv_reset_vars(c.letters, package_);
    EXPECT_EQ(cleared(), c.cleared) << c.letters;
  }
}

TEST_F(Reset, AClearedScalarKeepsItsBufferButNoValue) {
  SV* sv = scalar_of("apple");
  // The scalar gets an integer and then its text, so there are two forms to clear as well as a
  // buffer to keep.
  sv_set_integer(sv, 12);
  sv_to_string(sv, nullptr);
  char* buffer = sv_PV(sv);
  sv_reset_vars("a", package_);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, 0u);
  EXPECT_EQ(sv_PV(sv), buffer);
  EXPECT_EQ(sv_CUR(sv), 0);
  EXPECT_EQ(buffer[0], '\0');

  // An offset start is undone; a held reference is given up.
  SV* cut = offset_string("xxbanana", 2);
  sv_release(scalar_of("banana"));
  // The entry takes over cut in place of the scalar just released, and TearDown releases it from
  // there.
  symbols_[1].record.SV = cut;
  SV* target = sv_new_integer(1);
  SV* cherry = scalar_of("cherry");
  SV* ref = sv_reference_to(target);
  sv_assign(cherry, ref);
  sv_release(ref);
  ASSERT_TRUE(cherry->FLAGS & ROK);
  // Copying the reference into cherry raised the count to 3, and releasing ref brought it to 2:
  // one for the test, one for cherry. The reset gives up the latter.
  ASSERT_EQ(target->REFCNT, 2u);
  sv_reset_vars("b-c", package_);
  EXPECT_FALSE(cut->FLAGS & OOK);
  EXPECT_EQ(sv_CUR(cut), 0);
  EXPECT_FALSE(cherry->FLAGS & ROK);
  EXPECT_EQ(target->REFCNT, 1u);
  sv_release(target);
}

TEST_F(Reset, EntriesThatAreNotGlobsAndPackageHashesAreLeftAlone) {
  // A declaration placeholder in the package.
  symbol& s = symbols_[count_++];
  s.key.head.len = 3;
  std::memcpy(s.key.text, "abc", 4);
  s.entry.key = &s.key.head;
  SV* placeholder = sv_new_integer(-1);
  s.entry.value = placeholder;
  // Linked at the front of bucket 0, so the walk meets this entry before any of the globs there.
  s.entry.next = buckets_[0];
  buckets_[0] = &s.entry;
  // The value hangs on the entry only and not on the record, so cleared passes over this slot.
  s.record.SV = nullptr;

  // A glob whose hash is a package stash.
  hv_body inner{};
  // A hash with a name is a package. KEYS is set to 5 so that emptying it would show.
  inner.NAME = const_cast<char*>("apple");
  inner.KEYS = 5;
  symbols_[0].record.HV = static_cast<HV*>(borrowed(&inner, SVt_PVHV));

  sv_reset_vars("a", package_);
  EXPECT_EQ(placeholder->FLAGS & SV_DEFINED_BITS, IOK | pIOK);
  EXPECT_EQ(sv_IV(placeholder), -1);
  EXPECT_EQ(inner.KEYS, 5);
  // Only the package hash is spared; the scalar of the same glob is cleared as usual.
  EXPECT_EQ(cleared(), (Names{"apple"}));
  // inner ends with this function, so the fixture's record must not keep pointing at it.
  symbols_[0].record.HV = nullptr;
  sv_release(placeholder);
}

TEST_F(Reset, ResettingTheEnvGlobEmptiesItsHashAndTheProcessEnvironment) {
  GV* saved_env_glob = TN_env_glob;
  // The reset empties the environment by writing null into its first place, so this one pointer is
  // enough to restore it.
  char* saved_first = environ ? environ[0] : nullptr;
  ASSERT_NE(saved_first, nullptr);

  symbol& echo = symbols_[4];
  ASSERT_STREQ(echo.key.text, "Echo");
  HV* env = hv_create();
  hv_store_bytes(env, "PATH", 4, sv_new_bytes("/bin", 4), 0);
  ASSERT_EQ(sv_hv(env)->KEYS, 1);
  echo.record.HV = env;
  // The environment is touched only for the glob that TN_env_glob names, so Echo is put in that
  // role.
  TN_env_glob = static_cast<GV*>(echo.entry.value);

  sv_reset_vars("E", package_);
  // The outcome is noted and the globals are restored before anything is checked, so a failed
  // check cannot leave later tests without an environment.
  const bool environment_emptied = environ[0] == nullptr;
  environ[0] = saved_first;
  TN_env_glob = saved_env_glob;

  EXPECT_TRUE(environment_emptied);
  EXPECT_EQ(sv_hv(env)->KEYS, 0);
  EXPECT_EQ(cleared(), (Names{"Echo"}));
  // The record lets go of the hash before the test releases it.
  echo.record.HV = nullptr;
  sv_release(env);
}

TEST_F(Reset, EmptyLettersReArmTheMatchOncePatterns) {
  PMOP patterns[3]{};
  // Reset takes off bit 0x1 and must keep the others: 0x1 | 0x4 becomes 0x4, 0x1 becomes 0, and
  // 0x2 stays.
  patterns[0].pmrunflags = 0x1 | 0x4;
  patterns[1].pmrunflags = 0x1;
  patterns[2].pmrunflags = 0x2;
  // The patterns form a list from PMROOT through pmnext, and the last one ends it with null.
  patterns[0].pmnext = &patterns[1];
  patterns[1].pmnext = &patterns[2];
  package_body_.PMROOT = &patterns[0];
  sv_reset_vars("", package_);
  EXPECT_EQ(patterns[0].pmrunflags, 0x4);
  EXPECT_EQ(patterns[1].pmrunflags, 0x0);
  EXPECT_EQ(patterns[2].pmrunflags, 0x2);
  // Empty letters concern the patterns only; no scalar is cleared.
  EXPECT_EQ(cleared(), Names{});
  package_body_.PMROOT = nullptr;
}

TEST_F(Reset, NoPackageOrNoBucketsDoNothing) {
  sv_reset_vars("a-z", nullptr);
  sv_reset_vars("", nullptr);
  // A package without a bucket array is legal, so the walk must check the pointer and not rely on
  // MAX, which is still 3 here.
  package_body_.ARRAY = nullptr;
  sv_reset_vars("a-z", package_);
  EXPECT_EQ(cleared(), Names{});
  package_body_.ARRAY = buckets_;
}

}  // namespace
