// dbmopen: ties a hash to a database file through the TIEHASH of the
// AnyDBM_File module, loading the module on first use.
#include <fcntl.h>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/pp_tie.h"
#include "values/gv.h"
#include "values/method.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

constexpr const char* DBM_CLASS = "AnyDBM_File";

// The code of AnyDBM_File's TIEHASH, or null when the package or the
// method is missing.
SV* dbm_constructor() {
  HV* stash = gv_stash_by_name(DBM_CLASS, false);
  GV* found = stash ? gv_find_method(stash, "TIEHASH") : nullptr;
  if (!found || sv_kind(found) != SVt_PVGV || !sv_gv(found)->GP) return nullptr;
  return sv_gv(found)->GP->CV;
}

}  // namespace

OP* pp_dbmopen(OP* op) {
  const int32_t first = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - 2;
  SV* hash = TN_argstack_base[first];
  SV* file = TN_argstack_base[first + 1];
  SV* mode = TN_argstack_base[first + 2];

  SV* code = dbm_constructor();
  if (!code) {
    require_file_by_name("AnyDBM_File.tm");
    code = dbm_constructor();
    if (!code) return die_unwind("No dbm on this machine");
  }

  scope_enter();
  SV* args[4];
  args[0] = sv_make_temp(sv_new_bytes(DBM_CLASS, 0));
  args[1] = file;
  const IV open_flags = sv_integer_of(mode) != 0 ? (O_RDWR | O_CREAT) : O_RDWR;
  args[2] = sv_make_temp(sv_new_integer(open_flags));
  args[3] = mode;
  SV* result = tie_run_constructor(code, "TIEHASH", args, 4);
  if (!sv_refers_to_object(result)) {
    args[2] = sv_make_temp(sv_new_integer(O_RDONLY));
    result = tie_run_constructor(code, "TIEHASH", args, 4);
  }
  tie_bind(hash, result, 'P');
  scope_exit();

  TN_argstack_top = TN_argstack_base + first;
  *TN_argstack_top = result;
  return op->next;
}
