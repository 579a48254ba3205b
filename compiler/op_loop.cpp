// Loops: the statement-modifier form, while/until/C-style for, foreach,
// and the loop-exit ops; with the redo, next and last links of the loop
// record and the back edge of the body.
#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {


// A loop condition that reads a value which can be false though defined
// becomes a test of `defined`: a bare line read or glob assigns to $_.
OP* defined_condition(OP* cond) {
  if (!cond) return cond;
  if (cond->type == OP_readline || cond->type == OP_glob ||
      (cond->type == OP_null && cond->targ == OP_glob)) {
    // `while (<FH>)` becomes `while (defined($_ = <FH>))`, so a last line holding just "0" does
    // not end the loop early.
    return op_make_unary(OP_defined, 0, op_make_assign(0, op_make_default_sv(), 0, cond));
  }
  // The cast below is valid only for an op with kids.
  if (!(cond->flags & opf::KIDS)) return cond;
  OP* k1 = static_cast<UNOP*>(cond)->first;
  OP* k2 = k1 ? k1->sibling : nullptr;
  if (cond->type == OP_null) {
    // This is a line read that stores straight into a given scalar, with the assignment already
    // merged into the readline. It needs the same test of defined.
    if (k2 && k2->type == OP_readline && (k2->flags & opf::STACKED) &&
        (k1->flags & opf::WANT_MASK) == opf::WANT_SCALAR)
      return op_make_unary(OP_defined, 0, cond);
  } else if (cond->type == OP_sassign) {
    // The first kid of the assignment is its value, so `$f = readdir D` goes on past a file named
    // "0".
    if (k1 && (k1->type == OP_readdir || k1->type == OP_glob || k1->type == OP_each))
      return op_make_unary(OP_defined, 0, cond);
  }
  return cond;
}

OP* last_kid_of(OP* list) { return static_cast<LISTOP*>(list)->last; }

}  // namespace

OP* op_make_loop_simple(int32_t flags, int32_t /*debuggable*/, OP* cond, OP* body) {
  // SPECIAL on a call or a nulled block marks a `do` body, which runs before its condition is
  // first tested.
  const bool once = body && (body->flags & opf::SPECIAL) &&
                    (body->type == OP_entersub || body->type == OP_null);
  if (cond) {
    if (once && cond->type == OP_const && !op_const_is_true(cond)) {
      op_tree_free(cond);
      return body;  // do {} while 0 runs once
    }
    cond = defined_condition(cond);
  }
  OP* list = op_append(OP_lineseq, body, op_make_base(OP_unstack, 0));
  OP* o;
  if (cond) {
    // Both pointers are passed by address because folding a constant condition can replace or drop
    // either side; that is why list is tested again below.
    o = op_make_logical_at(OP_and, 0, &cond, &list);
  } else {
    o = list;  // no condition: runs until left
  }
  if (list) {
    OP* start = op_link_exec(o);  // links the body too: its unstack is set after
    // The back edge: after the unstack, control returns to the start of the condition, or of the
    // body when there is none.
    last_kid_of(list)->next = start;
  }
  // Until a parent is threaded, o->next holds the point of entry. Moving it to the body's start
  // skips the first test.
  if (once && o != list) o->next = static_cast<LOGOP*>(static_cast<UNOP*>(o)->first)->other;
  // The wrapper takes the flags set below, so they do not land on the body's own lineseq.
  if (o == list) o = op_make_unary(OP_null, 0, o);
  o->flags |= static_cast<uint8_t>(flags);
  o = op_wrap_scope(o);
  o->flags |= opf::SPECIAL;
  return o;
}

OP* op_make_while(int32_t flags, int32_t /*debuggable*/, LOOP* loop, uint32_t line, OP* cond,
                  OP* body, OP* cont) {
  cond = defined_condition(cond);
  if (!body) body = op_make_base(OP_null, 0);
  // Linked before the unstack is appended, so that `next` enters the continue block at its first
  // op.
  OP* next = cont ? op_link_exec(cont) : nullptr;
  if (cond) {
    cont = op_append(OP_lineseq, cont, op_make_base(OP_unstack, 0));
    if (line != NO_LINE) {
      TN_construct_line = line;
      // A statement op ahead of the repeated test restores the loop's line, so run-time messages
      // from the condition do not name the last line of the body.
      cont = op_append(OP_lineseq, cont, op_make_statement(0, nullptr, nullptr));
    }
  }
  OP* list = op_join_lists(OP_lineseq, body, cont);
  OP* redo = op_link_exec(list);

  OP* o;
  if (cond) {
    TN_construct_line = line;
    op_ctx_scalar(list);
    o = op_make_logical_at(OP_and, 0, &cond, &list);
    if (o == cond && o->type == OP_const) {
      // while (0): the loop vanishes; its body went with the folding
      op_tree_free(cond);
      op_tree_free(loop);
      return nullptr;
    }
    if (list) {
      // If folding left only the list, the condition was always true and the back edge goes to the
      // body; otherwise it goes to the condition. Without a continue block, `next` uses the same
      // target.
      OP* back = (o == list) ? redo : op_link_exec(o);
      last_kid_of(list)->next = back;
      if (!next) next = back;
    }
  } else {
    o = list;
  }

  // A foreach brings its own enteriter record; other loops get a fresh enterloop here.
  if (!loop) {
    op_mask_trap(OP_enterloop, o, nullptr);
    loop = static_cast<LOOP*>(op_alloc(OP_enterloop, op_record_size(OP_enterloop, sizeof(LOOP))));
    loop->private_ = 0;
    loop->next = loop;
  }
  OP* leave = op_make_binary(OP_leaveloop, 0, loop, o);
  // `redo` enters the body without testing the condition. With neither condition nor continue
  // block, as in a bare block, `next` leaves the loop just as `last` does.
  loop->redoop = redo;
  loop->nextop = next ? next : leave;
  loop->lastop = leave;
  leave->flags |= static_cast<uint8_t>(flags);
  // The flags argument carries two bytes: 0x0140 puts 0x40 in flags and 0x01 in private_.
  leave->private_ |= static_cast<uint8_t>(flags >> 8);
  return leave;
}

OP* op_make_foreach(int32_t flags, char* label, uint32_t line, OP* var, OP* list, OP* body,
                    OP* cont) {
  uint32_t pad_slot = 0;
  int32_t iter_flags = opf::STACKED;
  if (!var) {
    var = op_make_gv(OP_gv, 0, TN_underscore_glob);
  } else if (var->type == OP_rv2sv) {
    op_set_type(var, OP_rv2gv);  // the loop localises the glob
  } else if (var->type == OP_padsv) {
    // The slot is read before the op is freed; it travels in the loop's targ, and no variable op
    // goes on the list.
    pad_slot = var->targ;
    op_tree_free(var);
    var = nullptr;
  } else if (var->type == OP_threadsv) {
    pad_slot = var->targ;
    // SPECIAL tells a thread variable's index in targ from a pad slot.
    iter_flags |= opf::SPECIAL;
    op_tree_free(var);
    var = nullptr;
  } else {
    fatal_error("Can't use %s for loop variable", TN_op_descriptions[var->type]);
  }

  if (list->type == OP_rv2av || list->type == OP_padav) {
    // iterate the array itself
    list = op_lvalue(op_wrap_in_list(op_ctx_scalar(op_mark_ref(list, OP_iter))), OP_grepstart);
  } else if (list->type == OP_null && (list->flags & opf::KIDS) &&
             static_cast<UNOP*>(list)->first->type == OP_flop) {
    // a range: count from the first value to the second
    OP* flop = static_cast<UNOP*>(list)->first;
    OP* flip = static_cast<UNOP*>(flop)->first;
    auto* range = static_cast<CONDOP*>(static_cast<UNOP*>(flip)->first);
    OP* left = range->first;
    OP* right = left->sibling;
    // Both ends are detached from the range before the old tree is freed, or they would be freed
    // with it.
    range->flags &= static_cast<uint8_t>(~opf::KIDS);
    range->first = nullptr;
    left->sibling = nullptr;
    auto* pair = static_cast<LISTOP*>(op_make_list(OP_list, 0, left, right));
    // The new pair is threaded by hand: mark, start of the left end, start of the right end, pair.
    // trueop and falseop hold those two starts, so they must be read before the range is freed.
    // STACKED stays set, so `1..1000000` is counted through and not expanded into a list.
    pair->first->next = range->trueop;
    left->next = range->falseop;
    right->next = pair;
    pair->next = pair->first;
    op_tree_free(list);
    op_make_null(pair);
    list = pair;
  } else {
    list = op_lvalue(op_wrap_in_list(list), OP_grepstart);
    // Without STACKED the loop walks the values already on the stack instead of an array or a pair
    // of bounds.
    iter_flags &= ~opf::STACKED;
  }

  OP* loop_op = op_ctx_list(op_convert_to_list(
      OP_enteriter, iter_flags, op_append(OP_list, list, var ? op_ctx_scalar(var) : nullptr)));
  TN_ASSERT(!loop_op->next);
  TN_ASSERT(loop_op->type == OP_enteriter);
  auto* loop = static_cast<LOOP*>(loop_op);
  loop->targ = pad_slot;

  // OP_iter serves as the condition: each test steps the variable and fails when the items run
  // out.
  OP* o = op_make_while(flags, 1, loop, line, op_make_base(OP_iter, 0), body, cont);
  TN_construct_line = line;
  return op_make_statement(0, label, o);
}

OP* op_make_loop_exit(int32_t type, OP* label) {
  OP* o;
  if (!label) {
    o = op_make_base(type, opf::SPECIAL);
  } else if (type != OP_goto || label->type == OP_const) {
    if (label->type == OP_stub && (label->flags & opf::PARENS)) {
      o = op_make_base(type, opf::SPECIAL);  // last () is last
    } else {
      const char* text = "";
      int32_t len = 0;
      if (label->type == OP_const) text = sv_to_string(static_cast<SVOP*>(label)->sv, &len);
      // The label text is copied because the constant that owns it is freed just below.
      o = op_make_pv(type, 0, dup_string_len(text, len));
    }
    op_tree_free(label);
  } else {
    // `goto &f` must not call f first, so the call is turned into a code reference through the
    // OP_refgen case of op_lvalue.
    if (label->type == OP_entersub)
      label = op_make_unary(OP_refgen, 0, op_lvalue(label, OP_refgen));
    o = op_make_unary(type, opf::STACKED, label);
  }
  // Leaving a loop from inside a block needs that block to keep a full scope, which op_ctx_seq
  // records from this hint.
  TN_hint_bits |= hint::BLOCK_SCOPE;
  return o;
}
