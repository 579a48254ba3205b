// List building: conversion of a list into a list operator, growing and
// joining lists, the null-list wrapper, list slices, and the misuse test
// of subscripts.
#include <cstdio>
#include <string>

#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Bit of TN_eval_state that sends the subscript hint to the warnings instead of the error
// variable.
constexpr int32_t EVAL_ERRORS_AS_WARNINGS = 0x2;
// With this many kids or more, conversion leaves `last` as the check
// routine left it.
constexpr uint32_t LAST_RECOMPUTE_LIMIT = 7;

bool is_list_of(const OP* o, int32_t type) { return o && o->type == type; }

LISTOP* as_list(OP* o) { return static_cast<LISTOP*>(o); }

// A list record turned into the type: a record of the type's size when
// that is bigger than a list's (a new one, the old record freed).
LISTOP* retype_list(LISTOP* l, int32_t type) {
  const size_t size = op_record_size(type, sizeof(LISTOP));
  // A record that is large enough keeps its address; otherwise the caller's pointer is dead after
  // this call and the result must be used.
  if (size <= op_record_size(l->type, sizeof(LISTOP))) {
    op_set_type(l, static_cast<uint16_t>(type));
    return l;
  }
  auto* n = static_cast<LISTOP*>(op_alloc(type, size));
  // Fields are copied one by one because the new record already has its own type and handler,
  // which a whole-record copy would overwrite.
  n->next = l->next;
  n->sibling = l->sibling;
  n->targ = l->targ;
  n->seq = l->seq;
  n->flags = l->flags;
  n->private_ = l->private_;
  n->first = l->first;
  n->last = l->last;
  n->children = l->children;
  op_record_free(l);
  return n;
}

}  // namespace

// Takes a list, a single op or null. The result may be another op than the one passed in, since
// both retyping and the check routine can replace it.
OP* op_convert_to_list(int32_t type, int32_t flags, OP* o) {
  if (is_list_of(o, OP_list)) {
    // The context belonged to the plain list; the operator it becomes has to receive its own.
    o->flags &= static_cast<uint8_t>(~opf::WANT_MASK);
  } else {
    o = op_make_list(OP_list, 0, o, nullptr);
  }
  // Tested after the wrapping, so that freeing this one op releases every operand if the type is
  // masked.
  op_mask_trap(type, o, nullptr);
  LISTOP* l = as_list(o);
  // An operator that does not work from a mark must not push one, so the pushmark is nulled but
  // stays in the kid chain.
  if (!(op_spec_bits(static_cast<uint16_t>(type)) & ops::SPEC_MARK) && l->first &&
      l->first->type == OP_pushmark)
    op_make_null(l->first);
  l = retype_list(l, type);
  l->flags |= static_cast<uint8_t>(flags);
  OP* r = op_run_check(l);
  // The check routine turned the op into something else or removed it, so its fields can't be
  // assumed to be those of this list.
  if (!r || r->type != type) return r;
  LISTOP* rl = as_list(r);
  if (rl->children < LAST_RECOMPUTE_LIMIT && (rl->flags & opf::KIDS)) {
    // The check routine may have added or replaced kids, so `last` is found again by walking the
    // siblings; a stale one would make a later append attach in the wrong place.
    OP* kid = rl->first;
    if (kid) {
      while (kid->sibling) kid = kid->sibling;
      rl->last = kid;
    }
  }
  return op_fold_constant_subtree(r);
}

// Reuses `first` when it already has the type. A parenthesised list is closed, though: appending 3
// to (1, 2) makes a new list with the old one as its first kid.
OP* op_append(int32_t type, OP* first, OP* last) {
  if (!first) return last;
  if (!last) return first;
  if (first->type != type || (type == OP_list && (first->flags & opf::PARENS)))
    return op_make_list(type, 0, first, last);
  LISTOP* l = as_list(first);
  if ((l->flags & opf::KIDS) && l->last) {
    l->last->sibling = last;
  } else {
    l->first = last;
    l->flags |= opf::KIDS;
  }
  l->last = last;
  ++l->children;
  return first;
}

OP* op_prepend(int32_t type, OP* first, OP* last) {
  if (!first) return last;
  if (!last) return first;
  if (last->type != type) return op_make_list(type, 0, first, last);
  LISTOP* l = as_list(last);
  // The pushmark must stay in front, so the new op goes in right behind it: pushmark, b becomes
  // pushmark, a, b.
  if (type == OP_list && l->first && l->first->type == OP_pushmark) {
    OP* mark = l->first;
    first->sibling = mark->sibling;
    mark->sibling = first;
    // The list held nothing but its pushmark, so the inserted op is now also the last.
    if (l->last == mark) l->last = first;
  } else {
    if (!(l->flags & opf::KIDS) || !l->first) {
      l->last = first;
      l->flags |= opf::KIDS;
      first->sibling = nullptr;
    } else {
      first->sibling = l->first;
    }
    l->first = first;
  }
  ++l->children;
  return last;
}

// When just one side has the type, the other is added to it as a single kid. When both have it,
// the kids of `last` are spliced onto `first`, and `last` must not be used afterwards.
OP* op_join_lists(int32_t type, OP* first, OP* last) {
  if (!first) return last;
  if (!last) return first;
  if (first->type != type) return op_prepend(type, first, last);
  if (last->type != type) return op_append(type, first, last);
  LISTOP* f = as_list(first);
  LISTOP* l = as_list(last);
  if ((l->flags & opf::KIDS) && l->first) {
    if ((f->flags & opf::KIDS) && f->first)
      f->last->sibling = l->first;
    else
      f->first = l->first;
    f->last = l->last;
  }
  f->children += l->children;
  if (f->first) f->flags |= opf::KIDS;
  // Frees the emptied record alone; freeing the tree would take the kids that now belong to
  // `first`.
  op_record_free(l);
  return first;
}

OP* op_make_empty_list() { return op_make_base(OP_stub, 0); }

// The kids stay in place under a nulled list op, pushmark included. A null `o` gives a list with
// just the pushmark.
OP* op_wrap_in_list(OP* o) {
  if (!is_list_of(o, OP_list)) o = op_make_list(OP_list, 0, o, nullptr);
  op_make_null(o);
  return o;
}

// Each side gets its own wrapper and so its own pushmark, which keeps the subscripts and the
// values apart on the stack. The subscripts come first.
OP* op_make_slice(int32_t flags, OP* subscripts, OP* list) {
  OP* subs = op_ctx_list(op_wrap_in_list(subscripts));
  OP* values = op_ctx_list(op_wrap_in_list(list));
  return op_make_binary(OP_lslice, flags, subs, values);
}

// Array and hash elements pass silently. For any other op the error is reported, and a hash or a
// sub call also gets a hint naming its sigil, for example "(Did you mean $ or @ instead of %?)".
void op_check_subscript(OP* o) {
  if (o->type == OP_aelem || o->type == OP_helem) return;
  std::string message = "Can't use subscript on ";
  message += TN_op_descriptions[o->type];
  parse_error_report(message.c_str());
  char sigil = 0;
  if (o->type == OP_padhv || o->type == OP_rv2hv)
    sigil = '%';
  else if (o->type == OP_entersub)
    sigil = '&';
  if (!sigil) return;
  std::string hint = "(Did you mean $ or @ instead of ";
  hint += sigil;
  hint += "?)\n";
  // The hint follows the compile it belongs to: a warning when the eval asks for that, otherwise
  // text added to the eval's error variable, and stderr when no eval is being compiled.
  if (TN_eval_state & EVAL_ERRORS_AS_WARNINGS) {
    warn_message("%s", hint.c_str());
  } else if (TN_eval_state != 0) {
    if (TN_eval_error_glob)
      sv_append_bytes(sv_gv(TN_eval_error_glob)->GP->SV, hint.data(), hint.size());
  } else {
    std::fwrite(hint.data(), 1, hint.size(), stderr);
  }
}
