// One step of a foreach loop: the next item of an array, of a listed
// list on the argument stack, or of a numeric or string range.
#include <cstring>

#include "core/messages.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_fused.h"
#include "values/av.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_incdec.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The deferred element that stands for a missing element index of av,
// reusing the loop's own when nothing else holds it.
SV* deferred_element(context_loop& loop, AV* av, int32_t index) {
  SV* lv = loop.iter_lvalue;
  if (lv && lv->REFCNT > 1) {
    sv_release(lv);
    lv = nullptr;
  }
  if (lv) {
    sv_release(sv_lv(lv)->TARG);
  } else {
    lv = sv_create(0);
    sv_raise_type(lv, SVt_PVLV);
    sv_attach_magic(lv, nullptr, 'y', nullptr, 0);
    sv_lv(lv)->TYPE = 'y';
    loop.iter_lvalue = lv;
  }
  ++av->REFCNT;
  pvlv_body* b = sv_lv(lv);
  b->TARG = av;
  b->TARGOFF = index;
  b->TARGLEN = -1;
  return lv;
}

bool next_of_array(context_entry* cx) {
  context_loop& loop = cx->loop;
  AV* av = static_cast<AV*>(loop.iter_array);
  const bool on_stack = av == TN_current_argstack;
  int32_t last;
  if (on_stack) {
    last = cx->argstack_offset;
  } else if (av->FLAGS & RMG) {
    last = mg_run_size(av);
  } else {
    last = sv_av(av)->FILL;
  }
  if (loop.iter_index >= last) return false;
  sv_release(*loop.iter_var);
  const int32_t index = ++loop.iter_index;
  SV* elem;
  if (sv_magical(av)) {
    SV** slot = av_fetch_index(av, index, false);
    elem = slot ? *slot : nullptr;
  } else {
    elem = sv_av(av)->ARRAY[index];
  }
  if (elem) {
    elem->FLAGS &= ~TEMP;
  } else {
    elem = &TN_sv_undef;
  }
  if (!on_stack && sv_is_immortal(elem)) elem = deferred_element(loop, av, index);
  ++elem->REFCNT;
  *loop.iter_var = elem;
  return true;
}

inline bool next_of_numbers(context_loop& loop) {
  if (loop.iter_index > loop.iter_max) return false;
  SV* var = *loop.iter_var;
  if (var->REFCNT == 1) {
    sv_set_integer(var, loop.iter_index);
  } else {
    sv_release(var);
    *loop.iter_var = sv_new_integer(loop.iter_index);
  }
  loop.iter_index = static_cast<int32_t>(static_cast<uint32_t>(loop.iter_index) + 1u);
  return true;
}

bool next_of_strings(context_loop& loop) {
  SV* cur = loop.iter_lvalue;
  SV* end = loop.iter_array;
  int32_t end_len = 0;
  const char* end_text = sv_string_of(end, &end_len);
  if (cur->FLAGS & (IOK | NOK)) return false;
  int32_t cur_len = 0;
  const char* cur_text = sv_string_of(cur, &cur_len);
  if (cur_len > end_len) return false;
  SV* var = *loop.iter_var;
  if (var->REFCNT == 1) {
    sv_assign(var, cur);
  } else {
    sv_release(var);
    *loop.iter_var = sv_new_copy(cur);
  }
  cur_text = sv_string_of(cur, &cur_len);
  end_text = sv_string_of(end, &end_len);
  if (cur_len == end_len && std::memcmp(cur_text, end_text, static_cast<size_t>(cur_len)) == 0) {
    sv_set_integer(cur, 0);
  } else {
    sv_auto_increment(cur);
  }
  return true;
}

// The innermost entry when it is a loop, else null.
inline context_entry* innermost_loop() {
  context_entry* const cx = TN_innermost_context;
  return cx->type == CXT_LOOP ? cx : nullptr;
}

// Sets the loop variable to the next item; false past the last one.
inline bool next_item(context_entry* cx) {
  context_loop& loop = cx->loop;
  if (loop.iter_array && sv_kind(loop.iter_array) == SVt_PVAV) return next_of_array(cx);
  if (!loop.iter_lvalue) return next_of_numbers(loop);
  return next_of_strings(loop);
}

// The end of the loop: the no that pp_iter leaves for pp_and, which goes on
// at the op after it.
OP* fused_iter_done(LOGOP* logop) {
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = &TN_sv_no;
  TN_argstack_top = top;
  return logop->next;
}

// fused_iter_and for everything its in-line steps leave: ranges of
// strings, a numeric range whose variable is shared or needs a general
// store, magical arrays, the first item, missing elements and the end of
// the loop. Kept out of line so the in-line steps need no frame.
[[gnu::noinline]] OP* fused_iter_rest(context_entry* cx, LOGOP* logop) {
  context_loop& loop = cx->loop;
  SV* av = loop.iter_array;
  if (!av || sv_kind(av) != SVt_PVAV) {
    if (loop.iter_lvalue) return next_of_strings(loop) ? logop->other : fused_iter_done(logop);
    return next_of_numbers(loop) ? logop->other : fused_iter_done(logop);
  }
  return next_of_array(cx) ? logop->other : fused_iter_done(logop);
}

// iter then and, as every foreach runs them: the step, then the branch
// pp_and takes on its result (the body on a yes; on a no, the no stays on
// the stack and the loop is left). Equals pp_iter then pp_and.
OP* fused_iter_and(OP* op = TN_current_op) {
  if (fused_off()) return pp_iter();
  context_entry* cx = innermost_loop();
  if (!cx) return pp_iter();
  auto* logop = static_cast<LOGOP*>(op->next);
  context_loop& loop = cx->loop;
  SV* av = loop.iter_array;
  if (av && sv_kind(av) == SVt_PVAV) {
    // Equals next_of_array for an array without magic (a plain array, or
    // the stack's list) whose next element exists and whose previous item
    // stays alive elsewhere.
    if (!(av->FLAGS & SV_MAGICAL_BITS)) {
      const bool on_stack = av == TN_current_argstack;
      const av_body* b = sv_av(static_cast<AV*>(av));
      const int32_t last = on_stack ? cx->argstack_offset : b->FILL;
      const int32_t index = loop.iter_index + 1;
      SV* old = *loop.iter_var;
      if (index <= last && old && old->REFCNT > 1) {
        SV* elem = b->ARRAY[index];
        if (elem && (on_stack || !sv_is_immortal(elem))) {
          old->REFCNT = old->REFCNT - 1;
          loop.iter_index = index;
          elem->FLAGS &= ~TEMP;
          ++elem->REFCNT;
          *loop.iter_var = elem;
          return logop->other;
        }
      }
    }
  } else if (!loop.iter_lvalue) {
    // Equals next_of_numbers for a variable held by the loop alone that
    // takes the integer in place.
    if (loop.iter_index <= loop.iter_max) {
      SV* var = *loop.iter_var;
      if (var->REFCNT == 1 && sv_try_set_integer(var, loop.iter_index)) {
        loop.iter_index = static_cast<int32_t>(static_cast<uint32_t>(loop.iter_index) + 1u);
        return logop->other;
      }
    }
  }
  return fused_iter_rest(cx, logop);
}

}  // namespace

OP* pp_iter(OP* op) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  context_entry* cx = innermost_loop();
  if (!cx) return die_unwind("panic: pp_iter");
  const bool more = next_item(cx);
  argstack_push(more ? &TN_sv_yes : &TN_sv_no);
  return op->next;
}

op_handler fused_loop_handler(const OP* o) {
  if (o->type != OP_iter || !o->next || o->next->type != OP_and) return nullptr;
  if (op_handler_unbuilt(TN_op_handlers[OP_iter]) || op_handler_unbuilt(TN_op_handlers[OP_and])) return nullptr;
  return fused_iter_and;
}
