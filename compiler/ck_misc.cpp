// Small check routines: hints and locale bits in `private`, read-only
// constants, chained concatenation, list repetition, fast-search constants
// and the pad slot of an anonymous sub.
#include "compiler/ck.h"
#include "compiler/ck_util.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/strsearch.h"
#include "values/av.h"
#include "values/sv_pending.h"

// Each routine takes a newly built op and returns the one to use in its place, which may differ,
// so callers must go on with the result. Some only set bits in `private_` or `flags`; others run
// ck_builtin_args first and then adjust the kids. The last three change what hangs from the op:
// the list side of a repetition, a constant search string, and the code value of an anonymous sub.
OP* ck_copy_hints(OP* o) {
  o->private_ = static_cast<uint8_t>(TN_hint_bits & 0xff);
  return o;
}

OP* ck_locale_flag(OP* o) {
  ck_set_locale_private(o);
  return o;
}

OP* ck_locale_args(OP* o) {
  o = ck_builtin_args(o);
  ck_set_locale_private(o);
  return o;
}

OP* ck_concat_chain(OP* o) {
  OP* first = op_first_kid(o);
  // `$a . $b . $c` groups as `($a . $b) . $c`, so the outer op gets STACKED and the inner one does
  // not.
  if (first && first->type == OP_concat) o->flags |= opf::STACKED;
  return o;
}

OP* ck_const_readonly(OP* o) {
  SV* sv = static_cast<SVOP*>(o)->sv;
  if (sv) sv->FLAGS |= READONLY;
  return o;
}

OP* ck_match_runtime(OP* o) {
  o->private_ |= opp::MATCH_RUNTIME;
  return o;
}

OP* ck_length_args(OP* o) { return ck_builtin_args(o); }

OP* ck_lvalue_args(OP* o) {
  const int32_t type = o->type;
  o = ck_builtin_args(o);
  return op_lvalue_kids(o, type);
}

OP* ck_ref_args(OP* o) {
  const int32_t type = o->type;
  o = ck_builtin_args(o);
  return op_mark_ref_kids(o, type);
}

OP* ck_repeat_list(OP* o) {
  auto* b = static_cast<BINOP*>(o);
  if (b->first && (b->first->flags & opf::PARENS)) {
    o->private_ |= opp::REPEAT_DOLIST;
    OP* left = b->first;
    OP* right = left->sibling;
    // Unlinked before wrapping so that the list holds the left operand alone; the right one is
    // linked again behind the wrapper.
    left->sibling = nullptr;
    OP* wrapped = op_wrap_in_list(left);
    wrapped->sibling = right;
    b->first = wrapped;
    b->last = right;
  } else {
    op_ctx_scalar(o);
  }
  return o;
}

OP* ck_index_const(OP* o) {
  if (o->flags & opf::KIDS) {
    OP* first = static_cast<UNOP*>(o)->first;
    OP* kid = first ? first->sibling : nullptr;
    if (kid && kid->type == OP_const) {
      SV* sv = static_cast<SVOP*>(kid)->sv;
      if (sv && (sv->FLAGS & POK)) bm_build_table(sv);
    }
  }
  return ck_builtin_args(o);
}

OP* ck_anon_code_slot(OP* o) {
  auto* svop = static_cast<SVOP*>(o);
  const int32_t slot = pad_alloc(o->type, PADMY);
  // Always in scope and never found by a variable lookup.
  SV* name = pad_name_create("&", 1.0, static_cast<int32_t>(0xffffffffu));
  av_store_index(TN_pad_names, slot, name);
  SV* sub = svop->sv;
  av_store_index(TN_current_pad, slot, sub);
  // The store may have moved the array, so the cached slot pointer is read again.
  TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
  if (sub) sub->FLAGS |= PADMY | PADBUSY;
  // The pad holds the sub from here on; the op keeps just the slot number in `targ`.
  svop->sv = nullptr;
  o->targ = static_cast<uint32_t>(slot);
  return o;
}
