// Assignments: scalar or list, with the common-variable test of list
// assignments and the rewrite of an assignment of split into its array.
#include <cstdint>

#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/startup.h"
#include "values/gv.h"
#include "values/sv_convert.h"

namespace {

// Upper bound for rewriting a split's limit: a target count of this size or more leaves the limit
// alone.
constexpr int32_t UNBOUNDED_TARGETS = 10000;

// Assignment stamps of pad-name entries, by slot; grown on demand. Only the
// test below reads them, and a stamp is only compared with the generation
// of the walk that wrote it.
uint32_t* pad_stamps = nullptr;
int32_t pad_stamps_size = 0;

// Grows by doubling from 64 until the slot fits, so slot 200 gives 256 entries. Growth may move
// the array, so a returned reference holds only until the next call.
uint32_t& pad_stamp(uint32_t slot) {
  if (static_cast<int64_t>(slot) >= pad_stamps_size) {
    int32_t n = pad_stamps_size ? pad_stamps_size : 64;
    while (n <= static_cast<int64_t>(slot)) n *= 2;
    pad_stamps = static_cast<uint32_t*>(
        guarded_realloc(pad_stamps, static_cast<ptrdiff_t>(n) * sizeof(uint32_t)));
    // The added tail is uninitialised after the realloc; without zeroing, a leftover value could
    // equal the current generation and look like a variable already seen.
    for (int32_t i = pad_stamps_size; i < n; ++i) pad_stamps[i] = 0;
    pad_stamps_size = n;
  }
  return pad_stamps[slot];
}

// True when the glob was seen before in this walk (stamping it if not).
bool glob_seen(GV* gv, uint32_t gen) {
  // The glob of $_ counts as seen from its first use, so an assignment naming it is treated as
  // having common variables.
  if (gv == TN_underscore_glob) return true;
  GP* gp = sv_gv(gv)->GP;
  // Without a GP there is nowhere to keep a stamp, so the glob is reported as new.
  if (!gp) return false;
  if (gp->ASSIGN_STAMP == gen) return true;
  gp->ASSIGN_STAMP = gen;
  return false;
}

// Walks the execution chain from first up to stop; true when some
// variable may appear on both sides.
bool has_common_vars(OP* first, OP* stop) {
  // A new generation makes the stamps of earlier walks stale at once, with no clearing pass.
  const uint32_t gen = ++TN_assign_generation;
  OP* prev = nullptr;
  for (OP* o = first; o && o != stop; prev = o, o = o->next) {
    // Skipped ops still become `prev`, because the loop step runs on continue; `prev` is therefore
    // the op executed immediately before `o`.
    if (!(TN_op_specs[o->type] & ops::SPEC_TOUCHES_VARS)) continue;
    switch (o->type) {
      case OP_gv:
        if (glob_seen(static_cast<GVOP*>(o)->gv, gen)) return true;
        break;
      case OP_padsv:
      case OP_padav:
      case OP_padhv:
      case OP_padany: {
        // In ($x, $y) = ($y, $x) the right side stamps both slots and the first target then finds
        // its own stamp. The walk does not know which side it is on, so a variable used twice on
        // the right, as in ($x) = ($y, $y), also gives true.
        uint32_t& stamp = pad_stamp(o->targ);
        if (stamp == gen) return true;
        stamp = gen;
        break;
      }
      case OP_rv2cv:
        return true;
      case OP_rv2sv:
      case OP_rv2av:
      case OP_rv2hv:
      case OP_rv2gv:
        // A dereference fed directly by a gv op was already tested in the gv case. Any other
        // operand may reach an arbitrary variable, so the answer must be true.
        if (!prev || prev->type != OP_gv) return true;
        break;
      case OP_pushre: {
        auto* target = reinterpret_cast<GV*>(static_cast<PMOP*>(o)->pmreplroot);
        if (target && glob_seen(target, gen)) return true;
        break;
      }
      default:
        // Other ops that touch variables cannot be tracked by slot or glob, so a shared variable
        // is assumed.
        return true;
    }
  }
  return false;
}

OP* kid_of(OP* o) { return static_cast<UNOP*>(o)->first; }

// `split` assigned to a plain package array stores straight into it; the
// split becomes the whole assignment.
OP* split_into_array(OP* aassign, OP* right_list, OP* split, PMOP* pushre, OP* left) {
  pushre->pmreplroot = reinterpret_cast<OP*>(static_cast<GVOP*>(kid_of(left))->gv);
  pushre->pmflags |= pmf::ONCE;
  // right_list is the null list: pushmark, then split.
  OP* pushmark = kid_of(right_list);
  // The ops are already linked, since the caller gets here only after has_common_vars had
  // op_link_exec run. The split's `next` takes over what followed the pushmark, which drops the
  // pushmark from the path. The split must then leave the kid list before the assignment is freed,
  // or it would be freed too.
  split->next = pushmark->next;
  pushmark->sibling = split->sibling;
  split->sibling = nullptr;
  if (static_cast<LISTOP*>(right_list)->last == split)
    static_cast<LISTOP*>(right_list)->last = pushmark;
  op_tree_free(aassign);
  // The split carried list context as the right side; clearing it lets the split take the context
  // of the place where the assignment stood.
  split->flags &= static_cast<uint8_t>(~opf::WANT_MASK);
  return split;
}

OP* make_list_assign(int32_t flags, OP* left, OP* right) {
  // Reset just before op_lvalue handles the targets, so that the split limit below sees the count
  // of this assignment alone.
  TN_lvalue_count = 0;
  // Used here as a signal, not as a start op: if it is null after op_lvalue, the assignment was
  // dealt with at compile time. Both trees are then dropped and the caller gets null.
  TN_eval_first_op = right;
  left = op_lvalue(left, OP_aassign);
  if (!TN_eval_first_op) {
    op_tree_free(left);
    op_tree_free(right);
    return nullptr;
  }
  TN_eval_first_op = nullptr;
  OP* right_list = op_ctx_list(op_wrap_in_list(right));
  OP* left_list = op_ctx_list(op_wrap_in_list(left));
  // The right list is the first kid, so its values are evaluated before the targets are.
  OP* o = op_make_binary(OP_aassign, flags, right_list, left_list);
  // Replaces the private bits set by op_make_binary, including its kid count of 2, with the
  // caller's high byte alone.
  o->private_ = static_cast<uint8_t>(flags >> 8);
  const bool intro = (left->private_ & opp::INTRO) != 0;
  // Targets being declared here skip the test. For the rest, a possible overlap sets
  // AASSIGN_COMMON, which also rules out storing a split directly into its array below.
  if (!intro && has_common_vars(op_link_exec(o), o)) o->private_ |= opp::AASSIGN_COMMON;

  OP* split_kid = op_first_kid(right);
  if (right->type == OP_split && split_kid && split_kid->type == OP_pushre) {
    auto* pushre = static_cast<PMOP*>(split_kid);
    OP* left_kid = op_first_kid(left);
    if (left->type == OP_rv2av && left_kid && left_kid->type == OP_gv && !intro &&
        !(o->private_ & opp::AASSIGN_COMMON) && !pushre->pmreplroot)
      return split_into_array(o, right_list, right, pushre, left);
    // Only a constant limit of 0 is replaced, so a nonzero limit written in the source stays. With
    // two targets, as in ($x, $y) = split ..., the limit becomes 3: two fields to store and one
    // for the unsplit rest.
    OP* limit = static_cast<LISTOP*>(right)->last;
    if (TN_lvalue_count < UNBOUNDED_TARGETS && limit && limit->type == OP_const &&
        sv_to_integer(static_cast<SVOP*>(limit)->sv) == 0)
      sv_set_integer(static_cast<SVOP*>(limit)->sv, TN_lvalue_count + 1);
  }
  return o;
}

OP* make_scalar_assign(int32_t flags, OP* left, OP* right) {
  if (!right) right = op_make_unary(OP_undef, 0, nullptr);
  // A readline takes its target as a stacked operand and stores the line itself, so a null op
  // holds the pair in place of an sassign. The target comes first because it must be on the stack
  // before the read.
  if (right->type == OP_readline) {
    right->flags |= opf::STACKED;
    OP* target = op_lvalue(op_ctx_scalar(left), OP_sassign);
    return op_make_binary(OP_null, flags, target, op_ctx_scalar(right));
  }
  TN_eval_first_op = right;
  OP* value = op_ctx_scalar(right);
  OP* target = op_lvalue(op_ctx_scalar(left), OP_sassign);
  OP* o = op_make_binary(OP_sassign, flags, value, target);
  if (!TN_eval_first_op) {  // a constant assigned to $[ at compile time
    op_tree_free(o);
    return nullptr;
  }
  TN_eval_first_op = nullptr;
  return o;
}

}  // namespace

// Decides by the shape of the left side: ($x) = ... is a list assignment because of its
// parentheses, $x = ... a scalar one. A missing left side counts as a list.
bool op_assign_is_list(OP* o) {
  if (!o) return true;
  if (o->type == OP_null && (o->flags & opf::KIDS)) o = kid_of(o);
  if (o->type == OP_cond_expr) {
    auto* c = static_cast<CONDOP*>(o);
    // The condition is the first kid, and its next two siblings are the branches. Both must agree;
    // a mixed pair is reported as an error and then handled as scalar.
    OP* true_branch = c->first->sibling;
    OP* false_branch = true_branch ? true_branch->sibling : nullptr;
    const bool t = true_branch && op_assign_is_list(true_branch);
    const bool f = false_branch && op_assign_is_list(false_branch);
    if (t && f) return true;
    if (t || f) parse_error_report("Assignment to both a list and a scalar");
    return false;
  }
  if (o->type == OP_list || (o->flags & opf::PARENS)) return true;
  switch (o->type) {
    case OP_rv2av:
    case OP_rv2hv:
    case OP_aslice:
    case OP_hslice:
    case OP_padav:
    case OP_padhv:
      return true;
    default:
      return false;
  }
}

// An optype of 0 means plain assignment, the one case that uses `flags`. For $x += 2 the operator
// itself gets STACKED and its target as first operand, with no sassign. For &&= and ||= the
// sassign holds just the value and sits on the conditional side of the logical op, so it is
// skipped when the target already decides the result.
OP* op_make_assign(int32_t flags, OP* left, int32_t optype, OP* right) {
  if (optype == OP_andassign || optype == OP_orassign) {
    OP* target = op_lvalue(op_ctx_scalar(left), optype);
    OP* assign = op_make_unary(OP_sassign, 0, op_ctx_scalar(right));
    return op_make_logical(optype, 0, target, assign);
  }
  if (optype != 0) {
    OP* target = op_lvalue(op_ctx_scalar(left), optype);
    return op_make_binary(optype, opf::STACKED, target, op_ctx_scalar(right));
  }
  if (op_assign_is_list(left)) return make_list_assign(flags, left, right);
  return make_scalar_assign(flags, left, right);
}
