// The subroutine-call op: resolves the callee, runs a native function at
// once, or enters a script sub (context entry, depth, pad, @_).
#include <cstring>

#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_call.h"
#include "ops/pp_call_prologue.h"
#include "ops/pp_fused.h"
#include "ops/pp_number_fast.h"
#include "values/av.h"
#include "values/av_slots.h"
#include "values/gv.h"
#include "values/sv_coerce.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

// The name the scope trace gives for this file.
constexpr const char kSourceName[] = "pp_call_entersub.cpp";

namespace {

bool cv_is_defined(CV* cv) {
  const cv_body* b = sv_cv(cv);
  return b->ROOT || b->XSUB;
}

// The callee named by a value that is neither code, glob nor container.
CV* callee_of_name(SV* item) {
  const char* name = nullptr;
  int32_t len = 0;
  if (item->FLAGS & GMG) {
    if (item->FLAGS & pPOK) {
      name = sv_PV(item);
      len = sv_CUR(item);
    }
  } else if (sv_defined_bits(item)) {
    name = sv_string_of(item, &len);
  }
  if (!name) fatal_error("Can't use an undefined value as %s reference", "a subroutine");
  if (TN_current_op->private_ & opp::STRICT_REFS)
    fatal_error("Can't use string (\"%.32s\") as %s ref while \"strict refs\" in use", name,
                "a subroutine");
  return get_sub_by_name(name, true);
}

// Follows redefinitions and AUTOLOAD until the callee has a body.
CV* defined_callee(CV* cv) {
  while (!cv_is_defined(cv)) {
    cv_body* b = sv_cv(cv);
    if ((b->FLAGS & CV_ANON) || !b->GV) fatal_error("Undefined subroutine called");
    GV* gv = b->GV;
    GP* gp = sv_gv(gv)->GP;
    if (gp && gp->CV && gp->CV != cv && gp->CVGEN == 0) {
      cv = gp->CV;
      continue;
    }
    gv_body* g = sv_gv(gv);
    GV* autogv = gv_find_autoload(g->GVSTASH, g->NAME, g->NAMELEN, false);
    CV* autocv = autogv ? sv_gv(autogv)->GP->CV : nullptr;
    if (!autocv) {
      SV* name = sv_new_temp();
      gv_effective_qualified_name(name, gv, nullptr);
      int32_t len = 0;
      fatal_error("Undefined subroutine &%s called", sv_string_of(name, &len));
    }
    cv = autocv;
  }
  return cv;
}

// Runs a native function; the callee item is on top of the stack.
OP* call_native(CV* cv, uint8_t want) {
  cv_body* b = sv_cv(cv);
  OP* const op = TN_current_op;
  SV** top = TN_argstack_top;
  if (b->FLAGS & CV_POSITIONAL_CALL) {
    const int32_t mark = mark_pop();
    const int32_t count = static_cast<int32_t>(top - TN_argstack_base) - mark - 1;
    SV** first = TN_argstack_base + mark + 1;
    std::memmove(first + 1, first, static_cast<size_t>(count) * sizeof(SV*));
    TN_argstack_top = first;
    // The positional form stores its own signature in the XSUB slot.
    auto fn = reinterpret_cast<xsub_positional_fn>(reinterpret_cast<void (*)()>(b->XSUB));
    const int32_t last = fn(b->XSUBANY, mark + 1, count);
    TN_argstack_top = TN_argstack_base + last;
  } else {
    const int32_t mark = *TN_mark_top;
    --top;
    if (!(op->flags & opf::STACKED)) {
      AV* args = sv_gv(TN_underscore_glob)->GP->AV;
      if (args) {
        av_body* ab = sv_av(args);
        const int32_t count = ab->FILL + 1;
        if (count > 0) {
          top = argstack_room(top, count);
          for (int32_t i = 0; i < count; ++i) {
            SV* sv = sv_av(args)->ARRAY[i];
            *++top = sv ? sv : &TN_sv_undef;
          }
        }
      }
    }
    TN_argstack_top = top;
    if (TN_debugger_caller_stmt) {
      save_svptr_slot(reinterpret_cast<SV**>(&TN_current_stmt));
      TN_current_stmt = TN_debugger_caller_stmt;
      TN_debugger_caller_stmt = nullptr;
    }
    b->XSUB(cv);
    if (want == CXW_SCALAR) call_native_scalar_result(mark + 1);
  }
  scope_exit_at(kSourceName, __LINE__);
  return TN_current_op->next;
}

// Makes args, about to be this depth's @_, a non-REAL array with room
// for count elements.
[[gnu::cold, gnu::noinline]] void call_args_prepare(AV* args, int32_t count) {
  av_body* ab = sv_av(args);
  if (ab->FLAGS & AV_REAL) {
    av_empty(args);
    ab->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  }
  if (count > ab->MAX + 1) {
    if (ab->ARRAY != ab->ALLOC) {
      ab->MAX = static_cast<int32_t>(ab->MAX + (ab->ARRAY - ab->ALLOC));
      ab->ARRAY = ab->ALLOC;
    }
    if (count > ab->MAX + 1) {
      av_slots_resize(ab, count);
      ab->MAX = count - 1;
    }
  }
}

// Points this depth's @_ at the count arguments from first on (aliases);
// none is null when NONNULL. args is not REAL once a call has left it.
template <bool NONNULL = false>
[[gnu::always_inline]] inline void fill_call_args(context_entry* cx, AV* args, SV** first, int32_t count) {
  av_body* const ab = sv_av(args);
  if ((ab->FLAGS & AV_REAL) || count > ab->MAX + 1) [[unlikely]] call_args_prepare(args, count);
  GP* const gp = sv_gv(TN_underscore_glob)->GP;
  cx->sub.caller_args = gp->AV;
  gp->AV = args;
  ++args->REFCNT;
  cx->sub.call_args = args;
  SV** const slots = ab->ARRAY;
  for (int32_t i = 0; i < count; ++i) {
    SV* const sv = slots[i] = first[i];
    if (NONNULL || sv) sv->FLAGS &= ~TEMP;
  }
  ab->FILL = count - 1;
}

// Enters a script sub; the callee item is on top of the stack.
OP* call_script(CV* cv, uint8_t want) {
  OP* const op = TN_current_op;
  SV** const top = TN_argstack_top;
  const int32_t mark = mark_pop();
  const int32_t count = static_cast<int32_t>(top - TN_argstack_base) - mark - 1;
  return_stack_push(op->next);
  cv_body* b = sv_cv(cv);
  context_entry* cx = pp_block_push(CXT_SUB, mark, want);
  pp_block_fill_sub(cx, cv, (op->flags & opf::STACKED) ? 1 : 0);

  const int32_t depth = ++b->DEPTH;
  AV* const padlist = reinterpret_cast<AV*>(b->PADLIST);
  if (!padlist) fatal_error("panic: pp_entersub: no pad list");
  if (depth == 1) {
    ++cv->REFCNT;
  } else {
    if (depth == CALL_DEEP_RECURSION && TN_warnings_on) {
      const bool db_sub = (TN_debugger_flags & DEBUGGER_SUB_ENTRY) && TN_db_sub_glob &&
                          sv_gv(TN_db_sub_glob)->GP->CV == cv;
      if (!db_sub) warn_deep_recursion(cv);
    }
    if (depth > sv_av(padlist)->FILL) call_pad_for_depth(cv, depth);
  }
  AV* pad = pp_enter_pad(static_cast<AV*>(sv_av(padlist)->ARRAY[depth]));
  if (op->flags & opf::STACKED) {
    AV* args = static_cast<AV*>(sv_av(pad)->ARRAY[0]);
    fill_call_args(cx, args, TN_argstack_base + mark + 1, count);
  }
  TN_argstack_top = top - 1;
  return b->START;
}

}  // namespace

OP* pp_entersub(OP*) {
  if (OP* next; call_light_enter(&next)) return next;
  OP* const op = TN_current_op;
  SV** top = TN_argstack_top;
  SV* item = *top;
  if (!item) return die_unwind("Not a CODE reference");
  CV* cv = nullptr;
  switch (sv_kind(item)) {
    case SVt_PVAV:
    case SVt_PVHV:
      return die_unwind("Not a CODE reference");
    case SVt_PVCV:
      cv = static_cast<CV*>(item);
      break;
    case SVt_PVGV: {
      GP* gp = sv_gv(item)->GP;
      cv = (gp && gp->CVGEN == 0) ? gp->CV : nullptr;
      if (!cv) {
        HV* stash = nullptr;
        GV* gv = nullptr;
        cv = sv_to_code(item, &stash, &gv, LOOKUP_ADD);
      }
      break;
    }
    default:
      if (item->FLAGS & GMG) mg_run_get(item);
      if (item->FLAGS & ROK) {
        SV* target = sv_RV(item);
        if (sv_kind(target) != SVt_PVCV) return die_unwind("Not a CODE reference");
        cv = static_cast<CV*>(target);
        break;
      }
      if (item == &TN_sv_yes) {
        if (op->flags & opf::STACKED) {
          TN_argstack_top = TN_argstack_base + mark_pop();
        } else {
          TN_argstack_top = top - 1;
        }
        return op->next;
      }
      cv = callee_of_name(item);
      break;
  }

  pp_scope_with_floor(kSourceName, __LINE__);
  if (!cv) fatal_error("Not a CODE reference");
  cv = defined_callee(cv);
  const uint8_t want = pp_want_of_sub_call();
  if ((op->private_ & opp::ENTERSUB_DB) && TN_db_sub_glob) {
    CV* dbsub = sv_gv(TN_db_sub_glob)->GP->CV;
    if (dbsub && cv_is_defined(dbsub) && !(sv_cv(cv)->FLAGS & CV_NODEBUG)) {
      cv = debugger_sub_target(TN_argstack_top, cv);
      if (!cv) fatal_error("No DBsub routine");
    }
  }
  if (sv_cv(cv)->XSUB) return call_native(cv, want);
  return call_script(cv, want);
}

namespace {

// A sub the light entry can take: defined, written in script, with the pad
// of its next depth already built and short of the deep-recursion warning.
[[gnu::always_inline]] inline bool light_callable(const cv_body* b) {
  AV* const padlist = reinterpret_cast<AV*>(b->PADLIST);
  if (!b->ROOT || b->XSUB || !padlist) return false;
  const int32_t depth = b->DEPTH + 1;
  return depth == 1 || (depth != CALL_DEEP_RECURSION && depth <= sv_av(padlist)->FILL);
}

// The callee a glob names for the light entry, or null.
[[gnu::always_inline]] inline CV* light_callee_of_glob(SV* glob) {
  const GP* const gp = sv_gv(glob)->GP;
  if (!gp || gp->CVGEN != 0 || !gp->CV) return nullptr;
  CV* const cv = gp->CV;
  return light_callable(sv_cv(cv)) ? cv : nullptr;
}

// Equals call_script once the callee is known to be light_callable, no -D
// flag is set and the current op is the call (not a debugger call): the
// context entry, not the save stack, keeps the caller's pad and
// temporaries floor. mark is the call's mark (already taken off the mark
// stack), the count arguments start at first and end just below top (none
// null when NONNULL). The scope, the return op and the entry are pushed
// by the steps the general call uses, without the -Dl lines; light_pop
// (ops/pp_ctl_cx_return.cpp) takes all three off at once.
template <bool NONNULL>
[[gnu::always_inline]] inline OP* light_enter(CV* cv, OP* call, int32_t mark, SV** first, int32_t count) {
  cv_body* const b = sv_cv(cv);
  const int32_t saved_depth = b->DEPTH;
  const int32_t flags_want = pp_want_of_flags(call->flags);
  const uint8_t want = static_cast<uint8_t>(flags_want >= 0 ? flags_want : context_want_of_sub());
  scope_enter();
  return_stack_push(call->next);
  context_entry* const cx = pp_block_push_untraced(CXT_SUB, mark, want);
  const uint8_t has_args = (call->flags & opf::STACKED) ? 1 : 0;
  pp_block_fill_sub<true>(cx, cv, has_args, saved_depth);
  TN_temps_watermark = TN_temps_top;
  const int32_t depth = saved_depth + 1;
  b->DEPTH = depth;
  if (depth == 1) ++cv->REFCNT;
  AV* const pad = static_cast<AV*>(sv_av(reinterpret_cast<AV*>(b->PADLIST))->ARRAY[depth]);
  TN_current_pad = pad;
  SV** const slots = sv_av(pad)->ARRAY;
  TN_pad_slots = slots;
  TN_argstack_top = first + count - 1;
  OP* const start = b->START;
  if (!has_args) return start;
  AV* const args = static_cast<AV*>(slots[0]);
  fill_call_args<NONNULL>(cx, args, first, count);
  if (OP* after = call_bind_prologue(start, args, first, count, cx)) return after;
  return start;
}

}  // namespace

// Equals pp_entersub and call_script for a defined script sub named by a
// glob, a code value or a plain code reference, with no -D flag and no
// debugger, where the pad of the new depth already exists: the context
// entry, not the save stack, keeps the caller's pad and temporaries floor.
// False, with nothing changed, for every other call.
bool call_light_enter(OP** next) {
  if (TN_debug_flags) return false;
  OP* const op = TN_current_op;
  if (op->private_ & opp::ENTERSUB_DB) return false;
  SV** const top = TN_argstack_top;
  SV* const item = *top;
  if (!item) return false;
  CV* cv;
  switch (sv_kind(item)) {
    case SVt_PVCV:
      cv = static_cast<CV*>(item);
      if (!light_callable(sv_cv(cv))) return false;
      break;
    case SVt_PVGV:
      cv = light_callee_of_glob(item);
      if (!cv) return false;
      break;
    case SVt_PVAV:
    case SVt_PVHV:
      return false;
    default:
      if ((item->FLAGS & (GMG | ROK)) != ROK || sv_kind(sv_RV(item)) != SVt_PVCV) return false;
      cv = static_cast<CV*>(sv_RV(item));
      if (!light_callable(sv_cv(cv))) return false;
      break;
  }
  const int32_t mark = mark_pop();
  const int32_t count = static_cast<int32_t>(top - TN_argstack_base) - mark - 1;
  *next = light_enter<false>(cv, op, mark, TN_argstack_base + mark + 1, count);
  return true;
}

namespace {

// gv entersub: a call of a sub named at compile time with its arguments.
bool is_named_call(const OP* gv) {
  const OP* call = gv->next;
  return gv->type == OP_gv && call && call->type == OP_entersub && (call->flags & opf::STACKED) &&
         !(call->private_ & opp::ENTERSUB_DB);
}

constexpr int32_t MAX_PLAIN_ARGUMENTS = 8;

// An array element as an argument, `$a[i]` or `$r->[i]` with a lexical or
// constant subscript (padav INDEX aelem, padsv rv2av INDEX aelem): the
// aelem ending it, or null. The aelem is the deferred one a sub argument
// gets (a present element is pushed itself) or a plain read; no `local`.
const OP* element_argument_end(const OP* o) {
  const OP* index_op;
  if (o->type == OP_padav && o->targ != 0 && (o->flags & opf::REF) && !(o->private_ & opp::INTRO)) {
    index_op = o->next;
  } else if (o->type == OP_padsv && o->targ != 0 && !(o->private_ & opp::INTRO)) {
    const OP* deref = o->next;
    if (!deref || deref->type != OP_rv2av || !(deref->flags & opf::REF) || (deref->private_ & opp::INTRO))
      return nullptr;
    index_op = deref->next;
  } else {
    return nullptr;
  }
  if (!fused_is_simple_operand(index_op)) return nullptr;
  const OP* elem = index_op->next;
  if (!elem || elem->type != OP_aelem) return nullptr;
  const uint8_t bits = elem->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK);
  const bool deferred = bits == opp::LVAL_DEFER && (elem->flags & opf::MOD);
  const bool plain = bits == 0 && !(elem->flags & opf::MOD);
  return deferred || plain ? elem : nullptr;
}

// The operators a binop argument may be.
constexpr bool binop_argument_type(uint16_t t) { return t == OP_add || t == OP_subtract || t == OP_multiply; }

// A sum, difference or product of two lexicals or constants as an
// argument (`f($n - 1)`: S S add|subtract|multiply into the op's own
// target): the binop, or null.
const OP* binop_argument_end(const OP* o) {
  if (!fused_is_simple_operand(o) || !fused_is_simple_operand(o->next)) return nullptr;
  const OP* binop = o->next->next;
  if (!binop || !binop_argument_type(binop->type)) return nullptr;
  return binop->targ != 0 && !(binop->flags & opf::STACKED) ? binop : nullptr;
}

// The binop's result from its two operands as its handler's own first
// step finds it (numeric_result), or null where the handler must run.
[[gnu::always_inline]] inline SV* binop_argument_value(const OP* binop, SV* left, SV* right) {
  switch (binop->type) {
    case OP_add: return numeric_result<OP_add, false>(binop, left, right);
    case OP_subtract: return numeric_result<OP_subtract, false>(binop, left, right);
    default: return numeric_result<OP_multiply, false>(binop, left, right);
  }
}

// Equals gv entersub: the glob, then the call (the sub is looked up
// through the glob at each call, as entersub does).
OP* pp_gv_entersub(OP* gv = TN_current_op) {
  if (fused_off()) return pp_gv();
  OP* const call = gv->next;
  SV* const glob = static_cast<GVOP*>(gv)->gv;
  if (CV* cv = light_callee_of_glob(glob)) {
    // call_light_enter with the glob known: it is not pushed.
    TN_current_op = call;
    const int32_t mark = mark_pop();
    const int32_t count = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - mark;
    return light_enter<false>(cv, call, mark, TN_argstack_base + mark + 1, count);
  }
  SV** const top = argstack_room(TN_argstack_top, 1);
  top[1] = glob;
  TN_argstack_top = top + 1;
  TN_current_op = call;
  return pp_entersub();
}

// Equals pushmark (padsv|const|ELEMENT)... gv entersub: the mark, the
// arguments and the glob pushed as those ops push them, then the call.
// ELEMENTS is set when some argument is an element, BINOPS when some is
// a binop of two operands (its result, in its target, is pushed as the
// binop pushes it).
template <bool ELEMENTS, bool BINOPS>
OP* pp_pushmark_call(OP* mark = TN_current_op) {
  if (fused_off()) return pp_pushmark();
  // Room for the longest such shape at once (spare room is not seen).
  SV** top = argstack_room(TN_argstack_top, MAX_PLAIN_ARGUMENTS + 1);
  SV** const below = top;
  OP* o = mark->next;
  for (; o->type != OP_gv; o = o->next) {
    if (BINOPS && o->type != OP_padav) {
      OP* const second = o->next;
      OP* const binop = second->next;
      if (second->type != OP_rv2av && binop_argument_type(binop->type)) {
        // Computed into its target, as the binop's handler would; anything
        // else runs the ops from the mark (which compute it again).
        SV* const value = binop_argument_value(binop, fused_operand_value(o), fused_operand_value(second));
        if (!value) return pp_pushmark(mark);
        *++top = value;
        o = binop;
        continue;
      }
    }
    if (!ELEMENTS || o->type == OP_const || (o->type == OP_padsv && o->next->type != OP_rv2av)) {
      *++top = fused_operand_value(o);
      continue;
    }
    // An element argument: pushed itself when present in a plain array,
    // as aelem pushes it; anything else runs the ops from the mark (what
    // was written above the stack top so far is not seen).
    SV* const held = TN_pad_slots[o->targ];
    SV* const av = o->type == OP_padav ? held : plain_referent(held);
    if (o->type != OP_padav) o = o->next;
    o = o->next;
    SV* const elem = av ? plain_array_element(av, fused_operand_value(o)) : nullptr;
    if (!elem) return pp_pushmark();
    *++top = elem;
    o = o->next;
  }
  OP* const call = o->next;
  SV* const glob = static_cast<GVOP*>(o)->gv;
  TN_current_op = call;
  if (CV* cv = light_callee_of_glob(glob)) {
    // call_light_enter with the glob known: neither it nor the mark is
    // pushed (the entry records the mark stack as the mark's pop leaves it).
    const int32_t count = static_cast<int32_t>(top - below);
    return light_enter<true>(cv, call, static_cast<int32_t>(below - TN_argstack_base), below + 1, count);
  }
  mark_push(below);
  *++top = glob;
  TN_argstack_top = top;
  return pp_entersub();
}

}  // namespace

op_handler call_fused_handler(const OP* o) {
  if (o->type == OP_gv) {
    if (is_named_call(o)) return pp_gv_entersub;
    return call_is_shift_my(o) ? pp_call_shift_my : nullptr;
  }
  if (o->type != OP_pushmark) return nullptr;
  int32_t n = 0;
  bool elements = false;
  bool binops = false;
  for (o = o->next; o;) {
    if (const OP* binop = binop_argument_end(o)) {
      o = binop->next;
      binops = true;
    } else if (fused_is_simple_operand(o) && !(o->next && o->next->type == OP_rv2av)) {
      o = o->next;
    } else if (const OP* elem = element_argument_end(o)) {
      o = elem->next;
      elements = true;
    } else {
      break;
    }
    if (++n > MAX_PLAIN_ARGUMENTS) return nullptr;
  }
  if (!o || !is_named_call(o)) return nullptr;
  if (binops) return elements ? pp_pushmark_call<true, true> : pp_pushmark_call<false, true>;
  return elements ? pp_pushmark_call<true, false> : pp_pushmark_call<false, false>;
}
