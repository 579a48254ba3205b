// Context propagation: pushing void, scalar and list context down a tree,
// with the useless-use diagnostics of void context.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

namespace {

void set_want(OP* op, uint8_t want) {
  // The old want bits are cleared before the new ones go in, so a later context replaces an
  // earlier one instead of mixing with it; the other flag bits stay.
  op->flags = static_cast<uint8_t>((op->flags & ~opf::WANT_MASK) | want);
}

// Once a compile error has been counted, the context walks hand back their op unchanged.
bool walks_off() { return TN_compile_error_count != 0; }

// Every kid but the last in void context, the last by `last_ctx`.
void void_all_but_last(OP* first, OP* (*last_ctx)(OP*)) {
  for (OP* kid = first; kid; kid = kid->sibling) {
    if (kid->sibling)
      op_ctx_void(kid);
    else
      last_ctx(kid);
  }
}

// The first kid of and, or and cond_expr is the tested operand. Its truth is needed whatever
// context the result gets, so only the branches take the new context.
void kids_after_first(OP* op, OP* (*ctx)(OP*)) {
  OP* first = op_first_kid(op);
  for (OP* kid = first ? first->sibling : nullptr; kid; kid = kid->sibling) ctx(kid);
}

void warn_implicit_split(OP* op) {
  OP* kid = op_first_kid(op);
  if (TN_warnings_on && kid && kid->type == OP_pushre && !static_cast<PMOP*>(kid)->pmreplroot)
    warn_message("Use of %s is deprecated", "implicit split to @_");
}

// The ops whose value alone is useless as a statement.
bool is_value_op(uint16_t type) {
  switch (type) {
    case OP_wantarray: case OP_gvsv: case OP_gv: case OP_padsv: case OP_padav:
    case OP_padhv: case OP_padany: case OP_av2arylen: case OP_refgen: case OP_srefgen:
    case OP_ref: case OP_defined: case OP_hex: case OP_oct: case OP_length: case OP_substr:
    case OP_vec: case OP_index: case OP_rindex: case OP_sprintf: case OP_aelemfast:
    case OP_aelem: case OP_aslice: case OP_helem: case OP_hslice: case OP_unpack:
    case OP_pack: case OP_join: case OP_lslice: case OP_anonlist: case OP_anonhash:
    case OP_sort: case OP_reverse: case OP_range: case OP_flip: case OP_flop:
    case OP_caller: case OP_fileno: case OP_eof: case OP_tell: case OP_getsockname:
    case OP_getpeername: case OP_readlink: case OP_telldir: case OP_getppid:
    case OP_getpgrp: case OP_getpriority: case OP_time: case OP_tms: case OP_localtime:
    case OP_gmtime: case OP_gpwnam: case OP_gpwuid: case OP_ggrnam: case OP_ggrgid:
    case OP_getlogin:
      return true;
    default:
      // This range test relies on the opcodes from OP_ghbyname to OP_gservent being numbered
      // without a gap.
      return type >= OP_ghbyname && type <= OP_gservent;
  }
}

// A constant statement that is not worth a warning: 0, 1, or a string
// starting "di", "ds" or "ig".
bool harmless_constant(SV* sv) {
  if (!sv) return true;
  // A value with both number and string flags gets both tests: one that is neither 0 nor 1 can
  // still pass by its text.
  if (sv->FLAGS & (NOK | IOK)) {
    const double nv = sv_number_of(sv);
    if (nv == 0.0 || nv == 1.0) return true;
  }
  if (sv->FLAGS & POK) {
    const char* pv = sv_PV(sv);
    if (std::strncmp(pv, "di", 2) == 0 || std::strncmp(pv, "ds", 2) == 0 ||
        std::strncmp(pv, "ig", 2) == 0)
      return true;
  }
  return false;
}

}  // namespace

OP* op_ctx_scalar_kids(OP* op) {
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) op_ctx_scalar(kid);
  return op;
}

OP* op_ctx_list_kids(OP* op) {
  for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) op_ctx_list(kid);
  return op;
}

OP* op_ctx_scalar(OP* op) {
  // The first context given wins: an op that already has a want is not walked again. A return op
  // is left alone because the caller of the sub decides its context at run time.
  if (!op || op_want_flags(op) || walks_off() || op->type == OP_return) return op;
  op_walk_level level;
  set_want(op, opf::WANT_SCALAR);
  switch (op->type) {
    case OP_repeat: {
      // With REPEAT_DOLIST set, the first kid of the left operand is nulled before that operand
      // goes into scalar context. Only this operand is walked here, not the repeat count.
      OP* list = op_first_kid(op);
      if ((op->private_ & opp::REPEAT_DOLIST) && op_first_kid(list))
        op_make_null(op_first_kid(list));
      op_ctx_scalar(list);
      break;
    }
    case OP_split:
      warn_implicit_split(op);
      op_ctx_scalar_kids(op);
      break;
    case OP_list:
    case OP_lineseq:
    case OP_scope:
      void_all_but_last(op_first_kid(op), op_ctx_scalar);
      // The void walk moves TN_current_stmt to each statement op it meets, so that warnings name
      // the right line. It has to be put back once the statements are done.
      TN_current_stmt = &TN_compiling_stmt;
      break;
    case OP_and:
    case OP_or:
    case OP_cond_expr:
      kids_after_first(op, op_ctx_scalar);
      break;
    case OP_leave:
    case OP_leavetry: {
      // The first kid is the entry op, not a statement, so it takes the context of the whole block
      // and only its siblings are treated as statements.
      OP* first = op_first_kid(op);
      op_ctx_scalar(first);
      if (first) void_all_but_last(first->sibling, op_ctx_scalar);
      TN_current_stmt = &TN_compiling_stmt;
      break;
    }
    default:
      op_ctx_scalar_kids(op);
      break;
  }
  return op;
}

OP* op_ctx_void(OP* op) {
  // Only list context blocks this walk. An op already marked scalar is still turned to void,
  // unlike in the scalar and list walks, where any earlier want stops the change.
  if (!op || op_want_flags(op) == opf::WANT_LIST || walks_off() || op->type == OP_return) return op;
  op_walk_level level;
  set_want(op, opf::WANT_VOID);
  const char* useless = nullptr;
  const uint16_t type = op->type;
  const bool intro = (op->private_ & opp::INTRO) != 0;
  switch (type) {
    // A nulled op keeps its former type in targ, so a nulled statement op can still supply the
    // line for warnings about the statements after it.
    case OP_null:
      if (op->targ == OP_nextstate || op->targ == OP_dbstate)
        TN_current_stmt = static_cast<COP*>(op);
      if (op->flags & opf::STACKED) break;
      [[fallthrough]];
    case OP_scalar:
    case OP_enter:
    case OP_entertry:
      if (!(op->flags & opf::KIDS)) break;
      [[fallthrough]];
    case OP_list:
    case OP_lineseq:
    case OP_leave:
    case OP_scope:
    case OP_leaveloop:
    case OP_leavetry:
      // Here even the last kid goes void, since nobody uses the value of the sequence.
      for (OP* kid = op_first_kid(op); kid; kid = kid->sibling) op_ctx_void(kid);
      break;
    case OP_const: {
      SVOP* c = static_cast<SVOP*>(op);
      // The constant has to be inspected before its value is released below. Clearing the pointer
      // afterwards keeps a later free of the op from releasing the value twice.
      if (TN_warnings_on && !harmless_constant(c->sv)) useless = "a constant";
      op_make_null(op);  // a constant is not worth running
      sv_release(c->sv);
      c->sv = nullptr;
      break;
    }
    case OP_rv2gv:
    case OP_rv2sv:
    case OP_rv2av:
    case OP_rv2hv:
      // A declaration such as local has an effect of its own, so INTRO silences the warning. A
      // variable directly followed by a readline sibling is not reported either.
      if (!intro && !(op->sibling && op->sibling->type == OP_readline)) useless = "a variable";
      break;
    case OP_postinc:
      // Nobody reads the old value in void context, so the pre-increment form does the same work
      // without keeping a copy of it.
      op_set_type(op, OP_preinc);
      break;
    case OP_postdec:
      op_set_type(op, OP_predec);
      break;
    case OP_split:
      warn_implicit_split(op);
      break;
    case OP_and:
    case OP_or:
    case OP_cond_expr:
      kids_after_first(op, op_ctx_void);
      break;
    case OP_nextstate:
    case OP_dbstate:
      TN_current_stmt = static_cast<COP*>(op);
      break;
    case OP_require:
      // The void mark just set would make op_ctx_scalar return at once, so the want is cleared
      // first. The op ends up scalar even when its statement is void.
      set_want(op, opf::WANT_UNKNOWN);
      op_ctx_scalar(op);
      break;
    case OP_entereval:
      // The eval itself stays void, but its operand, the text to compile, is still needed as a
      // scalar.
      op_ctx_scalar_kids(op);
      break;
    default:
      // This is the four-argument substr, which changes its string and so is useful as a
      // statement.
      if (type == OP_substr && op->private_ == 4) break;
      if (is_value_op(type)) {
        if (!intro) useless = TN_op_descriptions[type];
      } else if (type == OP_repeat || (op_spec_bits(type) & ops::SPEC_FOLD)) {
        if (!(op->flags & opf::STACKED) && !intro) useless = TN_op_descriptions[type];
      }
      break;
  }
  if (useless && TN_warnings_on) warn_message("Useless use of %s in void context", useless);
  return op;
}

OP* op_ctx_list(OP* op) {
  if (!op || op_want_flags(op) || walks_off() || op->type == OP_return) return op;
  op_walk_level level;
  set_want(op, opf::WANT_LIST);
  switch (op->type) {
    case OP_repeat:
    case OP_flop:
      // Only the first kid takes list context; for repeat, the count on the right is not touched.
      op_ctx_list(op_first_kid(op));
      break;
    case OP_list:
      op_ctx_list_kids(op);
      break;
    case OP_and:
    case OP_or:
    case OP_cond_expr:
      kids_after_first(op, op_ctx_list);
      break;
    case OP_lineseq:
    case OP_scope:
      void_all_but_last(op_first_kid(op), op_ctx_list);
      TN_current_stmt = &TN_compiling_stmt;
      break;
    case OP_leave:
    case OP_leavetry: {
      OP* first = op_first_kid(op);
      op_ctx_list(first);
      if (first) void_all_but_last(first->sibling, op_ctx_list);
      TN_current_stmt = &TN_compiling_stmt;
      break;
    }
    case OP_require:
      set_want(op, opf::WANT_UNKNOWN);
      return op_ctx_scalar(op);
    default: {
      OP* first = op_first_kid(op);
      if (!first) break;
      // A range directly below an op that is not yet threaded may be built now as a constant
      // array. The op must be unthreaded because the folding links and runs it itself. If folding
      // is not possible, the op comes back with its range still evaluated at run time.
      if (!op->next && first->type == OP_flop) {
        op_ctx_list(first);
        return op_make_constant_list(op);
      }
      op_ctx_list_kids(op);
      break;
    }
  }
  return op;
}

// Every statement but the last goes void. The last keeps its context open, because it yields the
// value of the block and that context may not be known yet. An absent body becomes a stub, so
// callers get an op in any case.
OP* op_ctx_seq(OP* op) {
  if (!op) return op_make_base(OP_stub, 0);
  switch (op->type) {
    case OP_lineseq:
    case OP_scope:
    case OP_leave:
    case OP_leavetry:
      for (OP* kid = op_first_kid(op); kid; kid = kid->sibling)
        if (kid->sibling) op_ctx_void(kid);
      TN_current_stmt = &TN_compiling_stmt;
      break;
    default:
      break;
  }
  op->flags &= static_cast<uint8_t>(~opf::PARENS);
  // On a finished block PARENS records that something inside asked for a full scope, as op_lvalue
  // does for local and op_make_loop_exit for loop exits. The bit is cleared first so that no
  // earlier meaning survives.
  if (TN_hint_bits & hint::BLOCK_SCOPE) op->flags |= opf::PARENS;
  return op;
}

OP* op_warn_assign_cond(OP* op) {
  if (TN_warnings_on && op && op->type == OP_sassign) {
    // The first kid of a scalar assignment is its right side, so `if ($x = 5)` warns while `if ($x
    // = $y)` does not.
    OP* value = op_first_kid(op);
    if (value && value->type == OP_const) {
      COP* stmt = TN_current_stmt;
      const uint32_t old_line = stmt ? stmt->line : 0;
      // The statement record is shared, so its line is only borrowed for the warning and then
      // restored. Without this the message would name the statement's line instead of the
      // construct's.
      if (stmt && TN_construct_line != NO_LINE) stmt->line = TN_construct_line;
      warn_message("Found = in conditional, should be ==");
      if (stmt) stmt->line = old_line;
    }
  }
  return op_ctx_scalar(op);
}
