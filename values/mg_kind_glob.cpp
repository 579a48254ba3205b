// Hooks of globs (*): the text a glob reads as, and aliasing by assigning
// a glob's name to another glob.
#include <cstring>

#include "values/gv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/sv_convert.h"

int32_t magic_get_glob_text(SV* sv, magic_record*) {
  if (sv_kind(sv) != SVt_PVGV) return 0;
  // A glob copy keeps FAKE: clear it so that setting the text leaves it a glob.
  const uint32_t fake = sv->FLAGS & FAKE;
  sv->FLAGS &= ~FAKE;
  gv_effective_qualified_name(sv, static_cast<GV*>(sv), "*");
  sv->FLAGS |= fake;
  return 0;
}

int32_t magic_set_glob_alias(SV* sv, magic_record*) {
  if (sv_kind(sv) != SVt_PVGV || !sv_defined_bits(sv)) return 0;
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  if (!text) return 0;
  if (len > 1 && text[0] == '*') ++text;
  GV* found = gv_lookup(text, LOOKUP_ADD, SVt_PVGV);
  if (!found || found == sv || sv_kind(found) != SVt_PVGV || !sv_gv(found)->GP) return 0;
  GV* gv = static_cast<GV*>(sv);
  if (sv_gv(gv)->GP == sv_gv(found)->GP) return 0;
  GP* shared = gp_share(sv_gv(found)->GP);
  gp_release(gv);
  sv_gv(gv)->GP = shared;
  return 0;
}
