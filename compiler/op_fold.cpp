// Constant folding: ops whose operands are all constants run at compile
// time through the run loop and are replaced by a constant op; a constant
// range in list context becomes a ready-made array.
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// Ops that may lie on the run of a foldable expression.
bool is_constant_step(uint16_t type) {
  return type == OP_const || type == OP_list || type == OP_scalar || type == OP_null ||
         type == OP_pushmark;
}

// The string ops whose result depends on the locale at run time.
bool locale_sensitive(uint16_t type) {
  switch (type) {
    case OP_slt: case OP_sgt: case OP_sle: case OP_sge: case OP_scmp: case OP_sprintf:
    case OP_ucfirst: case OP_lcfirst: case OP_uc: case OP_lc:
      return true;
    default:
      return false;
  }
}

// The first op of the run when every op from it up to `op` can run now,
// else null. Ops whose handlers are not written yet are not run: the guard
// goes once every handler exists.
// Every op below `op` is one that may lie on a foldable run. Checked
// before threading the subtree, which costs the whole subtree at every
// level of a nested expression.
bool kids_are_constant_steps(OP* op) {
  if (!(op->flags & opf::KIDS)) return true;
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling)
    if (!is_constant_step(kid->type) || !kids_are_constant_steps(kid)) return false;
  return true;
}

OP* foldable_start(OP* op) {
  if (!kids_are_constant_steps(op)) return nullptr;
  OP* first = op_link_exec(op);
  for (OP* cur = first; cur != op; cur = cur->next) {
    if (!cur || !is_constant_step(cur->type) || op_handler_unbuilt(cur->ppaddr)) return nullptr;
  }
  return op_handler_unbuilt(op->ppaddr) ? nullptr : first;
}

// A number that is exactly a 32-bit integer becomes that integer.
SV* normalise_number(SV* sv) {
  const double nv = sv_NV(sv);
  if (nv >= -2147483648.0 && nv <= 2147483647.0) {
    const IV iv = static_cast<IV>(nv);
    if (static_cast<double>(iv) == nv) {
      sv_release(sv);
      return sv_new_integer(iv);
    }
  }
  sv->FLAGS &= ~(IOK | pIOK);
  return sv;
}

OP* fold_now(OP* op, OP* first) {
  const uint16_t type = op->type;
  op->next = nullptr;
  TN_current_op = first;
  TN_run_loop();
  SV* sv = *TN_argstack_top--;
  if (op->targ && sv == pad_sv(static_cast<int32_t>(op->targ))) {
    pad_swipe(static_cast<int32_t>(op->targ));
  } else if (sv->FLAGS & TEMP) {
    ++sv->REFCNT;
    sv->FLAGS &= ~TEMP;
  } else {
    ++sv->REFCNT;  // an operand's own value: it outlives the tree
  }
  op_tree_free(op);
  if ((sv->FLAGS & (NOK | IOK | POK)) == NOK && type != OP_negate) sv = normalise_number(sv);
  return op_make_sv(OP_const, 0, sv);
}

// An integer op gives the same result when every operand is an integer.
bool all_kids_integer(OP* op) {
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) {
    if (kid->type == OP_const) {
      SV* sv = static_cast<SVOP*>(kid)->sv;
      if (!sv || !(sv->FLAGS & IOK)) return false;
    } else if (!(op_spec_bits(kid->type) & ops::SPEC_INT_RESULT)) {
      return false;
    }
  }
  return true;
}

}  // namespace

OP* op_fold_constant_subtree(OP* op) {
  uint16_t type = op->type;
  const uint32_t spec = op_spec_bits(type);
  if (spec & ops::SPEC_SCALAR_RESULT) op_ctx_scalar(op);
  if (spec & ops::SPEC_TARGET) op->targ = static_cast<uint32_t>(pad_alloc(type, PADTMP));
  if ((spec & ops::SPEC_INT_VARIANT) && (TN_hint_bits & hint::INTEGER)) op_set_type(op, ++type);

  const bool may_fold = (op_spec_bits(type) & ops::SPEC_FOLD) &&
                        !(locale_sensitive(type) && (op->private_ & opp::LOCALE)) &&
                        TN_compile_error_count == 0;
  if (may_fold) {
    if (OP* first = foldable_start(op)) return fold_now(op, first);
  }

  if ((op_spec_bits(type) & ops::SPEC_INT_VARIANT) && !(TN_hint_bits & hint::INTEGER) &&
      type != OP_divide && (op->flags & opf::KIDS) && all_kids_integer(op))
    op_set_type(op, ++type);
  return op;
}

OP* op_make_constant_list(OP* op) {
  const int32_t old_watermark = TN_temps_watermark;
  if (TN_compile_error_count) return op;
  // Runs only once the handlers exist; until then the range stays a
  // run-time one.
  if (op_handler_unbuilt(TN_op_handlers[OP_pushmark]) ||
      op_handler_unbuilt(TN_op_handlers[OP_anonlist]))
    return op;
  OP* first = op_link_exec(op);
  for (OP* cur = first; cur && cur != op; cur = cur->next)
    if (op_handler_unbuilt(cur->ppaddr)) return op;
  op->next = nullptr;
  TN_current_op = first;
  pp_pushmark();
  TN_run_loop();
  TN_current_op = first;
  pp_anonlist();
  TN_temps_watermark = old_watermark;

  // The array left on the stack, held by a reference in a constant.
  SV* array = *TN_argstack_top--;
  SV* ref = sv_reference_to(array);
  const bool was_null = op->type == OP_null;
  const bool has_last = op_record_class(op) != OPC_UNOP && op_record_class(op) != OPC_OP;
  op_set_type(op, OP_rv2av);
  if (was_null) op->targ = 0;  // it held the former type, not a slot
  UNOP* un = static_cast<UNOP*>(op);
  OP* old = un->first;
  OP* constant = op_make_sv(OP_const, 0, ref);
  constant->sibling = old->sibling;
  old->sibling = nullptr;
  un->first = constant;
  if (has_last && static_cast<BINOP*>(op)->last == old) static_cast<BINOP*>(op)->last = constant;
  op_tree_free(old);
  op->next = nullptr;
  op_link_exec(op);
  return op_ctx_list(op);
}
