// Raising values to bigger kinds: every path of the upgrade table, the
// kind corrections that keep cached forms, and the refused upgrades.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "tests/unit/value_test_support.h"
#include "values/body_pool.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// These two addresses point at no object. They are compared and must not be followed, and they
// differ so that a mix-up of the two fields would show.
magic_record* const FAKE_MAGIC = reinterpret_cast<magic_record*>(uintptr_t{0x1000});
HV* const FAKE_STASH = reinterpret_cast<HV*>(uintptr_t{0x2000});

// What a builder hands to a test. The referent is kept separately so that a check can still
// compare with it after the reference has changed kind.
struct Built {
  SV* sv;
  SV* target;  // the referent of a reference, else null
};

// Builds a head by hand with one count, owned by the caller. Flags of zero mean kind SVt_NULL,
// which goes with having no body. The other builders start here or from the library's
// constructors.
SV* blank() {
  SV* sv = sv_head_take();
  sv->body = nullptr;
  sv->REFCNT = 1;
  sv->FLAGS = 0;
  return sv;
}

Built make_null() { return {blank(), nullptr}; }
Built make_iv7() {
  SV* sv = blank();
  // Setting an integer on an empty value raises it to SVt_IV. The number and string builders reach
  // their kinds through the setters in the same way.
  sv_set_integer(sv, 7);
  return {sv, nullptr};
}
Built make_nv(double d) {
  SV* sv = blank();
  sv_set_number(sv, d);
  return {sv, nullptr};
}
Built make_rv() {
  SV* target = sv_new_integer(1);
  SV* sv = sv_reference_taking(target);
  return {sv, target};
}
Built make_pv() {
  SV* sv = blank();
  sv_set_bytes(sv, "abc", 3);
  return {sv, nullptr};
}
// "hello world" with its first six bytes cut off: the string is "world".
Built make_offset_string() {
  SV* sv = blank();
  sv_set_bytes(sv, "hello world", 11);
  // The offset is kept in the integer field, which a plain SVt_PV does not have, so the value is
  // raised before the cut.
  sv_raise_type(sv, SVt_PVIV);
  sv_IV(sv) = 6;
  sv_PV(sv) += 6;
  sv_CUR(sv) -= 6;
  // The pointer moves forward by 6 and the capacity shrinks by 6, so their sum still marks the end
  // of the same buffer. The length falls from 11 to 5. The start of the buffer is the pointer
  // minus the integer field.
  sv_LEN(sv) -= 6;
  // This flag says that the integer field is an offset into the buffer and not a value of the
  // scalar.
  sv->FLAGS |= OOK;
  return {sv, nullptr};
}
// A PVNV holding the string "x", the integer 3 and the number 3.5.
Built make_pvnv() {
  SV* sv = blank();
  sv_set_bytes(sv, "x", 1);
  // The raise keeps the string and leaves the numeric fields at zero, so they are filled in
  // afterwards. 3 and 3.5 differ so that a check can tell which field was carried over.
  sv_raise_type(sv, SVt_PVNV);
  sv_IV(sv) = 3;
  sv_NV(sv) = 3.5;
  sv->FLAGS |= SV_INT_PAIR | SV_NUM_PAIR;
  return {sv, nullptr};
}
// A PVMG as above, with a magic chain and a package.
Built make_pvmg() {
  Built b = make_pvnv();
  sv_raise_type(b.sv, SVt_PVMG);
  // Only the fields are written, with no flag to go with them, so the checks follow the pointers
  // alone through an upgrade.
  sv_MAGIC(b.sv) = FAKE_MAGIC;
  sv_STASH(b.sv) = FAKE_STASH;
  return b;
}

// Serves the bigger kinds whose bodies keep all the PVMG fields. Arrays and hashes do not use it,
// because they drop the string and numbers and keep magic and package.
void expect_pvmg_fields_kept(SV* sv) {
  EXPECT_STREQ(sv_PV(sv), "x");
  EXPECT_EQ(sv_CUR(sv), 1);
  EXPECT_EQ(sv_IV(sv), 3);
  EXPECT_EQ(sv_NV(sv), 3.5);
  EXPECT_EQ(sv_MAGIC(sv), FAKE_MAGIC);
  EXPECT_EQ(sv_STASH(sv), FAKE_STASH);
}

// The integer field is 32 bits wide, so an address is compared by its low half: 0x100002000
// becomes 0x2000.
uint32_t low_bits(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// One row of the table: how to build the value, which kind to ask for and what must be true
// afterwards. The kind asked for and the resulting kind are separate because a request can be
// corrected: an SVt_IV asked to become SVt_PV turns into SVt_PVIV, which still has room for the
// integer.
struct UpgradeCase {
  const char* name;
  std::function<Built()> make;
  uint32_t to;
  uint32_t kind;    // resulting kind
  uint32_t set;     // flags that must be set afterwards
  uint32_t clear;   // flags that must be clear afterwards
  std::function<void(const Built&)> check;
};

// Runs one test per row, each inside its own isolated value state.
class UpgradeTable : public IsolatedValues, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeTable, ResultingKindFieldsAndFlags) {
  const UpgradeCase& c = GetParam();
  Built b = c.make();
  // Taken before the upgrade. The kind bits are left out because they are meant to change, and so
  // are the bits the row names, which are checked one by one below. What remains must be identical
  // afterwards.
  const uint32_t other_flags = b.sv->FLAGS & ~SV_KIND_MASK & ~(c.set | c.clear);
  EXPECT_TRUE(sv_raise_type(b.sv, c.to));
  EXPECT_EQ(sv_kind(b.sv), c.kind);
  // A row with no flags to require passes this trivially, since both sides are then 0.
  EXPECT_EQ(b.sv->FLAGS & c.set, c.set);
  EXPECT_EQ(b.sv->FLAGS & c.clear, 0u);
  // Bits the case does not name do not change.
  EXPECT_EQ(b.sv->FLAGS & ~SV_KIND_MASK & ~(c.set | c.clear), other_flags);
  // A row may have no check of its own, and calling an empty std::function would throw.
  if (c.check) c.check(b);
}

// The rows hold builder functions, not values, because the array is initialised before any fixture
// has run. The values are made inside the test body. A null check means that kind and flags are
// all that the row tests.
const UpgradeCase upgrade_cases[] = {
    // From SVt_NULL every kind is made empty.
    {"null_to_iv", make_null, SVt_IV, SVt_IV, 0, 0, [](const Built& b) { EXPECT_EQ(sv_IV(b.sv), 0); }},
    {"null_to_nv", make_null, SVt_NV, SVt_NV, 0, 0, [](const Built& b) { EXPECT_EQ(sv_NV(b.sv), 0.0); }},
    {"null_to_rv", make_null, SVt_RV, SVt_RV, 0, ROK, [](const Built& b) { EXPECT_EQ(sv_RV(b.sv), nullptr); }},
    {"null_to_pv", make_null, SVt_PV, SVt_PV, 0, SV_DEFINED_BITS,
     [](const Built& b) {
       EXPECT_EQ(sv_PV(b.sv), nullptr);
       // Length and capacity are zero along with the null pointer, so the value owns no buffer
       // yet.
       EXPECT_EQ(sv_CUR(b.sv), 0);
       EXPECT_EQ(sv_LEN(b.sv), 0);
     }},
    {"null_to_pvmg", make_null, SVt_PVMG, SVt_PVMG, 0, SV_DEFINED_BITS,
     [](const Built& b) {
       EXPECT_EQ(sv_IV(b.sv), 0);
       EXPECT_EQ(sv_NV(b.sv), 0.0);
       EXPECT_EQ(sv_MAGIC(b.sv), nullptr);
       EXPECT_EQ(sv_STASH(b.sv), nullptr);
     }},
    // SVt_IV: every cached form keeps a field.
    {"iv_to_pv_gives_pviv", make_iv7, SVt_PV, SVt_PVIV, IOK | pIOK, 0,
     [](const Built& b) {
       EXPECT_EQ(sv_IV(b.sv), 7);
       // The integer is not turned into text by the raise. The new string fields just start out
       // empty.
       EXPECT_EQ(sv_PV(b.sv), nullptr);
       EXPECT_EQ(sv_CUR(b.sv), 0);
       EXPECT_EQ(sv_LEN(b.sv), 0);
     }},
    {"iv_to_nv_gives_pvnv", make_iv7, SVt_NV, SVt_PVNV, IOK | pIOK, NOK | pNOK,
     [](const Built& b) {
       EXPECT_EQ(sv_IV(b.sv), 7);
       // The number field is filled from the integer, yet the row wants NOK and pNOK clear: the
       // field holds 7.0 without being marked as valid.
       EXPECT_EQ(sv_NV(b.sv), 7.0);
     }},
    {"iv_to_rv_gives_pviv", make_iv7, SVt_RV, SVt_PVIV, IOK | pIOK, 0,
     [](const Built& b) { EXPECT_EQ(sv_IV(b.sv), 7); }},
    {"iv_to_null_gives_pviv", make_iv7, SVt_NULL, SVt_PVIV, IOK | pIOK, 0,
     [](const Built& b) { EXPECT_EQ(sv_IV(b.sv), 7); }},
    {"iv_to_pvmg_sets_number_to_integer", make_iv7, SVt_PVMG, SVt_PVMG, IOK | pIOK, 0,
     [](const Built& b) {
       EXPECT_EQ(sv_IV(b.sv), 7);
       // The same copy is made on the way to bigger kinds, while the magic field starts out null.
       EXPECT_EQ(sv_NV(b.sv), 7.0);
       EXPECT_EQ(sv_MAGIC(b.sv), nullptr);
     }},
    // SVt_NV: the integer is the number clamped and truncated.
    {"nv_to_pviv_gives_pvnv", [] { return make_nv(2.5); }, SVt_PVIV, SVt_PVNV, NOK | pNOK,
     IOK | pIOK,
     [](const Built& b) {
       EXPECT_EQ(sv_NV(b.sv), 2.5);
       // 2.5 is cut to 2 and left unmarked, so the inexact integer does not pass for the value's
       // own.
       EXPECT_EQ(sv_IV(b.sv), 2);
     }},
    {"nv_1e20_clamps_integer", [] { return make_nv(1e20); }, SVt_PVNV, SVt_PVNV, NOK, 0,
     [](const Built& b) { EXPECT_EQ(sv_IV(b.sv), INT32_MAX); }},
    {"nv_minus_1e20_clamps_integer", [] { return make_nv(-1e20); }, SVt_PVNV, SVt_PVNV, NOK, 0,
     [](const Built& b) { EXPECT_EQ(sv_IV(b.sv), INT32_MIN); }},
    {"nv_truncates_toward_zero", [] { return make_nv(-2.7); }, SVt_PVMG, SVt_PVMG, NOK, 0,
     [](const Built& b) {
       // Truncation goes toward zero: -2.7 gives -2, where rounding down would give -3.
       EXPECT_EQ(sv_IV(b.sv), -2);
       EXPECT_EQ(sv_NV(b.sv), -2.7);
     }},
    {"nv_to_iv_gives_pvnv", [] { return make_nv(4.0); }, SVt_IV, SVt_PVNV, NOK, 0, nullptr},
    {"nv_to_pv_gives_pvnv", [] { return make_nv(4.0); }, SVt_PV, SVt_PVNV, NOK, 0,
     [](const Built& b) { EXPECT_EQ(sv_PV(b.sv), nullptr); }},
    {"nv_to_null_gives_pvnv", [] { return make_nv(4.0); }, SVt_NULL, SVt_PVNV, NOK, 0, nullptr},
    // SVt_RV: the referent moves to PV, its address to IV (low half) and NV.
    {"rv_to_pvnv", make_rv, SVt_PVNV, SVt_PVNV, ROK, 0,
     [](const Built& b) {
       // The string pointer's place now holds the referent, with ROK still set to say so.
       EXPECT_EQ(sv_RV(b.sv), b.target);
       // The low 32 bits of the address are compared as unsigned, so a set top bit does not
       // matter.
       EXPECT_EQ(static_cast<uint32_t>(sv_IV(b.sv)), low_bits(b.target));
       // The number field takes the whole address. A double is exact for integers up to 2 to the
       // power 53, and the same conversion on both sides makes the comparison exact in any case.
       EXPECT_EQ(sv_NV(b.sv), static_cast<double>(reinterpret_cast<uintptr_t>(b.target)));
       EXPECT_EQ(sv_CUR(b.sv), 0);
       // A capacity of zero goes with a pointer that is no string buffer, so the referent is not
       // taken for memory owned by this value.
       EXPECT_EQ(sv_LEN(b.sv), 0);
     }},
    {"rv_to_pv", make_rv, SVt_PV, SVt_PV, ROK, 0,
     [](const Built& b) {
       EXPECT_EQ(sv_RV(b.sv), b.target);
       EXPECT_EQ(sv_LEN(b.sv), 0);
     }},
    {"rv_to_iv_stays_as_asked", make_rv, SVt_IV, SVt_IV, 0, 0,
     [](const Built& b) { EXPECT_EQ(static_cast<uint32_t>(sv_IV(b.sv)), low_bits(b.target)); }},
    // SVt_PV
    {"pv_to_iv_gives_pviv", make_pv, SVt_IV, SVt_PVIV, POK | pPOK, IOK | pIOK,
     [](const Built& b) {
       EXPECT_STREQ(sv_PV(b.sv), "abc");
       EXPECT_EQ(sv_CUR(b.sv), 3);
       // The capacity is the allocated size: three bytes and the terminator make 4, which
       // string_buffer_bytes turns into the size really obtained.
       EXPECT_EQ(sv_LEN(b.sv), static_cast<int32_t>(string_buffer_bytes(4)));
       EXPECT_EQ(sv_IV(b.sv), 0);
     }},
    {"pv_to_nv_gives_pvnv", make_pv, SVt_NV, SVt_PVNV, POK | pPOK, NOK | pNOK,
     [](const Built& b) {
       EXPECT_STREQ(sv_PV(b.sv), "abc");
       // The string "abc" is not converted. The new number field is zero and stays unmarked.
       EXPECT_EQ(sv_NV(b.sv), 0.0);
     }},
    {"pv_to_null_gives_pviv", make_pv, SVt_NULL, SVt_PVIV, POK, 0,
     [](const Built& b) { EXPECT_STREQ(sv_PV(b.sv), "abc"); }},
    {"pv_with_number_to_pviv_turns_it_into_an_integer",
     [] {
       Built b = make_pv();
       // An SVt_PV has no number field, so these flags are set without a value behind them. The
       // target kind has none either, and the row expects the pair of integer flags in their
       // place.
       b.sv->FLAGS |= NOK | pNOK;
       return b;
     },
     SVt_PVIV, SVt_PVIV, IOK | pIOK | POK, NOK | pNOK, nullptr},
    {"pvnv_down_to_pviv_keeps_the_integer", make_pvnv, SVt_PVIV, SVt_PVIV, IOK | pIOK | POK,
     NOK | pNOK,
     [](const Built& b) {
       // Going down to SVt_PVIV loses the field that held 3.5, so the number flags must go as
       // well. The integer 3 was valid on its own and is kept, not worked out again.
       EXPECT_EQ(sv_IV(b.sv), 3);
       EXPECT_STREQ(sv_PV(b.sv), "x");
     }},
    {"pvnv_to_pvmg", make_pvnv, SVt_PVMG, SVt_PVMG, IOK | NOK | POK, 0,
     [](const Built& b) {
       EXPECT_EQ(sv_IV(b.sv), 3);
       EXPECT_EQ(sv_NV(b.sv), 3.5);
       EXPECT_STREQ(sv_PV(b.sv), "x");
       EXPECT_EQ(sv_MAGIC(b.sv), nullptr);
     }},
    // SVt_PVMG into each bigger kind.
    {"pvmg_to_bm", make_pvmg, SVt_PVBM, SVt_PVBM, POK, 0,
     [](const Built& b) {
       expect_pvmg_fields_kept(b.sv);
       // The fields that the bigger kind adds start at zero, while the inherited ones are copied.
       EXPECT_EQ(sv_bm(b.sv)->USEFUL, 0);
       EXPECT_EQ(sv_bm(b.sv)->PREVIOUS, 0);
       EXPECT_EQ(sv_bm(b.sv)->RARE, 0);
     }},
    {"pvmg_to_lv", make_pvmg, SVt_PVLV, SVt_PVLV, POK, 0,
     [](const Built& b) {
       expect_pvmg_fields_kept(b.sv);
       EXPECT_EQ(sv_lv(b.sv)->TARGOFF, 0);
       EXPECT_EQ(sv_lv(b.sv)->TARGLEN, 0);
       EXPECT_EQ(sv_lv(b.sv)->TARG, nullptr);
       EXPECT_EQ(sv_lv(b.sv)->TYPE, 0);
     }},
    {"pvmg_to_av_frees_the_string", make_pvmg, SVt_PVAV, SVt_PVAV, 0, 0,
     [](const Built& b) {
       av_body* a = sv_av(b.sv);
       EXPECT_EQ(a->ARRAY, nullptr);
       // An empty array has -1 here, since FILL is the last index in use: one element would make
       // it 0. MAX follows the same convention.
       EXPECT_EQ(a->FILL, -1);
       EXPECT_EQ(a->MAX, -1);
       EXPECT_EQ(a->OFF, 0);
       // The source held 3.5, so a zero shows that the number was reset and not copied. Magic and
       // package are the fields that survive.
       EXPECT_EQ(a->NV, 0.0);
       EXPECT_EQ(a->MAGIC, FAKE_MAGIC);
       EXPECT_EQ(a->STASH, FAKE_STASH);
       EXPECT_EQ(a->ALLOC, nullptr);
       EXPECT_EQ(a->ARYLEN, nullptr);
       EXPECT_EQ(a->FLAGS, 0);
     }},
    {"pv_to_av_is_an_empty_array", make_pv, SVt_PVAV, SVt_PVAV, 0, 0,
     [](const Built& b) {
       EXPECT_EQ(sv_av(b.sv)->FILL, -1);
       EXPECT_EQ(sv_av(b.sv)->ARRAY, nullptr);
       // An SVt_PV has no magic to carry over, so the field must start null and not hold leftover
       // memory.
       EXPECT_EQ(sv_av(b.sv)->MAGIC, nullptr);
     }},
    {"pvmg_to_hv", make_pvmg, SVt_PVHV, SVt_PVHV, 0, 0,
     [](const Built& b) {
       hv_body* h = sv_hv(b.sv);
       EXPECT_EQ(h->ARRAY, nullptr);
       // An empty hash starts with 0 in FILL and MAX, unlike an empty array, which has -1 in both.
       EXPECT_EQ(h->FILL, 0);
       EXPECT_EQ(h->MAX, 0);
       EXPECT_EQ(h->KEYS, 0);
       EXPECT_EQ(h->NV, 0.0);
       EXPECT_EQ(h->MAGIC, FAKE_MAGIC);
       EXPECT_EQ(h->STASH, FAKE_STASH);
       EXPECT_EQ(h->RITER, 0);
       EXPECT_EQ(h->EITER, nullptr);
       EXPECT_EQ(h->PMROOT, nullptr);
       EXPECT_EQ(h->NAME, nullptr);
     }},
    {"pvmg_to_gv", make_pvmg, SVt_PVGV, SVt_PVGV, POK, 0,
     [](const Built& b) {
       expect_pvmg_fields_kept(b.sv);
       gv_body* g = sv_gv(b.sv);
       // The glob's own fields are empty after the raise, so a caller has to attach a name and a
       // body before using them.
       EXPECT_EQ(g->GP, nullptr);
       EXPECT_EQ(g->NAME, nullptr);
       EXPECT_EQ(g->NAMELEN, 0);
       EXPECT_EQ(g->GVSTASH, nullptr);
       EXPECT_EQ(g->FLAGS, 0);
     }},
    {"pvmg_to_cv", make_pvmg, SVt_PVCV, SVt_PVCV, POK, 0,
     [](const Built& b) {
       expect_pvmg_fields_kept(b.sv);
       cv_body* c = sv_cv(b.sv);
       EXPECT_EQ(c->CVSTASH, nullptr);
       EXPECT_EQ(c->START, nullptr);
       EXPECT_EQ(c->ROOT, nullptr);
       EXPECT_EQ(c->XSUB, nullptr);
       // No glob is linked yet, which is why the peek test of a bare code value shows empty
       // parentheses.
       EXPECT_EQ(c->GV, nullptr);
       EXPECT_EQ(c->DEPTH, 0);
       EXPECT_EQ(c->PADLIST, nullptr);
       EXPECT_EQ(c->OUTSIDE, nullptr);
       EXPECT_EQ(c->FLAGS, 0);
     }},
    {"pvmg_to_fm", make_pvmg, SVt_PVFM, SVt_PVFM, POK, 0,
     [](const Built& b) {
       expect_pvmg_fields_kept(b.sv);
       EXPECT_EQ(sv_fm(b.sv)->LINES, 0);
       EXPECT_EQ(sv_fm(b.sv)->ROOT, nullptr);
     }},
    {"pvmg_to_io", make_pvmg, SVt_PVIO, SVt_PVIO, POK, 0,
     [](const Built& b) {
       expect_pvmg_fields_kept(b.sv);
       // The page length is the one field of a new handle that does not start at zero, so clearing
       // the body is not enough to set it up.
       EXPECT_EQ(sv_io(b.sv)->PAGE_LEN, 60);
     }},
    {"new_io_is_zero_but_page_len", make_null, SVt_PVIO, SVt_PVIO, 0, 0,
     [](const Built& b) {
       // Starting from nothing, no field has a source to copy. Any value other than the page
       // length would be left over from earlier use of the memory.
       io_body* io = sv_io(b.sv);
       EXPECT_EQ(io->PV, nullptr);
       EXPECT_EQ(io->CUR, 0);
       EXPECT_EQ(io->LEN, 0);
       EXPECT_EQ(io->IV, 0);
       EXPECT_EQ(io->NV, 0.0);
       EXPECT_EQ(io->MAGIC, nullptr);
       EXPECT_EQ(io->STASH, nullptr);
       EXPECT_EQ(io->IFP, nullptr);
       EXPECT_EQ(io->OFP, nullptr);
       EXPECT_EQ(io->DIRP, nullptr);
       EXPECT_EQ(io->LINES, 0);
       EXPECT_EQ(io->PAGE, 0);
       EXPECT_EQ(io->PAGE_LEN, 60);
       EXPECT_EQ(io->LINES_LEFT, 0);
       EXPECT_EQ(io->TOP_NAME, nullptr);
       EXPECT_EQ(io->TOP_GV, nullptr);
       EXPECT_EQ(io->FMT_NAME, nullptr);
       EXPECT_EQ(io->FMT_GV, nullptr);
       EXPECT_EQ(io->BOTTOM_NAME, nullptr);
       EXPECT_EQ(io->BOTTOM_GV, nullptr);
       EXPECT_EQ(io->SUBPROCESS, 0);
       EXPECT_EQ(io->TYPE, 0);
       EXPECT_EQ(io->FLAGS, 0);
     }},
    // Offset strings.
    {"offset_string_to_pv_moves_it_back", make_offset_string, SVt_PV, SVt_PV, POK, OOK,
     [](const Built& b) {
       // An SVt_PV has no integer field to remember the offset, so the five bytes must move to the
       // start of the buffer before the kind changes.
       EXPECT_STREQ(sv_PV(b.sv), "world");
       EXPECT_EQ(sv_CUR(b.sv), 5);
       // The six bytes given up by the cut are counted again: 11 bytes and a terminator make 12,
       // the size first asked for.
       EXPECT_EQ(sv_LEN(b.sv), static_cast<int32_t>(string_buffer_bytes(12)));
     }},
    {"offset_string_to_av_frees_the_whole_buffer", make_offset_string, SVt_PVAV, SVt_PVAV, 0,
     OOK, [](const Built& b) { EXPECT_EQ(sv_av(b.sv)->FILL, -1); }},
    {"offset_string_to_pvmg_keeps_the_offset", make_offset_string, SVt_PVMG, SVt_PVMG, OOK, 0,
     [](const Built& b) {
       EXPECT_STREQ(sv_PV(b.sv), "world");
       // SVt_PVMG still has the integer field, so the offset and the moved pointer can stay as
       // they are.
       EXPECT_EQ(sv_IV(b.sv), 6);
     }},
};

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllPaths, UpgradeTable, ::testing::ValuesIn(upgrade_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using UpgradeTest = IsolatedValues;

TEST_F(UpgradeTest, RaisingToThePresentKindDoesNothing) {
  for (uint32_t kind : {SVt_PV, SVt_PVMG, SVt_PVAV, SVt_PVHV, SVt_PVCV, SVt_PVIO}) {
    SV* sv = blank();
    sv_raise_type(sv, kind);
    void* body = sv->body;
    const uint32_t flags = sv->FLAGS;
    EXPECT_TRUE(sv_raise_type(sv, kind));
    // An unchanged pointer shows that no new body was made. A rebuilt one could hold equal fields
    // and still break pointers into the old body.
    EXPECT_EQ(sv->body, body);
    EXPECT_EQ(sv->FLAGS, flags);
  }
  SV* sv = blank();
  // Asking an empty value for SVt_NULL succeeds because it already has that kind. From other kinds
  // the same request is corrected or refused.
  EXPECT_TRUE(sv_raise_type(sv, SVt_NULL));
  EXPECT_EQ(sv->body, nullptr);
}

TEST_F(UpgradeTest, KindsAbovePvmgCannotChangeKind) {
  // The loops count through the kinds, so they rely on the constants being consecutive and in
  // order from SVt_NULL to SVt_PVIO.
  for (uint32_t from = SVt_PVBM; from <= SVt_PVIO; ++from) {
    for (uint32_t to = SVt_NULL; to <= SVt_PVIO; ++to) {
      // The present kind is left out because that request succeeds and does nothing.
      if (to == from) continue;
      SV* sv = blank();
      sv_raise_type(sv, from);
      void* body = sv->body;
      EXPECT_EQ(die_text([&] { sv_raise_type(sv, to); }), "Can't upgrade that kind of scalar")
          << from << " -> " << to;
      // The refusal has to come before anything is changed, so that the value still works once the
      // error has been caught.
      EXPECT_EQ(sv_kind(sv), from);
      EXPECT_EQ(sv->body, body);
    }
  }
}

TEST_F(UpgradeTest, ToUndefIsRefusedAndLeavesTheValueIntact) {
  Built r = make_rv();
  // SVt_IV, SVt_NV and SVt_PV answer this same request by moving to a bigger kind, as the table
  // shows. A reference and the combined kinds below refuse it.
  EXPECT_EQ(die_text([&] { sv_raise_type(r.sv, SVt_NULL); }), "Can't upgrade to undef");
  EXPECT_EQ(sv_kind(r.sv), SVt_RV);
  EXPECT_EQ(sv_RV(r.sv), r.target);

  for (uint32_t from : {SVt_PVIV, SVt_PVNV, SVt_PVMG}) {
    SV* sv = blank();
    sv_set_bytes(sv, "keep", 4);
    sv_raise_type(sv, from);
    EXPECT_EQ(die_text([&] { sv_raise_type(sv, SVt_NULL); }), "Can't upgrade to undef") << from;
    EXPECT_EQ(sv_kind(sv), from);
    EXPECT_STREQ(sv_PV(sv), "keep");
  }
}

TEST_F(UpgradeTest, AFreeHeadIsNotAKindThatCanBeRaised) {
  SV* sv = blank();
  // The mark replaces the whole word, kind included. The head now looks like one on the free list,
  // and a raise must not give it a body.
  sv->FLAGS = SV_FREE_KIND;
  EXPECT_EQ(die_text([&] { sv_raise_type(sv, SVt_PV); }), "Can't upgrade that kind of scalar");
}

TEST_F(UpgradeTest, SlotBodiesGoBackToTheirListsOnUpgrade) {
  SV* i = sv_new_integer(5);
  // For this small kind the body pointer is set back, so that adding the field's offset in
  // pviv_body lands on the real slot. The accessor can then use one offset for every kind with an
  // integer, but the address to expect on the free list is this sum and not the body pointer.
  void* iv_slot = static_cast<char*>(i->body) + offsetof(pviv_body, IV);
  sv_raise_type(i, SVt_PVIV);
  // The list head is the slot returned last, so it equals the old slot only if the raise gave it
  // back. The address was saved beforehand because the raise replaces the body pointer.
  EXPECT_EQ(TN_iv_body_free, iv_slot);

  SV* n = sv_new_number(5.5);
  // Numbers use the same arrangement with the offset of their own field, and they have a separate
  // list.
  void* nv_slot = static_cast<char*>(n->body) + offsetof(pvnv_body, NV);
  sv_raise_type(n, SVt_PVNV);
  EXPECT_EQ(TN_nv_body_free, nv_slot);

  SV* p = sv_new_bytes("s", 1);
  // A string body is a whole structure, so the body pointer itself is the address that goes on the
  // list. The same is true of the reference body below.
  void* pv_body_ptr = p->body;
  sv_raise_type(p, SVt_PVIV);
  EXPECT_EQ(TN_pv_body_free, pv_body_ptr);

  Built r = make_rv();
  void* rv_body_ptr = r.sv->body;
  sv_raise_type(r.sv, SVt_PVIV);
  EXPECT_EQ(TN_rv_body_free, rv_body_ptr);
}

}  // namespace
