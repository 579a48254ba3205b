// *glob{THING}: a reference to one slot of a glob, or its name parts.
#include <cstdint>
#include <cstring>

#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/gv.h"
#include "values/sv_new.h"

namespace {

// The slot that the key names (null when empty or unknown); the name
// parts come back in *made as new values.
SV* glob_thing(GV* gv, const char* key, int32_t len, SV** made) {
  GP* gp = sv_gv(gv)->GP;
  // The length test comes first, so memcmp stays within both strings and a mere prefix fails:
  // "IOX" (3) is not "IO" (2).
  auto is = [&](const char* word) {
    return static_cast<size_t>(len) == std::strlen(word) && std::memcmp(key, word, len) == 0;
  };
  // Must come before the switch, which reads key[0].
  if (len == 0) return nullptr;
  switch (key[0]) {
    case 'A':
      if (is("ARRAY")) return gp ? gp->AV : nullptr;
      break;
    case 'C':
      // A CV with a nonzero CVGEN counts as absent, so the caller answers undef.
      if (is("CODE")) return (gp && gp->CVGEN == 0) ? gp->CV : nullptr;
      break;
    case 'F':
      if (is("FILEHANDLE")) return gp ? gp->IO : nullptr;
      break;
    case 'G':
      if (is("GLOB")) return gv;
      break;
    case 'H':
      if (is("HASH")) return gp ? gp->HV : nullptr;
      break;
    case 'I':
      if (is("IO")) return gp ? gp->IO : nullptr;
      break;
    case 'N':
      if (is("NAME")) {
        gv_body* b = sv_gv(gv);
        *made = sv_new_bytes(b->NAME ? b->NAME : "", static_cast<size_t>(b->NAMELEN));
      }
      break;
    case 'P':
      if (is("PACKAGE")) {
        // A missing stash or stash name still makes an empty string, so the result is defined.
        HV* stash = sv_gv(gv)->GVSTASH;
        const char* name = (stash && sv_hv(stash)->NAME) ? sv_hv(stash)->NAME : "";
        *made = sv_new_bytes(name, std::strlen(name));
      }
      break;
    case 'S':
      if (is("SCALAR")) return gp ? gp->SV : nullptr;
      break;
    default:
      break;
  }
  // NAME and PACKAGE also end here: null with *made set, which is why the caller tests made first.
  return nullptr;
}

}  // namespace

OP* pp_gelem(OP* op) {
  SV* key = *TN_argstack_top;
  SV* glob = TN_argstack_top[-1];
  // Two operands go and one result comes back, so the push below needs no room check.
  TN_argstack_top -= 2;
  SV* result = &TN_sv_undef;
  if (sv_kind(glob) == SVt_PVGV) {
    int32_t len = 0;
    const char* text = sv_string_of(key, &len);
    SV* made = nullptr;
    SV* thing = glob_thing(static_cast<GV*>(glob), text, len, &made);
    // Name parts are returned as plain strings; a slot's content is wrapped in a new reference.
    if (made)
      result = sv_make_temp(made);
    else if (thing)
      result = sv_make_temp(sv_reference_to(thing));
  }
  *++TN_argstack_top = result;
  return op->next;
}
