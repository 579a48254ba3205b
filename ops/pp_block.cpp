// Bare blocks: a context entry and a scope of their own, and a result
// shaped by the wanted context.
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_loop_scope.h"  // loop_leave_to
#include "values/sv_new.h"

// The name the scope trace gives for this file.
constexpr const char kSourceName[] = "pp_block.cpp";

OP* pp_enter(OP* op) {
  const uint8_t want = pp_want_of_block();
  if (!TN_debug_flags) {
    // pp_scope_with_floor without the out-of-line -Dl scope step. The
    // floor is saved even when unchanged: the save-stack height shows in
    // the pattern trace.
    scope_enter();
    save_int_slot(&TN_temps_watermark);
    TN_temps_watermark = TN_temps_top;
    pp_block_push_untraced(CXT_BLOCK, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), want);
    return op->next;
  }
  pp_scope_with_floor(kSourceName, __LINE__);
  pp_block_push(CXT_BLOCK, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), want);
  return op->next;
}

namespace {

// Results that may leave a block as they are.
constexpr uint32_t kKeptAsIs = TEMP | PADTMP;

}  // namespace

OP* pp_leave(OP* op) {
  if (op->flags & opf::SPECIAL) TN_innermost_context->old_match = TN_current_match;
  const context_entry* cx = pp_block_pop();
  const int32_t base = cx->argstack_offset;
  PMOP* const old_match = cx->old_match;
  const uint8_t want = pp_want_of_block();

  TN_expr_tainted = false;
  SV** top = TN_argstack_top;
  SV** const first = TN_argstack_base + base + 1;
  if (want == CXW_VOID) {
    top = first - 1;
  } else if (want == CXW_SCALAR) {
    if (top >= first) {
      SV* sv = *top;
      *first = (sv->FLAGS & kKeptAsIs) ? sv : sv_temp_copy(sv);
    } else {
      TN_argstack_top = top;
      top = argstack_room(top, 1);
      TN_argstack_base[base + 1] = &TN_sv_undef;
    }
    top = TN_argstack_base + base + 1;
  } else {
    for (SV** p = first; p <= top; ++p) {
      if (!((*p)->FLAGS & kKeptAsIs)) {
        *p = sv_temp_copy(*p);
        TN_expr_tainted = false;
      }
    }
  }
  TN_argstack_top = top;
  TN_current_match = old_match;
  if (TN_debug_flags) [[unlikely]] {
    scope_exit_at(kSourceName, __LINE__);
    return op->next;
  }
  // scope_exit with the common entries undone inline.
  if (TN_scope_depth <= 0) scope_stack_underflow();
  const int32_t mark = TN_scope_marks[--TN_scope_depth];
  if (TN_save_top > mark) loop_leave_to(mark);
  return op->next;
}
