// The short-circuit operators, `?:` and the flip-flop range, with the
// folding of constant conditions and the execution links their handlers
// follow.
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "values/sv_convert.h"

namespace {


// The kind of operation whose value can be "0" though it is defined, when
// the condition is one; 0 otherwise.
int32_t zero_valued_operation(OP* first) {
  // Only an op with KIDS set is read as a UNOP; for the rest there is no kid to look at.
  if (!(first->flags & opf::KIDS)) return 0;
  OP* k1 = static_cast<UNOP*>(first)->first;
  if (!k1) return 0;
  OP* k2 = k1->sibling;
  // An assignment from readline is known by its shape: a null op whose first kid wants a scalar
  // and whose second is a readline with STACKED set. The other operators are looked for as the
  // first kid of a plain sassign.
  if (first->type == OP_null) {
    if (k2 && k2->type == OP_readline && (k2->flags & opf::STACKED) &&
        (k1->flags & opf::WANT_MASK) == opf::WANT_SCALAR)
      return OP_readline;
  } else if (first->type == OP_sassign) {
    if (k1->type == OP_readdir || k1->type == OP_glob || k1->type == OP_each) return k1->type;
  }
  return 0;
}

void warn_zero_value(int32_t type) {
  const char* suffix = (type == OP_readdir || type == OP_each) ? "() operator" : " construct";
  COP* stmt = TN_current_stmt;
  if (stmt && TN_construct_line != NO_LINE) {
    // The statement borrows the construct's line for the length of the warning and gets its own
    // back afterwards.
    const uint32_t saved = stmt->line;
    stmt->line = TN_construct_line;
    warn_message("Value of %s%s can be \"0\"; test with defined()", TN_op_descriptions[type],
                 suffix);
    stmt->line = saved;
  } else {
    warn_message("Value of %s%s can be \"0\"; test with defined()", TN_op_descriptions[type],
                 suffix);
  }
}

// Frees a unary op, keeping its kid.
void free_unary_shell(OP* o) {
  // With KIDS cleared and first null, op_tree_free has no kid to descend into, so the kid outlives
  // its parent.
  o->flags &= static_cast<uint8_t>(~opf::KIDS);
  static_cast<UNOP*>(o)->first = nullptr;
  op_tree_free(o);
}

}  // namespace

bool op_const_is_true(OP* o) {
  SV* sv = static_cast<SVOP*>(o)->sv;
  if (!sv) return false;
  // A string decides even when a number is present too: "" and "0" are false, while "00" and "0.0"
  // are true although both are zero as numbers.
  if (sv->FLAGS & POK) {
    const int32_t len = sv_CUR(sv);
    return !(len == 0 || (len == 1 && sv_PV(sv)[0] == '0'));
  }
  if (sv->FLAGS & IOK) return sv_IV(sv) != 0;
  if (sv->FLAGS & NOK) return sv_NV(sv) != 0.0;
  return sv_to_truth(sv);
}

OP* op_make_logical(int32_t type, int32_t flags, OP* first, OP* other) {
  return op_make_logical_at(type, flags, &first, &other);
}

// Folding a constant nulls the slot of the tree it freed, and *firstp follows the condition when
// that is replaced, so a caller can tell which of its trees are still alive.
OP* op_make_logical_at(int32_t type, int32_t flags, OP** firstp, OP** otherp) {
  OP* first = *firstp;
  OP* other = *otherp;
  if (type == OP_xor)
    return op_make_binary(OP_xor, flags, op_ctx_scalar(first), op_ctx_scalar(other));

  first = *firstp = op_warn_assign_cond(first);

  // `!a and b` becomes `a or b`: the operator is swapped and the negation dropped, its kid
  // inheriting any execution link already set.
  if (first->type == OP_not && (first->flags & opf::SPECIAL) && (type == OP_and || type == OP_or)) {
    OP* kid = static_cast<UNOP*>(first)->first;
    if (first->next) kid->next = first->next;
    free_unary_shell(first);
    first = *firstp = kid;
    type = (type == OP_and) ? OP_or : OP_and;
  }

  if (first->type == OP_const) {
    if (TN_warnings_on && (first->private_ & opp::CONST_BARE))
      warn_message("Probable precedence problem on %s", TN_op_descriptions[type]);
    const bool truth = op_const_is_true(first);
    // `0 and f()` and `1 or f()` are settled by the constant, so f() is freed and the constant
    // returned. `1 and f()` and `0 or f()` come down to f() alone.
    if ((type == OP_and) != truth) {
      op_tree_free(other);
      *otherp = nullptr;
      return first;
    }
    op_tree_free(first);
    *firstp = nullptr;
    return other;
  }

  // After `wantarray and` the right side runs only in a list call; after `or` it runs only when
  // wantarray was false.
  if (first->type == OP_wantarray) {
    if (type == OP_and)
      op_ctx_list(other);
    else
      op_ctx_scalar(other);
  } else if (TN_warnings_on) {
    const int32_t zero = zero_valued_operation(first);
    if (zero) warn_zero_value(zero);
  }

  if (!other) return first;
  if (type == OP_andassign || type == OP_orassign) other->private_ |= opp::SASSIGN_BACKWARDS;

  op_mask_trap(type, first, other);
  auto* logop = static_cast<LOGOP*>(op_alloc(type, op_record_size(type, sizeof(LOGOP))));
  logop->first = first;
  logop->flags = static_cast<uint8_t>(flags | opf::KIDS);
  logop->private_ = static_cast<uint8_t>((flags >> 8) | 1);
  logop->other = op_link_exec(other);
  first->sibling = other;
  // The logical op's next holds the entry of the condition's chain, and the condition then leads
  // into the logical op. first->next may be overwritten only once op_link_exec has returned that
  // entry.
  logop->next = op_link_exec(first);
  first->next = logop;

  OP* o = op_make_unary(OP_null, 0, logop);
  // The null op is where both paths meet: the right side continues here when it has run.
  other->next = o;
  return o;
}

OP* op_make_cond(int32_t flags, OP* cond, OP* true_op, OP* false_op) {
  if (!false_op) return op_make_logical(OP_and, 0, cond, true_op);
  if (!true_op) return op_make_logical(OP_or, 0, cond, false_op);

  cond = op_warn_assign_cond(cond);

  if (cond->type == OP_const) {
    const bool truth = op_const_is_true(cond);
    op_tree_free(cond);
    if (truth) {
      op_tree_free(false_op);
      return true_op;
    }
    op_tree_free(true_op);
    return false_op;
  }

  if (cond->type == OP_wantarray) {
    op_ctx_list(true_op);
    op_ctx_scalar(false_op);
  }

  // op_mask_trap is handed just the two branches, so for a masked type the condition has to be
  // freed here.
  if (op_type_masked(OP_cond_expr)) op_tree_free(cond);
  op_mask_trap(OP_cond_expr, true_op, false_op);
  auto* condop =
      static_cast<CONDOP*>(op_alloc(OP_cond_expr, op_record_size(OP_cond_expr, sizeof(CONDOP))));
  condop->first = cond;
  condop->flags = static_cast<uint8_t>(flags | opf::KIDS);
  condop->private_ = static_cast<uint8_t>((flags >> 8) | 1);
  condop->trueop = op_link_exec(true_op);
  condop->falseop = op_link_exec(false_op);
  cond->sibling = true_op;
  true_op->sibling = false_op;
  condop->next = op_link_exec(cond);
  cond->next = condop;

  OP* o = op_make_unary(OP_null, 0, condop);
  true_op->next = o;
  false_op->next = o;
  return o;
}

OP* op_make_range(int32_t flags, OP* left, OP* right) {
  op_mask_trap(OP_range, left, right);
  auto* range = static_cast<CONDOP*>(op_alloc(OP_range, op_record_size(OP_range, sizeof(CONDOP))));
  range->first = left;
  left->sibling = right;
  range->flags = opf::KIDS;
  range->private_ = static_cast<uint8_t>((flags >> 8) | 1);
  range->trueop = op_link_exec(left);
  range->falseop = op_link_exec(right);
  // The range is its own entry: the operands are reached through trueop and falseop, not run ahead
  // of it as a condition is.
  range->next = range;

  OP* flip = op_make_unary(OP_flip, flags, range);
  OP* flop = op_make_unary(OP_flop, 0, flip);
  OP* o = op_make_unary(OP_null, 0, flop);
  op_link_exec(flop);

  // The left operand leads to flip and the right one to flop, so each side is tested by its own
  // op.
  left->next = flip;
  right->next = flop;
  flip->next = o;

  // The flip-flop state lives in these slots between executions.
  range->targ = static_cast<uint32_t>(pad_alloc(OP_range, PADMY));
  sv_raise_type(pad_sv(static_cast<int32_t>(range->targ)), SVt_PVNV);
  flip->targ = static_cast<uint32_t>(pad_alloc(OP_range, PADMY));
  sv_raise_type(pad_sv(static_cast<int32_t>(flip->targ)), SVt_PVNV);

  const bool left_const = left->type == OP_const;
  const bool right_const = right->type == OP_const;
  // Each constant operand marks its own op: `3 .. $x` sets FLIP_LINENUM on flip and leaves flop
  // alone.
  if (left_const) flip->private_ |= opp::FLIP_LINENUM;
  if (right_const) flop->private_ |= opp::FLIP_LINENUM;

  if (!left_const || !right_const) op_link_exec(o);
  return o;
}
