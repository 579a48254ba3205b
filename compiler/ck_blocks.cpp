// Check routines that rewire execution order: sort, grep and map blocks,
// block eval, the glob override and split's pattern.
#include "compiler/ck.h"
#include "compiler/ck_util.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_registry.h"
#include "compiler/op_errors.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "compiler/peep.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// Cuts every link to target from the ops of the tree under root. A walk
// of the tree, not of the chain: a loop that is left only by `last` makes
// the chain a cycle that never reaches the block's end.
void cut_links_to(OP* root, OP* target) {
  op_walk_level level;
  for (OP* k = op_first_kid(root); k; k = k->sibling) {
    if (k->next == target) k->next = nullptr;
    cut_links_to(k, target);
  }
}

}  // namespace

OP* ck_sort_block(OP* o) {
  ck_set_locale_private(o);
  if (!(o->flags & opf::STACKED)) return o;
  OP* holder = ck_first_arg(o);  // the null op holding the block
  OP* block = op_first_kid(holder);
  if (!block || (block->type != OP_scope && block->type != OP_leave)) {
    // `sort $subref LIST`: the comparison is the value itself (a name or a
    // code reference), not a glob made of it.
    if (o->type == OP_sort && holder->type == OP_rv2gv) op_make_null(holder);
    return o;
  }
  op_link_exec(block);
  OP* start;
  if (block->type == OP_scope) {
    start = block->next;
    block->next = nullptr;
  } else if (o->type == OP_sort) {
    op_make_null(block);
    block->next = block;
    // Cut the body's link back to the nulled leave.
    cut_links_to(block, block);
    start = static_cast<LISTOP*>(block)->first;
  } else {
    block->next = nullptr;
    start = static_cast<LISTOP*>(block)->first;
  }
  op_peephole(start);
  op_make_null(holder);
  holder->next = o->type == OP_sort ? holder : start;
  o->flags |= opf::SPECIAL;
  return o;
}

OP* ck_grep(OP* o) {
  const int32_t type = o->type == OP_grepstart ? OP_grepwhile : OP_mapwhile;
  o->ppaddr = TN_op_handlers[OP_grepstart];
  LOGOP* gwop = nullptr;
  OP* block_end = nullptr;
  if (o->flags & opf::STACKED) {
    o = ck_sort_block(o);
    OP* kid = ck_first_arg(o);
    // The block's chain ends at the block op, which ck_sort_block left
    // without a next (found without walking the chain, which a loop left
    // only by `last` makes a cycle).
    OP* block = op_first_kid(kid);
    if (block && (block->type == OP_scope || block->type == OP_leave) && !block->next) {
      block_end = block;
    } else {
      block_end = kid;
      for (OP* k = kid->next; k; k = k->next) block_end = k;
    }
    gwop = static_cast<LOGOP*>(op_alloc(type, op_record_size(type, sizeof(LOGOP))));
    block_end->next = gwop;
    o->flags &= static_cast<uint8_t>(~opf::STACKED);
  }
  OP* kid = ck_first_arg(o);
  if (kid) {
    if (type == OP_mapwhile)
      op_ctx_list(kid);
    else
      op_ctx_scalar(kid);
  }
  o = ck_builtin_args(o);
  if (TN_compile_error_count) {
    if (gwop) {
      block_end->next = nullptr;
      op_record_free(gwop);
    }
    return o;
  }
  kid = ck_first_arg(o);
  if (!kid || kid->type != OP_null) fatal_error("panic: ck_grep");
  OP* block = op_first_kid(kid);
  if (!gwop) gwop = static_cast<LOGOP*>(op_alloc(type, op_record_size(type, sizeof(LOGOP))));
  gwop->first = op_ctx_list_kids(o);
  gwop->flags = opf::KIDS;
  gwop->private_ = 1;
  gwop->other = op_link_exec(block);
  gwop->targ = static_cast<uint32_t>(pad_alloc(type, PADTMP));
  block->next = gwop;
  kid = ck_first_arg(o);
  if (!kid || !kid->sibling) {
    op_err_too_few_args(o, ck_desc(o));
    return o;
  }
  for (kid = kid->sibling; kid; kid = kid->sibling) op_lvalue(kid, OP_grepstart);
  return gwop;
}

OP* ck_eval_try(OP* o) {
  TN_hint_bits |= hint::BLOCK_SCOPE;
  if (o->flags & opf::KIDS) {
    OP* kid = static_cast<UNOP*>(o)->first;
    if (!kid) {
      o->flags &= static_cast<uint8_t>(~opf::KIDS);
      op_make_null(o);
    } else if (kid->type == OP_lineseq) {
      kid->next = o->next;
      static_cast<UNOP*>(o)->first = nullptr;
      o->flags &= static_cast<uint8_t>(~opf::KIDS);
      op_tree_free(o);
      auto* enter =
          static_cast<LOGOP*>(op_alloc(OP_entertry, op_record_size(OP_entertry, sizeof(LOGOP))));
      enter->private_ = 0;
      enter->next = enter;
      OP* leave = op_prepend(OP_lineseq, enter, kid);
      op_set_type(leave, OP_leavetry);
      enter->other = leave;
      return leave;
    } else {
      op_ctx_scalar(kid);
    }
  } else {
    op_tree_free(o);
    o = op_make_unary(OP_entereval, 0, op_make_default_sv());
  }
  if (o->type == OP_entereval) o->targ = TN_hint_bits;
  return o;
}

OP* ck_glob_override(OP* o) {
  auto* l = static_cast<LISTOP*>(o);
  if ((o->flags & opf::KIDS) && l->first && !l->first->sibling)
    op_append(OP_glob, o, op_make_default_sv());
  GV* gv = gv_lookup("glob", 0, SVt_PVCV);
  if (!(gv && (sv_gv(gv)->FLAGS & GV_IMPORT_CV))) gv = gv_lookup("CORE::GLOBAL::glob", 0, SVt_PVCV);
  if (gv && (sv_gv(gv)->FLAGS & GV_IMPORT_CV)) {
    op_append(OP_glob, o, op_make_sv(OP_const, 0, sv_new_integer(TN_glob_call_index++)));
    op_set_type(o, OP_list);
    if (l->first) {
      op_set_type(l->first, OP_pushmark);
      l->first->targ = 0;
    }
    OP* cv = op_ctx_scalar(op_make_unary(OP_rv2cv, 0, op_make_gv(OP_gv, 0, gv)));
    OP* call = op_make_unary(OP_entersub, opf::STACKED, op_append(OP_list, o, cv));
    OP* wrap = op_make_unary(OP_null, 0, call);
    wrap->targ = OP_glob;
    return wrap;
  }
  GV* handle = gv_new_unique("main");
  gv_ensure_io(handle);
  op_append(OP_glob, o, op_make_gv(OP_gv, 0, handle));
  op_ctx_scalar_kids(o);
  return ck_builtin_args(o);
}

OP* ck_split(OP* o) {
  if (o->flags & opf::STACKED) return op_err_missing_comma(o);
  auto* l = static_cast<LISTOP*>(o);
  OP* kid = (o->flags & opf::KIDS) ? l->first : nullptr;
  if (!kid || kid->type != OP_null) fatal_error("panic: ck_split");
  kid = kid->sibling;
  l->first->sibling = nullptr;
  op_tree_free(l->first);
  l->first = kid;
  if (!kid) {
    kid = op_make_sv(OP_const, 0, sv_new_bytes(" ", 1));
    l->first = kid;
  }
  if (kid->type != OP_match) {
    OP* sib = kid->sibling;
    kid->sibling = nullptr;
    kid = op_make_runtime_pattern(op_make_pattern(OP_match, opf::SPECIAL), kid, nullptr);
    kid->sibling = sib;
    l->first = kid;
  }
  ck_fix_last(o);  // the freed mark may have been the last kid
  op_set_type(kid, OP_pushre);
  op_ctx_scalar(kid);
  if (!kid->sibling) op_append(OP_split, o, op_make_default_sv());
  kid = kid->sibling;
  op_ctx_scalar(kid);
  if (!kid->sibling) op_append(OP_split, o, op_make_sv(OP_const, 0, sv_new_integer(0)));
  kid = kid->sibling;
  op_ctx_scalar(kid);
  if (kid->sibling) return op_err_too_many_args(o, ck_desc(o));
  return o;
}
