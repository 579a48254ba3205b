// stat and lstat: fill the cache, then give the record's items, or
// whether the call succeeded.
#include <cstdio>
#include <sys/stat.h>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/lifecycle.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/stacks.h"
#include "ops/pp_elem.h"
#include "ops/pp.h"
#include "ops/pp_ctl.h"
#include "sys/stat_cache.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

int32_t stat_operand(OP* op) {
  SV* operand = (op->flags & opf::REF) ? static_cast<SV*>(static_cast<GVOP*>(op)->gv)
                                       : *TN_argstack_top--;
  GV* gv = stat_operand_glob(operand);
  if (!gv) {
    const int32_t type = op->type == OP_lstat ? OP_lstat : OP_stat;
    const int32_t status = stat_cache_by_name(operand, type);
    if (status < 0) stat_warn_newline("stat", sv_PV(TN_stat_cache_name), sv_CUR(TN_stat_cache_name));
    return status;
  }
  if (gv == TN_underscore_glob) return TN_stat_cache_status;
  TN_stat_cache_op = OP_stat;
  TN_stat_cache_glob = gv;
  sv_set_bytes(TN_stat_cache_name, "", 0);
  GP* gp = sv_gv(gv)->GP;
  FILE* stream = gp && gp->IO ? static_cast<FILE*>(sv_io(gp->IO)->IFP) : nullptr;
  TN_stat_cache_status = stream ? fstat(fileno(stream), &TN_stat_result) : -1;
  return TN_stat_cache_status;
}

void push_item(int64_t value) {
  SV* sv = sv_new_temp();
  stat_set_value(sv, value);
  *++TN_argstack_top = sv;
}

}  // namespace

OP* pp_stat(OP* op) {
  const int32_t status = stat_operand(op);
  const uint8_t want = elem_want_three_way();
  if (want == opf::WANT_LIST) {
    if (status < 0) return op->next;
    TN_argstack_top = argstack_room(TN_argstack_top, 13);
    const struct stat& st = TN_stat_result;
    push_item(static_cast<int64_t>(st.st_dev));
    push_item(static_cast<int64_t>(st.st_ino));
    push_item(static_cast<int64_t>(st.st_mode));
    push_item(static_cast<int64_t>(st.st_nlink));
    push_item(static_cast<int64_t>(st.st_uid));
    push_item(static_cast<int64_t>(st.st_gid));
    push_item(static_cast<int64_t>(st.st_rdev));
    push_item(static_cast<int64_t>(st.st_size));
    push_item(static_cast<int64_t>(st.st_atime));
    push_item(static_cast<int64_t>(st.st_mtime));
    push_item(static_cast<int64_t>(st.st_ctime));
    for (int i = 0; i < 2; ++i) {
      SV* sv = sv_new_temp();
      sv_set_bytes(sv, "", 0);
      *++TN_argstack_top = sv;
    }
  } else if (want == opf::WANT_SCALAR) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = status < 0 ? &TN_sv_no : &TN_sv_yes;
  }
  return op->next;
}

OP* pp_lstat(OP*) { return pp_stat(); }
