// Raising a value to a kind with a bigger body.
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "core/numutil.h"
#include "values/body_pool.h"
#include "values/sv.h"
#include "values/sv_convert.h"

namespace {

// The pvmg_body fields a value carries between its old and new body.
struct common_fields {
  char* pv = nullptr;
  int32_t cur = 0;
  int32_t len = 0;
  IV iv = 0;
  NV nv = 0.0;
  magic_record* magic = nullptr;
  HV* stash = nullptr;
};

// The kind actually made, so that every cached form keeps a field.
uint32_t corrected_kind(uint32_t from, uint32_t to) {
  switch (from) {
    case SVt_IV:
      if (to == SVt_NV) return SVt_PVNV;
      return to < SVt_PVIV ? uint32_t{SVt_PVIV} : to;
    case SVt_NV: return to < SVt_PVNV ? uint32_t{SVt_PVNV} : to;
    case SVt_PV:
      if (to == SVt_NULL || to == SVt_IV) return SVt_PVIV;
      if (to == SVt_NV) return SVt_PVNV;
      return to;
    default: return to;
  }
}

// Takes the fields out of the present body and gives the body back.
common_fields take_fields(SV* sv, uint32_t kind) {
  common_fields f;
  switch (kind) {
    case SVt_NULL: break;
    case SVt_IV:
      f.iv = sv_IV(sv);
      f.nv = f.iv;
      body_iv_give(sv->body);
      break;
    case SVt_NV:
      f.nv = sv_NV(sv);
      f.iv = double_to_i32(f.nv);
      body_nv_give(sv->body);
      break;
    case SVt_RV: {
      SV* target = sv_RV(sv);
      const auto addr = reinterpret_cast<uintptr_t>(target);
      f.pv = reinterpret_cast<char*>(target);
      // IV is 32 bits: it keeps the low half of the address; NV keeps all
      // of it (exact for every user-space address).
      f.iv = static_cast<IV>(static_cast<uint32_t>(addr));
      f.nv = static_cast<NV>(addr);
      body_rv_give(sv->body);
      break;
    }
    case SVt_PV: {
      pv_body* b = sv_body_as<pv_body>(sv);
      f.pv = b->PV;
      f.cur = b->CUR;
      f.len = b->LEN;
      body_pv_give(sv->body);
      break;
    }
    case SVt_PVIV:
    case SVt_PVNV:
    case SVt_PVMG: {
      pvmg_body* b = sv_body_as<pvmg_body>(sv);
      f.pv = b->PV;
      f.cur = b->CUR;
      f.len = b->LEN;
      f.iv = b->IV;
      if (kind >= SVt_PVNV) f.nv = b->NV;
      if (kind == SVt_PVMG) {
        f.magic = b->MAGIC;
        f.stash = b->STASH;
      }
      body_free(sv->body, sv_body_bytes(kind));
      break;
    }
    default: break;
  }
  sv->body = nullptr;
  return f;
}

template <class B>
B* new_zeroed_body() {
  void* b = body_alloc(sizeof(B));
  std::memset(b, 0, sizeof(B));
  return static_cast<B*>(b);
}

template <class B>
void put_pvmg_fields(B* b, const common_fields& f) {
  b->PV = f.pv;
  b->CUR = f.cur;
  b->LEN = f.len;
  b->IV = f.iv;
  b->NV = f.nv;
  b->MAGIC = f.magic;
  b->STASH = f.stash;
}

// Arrays and hashes reuse the string fields; an old buffer goes.
void free_old_string(SV* sv, const common_fields& f) {
  if (!f.pv || f.len == 0 || (sv->FLAGS & ROK)) return;
  // With an offset start the allocation begins IV bytes earlier.
  char* start = (sv->FLAGS & OOK) ? f.pv - f.iv : f.pv;
  guarded_free(start);
  sv->FLAGS &= ~OOK;
}

// Equals the general steps of sv_raise_type for an undefined value raised
// to a kind of the small body lists or to a number with its caches: there
// is nothing to carry over. False for the other kinds.
bool raise_from_undefined(SV* sv, uint32_t kind) {
  switch (kind) {
    case SVt_IV:
      sv->body = body_iv_take();
      sv_IV(sv) = 0;
      break;
    case SVt_NV:
      sv->body = body_nv_take();
      sv_NV(sv) = 0.0;
      break;
    case SVt_RV:
      sv->body = body_rv_take();
      sv_PV(sv) = nullptr;
      break;
    case SVt_PV: {
      auto* b = static_cast<pv_body*>(body_pv_take());
      b->PV = nullptr;
      b->CUR = 0;
      b->LEN = 0;
      sv->body = b;
      break;
    }
    case SVt_PVNV: {
      auto* b = static_cast<pvnv_body*>(body_alloc(sizeof(pvnv_body)));
      b->PV = nullptr;
      b->CUR = 0;
      b->LEN = 0;
      b->IV = 0;
      b->NV = 0.0;
      sv->body = b;
      break;
    }
    default: return false;
  }
  sv->FLAGS = (sv->FLAGS & ~SV_KIND_MASK) | kind;
  return true;
}

// Equals the general steps for an integer raised to a number (which
// keeps both caches): the integer and its value as a number.
void raise_integer_to_pvnv(SV* sv) {
  const IV iv = sv_IV(sv);
  body_iv_give(sv->body);
  auto* b = static_cast<pvnv_body*>(body_alloc(sizeof(pvnv_body)));
  b->PV = nullptr;
  b->CUR = 0;
  b->LEN = 0;
  b->IV = iv;
  b->NV = iv;
  sv->body = b;
  sv->FLAGS = (sv->FLAGS & ~SV_KIND_MASK) | SVt_PVNV;
}

// The general raise: takes the fields out of the old body and puts them
// into a new body of the corrected kind. Out of line, so that the quick
// cases in sv_raise_type stay light.
[[gnu::noinline]] bool raise_general(SV* sv, uint32_t present, uint32_t kind) {
  if (kind < SVt_PVIV && (sv->FLAGS & OOK)) sv_undo_offset(sv);
  if (present > SVt_PVMG) fatal_error("Can't upgrade that kind of scalar");
  kind = corrected_kind(present, kind);
  // Refused before the old body is given up, so the value stays intact.
  if (kind == SVt_NULL) fatal_error("Can't upgrade to undef");
  if (kind > SVt_PVIO) fatal_error("Can't upgrade that kind of scalar");

  const common_fields f = take_fields(sv, present);

  switch (kind) {
    case SVt_IV:
      sv->body = body_iv_take();
      sv_IV(sv) = f.iv;
      break;
    case SVt_NV:
      sv->body = body_nv_take();
      sv_NV(sv) = f.nv;
      break;
    case SVt_RV:
      sv->body = body_rv_take();
      sv_PV(sv) = f.pv;
      break;
    case SVt_PV: {
      auto* b = static_cast<pv_body*>(body_pv_take());
      b->PV = f.pv;
      b->CUR = f.cur;
      b->LEN = f.len;
      sv->body = b;
      break;
    }
    case SVt_PVIV: {
      auto* b = static_cast<pviv_body*>(body_alloc(sizeof(pviv_body)));
      b->PV = f.pv;
      b->CUR = f.cur;
      b->LEN = f.len;
      b->IV = f.iv;
      sv->body = b;
      break;
    }
    case SVt_PVNV: {
      auto* b = static_cast<pvnv_body*>(body_alloc(sizeof(pvnv_body)));
      b->PV = f.pv;
      b->CUR = f.cur;
      b->LEN = f.len;
      b->IV = f.iv;
      b->NV = f.nv;
      sv->body = b;
      break;
    }
    case SVt_PVMG: {
      auto* b = static_cast<pvmg_body*>(body_alloc(sizeof(pvmg_body)));
      put_pvmg_fields(b, f);
      sv->body = b;
      break;
    }
    case SVt_PVBM: {
      auto* b = new_zeroed_body<bm_body>();
      put_pvmg_fields(b, f);
      sv->body = b;
      break;
    }
    case SVt_PVLV: {
      auto* b = new_zeroed_body<pvlv_body>();
      put_pvmg_fields(b, f);
      sv->body = b;
      break;
    }
    case SVt_PVAV: {
      free_old_string(sv, f);
      auto* b = new_zeroed_body<av_body>();
      b->ARRAY = nullptr;
      b->FILL = -1;
      b->MAX = -1;
      b->OFF = 0;
      b->NV = 0.0;
      b->MAGIC = f.magic;
      b->STASH = f.stash;
      b->ALLOC = nullptr;
      b->ARYLEN = nullptr;
      b->FLAGS = 0;
      sv->body = b;
      break;
    }
    case SVt_PVHV: {
      free_old_string(sv, f);
      auto* b = new_zeroed_body<hv_body>();
      b->ARRAY = nullptr;
      b->FILL = 0;
      b->MAX = 0;
      b->KEYS = 0;
      b->NV = 0.0;
      b->MAGIC = f.magic;
      b->STASH = f.stash;
      b->RITER = 0;
      b->EITER = nullptr;
      b->PMROOT = nullptr;
      b->NAME = nullptr;
      sv->body = b;
      break;
    }
    case SVt_PVGV: {
      auto* b = new_zeroed_body<gv_body>();
      put_pvmg_fields(b, f);
      b->GP = nullptr;
      b->NAME = nullptr;
      b->NAMELEN = 0;
      b->GVSTASH = nullptr;
      b->FLAGS = 0;
      sv->body = b;
      break;
    }
    case SVt_PVCV: {
      auto* b = new_zeroed_body<cv_body>();
      put_pvmg_fields(b, f);
      sv->body = b;
      break;
    }
    case SVt_PVFM: {
      auto* b = new_zeroed_body<fm_body>();
      put_pvmg_fields(b, f);
      sv->body = b;
      break;
    }
    case SVt_PVIO: {
      auto* b = new_zeroed_body<io_body>();
      put_pvmg_fields(b, f);
      b->PAGE_LEN = 60;
      sv->body = b;
      break;
    }
    default: break;
  }

  sv->FLAGS = (sv->FLAGS & ~SV_KIND_MASK) | kind;
  if (kind == SVt_PVIV) {
    // An integer or number becomes the integer of the new body.
    if (sv->FLAGS & (IOK | NOK)) {
      if (sv->FLAGS & OOK) sv_undo_offset(sv);
      sv->FLAGS |= SV_INT_PAIR;
    }
    sv->FLAGS &= ~SV_NUM_PAIR;
  }
  return true;
}

}  // namespace

bool sv_raise_type(SV* sv, uint32_t kind) {
  const uint32_t present = sv_kind(sv);
  if (kind == present) return true;
  if (!(sv->FLAGS & OOK)) {
    if (present == SVt_NULL && raise_from_undefined(sv, kind)) return true;
    if (present == SVt_IV && (kind == SVt_NV || kind == SVt_PVNV)) {
      raise_integer_to_pvnv(sv);
      return true;
    }
  }
  return raise_general(sv, present, kind);
}
