// One step of a substitution whose replacement is computed per match: it
// appends the replacement just computed, looks for the next match, and at
// the end swaps the new string into the target.
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_regex.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Builds the result of a substitution in a new string, one match per entry, and hands its buffer
// to the target once no match is left. An entry that finds a match saves the match state and
// returns the replacement's ops; the next entry restores that state and takes the replacement's
// value from the stack top.
void subst_swap_into_target(SV* target, SV* fresh) {
  if (target->FLAGS & ROK) sv_drop_ref(target);
  TN_ASSERT(sv_kind(target) >= SVt_PV);
  sv_free_string_buffer(target);
  sv_PV(target) = sv_PV(fresh);
  sv_CUR(target) = sv_CUR(fresh);
  sv_LEN(target) = sv_LEN(fresh);
  sv_PV(fresh) = nullptr;
  sv_CUR(fresh) = 0;
  sv_LEN(fresh) = 0;
  fresh->FLAGS &= ~SV_FORGET_BITS;
  sv_release(fresh);
}

OP* pp_substcont(OP*) {
  auto* op = static_cast<LOGOP*>(TN_current_op);
  auto* pm = static_cast<PMOP*>(op->other);
  stack_record* rec = TN_current_stack_record;
  subst_context& sc = rec->contexts[rec->context_index].subst;
  regexp* rx = sc.pattern;
  subst_state_restore(&sc.saved_state, rx);
  SV** top = TN_argstack_top;

  const int32_t before = sc.iterations;
  // Counts entries, not matches: two matches take three entries, so the result is 3 - 1 = 2. The
  // first entry has no replacement to append yet.
  sc.iterations = static_cast<int32_t>(static_cast<uint32_t>(sc.iterations) + 1u);
  if (before != 0) {
    if (sc.iterations > sc.max_iterations) return die_unwind("Substitution loop");
    SV* repl = *top;
    if (sv_magical(repl) && sv_carries_taint(repl)) sc.tainted |= 2;
    sv_append_value(sc.new_string, repl);
    bool more = false;
    if (!sc.once) {
      TN_argstack_top = top;
      // After an empty match the position still equals the match start; a minend of 1 keeps the
      // search from finding the same empty match again.
      const int32_t minend = sc.position == sc.match_start ? 1 : 0;
      more = TN_regex_exec_hook(rx, sc.position, sc.end, sc.base, minend, nullptr, nullptr,
                                static_cast<uint32_t>(sc.copy_flag)) != 0;
      top = TN_argstack_top;
    }
    if (!more) {
      sv_append_bytes(sc.new_string, sc.position, static_cast<size_t>(sc.end - sc.position));
      SV* target = sc.target;
      subst_swap_into_target(target, sc.new_string);
      sc.new_string = nullptr;
      // Bit 2, set by a tainted replacement, is left until the count has been made; the later test
      // covers both bits.
      if (sc.tainted & 1) TN_expr_tainted = true;
      *top = sv_make_temp(sv_new_integer(sc.iterations - 1));
      TN_argstack_top = top;
      // The swap moved only the buffer and its sizes, so the target's flags must be set to a
      // string here, before its set magic runs.
      target->FLAGS &= ~SV_FORGET_BITS;
      target->FLAGS |= POK | pPOK;
      if (sc.tainted) TN_expr_tainted = true;
      pp_set_magic(target);
      if (TN_taint_mode && TN_expr_tainted) sv_mark_tainted(target);
      leave_scope(sc.save_floor);
      context_index_set(rec, rec->context_index - 1);
      subst_state_free(&sc.saved_state);
      return pm->next;
    }
    --top;
    TN_argstack_top = top;
  }

  // The next match (or the first): when the executor copied the subject,
  // carry on in the copy.
  char* copy = rx->subject_copy;
  if (copy && copy != sc.base) {
    // Offsets are taken from the old base, so base changes last: base 1000 and position 1004 with
    // a copy at 5000 give 5004.
    sc.position = copy + (sc.position - sc.base);
    sc.end = copy + (sc.end - sc.base);
    sc.base = copy;
  }
  sc.match_start = rx->group_start[0];
  sv_append_bytes(sc.new_string, sc.position, static_cast<size_t>(sc.match_start - sc.position));
  sc.position = rx->group_end[0];
  subst_state_save(&sc.saved_state, rx);
  return pm->pmreplstart;
}
