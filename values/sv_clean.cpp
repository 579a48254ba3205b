// The clean-up passes run when the interpreter is destroyed.
#include <cstdio>
#include <string>

#include "core/debug.h"
#include "core/fmt_args.h"
#include "values/sv.h"
#include "values/sv_dump.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

bool TN_cleaning_objects = false;
bool TN_final_sweep = false;

namespace {

bool tracing() { return (TN_debug_flags & dbg::D) != 0; }

void trace_dump(const char* heading, SV* sv) {
  std::fputs(heading, stderr);
  sv_dump_value(sv);
}

}  // namespace

// A visitor for sv_arena_walk, which tests each head as it reaches it, so heads freed by an
// earlier visit are skipped.
void sv_clean_object_ref(SV* sv) {
  if (!(sv->FLAGS & ROK)) return;
  SV* target = sv_RV(sv);
  if (!target || !(target->FLAGS & OBJECT)) return;
  if (tracing()) trace_dump("Cleaning object ref:\n ", sv);
  // The reference is cut before the release, so whatever the release sets off finds sv no longer
  // pointing at the target.
  sv->FLAGS &= ~(ROK | OVERLOAD);
  sv_RV(sv) = nullptr;
  sv_release(target);
}

void sv_clean_named_glob_object(SV* sv) {
  if (sv_kind(sv) != SVt_PVGV) return;
  GP* gp = sv_gv(sv)->GP;
  if (!gp || !gp_holds_object(gp)) return;
  if (tracing()) trace_dump("Cleaning named glob object:\n ", sv);
  // The count dropped is the glob's own, not that of the object in its record.
  sv_release(sv);
}

void sv_clean_one(SV* sv) {
  if (tracing()) std::fputs(format_text("Cleaning loops: SV at 0x%lx\n", sv).c_str(), stderr);
  sv->FLAGS |= LOWCOUNT;
  sv_release(sv);
}

void sv_clean_all_objects() {
  TN_cleaning_objects = true;
  sv_arena_walk(sv_clean_object_ref);
  // The first walk handles objects reached through references; this one handles globs whose own
  // record holds an object.
  sv_arena_walk(sv_clean_named_glob_object);
  TN_cleaning_objects = false;
}

void sv_clean_everything() {
  TN_final_sweep = true;
  sv_arena_walk(sv_clean_one);
  TN_final_sweep = false;
}
