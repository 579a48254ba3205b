// Cloning an anonymous sub prototype into a closure at run time.
#include <cstring>

#include "compiler/op_sub.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// Builds a run-time code value that shares the prototype's op tree but runs on a pad of its own.
// cv_clone_into copies the header fields, builds a names list and a pad, then fills the pad in two
// passes: captured and fresh slots first, inner anonymous subs second. The global pad pointers and
// TN_compiling_sub are switched to the clone meanwhile and restored at scope exit, which also lets
// the function call itself for nested subs.
AV* padlist_element(CV* cv, int32_t index) {
  AV* padlist = reinterpret_cast<AV*>(sv_cv(cv)->PADLIST);
  if (!padlist) return nullptr;
  SV** slot = av_fetch_index(padlist, index, false);
  return (slot && *slot != &TN_sv_undef) ? static_cast<AV*>(*slot) : nullptr;
}

bool name_is(SV* entry, const char* text) {
  return entry && (entry->FLAGS & POK) && std::strcmp(sv_PV(entry), text) == 0;
}

AV* new_reify_array() {
  AV* av = av_create();
  sv_av(av)->FLAGS = static_cast<uint8_t>((sv_av(av)->FLAGS & ~AV_REAL) | AV_REIFY);
  return av;
}

// The value a slot of the clone starts with (captured slots are done by
// the caller).
SV* fresh_slot_value(SV* entry, SV* proto_value) {
  // A named slot is a lexical: "@list" starts as an empty array, "%map" as an empty hash, another
  // sigil as a fresh scalar. An "&" slot shares the prototype's inner sub under an extra count,
  // which the second pass of cv_clone_into may trade for a real clone. Unnamed slots become op
  // temporaries.
  if (entry && (entry->FLAGS & POK)) {
    const char* name = sv_PV(entry);
    if (std::strcmp(name, "&") == 0) {
      if (proto_value) ++proto_value->REFCNT;
      return proto_value;
    }
    SV* value;
    if (name[0] == '@')
      value = av_create();
    else if (name[0] == '%')
      value = hv_create();
    else
      value = sv_create(0);
    value->FLAGS |= PADMY | PADBUSY;
    return value;
  }
  SV* value = sv_create(0);
  value->FLAGS |= PADBUSY | PADTMP;
  return value;
}

}  // namespace

CV* cv_clone(CV* proto) { return cv_clone_into(proto, sv_cv(proto)->OUTSIDE); }

CV* cv_clone_into(CV* proto, CV* outside) {
  cv_body* pb = sv_cv(proto);
  TN_ASSERT(!(pb->FLAGS & CV_UNIQUE));

  // These globals are redirected below, so their old values go on the save stack first; scope_exit
  // puts them back.
  scope_enter();
  save_svptr_slot(reinterpret_cast<SV**>(&TN_pad_slots));
  save_avptr_slot(&TN_current_pad);
  save_avptr_slot(&TN_pad_names);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_sub));

  SV* sv = sv_create(0);
  sv_raise_type(sv, sv_kind(proto));
  CV* clone = static_cast<CV*>(sv);
  TN_compiling_sub = clone;
  cv_body* cb = sv_cv(clone);
  cb->FLAGS = static_cast<uint16_t>(CV_CLONED | (pb->FLAGS & CV_ANON));
  cb->FILEGV = pb->FILEGV;
  cb->CVSTASH = pb->CVSTASH;
  // The ops are shared, not copied, and no count is taken for them here, unlike the glob and the
  // outer sub below.
  cb->ROOT = pb->ROOT;
  cb->START = pb->START;
  cb->GV = pb->GV;
  if (cb->GV) ++cb->GV->REFCNT;
  cb->OUTSIDE = outside;
  if (outside) ++outside->REFCNT;
  if (proto->FLAGS & POK) sv_set_bytes(clone, sv_PV(proto), static_cast<size_t>(sv_CUR(proto)));

  AV* proto_names = padlist_element(proto, 0);
  AV* proto_pad = padlist_element(proto, 1);
  const int32_t names_last = proto_names ? av_last_index(proto_names) : -1;
  // Without a prototype pad this is 0, so both loops, which stop above slot 0, do nothing.
  const int32_t pad_last = proto_pad ? av_last_index(proto_pad) : 0;

  AV* names = av_create();
  for (int32_t i = 0; i <= names_last; ++i) {
    SV* entry = pad_name_at(proto_names, i);
    if (!entry) continue;
    ++entry->REFCNT;
    av_store_index(names, i, entry);
  }
  AV* pad = av_create();
  av_grow_to(pad, pad_last);
  AV* padlist = av_create();
  // With AV_REAL off the padlist is not marked as counting its elements; names and pad keep the
  // count they were created with.
  sv_av(padlist)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  av_store_index(padlist, 0, names);
  av_store_index(padlist, 1, pad);
  cb->PADLIST = reinterpret_cast<pad_list*>(padlist);
  // Slot 0 is set apart from the lexicals and temporaries: it gets a new array flagged AV_REIFY
  // instead of AV_REAL.
  av_store_index(pad, 0, new_reify_array());
  TN_pad_names = names;
  TN_current_pad = pad;
  TN_pad_slots = sv_av(pad)->ARRAY;

  const int32_t cx_index = TN_current_stack_record ? TN_current_stack_record->context_index : -1;
  SV** proto_slots = proto_pad ? sv_av(proto_pad)->ARRAY : nullptr;
  // The pad can be longer than the names: with names_last 2 and pad_last 5, slots 5 to 3 have no
  // entry and get temporaries.
  for (int32_t ix = pad_last; ix > 0; --ix) {
    SV* entry = ix <= names_last ? pad_name_at(proto_names, ix) : nullptr;
    SV* proto_value = proto_slots ? proto_slots[ix] : nullptr;
    if (proto_value == &TN_sv_undef) proto_value = nullptr;
    // A FAKE name marks a captured variable, looked up from the outer sub. For slot 3, a result of
    // 3 means the value is already in place, 0 means nothing was found and the prototype's own
    // value is shared, and anything else is a panic because the ops address slot 3.
    if (entry && (entry->FLAGS & POK) && (entry->FLAGS & FAKE)) {
      const int32_t found = pad_find_outer(sv_PV(entry), ix, static_cast<uint32_t>(sv_IV(entry)),
                                           cb->OUTSIDE, cx_index);
      if (found == 0) {
        if (proto_value) ++proto_value->REFCNT;
        av_store_index(pad, ix, proto_value);
      } else if (found != ix) {
        fatal_error("panic: cv_clone: %s", sv_PV(entry));
      }
    } else {
      av_store_index(pad, ix, fresh_slot_value(entry, proto_value));
    }
    // Storing can move the array, so the cached slot pointer is read again.
    TN_pad_slots = sv_av(pad)->ARRAY;
  }

  // Anonymous subs inside that capture lexicals become closures of the clone.
  for (int32_t ix = pad_last; ix > 0; --ix) {
    SV* entry = ix <= names_last ? pad_name_at(proto_names, ix) : nullptr;
    if (!name_is(entry, "&") || (entry->FLAGS & FAKE)) continue;
    SV* inner = sv_av(pad)->ARRAY[ix];
    if (!inner || sv_kind(inner) != SVt_PVCV || !(sv_cv(inner)->FLAGS & CV_CLONE)) continue;
    CV* inner_clone = cv_clone_into(static_cast<CV*>(inner), clone);
    // A clone starts with just CV_CLONED and perhaps CV_ANON, so CV_CLONE is set again to keep the
    // inner sub usable as a prototype itself.
    sv_cv(inner_clone)->FLAGS |= CV_CLONE;
    inner_clone->FLAGS |= PADMY | PADBUSY;
    av_store_index(pad, ix, inner_clone);  // releases the prototype's extra count
    TN_pad_slots = sv_av(pad)->ARRAY;
  }

  scope_exit();
  return clone;
}
