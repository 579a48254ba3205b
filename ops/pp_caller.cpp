// caller: reports on the sub and eval frames of the context stack, across
// the stack levels down to the main one, passing over the debugger's own
// DB::sub frames; called from package DB with an argument it also fills
// @DB::args with the frame's arguments.
#include <cstring>

#include "compiler/pad.h"
#include "core/startup.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Values a full report pushes at most.
constexpr int32_t CALLER_MAX_VALUES = 8;

// The CV is read from the glob on each use, so a redefined DB::sub is picked up. Null, from a
// missing glob or an empty one, makes is_debugger_frame match nothing.
CV* debugger_sub() {
  if (!TN_db_sub_glob) return nullptr;
  const GP* gp = sv_gv(TN_db_sub_glob)->GP;
  return gp ? gp->CV : nullptr;
}

bool is_debugger_frame(const context_entry& cx, CV* dbsub) {
  return dbsub && cx.type == CXT_SUB && cx.sub.sub == dbsub;
}

// Fills @DB::args with every argument of the frame's call, those shifted
// off its front included while the array does not own its elements. The
// array holds a count of each value.
void fill_db_args(const context_sub& sub) {
  if (!TN_db_args) {
    GV* gv = gv_ensure_array(gv_lookup("DB::args", LOOKUP_MULTI, SVt_PVAV));
    TN_db_args = sv_gv(gv)->GP->AV;
  }
  AV* const dst = TN_db_args;
  av_empty(dst);
  // The array was emptied first. Marked REAL, it owns its elements, which is why the loop below
  // raises a count before storing each value.
  sv_av(dst)->FLAGS |= AV_REAL;
  AV* const src = sub.call_args;
  if (!src) return;
  const av_body* sb = sv_av(src);
  const bool aliases = !(sb->FLAGS & AV_REAL);
  // A shift on a non-REAL array only advances ARRAY, so the shifted values still sit from ALLOC
  // on. After one shift of three arguments, shifted is 1 and FILL is 1, giving 1 + 1 + 1 = 3
  // values to copy.
  SV** const from = aliases ? sb->ALLOC : sb->ARRAY;
  const int32_t shifted = aliases ? static_cast<int32_t>(sb->ARRAY - sb->ALLOC) : 0;
  const int32_t count = shifted + sb->FILL + 1;
  if (count <= 0) return;
  av_grow_to(dst, count - 1);
  for (int32_t i = 0; i < count; ++i) {
    SV* sv = from[i];
    // A null slot is skipped but keeps its index, so later arguments don't slide down.
    if (!sv) continue;
    ++sv->REFCNT;
    av_store_index(dst, i, sv);
  }
}

SV* new_temp_text(const char* text) { return sv_make_temp(sv_new_bytes(text, std::strlen(text))); }

}  // namespace

OP* pp_caller(OP* op) {
  const bool has_arg = op->private_ != 0;
  const stack_record* rec = TN_current_stack_record;
  int32_t k = context_find_sub(rec->context_index);
  int32_t up = 0;
  if (has_arg) up = sv_integer_of(*TN_argstack_top--);
  SV** top = argstack_room(TN_argstack_top, CALLER_MAX_VALUES);
  int32_t want = pp_want_of_flags(op->flags);
  if (want < 0) want = context_want_no_void();
  if (want == CXW_VOID) want = CXW_SCALAR;

  CV* const dbsub = debugger_sub();
  for (;;) {
    // A negative k means this stack level has no sub or eval frame left, so the search goes on
    // from the top of the previous level.
    while (k < 0 && rec->kind != SR_MAIN && rec->previous) {
      rec = rec->previous;
      k = context_find_sub_in(rec->contexts, rec->context_index);
    }
    // Asking beyond the outermost frame is no error: list context gets an empty list, scalar
    // context undef.
    if (k < 0) {
      if (want != CXW_LIST) *++top = &TN_sv_undef;
      TN_argstack_top = top;
      return op->next;
    }
    // The increment cancels the decrement below, so a debugger frame uses up no level. With up at
    // 0 it becomes 1, the loop doesn't stop, and up is 0 again for the next frame out.
    if (is_debugger_frame(rec->contexts[k], dbsub)) ++up;
    if (up == 0) break;
    --up;
    k = context_find_sub_in(rec->contexts, k - 1);
  }

  const context_entry* const frame = &rec->contexts[k];
  const context_entry* report = frame;
  // A sub run through the debugger has the DB::sub frame directly below it. That outer frame holds
  // the real call site, context and arguments, so they are reported from it, while the sub's name
  // still comes from frame.
  if (frame->type == CXT_SUB && k > 0) {
    const int32_t below = context_find_sub_in(rec->contexts, k - 1);
    if (below >= 0 && is_debugger_frame(rec->contexts[below], dbsub)) report = &rec->contexts[below];
  }
  const COP* const stmt = report->old_stmt;

  if (want == CXW_SCALAR) {
    const char* name = (stmt && stmt->stash) ? sv_hv(stmt->stash)->NAME : nullptr;
    if (!name) {
      *++top = &TN_sv_undef;
    } else {
      SV* target = pp_target();
      sv_set_text(target, name);
      pp_set_magic(target);
      *++top = target;
    }
    TN_argstack_top = top;
    return op->next;
  }

  const char* package = (stmt && stmt->stash) ? sv_hv(stmt->stash)->NAME : nullptr;
  *++top = package ? new_temp_text(package) : sv_new_temp();
  SV* file = sv_new_temp();
  if (stmt && stmt->filegv) sv_assign(file, sv_gv(stmt->filegv)->GP->SV);
  *++top = file;
  *++top = sv_make_temp(sv_new_integer(stmt ? static_cast<IV>(stmt->line) : 0));
  if (has_arg) {
    if (report->type == CXT_SUB) {
      SV* name = sv_new_temp();
      CV* cv = frame->type == CXT_SUB ? frame->sub.sub : nullptr;
      if (cv && sv_cv(cv)->GV) gv_effective_qualified_name(name, sv_cv(cv)->GV, nullptr);
      *++top = name;
      *++top = sv_make_temp(sv_new_integer(report->sub.has_args));
    } else {
      *++top = new_temp_text("(eval)");
      *++top = sv_make_temp(sv_new_integer(0));
    }
    if (report->want == CXW_VOID) {
      *++top = &TN_sv_undef;
    } else {
      *++top = sv_make_temp(sv_new_integer(report->want == CXW_LIST ? 1 : 0));
    }
    // These two extra values bring the report to eight, the room reserved above. An eval with
    // neither source text nor a required name stops at six.
    if (report->type == CXT_EVAL) {
      if (report->eval.opener_type == CX_EVAL_BY_ENTEREVAL) {
        *++top = report->eval.source_text ? sv_temp_copy(report->eval.source_text) : sv_new_temp();
        *++top = &TN_sv_no;
      } else if (report->eval.required_name) {
        *++top = sv_temp_copy(report->eval.required_name);
        *++top = &TN_sv_yes;
      }
    }
    // Code outside package DB leaves @DB::args as it was.
    if (report->type == CXT_SUB && report->sub.has_args && TN_current_stmt &&
        TN_current_stmt->stash == TN_db_package && TN_db_package) {
      // The stack top is published before the fill and reread after it, so the local pointer stays
      // right if the stack is touched meanwhile.
      TN_argstack_top = top;
      fill_db_args(report->sub);
      top = TN_argstack_top;
    }
  }
  TN_argstack_top = top;
  return op->next;
}
