// Taint marks: a `t` magic record whose LEN bit 0 says the value is
// tainted (bit 1 with the value itself as OBJ says so too).
#include "values/mg.h"
#include "values/sv_new.h"

namespace {

magic_record* taint_record(SV* sv) {
  if (sv_kind(sv) < SVt_PVMG || !sv_MAGIC(sv)) return nullptr;
  return mg_lookup(sv, 't');
}

}  // namespace

void sv_mark_tainted(SV* sv) { sv_attach_magic(sv, nullptr, 't', nullptr, 0); }

void sv_clear_taint(SV* sv) {
  if (magic_record* mg = taint_record(sv)) mg->LEN &= ~int32_t{1};
}

bool sv_carries_taint(SV* sv) {
  const magic_record* mg = taint_record(sv);
  return mg && ((mg->LEN & 1) || ((mg->LEN & 2) && mg->OBJ == sv));
}
