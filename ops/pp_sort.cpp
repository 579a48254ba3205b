// The sort op: the choice of comparison, the sort level a script
// comparison runs on, and the comparison call itself.
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "ops/pp_sort.h"
#include "values/gv.h"
#include "values/sv_coerce.h"
#include "values/sv_compare.h"
#include "values/sv_convert.h"
#include "values/signals.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

OP* TN_active_sort_sub = nullptr;
GV* TN_sort_a_glob = nullptr;
GV* TN_sort_b_glob = nullptr;
HV* TN_sort_stash = nullptr;
int32_t TN_sort_context_index = -1;

namespace {

// private flag of sort: the locale was in effect when it was compiled.
constexpr uint8_t SORT_LOCALE = 0x40;

// The handler of a sort sub's exit op, put back when the sort's scope ends.
struct saved_handler {
  OP* op;
  op_handler handler;
};

void restore_handler(void* arg) {
  saved_handler* saved = static_cast<saved_handler*>(arg);
  saved->op->ppaddr = saved->handler;
  guarded_free(saved);
}

// The first op a block runs: the start of its first kid, down to a leaf.
OP* block_start(OP* block) {
  OP* o = block;
  while (OP* kid = op_first_kid(o)) o = kid;
  return o;
}

std::string glob_name_of(GV* gv) {
  SV* name = sv_new_temp();
  gv_qualified_name(name, gv, nullptr);
  int32_t len = 0;
  const char* p = sv_string_of(name, &len);
  return std::string(p, static_cast<size_t>(len));
}

// The globs of $a and $b of the package, looked up when it changed. They
// are taken from the package itself, not by its name: a compartment call
// gives "main::" another root, and the comparison's ops name the globs of
// the package it was compiled in.
void sort_globs_for(HV* stash) {
  if (!stash) stash = TN_main_package;
  if (stash == TN_sort_stash && TN_sort_a_glob) return;
  TN_sort_a_glob = gv_lookup_in_stash(stash, "a", LOOKUP_ADD, SVt_PV);
  TN_sort_b_glob = gv_lookup_in_stash(stash, "b", LOOKUP_ADD, SVt_PV);
  TN_sort_stash = stash;
}

// Runs the script comparison over items on a sort level of its own.
void sort_with_script(SV** items, int32_t n, CV* cv, HV* stash, uint8_t want) {
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;
  save_current_op();

  stack_level_push(SR_SORT);
  const nested_loop_mark old_catch = jump_mark_nested();
  sort_globs_for(stash);
  save_svptr_slot(&sv_gv(TN_sort_a_glob)->GP->SV);
  save_svptr_slot(&sv_gv(TN_sort_b_glob)->GP->SV);

  context_entry* cx = pp_block_push(CXT_NULL, 0, want);
  if (cv) {
    cv_body* b = sv_cv(cv);
    cx->type = CXT_SUB;
    cx->want = CXW_SCALAR;
    pp_block_fill_sub(cx, cv, 0);
    if (b->DEPTH == 0) ++cv->REFCNT;
  }
  TN_sort_context_index = TN_current_stack_record->context_index;

  sort_quick(items, n, sort_compare_by_block);

  context_entry* done = pp_block_pop();
  TN_current_match = done->old_match;
  if (done->type == CXT_SUB) {
    CV* sub = done->sub.sub;
    sv_cv(sub)->DEPTH = done->sub.saved_depth;
    if (done->sub.saved_depth == 0) sv_release(sub);
  }
  jump_unmark_nested(old_catch);
  stack_level_pop();
}

// The string comparisons of a sort without a block; a pending signal's
// handler runs between two of them.
int compare_bytes_or_signal(SV* a, SV* b) {
  if (TN_signal_pending) [[unlikely]] signal_dispatch_inside_op();
  return sv_compare_bytes(a, b);
}

int compare_collated_or_signal(SV* a, SV* b) {
  if (TN_signal_pending) [[unlikely]] signal_dispatch_inside_op();
  return sv_compare_collated(a, b);
}

// The comparisons of the blocks { $a <=> $b }, { $b <=> $a }, { $a cmp $b }
// and { $b cmp $a }: what the block's ops compute, in the same order of
// conversions.
int compare_numbers(SV* a, SV* b) {
  const NV r = sv_number_of(b);
  const NV l = sv_number_of(a);
  return l < r ? -1 : (l > r ? 1 : 0);
}
int compare_numbers_reversed(SV* a, SV* b) { return compare_numbers(b, a); }
int compare_strings_reversed(SV* a, SV* b) { return sv_compare_bytes(b, a); }

// The comparison that stands for running the sort block at start, when the
// block is only one of those comparisons and nothing it does could be seen:
// no -D flag, no magic, overloading or reference among the items, numbers
// that are all ordered and strings that need no conversion. Null otherwise:
// the block runs.
sort_compare_fn plain_block_comparison(OP* start, SV** items, int32_t n, HV* stash) {
  if (TN_debug_flags) return nullptr;
  OP* o = start;
  while (o && o->type == OP_null) o = o->next;
  if (!o || o->type != OP_gvsv || !o->next || o->next->type != OP_gvsv) return nullptr;
  OP* cmp = o->next->next;
  if (!cmp || (cmp->type != OP_ncmp && cmp->type != OP_scmp)) return nullptr;
  OP* exit = cmp->next;
  if (!exit || (exit->type != OP_scope && exit->type != OP_leave) || exit->next) return nullptr;
  if ((o->private_ | o->next->private_) & opp::INTRO) return nullptr;
  if (cmp->type == OP_scmp && (cmp->private_ & opp::LOCALE)) return nullptr;
  sort_globs_for(stash);
  const GV* first = static_cast<GVOP*>(o)->gv;
  const GV* second = static_cast<GVOP*>(o->next)->gv;
  bool reversed = false;
  if (first == TN_sort_b_glob && second == TN_sort_a_glob)
    reversed = true;
  else if (first != TN_sort_a_glob || second != TN_sort_b_glob)
    return nullptr;
  const bool numeric = cmp->type == OP_ncmp;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t flags = items[i]->FLAGS;
    if (flags & (SV_MAGICAL_BITS | ROK | OVERLOAD)) return nullptr;
    if (numeric) {
      if (flags & NOK) {
        if (std::isnan(sv_NV(items[i]))) return nullptr;
      } else if ((flags & (IOK | POK)) != IOK) {
        return nullptr;
      }
    } else if (!(flags & POK)) {
      return nullptr;
    }
  }
  if (numeric) return reversed ? compare_numbers_reversed : compare_numbers;
  return reversed ? compare_strings_reversed : sv_compare_bytes;
}

}  // namespace

int sort_compare_by_block(SV* a, SV* b) {
  const int32_t old_save_top = TN_save_top;
  const int32_t old_scope_depth = TN_scope_depth;
  const int32_t old_context_index = TN_current_stack_record->context_index;
  sv_gv(TN_sort_a_glob)->GP->SV = a;
  sv_gv(TN_sort_b_glob)->GP->SV = b;
  TN_argstack_top = TN_argstack_base;

  TN_current_op = TN_active_sort_sub;
  TN_run_loop();

  if (TN_argstack_top != TN_argstack_base + 1)
    fatal_error("Sort subroutine didn't return single value");
  SV* result = *TN_argstack_top;
  if (!(result->FLAGS & (pIOK | pNOK))) fatal_error("Sort subroutine didn't return a numeric value");
  const IV value = sv_integer_of(result);

  while (TN_scope_depth > old_scope_depth) scope_exit();
  leave_scope(old_save_top);
  // Blocks the comparison entered and never left (a body whose exit op
  // was cut off) end with it. Their statement comes back as a leave would
  // bring it, so that the next comparison's block saves the sort's
  // statement, as the first one did (goto searches from it).
  stack_record* const level = TN_current_stack_record;
  if (level->context_index > old_context_index)
    TN_current_stmt = level->contexts[old_context_index + 1].old_stmt;
  context_index_set(level, old_context_index);
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

OP* pp_sort(OP* op) {
  const int32_t mark = mark_pop();
  int32_t want = pp_want_of_flags(op->flags);
  if (want < 0) want = context_want_no_void();
  if (want != CXW_LIST) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    TN_argstack_base[mark + 1] = &TN_sv_undef;
    TN_argstack_top = TN_argstack_base + mark + 1;
    return op->next;
  }

  scope_enter();
  save_svptr_slot(reinterpret_cast<SV**>(&TN_active_sort_sub));
  save_int_slot(&TN_sort_context_index);

  int32_t first = mark + 1;  // the first item to sort
  CV* cv = nullptr;
  HV* stash = TN_current_stmt ? TN_current_stmt->stash : nullptr;
  TN_active_sort_sub = nullptr;
  if (op->flags & opf::STACKED) {
    if (op->flags & opf::SPECIAL) {
      OP* holder = op_first_kid(op)->sibling;  // past the pushmark
      TN_active_sort_sub = block_start(op_first_kid(holder));
    } else {
      SV* item = TN_argstack_base[first++];
      HV* sub_stash = nullptr;
      GV* gv = nullptr;
      cv = item ? sv_to_code(item, &sub_stash, &gv, 0) : nullptr;
      if (!cv || !sv_cv(cv)->START) {
        const bool native = cv && sv_cv(cv)->XSUB;
        if (gv) {
          if (native) return die_unwind("Xsub \"%s\" called in sort", glob_name_of(gv));
          return die_unwind("Undefined sort subroutine \"%s\" called", glob_name_of(gv));
        }
        if (cv) return die_unwind(native ? "Xsub called in sort" : "Undefined subroutine in sort");
        return die_unwind("Not a CODE reference in sort");
      }
      cv_body* b = sv_cv(cv);
      TN_active_sort_sub = b->START;
      // The sub stays alive until the sort ends, also when the comparison
      // drops its glob; released after its exit op's handler is put back.
      ++cv->REFCNT;
      save_release_scalar(cv);
      if (b->ROOT) {
        saved_handler* saved = static_cast<saved_handler*>(guarded_malloc(sizeof(saved_handler)));
        saved->op = b->ROOT;
        saved->handler = b->ROOT->ppaddr;
        save_cleanup_call(restore_handler, saved);
        b->ROOT->ppaddr = TN_op_handlers[0];
      }
      AV* padlist = reinterpret_cast<AV*>(b->PADLIST);
      if (padlist && sv_av(padlist)->FILL >= 1) {
        pp_enter_pad(static_cast<AV*>(sv_av(padlist)->ARRAY[1]));
      }
      stash = b->CVSTASH;
    }
  }

  // The items move down over the list, null entries dropped.
  const bool by_script = TN_active_sort_sub != nullptr;
  SV** const top = TN_argstack_top;
  SV** out = TN_argstack_base + mark + 1;
  for (SV** in = TN_argstack_base + first; in <= top; ++in) {
    SV* sv = *in;
    if (!sv) continue;
    sv->FLAGS &= ~TEMP;
    if (!by_script && !(sv->FLAGS & POK)) sv_to_string(sv, nullptr);
    *out++ = sv;
  }
  const int32_t n = static_cast<int32_t>(out - (TN_argstack_base + mark + 1));
  TN_argstack_top = TN_argstack_base + mark + n;

  if (n > 1) {
    SV** const items = TN_argstack_base + mark + 1;
    sort_compare_fn plain = nullptr;
    bool keyed = false;
    if (by_script && !cv) {
      plain = plain_block_comparison(TN_active_sort_sub, items, n, stash);
      if (!plain) {
        sort_globs_for(stash);
        keyed = sort_by_hash_elements(TN_active_sort_sub, items, n, TN_sort_a_glob, TN_sort_b_glob);
      }
    }
    if (keyed) {
      // Sorted by the elements the block compares, without running it.
    } else if (plain == sv_compare_bytes || plain == compare_strings_reversed) {
      // sort_quick with that comparison, each item's bytes read once.
      sort_by_string_bytes(items, n, plain == compare_strings_reversed);
    } else if (plain) {
      TN_argstack_top = argstack_room(TN_argstack_top, 20);
      sort_quick(TN_argstack_base + mark + 1, n, plain);
    } else if (by_script) {
      sort_with_script(TN_argstack_base + mark + 1, n, cv, stash, static_cast<uint8_t>(want));
    } else {
      TN_argstack_top = argstack_room(TN_argstack_top, 20);
      sort_quick(TN_argstack_base + mark + 1, n,
                 (op->private_ & SORT_LOCALE) ? compare_collated_or_signal : compare_bytes_or_signal);
    }
  }
  scope_exit();
  TN_argstack_top = TN_argstack_base + mark + n;
  return op->next;
}
