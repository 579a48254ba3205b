// Hooks of deferred element lvalues (y): an element of an array or hash
// that is created only when it is assigned. While TARGLEN is not 0, TARG
// is the aggregate (counted) and the element is missing; the hash key is
// the record's OBJ, the array index TARGOFF. Once the element exists it is
// TARG and TARGLEN is 0.
#include "core/messages.h"
#include "ops/pp_ref.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// The element already there for the lvalue's key or index, or null; the
// placeholder of an empty array slot counts as none.
SV* existing_element(pvlv_body* lv, magic_record* mg) {
  SV* aggregate = lv->TARG;
  if (!aggregate) return nullptr;
  SV* elem = nullptr;
  if (mg->OBJ) {
    if (sv_kind(aggregate) == SVt_PVHV) {
      hash_entry* entry = hv_fetch_by_value(static_cast<HV*>(aggregate), mg->OBJ, false, 0);
      elem = entry ? entry->value : nullptr;
    } else if (sv_kind(aggregate) == SVt_PVAV) {
      SV** slot = pseudo_hash_fetch(static_cast<AV*>(aggregate), mg->OBJ, false, 0);
      elem = slot ? *slot : nullptr;
    }
  } else if (sv_kind(aggregate) == SVt_PVAV) {
    AV* av = static_cast<AV*>(aggregate);
    const intptr_t index = lv->TARGOFF;
    if (index >= 0 && index <= av_last_index(av)) {
      SV** slot = av_fetch_index(av, static_cast<int32_t>(index), false);
      elem = slot ? *slot : nullptr;
    }
  }
  return elem == &TN_sv_undef ? nullptr : elem;
}

// The lvalue stops being deferred: elem (may be null) becomes its target.
void settle(pvlv_body* lv, magic_record* mg, SV* elem) {
  if (elem) ++elem->REFCNT;
  SV* aggregate = lv->TARG;
  lv->TARG = elem;
  lv->TARGLEN = 0;
  if (aggregate) sv_release(aggregate);
  if (mg->FLAGS & mgf::OBJ_COUNTED) sv_release(mg->OBJ);
  mg->OBJ = nullptr;
  mg->FLAGS &= static_cast<uint8_t>(~mgf::OBJ_COUNTED);
}

}  // namespace

int32_t magic_deferred_elem_read(SV* sv, magic_record* mg) {
  pvlv_body* lv = sv_lv(sv);
  SV* elem = nullptr;
  if (lv->TARGLEN != 0) {
    elem = existing_element(lv, mg);
    if (elem) settle(lv, mg, elem);
  } else {
    elem = lv->TARG;
  }
  if (elem) {
    if (elem->FLAGS & GMG) mg_run_get(elem);
    sv_assign(sv, elem);
  } else {
    sv_assign(sv, &TN_sv_undef);
  }
  return 0;
}

int32_t magic_deferred_elem_write(SV* sv, magic_record*) {
  pvlv_body* lv = sv_lv(sv);
  if (lv->TARGLEN != 0) magic_deferred_elem_create(sv);
  if (SV* target = lv->TARG) {
    sv_assign(target, sv);
    if (target->FLAGS & SMG) mg_run_set(target);
  }
  return 0;
}

void magic_deferred_elem_create(SV* sv) {
  if (sv_kind(sv) != SVt_PVLV) return;
  pvlv_body* lv = sv_lv(sv);
  magic_record* mg = mg_lookup(sv, 'y');
  if (!mg || lv->TARGLEN == 0) return;
  SV* aggregate = lv->TARG;
  SV* elem = nullptr;
  if (mg->OBJ) {
    if (aggregate && sv_kind(aggregate) == SVt_PVHV) {
      hash_entry* entry = hv_fetch_by_value(static_cast<HV*>(aggregate), mg->OBJ, true, 0);
      elem = entry ? entry->value : nullptr;
    } else if (aggregate && sv_kind(aggregate) == SVt_PVAV) {
      SV** slot = pseudo_hash_fetch(static_cast<AV*>(aggregate), mg->OBJ, true, 0);
      elem = slot ? *slot : nullptr;
    }
    if (!elem || elem == &TN_sv_undef) {
      int32_t len = 0;
      const char* key = sv_string_of(mg->OBJ, &len);
      fatal_error("Modification of non-creatable hash value attempted, subscript \"%s\"",
                  key ? key : "");
    }
  } else {
    AV* av = aggregate && sv_kind(aggregate) == SVt_PVAV ? static_cast<AV*>(aggregate) : nullptr;
    const intptr_t index = lv->TARGOFF;
    if (av && lv->TARGLEN < 0 && index > av_last_index(av)) {
      settle(lv, mg, nullptr);
      return;
    }
    SV** slot = av && index >= 0 && index <= INT32_MAX
                    ? av_fetch_index(av, static_cast<int32_t>(index), true)
                    : nullptr;
    if (!slot || *slot == &TN_sv_undef) {
      fatal_error("Modification of non-creatable array value attempted, subscript %d",
                  static_cast<int64_t>(index));
    }
    elem = *slot;
  }
  settle(lv, mg, elem);
}
