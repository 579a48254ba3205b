// Fused list assignments: `my (LEXICALS) = @ARRAY;`, `my (LEXICALS) =
// (CONSTANTS OR LEXICALS);`, the slice copy `@a[I, J] = @a[K, L];` (and
// its swap `@a[I, J] = @a[J, I];`) and the array copy `@a = @b;` done by
// one handler on the first op of their
// sequence. The ops, their links and numbers stay; the handler does the
// sequence's work and returns the op after it, or, for anything unusual
// (and under any -D flag or taint mode), runs the first op's own handler
// and the sequence proceeds op by op.
#include "compiler/opcodes.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_aassign.h"
#include "ops/pp_call.h"
#include "ops/pp_conventions.h"
#include "ops/pp_elem.h"
#include "ops/pp_hot_reset.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_set.h"
#include "values/signals.h"

namespace {

constexpr int32_t MAX_FUSED_ITEMS = 8;

// gv rv2av: a package array read in list context.
bool is_array_read(OP* gv, OP* rv2av) {
  return gv && rv2av && gv->type == OP_gv && rv2av->type == OP_rv2av &&
         op_want_flags(rv2av) == opf::WANT_LIST && !(rv2av->flags & (opf::REF | opf::MOD)) &&
         !(rv2av->private_ & opp::INTRO);
}

bool is_new_lexical(const OP* o) {
  return o->type == OP_padsv && (o->flags & opf::MOD) && (o->private_ & opp::INTRO);
}

// A subscript of a fused slice: a lexical read or a constant.
bool is_plain_subscript(const OP* o) {
  return (o->type == OP_padsv && !(o->flags & opf::MOD) && !(o->private_ & opp::INTRO)) ||
         o->type == OP_const;
}

// pushmark pushmark SUBSCRIPTS list padav aslice, the slice of a lexical
// array; the op after the aslice, or null.
OP* match_slice(OP* o, bool lvalue, int32_t* count) {
  if (!o || o->type != OP_pushmark) return nullptr;
  o = o->next;
  if (!o || o->type != OP_pushmark) return nullptr;
  int32_t n = 0;
  for (o = o->next; o && is_plain_subscript(o); o = o->next) ++n;
  if (!o || o->type != OP_list || op_want_flags(o) != opf::WANT_LIST || n == 0 || n > MAX_FUSED_ITEMS) return nullptr;
  OP* av = o->next;
  if (!av || av->type != OP_padav || !(av->flags & opf::REF) || (av->private_ & opp::INTRO)) return nullptr;
  OP* slice = av->next;
  if (!slice || slice->type != OP_aslice || op_want_flags(slice) != opf::WANT_LIST ||
      (slice->private_ & opp::INTRO) || ((slice->flags & opf::MOD) != 0) != lvalue)
    return nullptr;
  *count = n;
  return slice->next;
}

// ---- my (LEXICALS) = @ARRAY; and my (LEXICALS) = (VALUES); ----

// The aassign after the new lexicals that start at first, or null when
// one of them is not a plain scalar.
inline OP* plain_new_lexicals(OP* first) {
  OP* o = first;
  for (; o->type == OP_padsv; o = o->next)
    if (!aassign_plain_scalar_target(TN_pad_slots[o->targ])) return nullptr;
  return o;
}

// What the padsv(INTRO) ops and the aassign do: each padsv saves its
// slot for clearing, then each lexical gets a copy of its value (neither
// runs code for plain targets, so each lexical is saved, then assigned).
inline OP* assign_new_lexicals(OP* first, OP* assign, SV* const* values, int32_t count) {
  TN_current_op = assign;
  SV** const pad = TN_pad_slots;
  int32_t i = 0;
  for (OP* o = first; o != assign; o = o->next, ++i) {
    save_pad_clear(&pad[o->targ]);
    SV* value = i < count ? values[i] : nullptr;
    TN_expr_tainted = false;
    sv_assign(pad[o->targ], value ? value : &TN_sv_undef);
  }
  return statement_then_next(assign->next);
}

}  // namespace

// Equals pushmark gv rv2av pushmark padsv(INTRO)... aassign in void
// context for a plain array (no get magic on the elements assigned) and
// plain new lexicals.
OP* pp_aassign_my_from_array(OP* mark) {
  if (TN_debug_flags != 0 || TN_taint_mode) return pp_pushmark();
  OP* gv = mark->next;
  OP* first_target = gv->next->next->next;
  GP* gp = sv_gv(static_cast<GVOP*>(gv)->gv)->GP;
  AV* av = gp ? gp->AV : nullptr;
  if (!av || (av->FLAGS & SV_MAGICAL_BITS)) return pp_pushmark();
  const av_body* b = sv_av(av);
  const int32_t count = b->FILL + 1;
  OP* o = first_target;
  for (int32_t i = 0; o->type == OP_padsv; o = o->next, ++i) {
    if (!aassign_plain_scalar_target(TN_pad_slots[o->targ])) return pp_pushmark();
    if (i < count && b->ARRAY[i] && (b->ARRAY[i]->FLAGS & GMG)) return pp_pushmark();
  }
  return assign_new_lexicals(first_target, o, b->ARRAY, count);
}

namespace {

// A value the fused declaration reads itself: a constant or a lexical.
bool is_plain_value(const OP* o) {
  return o->type == OP_const ||
         (o->type == OP_padsv && !(o->flags & opf::MOD) && !(o->private_ & opp::INTRO));
}

// Equals pushmark (const|padsv)... pushmark padsv(INTRO)... aassign in
// void context for values without get magic and plain new lexicals.
OP* pp_aassign_my_from_values(OP* mark = TN_current_op) {
  if (TN_debug_flags != 0 || TN_taint_mode) return pp_pushmark();
  SV* values[MAX_FUSED_ITEMS];
  int32_t count = 0;
  OP* o = mark->next;
  for (; o->type != OP_pushmark; o = o->next) {
    SV* value = o->type == OP_const ? static_cast<SVOP*>(o)->sv : TN_pad_slots[o->targ];
    if (value->FLAGS & GMG) return pp_pushmark();
    values[count++] = value;
  }
  OP* first_target = o->next;
  OP* assign = plain_new_lexicals(first_target);
  if (!assign) return pp_pushmark();
  return assign_new_lexicals(first_target, assign, values, count);
}

// sv_assign's integer store of a plain integer into a plain target (the
// kinds that hold an integer, no offset), else sv_assign itself.
inline void assign_plain_value(SV* dst, SV* src) {
  constexpr uint32_t INT_SOURCE = SV_KIND_MASK | IOK;
  if ((src->FLAGS & INT_SOURCE) == (SVt_IV | IOK) && aassign_integer_kind(sv_kind(dst)) && !(dst->FLAGS & OOK)) {
    dst->FLAGS = (dst->FLAGS & ~SV_FORGET_BITS) | SV_INT_PAIR;
    sv_IV(dst) = sv_IV(src);
    return;
  }
  sv_assign(dst, src);
}

// The copies of pp_aassign_my_from_n_values from the k-th on, out of
// line: values and targets are read again from the ops after mark (the
// values, the targets' pushmark, the targets, the aassign).
template <int N>
[[gnu::noinline]] OP* n_values_copy_rest(OP* mark, int k) {
  SV** const pad = TN_pad_slots;
  SV* values[N];
  OP* o = mark->next;
  for (int i = 0; i < N; ++i, o = o->next)
    values[i] = o->type == OP_const ? static_cast<SVOP*>(o)->sv : pad[o->targ];
  o = o->next;
  for (int i = 0; i < N; ++i, o = o->next)
    if (i >= k) assign_plain_value(pad[o->targ], values[i]);
  return o->next;
}

// Equals pp_aassign_my_from_values for N values into N new lexicals.
template <int N>
OP* pp_aassign_my_from_n_values(OP* mark = TN_current_op) {
  if (TN_debug_flags != 0 || TN_taint_mode) return pp_pushmark();
  SV** const pad = TN_pad_slots;
  SV* values[N];
  OP* o = mark->next;
  for (int k = 0; k < N; ++k, o = o->next) {
    SV* value = o->type == OP_const ? static_cast<SVOP*>(o)->sv : pad[o->targ];
    if (value->FLAGS & GMG) return pp_pushmark();
    values[k] = value;
  }
  o = o->next;  // past the targets' pushmark
  SV** slots[N];
  for (int k = 0; k < N; ++k, o = o->next) {
    slots[k] = &pad[o->targ];
    if (!aassign_plain_scalar_target(*slots[k])) return pp_pushmark();
  }
  // A save stack without room: the ops grow it.
  if (static_cast<int64_t>(TN_save_top) + 2 * N > TN_save_capacity) return pp_pushmark();
  // o is the aassign: the padsv(INTRO) saves, then the copies.
  TN_current_op = o;
  save_word* const entries = TN_save_entries + TN_save_top;
  for (int k = 0; k < N; ++k) {
    entries[2 * k].iv = slots[k] - pad;  // save_pad_clear's entry
    entries[2 * k + 1].iv = static_cast<intptr_t>(save_kind::pad_clear);
  }
  TN_save_top += 2 * N;
  TN_expr_tainted = false;
  for (int k = 0; k < N; ++k)
    if (!sv_try_assign(*slots[k], values[k])) return n_values_copy_rest<N>(mark, k);
  return statement_then_next(o->next);
}

// The aassign when the new lexicals from o up to it are the whole left
// side of a void assignment without common variables, else null.
OP* match_new_lexicals(OP* o, OP* assign) {
  int32_t n = 0;
  for (; o && is_new_lexical(o); o = o->next) ++n;
  if (n == 0 || o != assign || op_want_flags(o) != opf::WANT_VOID || (o->private_ & opp::AASSIGN_COMMON))
    return nullptr;
  return o;
}

bool fuse_my_declaration(OP* mark, OP* assign) {
  OP* gv = mark->next;
  OP* rv2av = gv ? gv->next : nullptr;
  if (is_array_read(gv, rv2av)) {
    OP* mark2 = rv2av->next;
    if (!mark2 || mark2->type != OP_pushmark || !match_new_lexicals(mark2->next, assign)) return false;
    mark->ppaddr = pp_aassign_my_from_array;
    return true;
  }
  int32_t count = 0;
  OP* o = mark->next;
  for (; o && is_plain_value(o); o = o->next) ++count;
  if (count == 0 || count > MAX_FUSED_ITEMS || !o || o->type != OP_pushmark ||
      !match_new_lexicals(o->next, assign))
    return false;
  int32_t targets = 0;
  for (OP* t = o->next; t != assign; t = t->next) ++targets;
  if (count == targets && count == 2) mark->ppaddr = pp_aassign_my_from_n_values<2>;
  else if (count == targets && count == 3) mark->ppaddr = pp_aassign_my_from_n_values<3>;
  else mark->ppaddr = pp_aassign_my_from_values;
  return true;
}

// ---- @a[I, J] = @b[K, L]; ----

// The element a plain subscript names in a plain array, or null when the
// general path must look (magic, a negative or missing element, an index
// that is not a number).
inline SV* plain_slice_element(AV* av, const OP* subscript, bool lvalue) {
  SV* index = subscript->type == OP_const ? static_cast<const SVOP*>(subscript)->sv
                                          : TN_pad_slots[subscript->targ];
  if ((index->FLAGS & (GMG | POK | ROK)) || !(index->FLAGS & (IOK | NOK))) return nullptr;
  const int32_t k = elem_apply_base(sv_integer_of(index));
  const av_body* b = sv_av(av);
  if (k < 0 || k > b->FILL) return nullptr;
  SV* elem = b->ARRAY[k];
  if (!elem || sv_is_free(elem) || (lvalue && elem == &TN_sv_undef)) return nullptr;
  return elem;
}

bool plain_slice_array(const SV* av) {
  return sv_kind(av) == SVt_PVAV && !(av->FLAGS & SV_MAGICAL_BITS);
}

// Equals the seventeen ops of the slice copy in void context (two
// slices, then the assignment copying the values first) for numeric
// elements of plain arrays: the values are copied, then stored.
OP* pp_aassign_slice_copy(OP* mark = TN_current_op) {
  if (TN_debug_flags != 0 || TN_taint_mode) return pp_pushmark();
  OP* o = mark->next->next->next;  // the first subscript of the values
  SV* values[MAX_FUSED_ITEMS];
  SV* targets[MAX_FUSED_ITEMS];
  int32_t n = 0;
  OP* first_subscript = o;
  for (; o->type != OP_list; o = o->next) ++n;
  o = o->next;  // padav
  SV* from = TN_pad_slots[o->targ];
  if (!plain_slice_array(from)) return pp_pushmark();
  int32_t i = 0;
  for (OP* s = first_subscript; i < n; s = s->next, ++i) {
    values[i] = plain_slice_element(static_cast<AV*>(from), s, false);
    if (!values[i] || !aassign_numeric_value(values[i])) return pp_pushmark();
  }
  o = o->next->next->next->next->next;  // aslice, three pushmarks, the first subscript of the targets
  first_subscript = o;
  int32_t m = 0;
  for (; o->type != OP_list; o = o->next) ++m;
  o = o->next;
  SV* into = TN_pad_slots[o->targ];
  if (!plain_slice_array(into)) return pp_pushmark();
  i = 0;
  for (OP* s = first_subscript; i < m; s = s->next, ++i) {
    targets[i] = plain_slice_element(static_cast<AV*>(into), s, true);
    if (!targets[i] || !aassign_plain_scalar_target(targets[i])) return pp_pushmark();
  }
  OP* assign = o->next->next;
  TN_current_op = assign;
  aassign_numeric_copy copies[MAX_FUSED_ITEMS];
  for (i = 0; i < n; ++i) aassign_take_numeric_copy(copies[i], values[i]);
  for (i = 0; i < m; ++i) {
    TN_expr_tainted = false;
    sv_assign(targets[i], i < n ? &copies[i].head : &TN_sv_undef);
  }
  return statement_then_next(assign->next);
}

// ---- @a[I, J] = @a[J, I]; ----

// What an integer element looks like when it is a plain SVt_IV.
constexpr uint32_t INTEGER_LOOKED_AT = SV_FORGET_BITS | SV_MAGICAL_BITS | READONLY | OOK | SV_KIND_MASK;
constexpr uint32_t PLAIN_INTEGER = SVt_IV | SV_INT_PAIR;

inline bool integers_swap(const SV* x, const SV* y) {
  if ((x->FLAGS & INTEGER_LOOKED_AT) == PLAIN_INTEGER && (y->FLAGS & INTEGER_LOOKED_AT) == PLAIN_INTEGER)
    return true;
  return aassign_integer_store_fits(y, x) && aassign_integer_store_fits(x, y);
}

// The slot of a subscript read as the slice reads it (after the array
// base; a negative one counts from the end), or false when the general
// path must look: magic, not a number, outside the elements.
inline bool swap_slot(SV* index, int32_t fill, int32_t* out) {
  int32_t k = 0;
  if (!elem_plain_index(index, &k)) return false;
  k = elem_apply_base(k);
  if (k < 0) k += fill + 1;
  *out = k;
  return k >= 0 && k <= fill;
}

// The value of the values' subscript which (0 or 1): a constant's, or the
// lexical's through the pad slot the mark keeps.
template <bool Constant>
inline SV* swap_subscript(const OP* mark, int which, SV** pad) {
  if constexpr (Constant) {
    const OP* subscript = mark->next->next->next;
    return static_cast<const SVOP*>(which ? subscript->next : subscript)->sv;
  }
  return pad[mark->fused_slots[which]];
}

// Equals pp_aassign_slice_copy for two integer elements of a plain array
// swapped through two subscripts (the kinds of the two fixed by the
// peephole pass): each element takes the other's integer in place, as
// storing a copy of it does.
template <bool FirstConstant, bool SecondConstant>
OP* pp_aassign_slice_swap(OP* mark = TN_current_op) {
  if (TN_debug_flags == 0 && !TN_taint_mode) {
    SV** const pad = TN_pad_slots;
    SV* av = pad[mark->fused_slots[2]];
    int32_t i = 0;
    int32_t j = 0;
    if ((av->FLAGS & (SV_KIND_MASK | SV_MAGICAL_BITS)) == SVt_PVAV) {
      const av_body* b = sv_av(static_cast<AV*>(av));
      if (swap_slot(swap_subscript<FirstConstant>(mark, 0, pad), b->FILL, &i) &&
          swap_slot(swap_subscript<SecondConstant>(mark, 1, pad), b->FILL, &j)) {
        SV* x = b->ARRAY[i];
        SV* y = b->ARRAY[j];
        if (x && y && integers_swap(x, y)) {
          const IV xv = sv_IV(x);
          const IV yv = sv_IV(y);
          aassign_store_integer(y, xv);
          aassign_store_integer(x, yv);
          TN_expr_tainted = false;
          // values' aslice, targets' pushmark, targets' aslice, aassign
          OP* assign = mark->sibling->next->sibling->next;
          TN_current_op = assign;
          return statement_then_next(assign->next);
        }
      }
    }
  }
  return pp_aassign_slice_copy();
}

// Two subscripts that always give the same index: one lexical, or equal
// integer constants.
bool same_subscript(const OP* a, const OP* b) {
  if (a->type != b->type) return false;
  if (a->type == OP_padsv) return a->targ == b->targ;
  const SV* x = static_cast<const SVOP*>(a)->sv;
  const SV* y = static_cast<const SVOP*>(b)->sv;
  constexpr uint32_t LOOKED_AT = SV_FORGET_BITS | SV_MAGICAL_BITS | SV_KIND_MASK;
  return x && y && (x->FLAGS & LOOKED_AT) == (SVt_IV | SV_INT_PAIR) &&
         (y->FLAGS & LOOKED_AT) == (SVt_IV | SV_INT_PAIR) &&
         sv_IV(const_cast<SV*>(x)) == sv_IV(const_cast<SV*>(y));
}

// `@a[I, J] = @a[J, I]` with the tree links pp_aassign_slice_swap takes.
bool is_slice_swap(OP* mark, OP* assign) {
  OP* values_first = mark->next->next->next;
  OP* values_av = values_first->next->next->next;
  OP* values_slice = mark->sibling;
  if (values_slice != values_av->next) return false;
  OP* targets_mark = values_slice->next;
  OP* targets_first = targets_mark->next->next->next;
  OP* targets_av = targets_first->next->next->next;
  OP* targets_slice = targets_mark->sibling;
  if (targets_slice != targets_av->next || targets_slice->next != assign) return false;
  return values_av->targ == targets_av->targ && same_subscript(values_first, targets_first->next) &&
         same_subscript(values_first->next, targets_first);
}

bool fuse_slice_copy(OP* mark, OP* assign) {
  int32_t n = 0;
  int32_t m = 0;
  OP* targets_mark = match_slice(mark->next, false, &n);
  if (!targets_mark || targets_mark->type != OP_pushmark) return false;
  if (match_slice(targets_mark->next, true, &m) != assign || op_want_flags(assign) != opf::WANT_VOID) return false;
  mark->ppaddr = pp_aassign_slice_copy;
  if (n == 2 && m == 2 && is_slice_swap(mark, assign)) {
    const OP* first = mark->next->next->next;
    const bool first_constant = first->type == OP_const;
    const bool second_constant = first->next->type == OP_const;
    const OP* values_av = first->next->next->next;
    // The lexicals' pad slots (a constant's is not read).
    if (!op_keep_fused_slots(mark, first_constant ? 0 : first->targ, second_constant ? 0 : first->next->targ,
                             values_av->targ))
      return true;
    if (first_constant) {
      mark->ppaddr = second_constant ? pp_aassign_slice_swap<true, true> : pp_aassign_slice_swap<true, false>;
    } else {
      mark->ppaddr = second_constant ? pp_aassign_slice_swap<false, true> : pp_aassign_slice_swap<false, false>;
    }
  }
  return true;
}

// ---- @a = @b; ----

// Equals pushmark padav pushmark padav aassign in void context for two
// lexical arrays, the values without get magic and the target a plain
// array: the target's elements become copies of the values.
OP* pp_aassign_array_copy(OP* mark = TN_current_op) {
  if (TN_debug_flags == 0 && !TN_taint_mode) {
    OP* from_op = mark->next;
    OP* into_op = from_op->next->next;
    SV* from = TN_pad_slots[from_op->targ];
    SV* into = TN_pad_slots[into_op->targ];
    if (plain_slice_array(from) && sv_kind(into) == SVt_PVAV && from != into &&
        aassign_plain_array_target(static_cast<AV*>(into))) {
      const av_body* b = sv_av(static_cast<AV*>(from));
      const int32_t count = b->FILL + 1;
      int32_t i = 0;
      while (i < count && b->ARRAY[i] && !(b->ARRAY[i]->FLAGS & GMG)) ++i;
      if (i == count) {
        if (into_op->private_ & opp::INTRO) save_pad_clear(&TN_pad_slots[into_op->targ]);
        OP* assign = into_op->next;
        TN_current_op = assign;
        aassign_fill_plain_array(static_cast<AV*>(into), b->ARRAY, count, nullptr);
        return statement_then_next(assign->next);
      }
    }
  }
  return pp_pushmark();
}

bool fuse_array_copy(OP* mark, OP* assign) {
  OP* from_op = mark->next;
  if (!from_op || from_op->type != OP_padav || (from_op->flags & (opf::REF | opf::MOD)) ||
      (from_op->private_ & opp::INTRO) || op_want_flags(from_op) != opf::WANT_LIST)
    return false;
  OP* into_mark = from_op->next;
  if (!into_mark || into_mark->type != OP_pushmark) return false;
  OP* into_op = into_mark->next;
  if (!into_op || into_op->type != OP_padav || (into_op->flags & (opf::REF | opf::MOD)) != (opf::REF | opf::MOD) ||
      into_op->targ == from_op->targ || into_op->next != assign)
    return false;
  if (op_want_flags(assign) != opf::WANT_VOID || (assign->private_ & opp::AASSIGN_COMMON)) return false;
  mark->ppaddr = pp_aassign_array_copy;
  return true;
}

}  // namespace

void aassign_fuse(OP* assign) {
  // The values' list (a nulled list op) starts with the pushmark that
  // runs first; by now the chain up to the assignment has its final links.
  OP* values = static_cast<BINOP*>(assign)->first;
  if (!values || values->type != OP_null || !(values->flags & opf::KIDS)) return;
  OP* mark = static_cast<LISTOP*>(values)->first;
  if (!mark || mark->type != OP_pushmark) return;
  if (!fuse_my_declaration(mark, assign) && !fuse_slice_copy(mark, assign) && !aassign_fuse_range_slices(mark, assign))
    fuse_array_copy(mark, assign);
}
