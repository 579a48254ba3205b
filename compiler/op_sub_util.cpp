// Helpers shared by sub, format and native-function installation, and the
// BEGIN/INIT/END lists.
#include "compiler/op_sub_util.h"

#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

// Keeps the BEGIN, INIT and END lists and the small glob and name helpers that the installers
// share. The lists start null and are created on first use; adding a sub hands the caller's count
// to the list.
AV* TN_begin_subs = nullptr;
AV* TN_init_subs = nullptr;
AV* TN_end_subs = nullptr;

namespace op_sub_detail {

const char* base_name(const char* name) {
  // "Foo::BEGIN" gives "BEGIN"; a name without a colon comes back whole.
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

bool cv_is_defined(CV* cv) {
  cv_body* b = sv_cv(cv);
  if (b->ROOT || b->XSUB) return true;
  return b->GV && (sv_gv(b->GV)->FLAGS & GV_ASSUMECV);
}

const char* glob_package_name(GV* gv) {
  if (!gv) return nullptr;
  HV* stash = sv_gv(gv)->GVSTASH;
  return stash ? sv_hv(stash)->NAME : nullptr;
}

void warn_at_construct_line(const char* fmt, const char* name) {
  COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
  const uint32_t old_line = stmt->line;
  // The line is lent to the current statement just for the warning and must be put back, since
  // that statement stays in use.
  if (TN_construct_line != NO_LINE) stmt->line = TN_construct_line;
  warn_message(fmt, name);
  stmt->line = old_line;
}

void block_list_append(AV** list, CV* cv) {
  if (!*list) *list = av_create();
  av_append(*list, cv);
}

void block_list_prepend(AV** list, CV* cv) {
  if (!*list) *list = av_create();
  // Opening a slot at the front makes the latest END sub the first in the list.
  av_prepend_slots(*list, 1);
  av_store_index(*list, 0, cv);
}

void gp_drop_cached_method(GP* gp) {
  // CVGEN 0 marks a sub that really belongs to the glob, which must stay.
  if (gp->CVGEN == 0 || !gp->CV) return;
  CV* cached = gp->CV;
  gp->CV = nullptr;
  gp->CVGEN = 0;
  sv_release(cached);
}

}  // namespace op_sub_detail
