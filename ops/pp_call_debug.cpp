// Calls routed through the debugger's DB::sub, and the deep-recursion
// warning.
#include <cstring>

#include "core/messages.h"
#include "core/stacks.h"
#include "core/switches.h"
#include "ops/pp_call.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// Supplies the side steps of a subroutine call. When pp_entersub routes a call through the
// debugger, debugger_sub_target records the real callee in $DB::sub and hands back DB::sub's code
// to run instead. For a native callee it also leaves the current statement here, which call_native
// makes current and clears.
COP* TN_debugger_caller_stmt = nullptr;

void warn_deep_recursion(CV* cv) {
  const cv_body* b = sv_cv(cv);
  if ((b->FLAGS & CV_ANON) || !b->GV) {
    warn_message("Deep recursion on anonymous subroutine");
    return;
  }
  SV* name = sv_new_temp();
  gv_effective_qualified_name(name, b->GV, nullptr);
  int32_t len = 0;
  warn_message("Deep recursion on subroutine \"%s\"", sv_string_of(name, &len));
}

namespace {

// The glob whose name $DB::sub gets, or null when it gets a reference.
GV* naming_glob(SV** item_slot, CV* cv) {
  const cv_body* b = sv_cv(cv);
  if ((b->FLAGS & (CV_ANON | CV_CLONED)) || !b->GV) return nullptr;
  GV* gv = b->GV;
  const gv_body* g = sv_gv(gv);
  if (g->NAMELEN == 3 && std::memcmp(g->NAME, "END", 3) == 0) return nullptr;
  // A glob names the callee only while its code slot still holds cv; after a redefinition the glob
  // on the stack is tried, then a reference is used.
  if (g->GP && g->GP->CV == cv) return gv;
  SV* item = item_slot ? *item_slot : nullptr;
  if (item && sv_kind(item) == SVt_PVGV && sv_gv(item)->GP && sv_gv(item)->GP->CV == cv)
    return static_cast<GV*>(item);
  return nullptr;
}

}  // namespace

void debugger_set_address(SV* dbsv, CV* cv) {
  // An address keeps its full width.
  const uintptr_t address = reinterpret_cast<uintptr_t>(cv);
  if (address <= UINT32_MAX) {
    sv_set_unsigned(dbsv, static_cast<UV>(address));
  } else {
    sv_set_number(dbsv, static_cast<NV>(address));
  }
}

void call_native_scalar_result(int32_t result) {
  // With the mark at slot 4, result is 5: a top still at 4 means nothing was returned, so slot 5
  // gets undef; a top at 7 moves slot 7's value down to 5.
  if (TN_argstack_top < TN_argstack_base + result) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    TN_argstack_base[result] = &TN_sv_undef;
  } else {
    TN_argstack_base[result] = *TN_argstack_top;
  }
  TN_argstack_top = TN_argstack_base + result;
}

CV* debugger_sub_target(SV** item_slot, CV* cv) {
  SV* dbsv = sv_gv(TN_db_sub_glob)->GP->SV;
  // Must precede the writes below, so that the caller's $DB::sub can be put back when the scope
  // ends.
  save_scalar_copy(dbsv);
  if (TN_debugger_flags & DEBUGGER_SUB_ADDRESS) {
    debugger_set_address(dbsv, cv);
  } else if (GV* gv = naming_glob(item_slot, cv)) {
    gv_effective_qualified_name(dbsv, gv, nullptr);
  } else {
    SV* ref = sv_reference_to(cv);
    sv_assign(dbsv, ref);
    sv_release(ref);
  }
  if (sv_cv(cv)->XSUB) TN_debugger_caller_stmt = TN_current_stmt;
  return sv_gv(TN_db_sub_glob)->GP->CV;
}
