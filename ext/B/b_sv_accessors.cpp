// Accessors of scalar, magic, lvalue and search-string objects.
#include <cstring>

#include "core/messages.h"
#include "ext/B/b_accessor.h"
#include "ext/B/b_op_accessors.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Lets scripts read the parts of scalars, magic records, lvalues and search strings, and defines
// the argument names that accessors use in their error messages. A table row leads to a native
// function that checks the object with b_arg_value or b_arg_magic and then runs one reader. Since
// a live value can be of any kind, readers of kind-specific fields go through require_body,
// directly or by a helper, before they touch the body. Most readers return one temporary, but the
// one for a value's magic pushes a list.
const char* const b_arg_o = "o";
const char* const b_arg_sv = "sv";
const char* const b_arg_mg = "mg";
const char* const b_arg_gv = "gv";
const char* const b_arg_io = "io";
const char* const b_arg_av = "av";
const char* const b_arg_cv = "cv";
const char* const b_arg_hv = "hv";

namespace {

// Dies unless the value's body holds the field the accessor reads.
void require_body(SV* sv, bool holds, const char* field) {
  if (!holds) fatal_error("B: a value of kind %s has no %s field", b_value_class_name(sv_kind(sv)), field);
}

bool is_aggregate(uint32_t k) { return k == SVt_PVAV || k == SVt_PVHV; }

SV* sv_refcnt(SV* sv) { return b_temp_integer(static_cast<IV>(sv->REFCNT)); }
SV* sv_flags(SV* sv) { return b_temp_integer(static_cast<IV>(sv->FLAGS)); }

// Asks for the value as an integer through sv_integer_of, so it makes no kind test; iv_ivx reads
// the stored field and does.
SV* iv_iv(SV* sv) { return b_temp_integer(sv_integer_of(sv)); }
IV raw_iv(SV* sv) {
  const uint32_t k = sv_kind(sv);
  // Kinds are compared by number. NV, RV and PV lie between IV and PVIV and are refused, which is
  // why IV is tested on its own.
  require_body(sv, k == SVt_IV || k >= SVt_PVIV, "IV");
  return sv_IV(sv);
}
SV* iv_ivx(SV* sv) { return b_temp_integer(raw_iv(sv)); }
SV* iv_needs64bits(SV* sv) {
  // Called only for its check: the answer is 0 for every value that has an IV field, and other
  // kinds die.
  raw_iv(sv);
  return b_temp_integer(0);
}
SV* iv_packiv(SV* sv) {
  // Keeps the low 32 bits and writes the highest byte first: 258 gives the bytes 0, 0, 1, 2, and
  // -1 gives four bytes of 255.
  const auto u = static_cast<uint32_t>(raw_iv(sv));
  const char bytes[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                         static_cast<char>(u >> 8), static_cast<char>(u)};
  return b_temp_bytes(bytes, 4);
}

SV* nv_nv(SV* sv) {
  SV* out = sv_new_temp();
  sv_set_number(out, sv_number_of(sv));
  return out;
}
SV* nv_nvx(SV* sv) {
  const uint32_t k = sv_kind(sv);
  // PVIV is refused here although raw_iv accepts it, because the number field starts with PVNV.
  require_body(sv, k == SVt_NV || k >= SVt_PVNV, "NV");
  SV* out = sv_new_temp();
  sv_set_number(out, sv_NV(sv));
  return out;
}

SV* rv_rv(SV* sv) {
  // The flag decides, not the kind, so a value of a larger kind that currently holds a reference
  // is accepted.
  require_body(sv, (sv->FLAGS & ROK) != 0, "RV");
  return b_value_result(sv_RV(sv));
}

SV* pv_pv(SV* sv) {
  const uint32_t k = sv_kind(sv);
  // Arrays and hashes have higher kind numbers than PV, so they must be excluded by name; a value
  // that holds a reference is refused as well.
  require_body(sv, k >= SVt_PV && !is_aggregate(k) && !(sv->FLAGS & ROK), "PV");
  const char* pv = sv_PV(sv);
  if (!pv) return sv_new_temp();
  const int32_t cur = sv_CUR(sv);
  // The length comes from CUR, so embedded NULs are kept. A negative CUR counts as 0.
  return b_temp_bytes(pv, cur > 0 ? static_cast<size_t>(cur) : 0);
}

void pvmg_require(SV* sv, const char* field) { require_body(sv, sv_kind(sv) >= SVt_PVMG, field); }
// Pushes one object for each record in chain order, and none for an empty chain. Passing sv as the
// owner is what lets b_arg_magic find the record again later.
void pvmg_magic(SV* sv) {
  pvmg_require(sv, "MAGIC");
  for (magic_record* mg = sv_MAGIC(sv); mg; mg = mg->MOREMAGIC)
    b_push(magic_wrap_object(sv_new_temp(), mg, sv));
}
SV* pvmg_svstash(SV* sv) {
  pvmg_require(sv, "STASH");
  return b_value_result(sv_STASH(sv));
}

pvlv_body* lv_of(SV* sv) {
  require_body(sv, sv_kind(sv) == SVt_PVLV, "TARG");
  return sv_lv(sv);
}
// Gives exactly one byte, even when that byte is zero.
SV* char_result(char c) { return b_temp_bytes(&c, 1); }
SV* lv_targoff(SV* sv) { return b_temp_integer(static_cast<IV>(lv_of(sv)->TARGOFF)); }
SV* lv_targlen(SV* sv) { return b_temp_integer(lv_of(sv)->TARGLEN); }
SV* lv_type(SV* sv) { return char_result(lv_of(sv)->TYPE); }
SV* lv_targ(SV* sv) { return b_value_result(lv_of(sv)->TARG); }

bm_body* bm_of(SV* sv) {
  require_body(sv, sv_kind(sv) == SVt_PVBM, "USEFUL");
  return sv_bm(sv);
}
SV* bm_useful(SV* sv) { return b_temp_integer(bm_of(sv)->USEFUL); }
SV* bm_previous(SV* sv) { return b_temp_integer(bm_of(sv)->PREVIOUS); }
SV* bm_rare(SV* sv) { return b_temp_integer(bm_of(sv)->RARE); }
SV* bm_table(SV* sv) {
  bm_body* b = bm_of(sv);
  // The skip table follows the text's NUL only in a compiled string.
  const bool has_table = (sv->FLAGS & COMPILED) && b->PV && b->CUR >= 0 &&
                         static_cast<int64_t>(b->LEN) >= static_cast<int64_t>(b->CUR) + 1 + 256;
  // The text, its NUL and 256 table bytes must all fit: with CUR 5, LEN must be at least 262 and
  // the table starts at offset 6. The sum is made in 64 bits so that a large CUR cannot overflow
  // it.
  if (!has_table) fatal_error("B: the search string has no skip table");
  return b_temp_bytes(b->PV + b->CUR + 1, 256);
}

// The next record sits in the same chain, so it gets the owner of the current one. At the end of
// the chain the result is a B::MAGIC object with address 0, which later calls refuse as not live.
SV* mg_moremagic(magic_record* mg) { return magic_wrap_object(sv_new_temp(), mg->MOREMAGIC, b_magic_owner(mg)); }
SV* mg_private(magic_record* mg) { return b_temp_integer(mg->PRIVATE); }
SV* mg_type(magic_record* mg) { return char_result(mg->TYPE); }
SV* mg_flags(magic_record* mg) { return b_temp_integer(mg->FLAGS); }
SV* mg_obj(magic_record* mg) { return b_value_result(mg->OBJ); }
SV* mg_ptr(magic_record* mg) {
  // A negative length marks a pointer that holds a value, not bytes.
  if (!mg->PTR || mg->LEN < 0) return sv_new_temp();
  // A length of 0 with a non-null pointer gives an empty string.
  return b_temp_bytes(mg->PTR, static_cast<size_t>(mg->LEN));
}

template <SV* (*Read)(SV*)>
constexpr xsub_fn sv_fn = b_accessor<SV, b_arg_value, Read, &b_arg_sv>;
// Magic records are not values, so they are checked by b_arg_magic against their owner's chain.
template <SV* (*Read)(magic_record*)>
constexpr xsub_fn mg_fn = b_accessor<magic_record, b_arg_magic, Read, &b_arg_mg>;

}  // namespace

// The magic list is the one row built with b_list_accessor, because its reader pushes its results
// and returns nothing.
const b_function_row b_sv_accessor_rows[] = {
    {"B::SV::REFCNT", sv_fn<sv_refcnt>},
    {"B::SV::FLAGS", sv_fn<sv_flags>},
    {"B::IV::IV", sv_fn<iv_iv>},
    {"B::IV::IVX", sv_fn<iv_ivx>},
    {"B::IV::needs64bits", sv_fn<iv_needs64bits>},
    {"B::IV::packiv", sv_fn<iv_packiv>},
    {"B::NV::NV", sv_fn<nv_nv>},
    {"B::NV::NVX", sv_fn<nv_nvx>},
    {"B::RV::RV", sv_fn<rv_rv>},
    {"B::PV::PV", sv_fn<pv_pv>},
    {"B::PVMG::MAGIC", b_list_accessor<SV, b_arg_value, pvmg_magic, &b_arg_sv>},
    {"B::PVMG::SvSTASH", sv_fn<pvmg_svstash>},
    {"B::MAGIC::MOREMAGIC", mg_fn<mg_moremagic>},
    {"B::MAGIC::PRIVATE", mg_fn<mg_private>},
    {"B::MAGIC::TYPE", mg_fn<mg_type>},
    {"B::MAGIC::FLAGS", mg_fn<mg_flags>},
    {"B::MAGIC::OBJ", mg_fn<mg_obj>},
    {"B::MAGIC::PTR", mg_fn<mg_ptr>},
    {"B::PVLV::TARGOFF", sv_fn<lv_targoff>},
    {"B::PVLV::TARGLEN", sv_fn<lv_targlen>},
    {"B::PVLV::TYPE", sv_fn<lv_type>},
    {"B::PVLV::TARG", sv_fn<lv_targ>},
    {"B::BM::USEFUL", sv_fn<bm_useful>},
    {"B::BM::PREVIOUS", sv_fn<bm_previous>},
    {"B::BM::RARE", sv_fn<bm_rare>},
    {"B::BM::TABLE", sv_fn<bm_table>},
    {nullptr, nullptr},
};
