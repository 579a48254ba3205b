// The pads of a recursing sub: one per depth, built the first time a depth
// is reached and kept for later recursion.
#include "ops/pp_call.h"

#include "values/av.h"
#include "values/hv.h"
#include "values/sv_set.h"

namespace {

// A slot shared with the pad below: a captured variable or a closure.
bool name_is_shared(SV* name) {
  if (name->FLAGS & FAKE) return true;
  return (name->FLAGS & POK) && sv_CUR(name) > 0 && sv_PV(name)[0] == '&';
}

SV* new_lexical(SV* name) {
  const char sigil = ((name->FLAGS & POK) && sv_CUR(name) > 0) ? sv_PV(name)[0] : '$';
  SV* sv;
  if (sigil == '@') {
    sv = av_create();
  } else if (sigil == '%') {
    sv = hv_create();
  } else {
    sv = sv_create(0);
  }
  sv->FLAGS |= PADMY | PADBUSY;
  return sv;
}

}  // namespace

void call_pad_for_depth(CV* cv, int32_t depth) {
  AV* padlist = reinterpret_cast<AV*>(sv_cv(cv)->PADLIST);
  av_body* lb = sv_av(padlist);
  AV* names = static_cast<AV*>(lb->ARRAY[0]);
  AV* below = static_cast<AV*>(lb->ARRAY[depth - 1]);
  SV** below_slots = sv_av(below)->ARRAY;
  const int32_t below_fill = sv_av(below)->FILL;
  AV* pad = av_create();
  // The pad below may run past the last name (the targets of a closure's
  // operators after its last lexical): those slots are temporaries too.
  const int32_t names_fill = sv_av(names)->FILL;
  const int32_t last = names_fill > below_fill ? names_fill : below_fill;
  for (int32_t i = last; i >= 1; --i) {
    SV* name = i <= names_fill ? sv_av(names)->ARRAY[i] : nullptr;
    SV* sv;
    if (!name || name == &TN_sv_undef) {
      sv = sv_create(0);
      sv->FLAGS |= PADTMP | PADBUSY;
    } else if (name_is_shared(name) && i <= below_fill && below_slots[i]) {
      sv = below_slots[i];
      ++sv->REFCNT;
    } else {
      sv = new_lexical(name);
    }
    av_store_index(pad, i, sv);
  }
  AV* args = av_create();
  sv_av(args)->FLAGS = AV_REIFY;
  av_store_index(pad, 0, args);
  av_store_index(padlist, depth, pad);
}
