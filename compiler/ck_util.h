// Helpers shared by the check routines: walking an op's argument kids,
// replacing one in place, and reading barewords.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"

// The glob-call counter of overridden `glob` sites.
extern int32_t TN_glob_call_index;

// A pushmark, or a null op that was one.
inline bool ck_is_mark(const OP* o) {
  return o && (o->type == OP_pushmark || (o->type == OP_null && o->targ == OP_pushmark));
}

// The slot holding the op's first kid (null for an op without kids).
inline OP** ck_first_slot(OP* o) {
  return (o->flags & opf::KIDS) ? &static_cast<UNOP*>(o)->first : nullptr;
}

// The slot of the first argument: past a leading mark.
inline OP** ck_arg_slot(OP* o) {
  OP** slot = ck_first_slot(o);
  if (slot && ck_is_mark(*slot)) slot = &(*slot)->sibling;
  return slot;
}

// The first argument after a leading mark, or null.
inline OP* ck_first_arg(OP* o) {
  OP** slot = ck_arg_slot(o);
  return slot ? *slot : nullptr;
}

// Puts repl where *slot is, taking over its sibling link; the old kid is
// returned detached.
inline OP* ck_replace(OP** slot, OP* repl) {
  OP* old = *slot;
  repl->sibling = old->sibling;
  old->sibling = nullptr;
  *slot = repl;
  return old;
}

// A `const` op made from a bareword.
inline bool ck_is_bareword(const OP* o) {
  return o && o->type == OP_const && (o->private_ & opp::CONST_BARE);
}

// The text of a `const` op's value.
const char* ck_const_text(OP* o);

// Sets `last` of a list-class op to its last kid again, after a routine
// replaced or appended kids.
void ck_fix_last(OP* o);

// The description of an op type, for messages.
inline const char* ck_desc(const OP* o) { return TN_op_descriptions[o->type]; }

// `private` = 0, plus the locale bit under the locale hint.
void ck_set_locale_private(OP* o);
