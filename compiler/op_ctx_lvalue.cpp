// Lvalue marking: what an assignment, a modifying op or `local` may change,
// with the "Can't modify" diagnostics; and `my` declaration lists.
#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "values/gv.h"
#include "values/sv_convert.h"

// The parked right side of the assignment being built, and its counted
// scalar targets.
OP* TN_eval_first_op = nullptr;
// op_lvalue adds to this count as a side effect and does not reset it, so it describes one
// assignment only if it is zeroed before the left side is walked.
int32_t TN_lvalue_count = 0;
#include "values/sv_pending.h"

namespace {

// Stands for a target that can take any number of values. Later targets still add to it: for
// `my`-style lexicals `($x, @y)` the count goes to 1, then 10000, then 10001, so it is a threshold
// and not an exact mark.
constexpr int32_t LVALUE_UNBOUNDED = 10000;

// Type 0 stands for `local` throughout the lvalue walk, since no modifying op is involved.
const char* modifier_name(int32_t type) { return type ? TN_op_descriptions[type] : "local"; }

void count_one() { ++TN_lvalue_count; }
void count_unbounded() { TN_lvalue_count = LVALUE_UNBOUNDED; }

// `local` through anything but a glob is refused.
void check_localizable(OP* op, int32_t type) {
  OP* kid = op_first_kid(op);
  if (type == 0 && (!kid || kid->type != OP_gv)) fatal_error("Can't localize through a reference");
}

// A sub call used as a code reference: the call becomes the reference and
// its argument mark is dropped.
void entersub_to_rv2cv(OP* op) {
  // The first kid must be the nulled op that wraps the arguments; the mark is the first kid of
  // that wrapper.
  OP* args = op_first_kid(op);
  TN_ASSERT(args && args->type == OP_null);
  op_set_type(op, OP_rv2cv);
  if (OP* mark = op_first_kid(args)) op_make_null(mark);
}

bool is_assign_operator(uint16_t type) {
  // The span from OP_pow to OP_concat depends on opcode order, so an opcode inserted there would
  // count as an assign operator.
  return type == OP_preinc || type == OP_predec || (type >= OP_pow && type <= OP_concat) ||
         type == OP_left_shift || type == OP_right_shift || type == OP_bit_and ||
         type == OP_bit_xor || type == OP_bit_or;
}

uint8_t deref_kind(int32_t type) {
  switch (type) {
    case OP_rv2sv: return opp::DEREF_SV;
    case OP_rv2av: return opp::DEREF_AV;
    case OP_rv2hv: return opp::DEREF_HV;
    default: return 0;
  }
}

}  // namespace

// True means that the op of this type would change its operand as a single scalar, which an array
// or hash cannot be. List assignment is not among the types, so `@a = (1, 2)` passes while `@a +=
// 1` is refused.
bool op_type_modifies_arg(OP* op, int32_t type) {
  switch (type) {
    case OP_sassign:
      return op->type != OP_rv2gv;  // a glob may be assigned
    case OP_subst:
    case OP_trans:
    case OP_left_shift:
    case OP_right_shift:
    case OP_bit_and:
    case OP_bit_xor:
    case OP_bit_or:
    case OP_andassign:
    case OP_orassign:
    case OP_read:
    case OP_sysread:
    case OP_recv:
      return true;
    default:
      return type >= OP_preinc && type <= OP_concat;
  }
}

OP* op_lvalue_kids(OP* op, int32_t type) {
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) op_lvalue(kid, type);
  return op;
}

OP* op_lvalue(OP* op, int32_t type) {
  // After the first counted error nothing more is marked, which also avoids follow-on messages
  // about the same tree.
  if (!op || TN_compile_error_count) return op;
  op_walk_level level;
  switch (op->type) {
    case OP_undef:
      // In `(undef, $x) = f()` undef is a placeholder: it takes up one value and is counted, but
      // gets no modification flags.
      count_one();
      return op;
    case OP_const: {
      if (!(op->private_ & opp::CONST_ARYBASE)) goto nomod;
      // Assigning a constant to $[ takes effect during compilation, and clearing the parked op
      // shows that its value has been used. `local $[` saves the old base before zeroing it, and
      // taking a reference passes through unmarked.
      OP* parked = TN_eval_first_op;
      if (parked && parked->type == OP_const) {
        // $[ = constant: done now, at compile time.
        TN_compiling_stmt.arybase = sv_integer_of(static_cast<SVOP*>(parked)->sv);
        TN_eval_first_op = nullptr;
      } else if (type == 0) {
        save_i32_slot(&TN_compiling_stmt.arybase);
        TN_compiling_stmt.arybase = 0;
      } else if (type == OP_refgen) {
        return op;
      } else {
        fatal_error("That use of $[ is unsupported");
      }
      break;
    }
    case OP_stub:
      // Empty parentheses are a valid target, as in `() = f()`; a stub without them is not.
      if (op->flags & opf::PARENS) break;
      goto nomod;
    case OP_entersub:
      // `undef &f` and `\&f` name the sub instead of calling it. A call with STACKED set goes to
      // nomod, where a reference to its result is still accepted.
      if ((type == OP_undef || type == OP_refgen) && !(op->flags & opf::STACKED)) {
        entersub_to_rv2cv(op);
        break;
      }
      goto nomod;
    case OP_cond_expr: {
      OP* cond = op_first_kid(op);
      // Either branch may be the one assigned, so both must be lvalues; the condition is only
      // read.
      for (OP* kid = cond ? cond->sibling : nullptr; kid; kid = kid->sibling) op_lvalue(kid, type);
      break;
    }
    case OP_rv2av:
    case OP_rv2hv:
      check_localizable(op, type);
      // `\(@a)` makes references to the elements, so the array is left without the flags set at
      // the end.
      if (type == OP_refgen && (op->flags & opf::PARENS)) {
        count_unbounded();
        return op;
      }
      [[fallthrough]];
    case OP_rv2gv:
      if (op_type_modifies_arg(op, type)) goto nomod;
      op_mark_ref(op_first_kid(op), op->type);
      count_unbounded();
      break;
    case OP_refgen:
    case OP_aassign:
    case OP_chomp:
    case OP_aslice:
    case OP_hslice:
    case OP_nextstate:
    case OP_dbstate:
      count_unbounded();
      break;
    case OP_rv2sv:
      check_localizable(op, type);
      op_mark_ref(op_first_kid(op), OP_rv2sv);
      [[fallthrough]];
    case OP_gv:
    case OP_av2arylen:
      // The hint outlives this call: op_ctx_seq later turns it into a mark on the enclosing block.
      TN_hint_bits |= hint::BLOCK_SCOPE;
      count_one();
      break;
    case OP_sassign:
    case OP_aelemfast:
      count_one();
      break;
    case OP_padav:
    case OP_padhv:
      count_unbounded();
      if (type == OP_refgen && (op->flags & opf::PARENS)) return op;
      if (op_type_modifies_arg(op, type)) goto nomod;
      [[fallthrough]];
    case OP_padsv: {
      // Lexical arrays and hashes fall through to this point too, so `local` is refused for all
      // three kinds of lexical.
      count_one();
      if (type == 0) {
        SV* name = pad_name_at(TN_pad_names, static_cast<int32_t>(op->targ));
        fatal_error("Can't localize lexical variable %s", name ? sv_PV(name) : "");
      }
      break;
    }
    case OP_keys:
      if (type != OP_sassign) goto nomod;
      goto lvalue_proxy;
    case OP_substr:
      if (op->private_ == 4) break;  // already the four-argument form
      [[fallthrough]];
    case OP_pos:
    case OP_vec:
    lvalue_proxy: {
      // A target of its own holds the lvalue proxy at run time.
      if (op->targ) pad_free(static_cast<int32_t>(op->targ));
      op->targ = static_cast<uint32_t>(pad_alloc(op->type, PADMY));
      TN_ASSERT(sv_kind(pad_sv(static_cast<int32_t>(op->targ))) == SVt_NULL);
      OP* first = op_first_kid(op);
      // Only the second kid, the value being changed, is marked; operands after it, such as an
      // offset, are just read.
      if (first) op_lvalue(first->sibling, type);
      break;
    }
    case OP_aelem:
    case OP_helem:
      op_mark_ref(op_first_kid(op), op->type);
      // An element passed to a sub is not created merely by the call: creation waits until the sub
      // assigns to it. The mark is left off if any bit of 0xe0 is already set.
      if (type == OP_entersub && !(op->private_ & 0xe0)) op->private_ |= opp::LVAL_DEFER;
      count_one();
      break;
    case OP_scope:
    case OP_leave:
    case OP_enter:
      if (op->flags & opf::KIDS) op_lvalue(op_last_kid(op), type);
      break;
    case OP_null:
      if (!(op->flags & opf::KIDS)) break;
      // A nulled list still has all its kids as targets, whereas any other nulled op just wraps
      // its first kid.
      if (op->targ != OP_list) {
        op_lvalue(op_first_kid(op), type);
        break;
      }
      [[fallthrough]];
    case OP_list:
      op_lvalue_kids(op, type);
      break;
    case OP_pushmark:
      break;
    default:
      // An assign operator is itself the variable it assigns.
      if (is_assign_operator(op->type) && (op->flags & opf::STACKED)) {
        count_one();
        break;
      }
    nomod:
      // These uses alias or refer to values without needing to change them, so `foreach (1, 2)`,
      // `f(1)` and `\1` are accepted. The op still gets MOD below.
      if (type == OP_grepstart || type == OP_entersub || type == OP_refgen) break;
      op_compile_error("Can't modify %s in %s", TN_op_descriptions[op->type], modifier_name(type));
      return op;
  }

  op->flags |= opf::MOD;
  if (type == OP_aassign || type == OP_sassign) {
    op->flags |= opf::SPECIAL | opf::REF;
  } else if (type == 0) {
    // INTRO marks the localisation, which must be undone at scope exit; hence the block scope hint
    // as well.
    op->private_ |= opp::INTRO;
    op->flags &= static_cast<uint8_t>(~opf::SPECIAL);
    TN_hint_bits |= hint::BLOCK_SCOPE;
  } else if (type != OP_grepstart && type != OP_entersub) {
    op->flags |= opf::REF;
  }
  return op;
}

OP* op_mark_ref_kids(OP* op, int32_t type) {
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) op_mark_ref(kid, type);
  return op;
}

// Marks an op whose result will be used as a container by an op of the given type. The result is a
// single reference, so the walk ends in scalar context.
OP* op_mark_ref(OP* op, int32_t type) {
  if (!op || TN_compile_error_count) return op;
  op_walk_level level;
  switch (op->type) {
    case OP_entersub:
      if ((type == OP_defined || type == OP_lock) && !(op->flags & opf::STACKED)) {
        entersub_to_rv2cv(op);
        op->flags |= opf::SPECIAL;  // tested, not called
      }
      break;
    case OP_cond_expr: {
      OP* cond = op_first_kid(op);
      for (OP* kid = cond ? cond->sibling : nullptr; kid; kid = kid->sibling) op_mark_ref(kid, type);
      break;
    }
    case OP_rv2sv:
      op_mark_ref(op_first_kid(op), op->type);
      [[fallthrough]];
    case OP_padsv:
      // For `$x->[0]` the element op marks its rv2av, which passes its own type on to $x. There
      // deref_kind gives DEREF_AV, so an undefined $x can become an array reference at run time.
      // Types that do not dereference give 0 and leave the op unmarked.
      if (uint8_t kind = deref_kind(type)) {
        op->private_ |= kind;
        op->flags |= opf::MOD;
      }
      break;
    case OP_threadsv:
      op->flags |= opf::MOD;
      break;
    case OP_rv2av:
    case OP_rv2hv:
      op->flags |= opf::REF;
      [[fallthrough]];
    case OP_rv2gv:
      op_mark_ref(op_first_kid(op), op->type);
      break;
    case OP_padav:
    case OP_padhv:
      op->flags |= opf::REF;
      break;
    case OP_scalar:
    case OP_null:
      if (op->flags & opf::KIDS) op_mark_ref(op_first_kid(op), type);
      break;
    case OP_aelem:
    case OP_helem:
      op_mark_ref(op_first_kid(op), op->type);
      if (uint8_t kind = deref_kind(type)) {
        op->private_ |= kind;
        op->flags |= opf::MOD;
      }
      break;
    case OP_list:
    case OP_enter:
    case OP_leave:
    case OP_scope:
      if (op->flags & opf::KIDS) op_mark_ref(op_last_kid(op), type);
      break;
    default:
      break;
  }
  return op_ctx_scalar(op);
}

OP* op_mark_my(OP* op) {
  if (!op || TN_compile_error_count) return op;
  op_walk_level level;
  switch (op->type) {
    case OP_list:
      for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) op_mark_my(kid);
      break;
    // In `my (undef, $x)` undef only skips a value, so it is accepted but declares nothing.
    case OP_undef:
      return op;
    case OP_pushmark:
    case OP_padsv:
    case OP_padav:
    case OP_padhv:
      break;
    default:
      op_compile_error("Can't declare %s in my", TN_op_descriptions[op->type]);
      return op;
  }
  op->flags |= opf::MOD;
  op->private_ |= opp::INTRO;
  return op;
}
