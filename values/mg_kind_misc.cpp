// Hooks of breakpoints (l), taint marks (t), native user magic (U), and
// the letters that drop cached data when a value changes (B f o r I i A a).
#include <cstdlib>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/switches.h"
#include "regex/regexp.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/method.h"
#include "values/mg.h"
#include "compiler/op_build.h"
#include "values/mg_hooks.h"
#include "values/mg_kind.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

// The line number a breakpoint element stands for: its key read as a number.
int32_t breakpoint_line(magic_record* mg) {
  // LEN tells whether PTR is really an SV or plain characters, so this test comes before PTR is
  // read as text.
  if (mg->PTR && mg->LEN == MG_PTR_IS_VALUE) return sv_integer_of(reinterpret_cast<SV*>(mg->PTR));
  if (mg->PTR && mg->LEN >= 0) return static_cast<int32_t>(std::strtol(mg->PTR, nullptr, 10));
  return 0;
}

}  // namespace

int32_t magic_set_breakpoint(SV* sv, magic_record* mg) {
  const bool on = sv_to_truth(sv);
  const int32_t line = breakpoint_line(mg);
  GP* gp = TN_db_dbline_glob ? sv_gv(TN_db_dbline_glob)->GP : nullptr;
  AV* lines = gp ? gp->AV : nullptr;
  SV** slot = lines ? av_fetch_index(lines, line, false) : nullptr;
  SV* elem = slot ? *slot : nullptr;
  // Only an element with pIOK set is taken to carry a statement. A null at an earlier step also
  // ends in the warning below.
  COP* stmt = elem && (elem->FLAGS & pIOK) ? stmt_line_op(elem) : nullptr;
  if (stmt) {
    stmt->private_ = on ? 1 : 0;
  } else {
    warn_message("Can't break at that line\n");
  }
  return 0;
}

int32_t magic_taint_read(SV* sv, magic_record* mg) {
  // Bit 1 taints the expression by itself; bit 2 does so only when OBJ is this same value.
  if ((mg->LEN & 1) || ((mg->LEN & 2) && mg->OBJ == sv)) TN_expr_tainted = true;
  return 0;
}

int32_t magic_taint_write(SV*, magic_record* mg) {
  const uint32_t bits = static_cast<uint32_t>(mg->LEN);
  // The two localize phases shift the marks up and back down: LEN 1 becomes 2 in phase 1 and 1
  // again in phase 2. Outside them only the low bit follows TN_expr_tainted, so LEN 2 becomes 3 in
  // a tainted expression.
  if (TN_localize_phase == 1) {
    mg->LEN = static_cast<int32_t>(bits << 1);
  } else if (TN_localize_phase == 2) {
    mg->LEN = static_cast<int32_t>(bits >> 1);
  } else if (TN_expr_tainted) {
    mg->LEN = static_cast<int32_t>(bits | 1u);
  } else {
    mg->LEN = static_cast<int32_t>(bits & ~1u);
  }
  return 0;
}

int32_t magic_get_user(SV* sv, magic_record* mg) {
  const auto* funcs = reinterpret_cast<const magic_user_funcs*>(mg->PTR);
  if (funcs && funcs->get) funcs->get(funcs->index, sv);
  return 0;
}

int32_t magic_set_user(SV* sv, magic_record* mg) {
  const auto* funcs = reinterpret_cast<const magic_user_funcs*>(mg->PTR);
  if (funcs && funcs->set) funcs->set(funcs->index, sv);
  return 0;
}

int32_t magic_forget_search_table(SV* sv, magic_record*) {
  // The hook may detach its own record because mg_run_set reads the next link before calling it.
  // Do not use the record after this.
  sv_detach_magic(sv, 'B');
  sv->FLAGS &= ~COMPILED;
  return 0;
}

int32_t magic_forget_format(SV* sv, magic_record*) {
  sv_detach_magic(sv, 'f');
  sv->FLAGS &= ~COMPILED;
  return 0;
}

int32_t magic_forget_collation_key(SV*, magic_record* mg) {
  if (mg->PTR) guarded_free(mg->PTR);
  // The record stays attached, so PTR is nulled to keep a second call from freeing the key again.
  mg->PTR = nullptr;
  mg->LEN = -1;
  return 0;
}

int32_t magic_release_regex(SV*, magic_record* mg) {
  // For this letter OBJ holds a regexp, not an SV, hence the cast.
  regfree(reinterpret_cast<regexp*>(mg->OBJ));
  return 0;
}

int32_t magic_isa_changed(SV*, magic_record*) {
  // The counter is global, so the change is not tied to one array or package.
  ++TN_method_generation;
  return 0;
}

int32_t magic_overload_changed(SV*, magic_record*) {
  ++TN_overload_generation;
  return 0;
}
