// Installing a compiled format in its glob.
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/op_orphans.h"
#include "compiler/op_sub.h"
#include "compiler/op_sub_util.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "compiler/peep.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"

// Turns the sub being compiled into a format and installs it in the named glob, replacing an
// earlier one. It marks the pad's temporaries, wraps the body in a leavewrite op, threads and
// optimizes it, and finally unwinds the compile scope.
void format_define(int32_t floor, OP* name_op, OP* body) {
  const char* name = "STDOUT";
  if (name_op) {
    SV* sv = static_cast<SVOP*>(name_op)->sv;
    if (sv) name = sv_string_of(sv, nullptr);
  }
  GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVFM);
  sv_gv(gv)->FLAGS |= GV_MULTI;
  GP* gp = sv_gv(gv)->GP;
  if (CV* old = gp->FORM) {
    if (TN_warnings_on) op_sub_detail::warn_at_construct_line("Format %s redefined", name);
    // The slot is cleared before the release, so it never points at a value being freed.
    gp->FORM = nullptr;
    sv_release(old);
  }
  CV* cv = TN_compiling_sub;
  // The glob takes over the count of the sub being compiled.
  gp->FORM = cv;
  fm_body* b = sv_fm(cv);
  b->GV = gv;
  ++gv->REFCNT;
  COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
  b->FILEGV = stmt->filegv;

  SV** slots = sv_av(TN_current_pad)->ARRAY;
  for (int32_t ix = av_last_index(TN_current_pad); ix > 0; --ix) {
    SV* value = slots[ix];
    // Lexicals carry PADMY and are left alone; the remaining values are marked as temporaries.
    if (!value || sv_is_immortal(value) || (value->FLAGS & PADMY)) continue;
    value->FLAGS |= PADBUSY | PADTMP;
  }

  b->ROOT = op_make_unary(OP_leavewrite, 0, op_ctx_seq(body));
  b->START = op_link_exec(b->ROOT);
  // Linking left the root pointing at the first op; clearing it ends execution at the root instead
  // of looping.
  b->ROOT->next = nullptr;
  op_peephole(b->START);
  op_compile_keep(b->ROOT);  // the format frees it

  // name may point into this op's string, so the op is freed after the last use of name.
  op_tree_free(name_op);
  TN_construct_line = NO_LINE;
  leave_scope(floor);
}
