// Fused copies between slices by ranges: `@a[I .. J] = @b[K .. L];` and
// `@a[I .. J] = reverse @b[K .. L];` in void context, each end a constant,
// a lexical, a lexical array's last index or one of them plus or minus
// another. The handler on the assignment's first pushmark reads the ends,
// copies the integers of the values' elements aside and stores them into
// the targets' elements, as the list assignment does with their copies;
// for anything else (and under any -D flag or taint mode) it runs the
// pushmark's own handler and the ops run one by one.
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "ops/pp.h"
#include "ops/pp_aassign.h"
#include "ops/pp_elem.h"
#include "ops/pp_hot_reset.h"
#include "values/av.h"
#include "values/sv_convert.h"

namespace {

// Elements copied without temporaries; longer slices take the general path.
constexpr int32_t MAX_RANGE_ITEMS = 64;

// ---- matching, by the peephole pass ----

bool is_lexical_read(const OP* o, uint16_t type) {
  return o && o->type == type && !(o->flags & opf::MOD) && !(o->private_ & opp::INTRO);
}

// The first op a range end's leaf runs, or null when it is not a leaf the
// handler reads itself: a constant, a lexical or the last index of a
// lexical array (`$#a`: padav av2arylen).
OP* leaf_first_run(OP* o) {
  if (o->type == OP_const || (is_lexical_read(o, OP_padsv) && !(o->flags & opf::REF))) return o;
  if (o->type != OP_av2arylen || op_want_flags(o) != opf::WANT_SCALAR) return nullptr;
  OP* av = op_first_kid(o);
  return is_lexical_read(av, OP_padav) && !av->sibling && av->next == o ? av : nullptr;
}

// add, subtract and their integer forms (an end out of the range of the
// integer forms is not one the handler takes, so their wrapping is left
// to them).
bool is_sum_or_difference(const OP* o) {
  return o->type == OP_add || o->type == OP_subtract || o->type == OP_i_add || o->type == OP_i_subtract;
}

// A range end the handler reads itself: a leaf, or a leaf plus or minus a
// leaf. Sets the first op it runs; its last op is o itself.
bool is_simple_end(OP* o, OP** first_run) {
  if (OP* first = leaf_first_run(o)) {
    *first_run = first;
    return true;
  }
  if (!is_sum_or_difference(o) || (o->flags & opf::STACKED) || op_want_flags(o) != opf::WANT_SCALAR) return false;
  OP* x = op_first_kid(o);
  OP* y = x ? x->sibling : nullptr;
  if (!x || !y || y->sibling) return false;
  OP* x_first = leaf_first_run(x);
  OP* y_first = leaf_first_run(y);
  if (!x_first || !y_first || x->next != y_first || y->next != o) return false;
  *first_run = x_first;
  return true;
}

// pushmark range LEFT flip RIGHT flop (null) padav aslice: the slice of a
// lexical array by a list-context range of two simple ends, slice its
// aslice; true when the links run those ops in that order.
bool is_range_slice(OP* slice, bool lvalue) {
  if (slice->type != OP_aslice || op_want_flags(slice) != opf::WANT_LIST || (slice->private_ & opp::INTRO) ||
      ((slice->flags & opf::MOD) != 0) != lvalue)
    return false;
  OP* mark = op_first_kid(slice);
  OP* index = mark ? mark->sibling : nullptr;
  OP* av = index ? index->sibling : nullptr;
  if (!mark || mark->type != OP_pushmark || !av || av->sibling || av->type != OP_padav ||
      !(av->flags & opf::REF) || (av->private_ & opp::INTRO) || av->next != slice)
    return false;
  OP* flop = index->type == OP_null ? op_first_kid(index) : index;
  if (!flop || flop->type != OP_flop || op_want_flags(flop) != opf::WANT_LIST ||
      flop->next != (index == flop ? av : index) || index->next != av)
    return false;
  OP* flip = op_first_kid(flop);
  if (!flip || flip->type != OP_flip || op_want_flags(flip) != opf::WANT_LIST) return false;
  auto* range = static_cast<CONDOP*>(op_first_kid(flip));
  if (!range || range->type != OP_range || op_want_flags(range) != opf::WANT_LIST || mark->next != range) return false;
  // range runs the left end, flip the right one, flop makes the list
  OP* left = range->first;
  OP* right = left ? left->sibling : nullptr;
  OP* left_first = nullptr;
  OP* right_first = nullptr;
  if (!right || right->sibling || !is_simple_end(left, &left_first) || !is_simple_end(right, &right_first))
    return false;
  return range->trueop == left_first && left->next == flip && range->falseop == right_first &&
         right->next == flop;
}

// ---- running ----

// The first kid of an op the peephole pass matched as having one
// (op_first_kid without its test, on the run-time path).
inline const OP* kid(const OP* o) { return static_cast<const UNOP*>(o)->first; }

// The integer of a range end's leaf, or false for anything but a value
// holding an integer (a string, magic, a fraction whose integer is cached:
// a sum of two numbers is truncated after the addition, not before).
inline bool leaf_integer(const OP* o, SV** pad, int64_t* out) {
  if (o->type == OP_av2arylen) {
    // Its value once the array's length value exists (made by the op
    // the first time), with no array base.
    const SV* av = pad[kid(o)->targ];
    if ((av->FLAGS & (SV_KIND_MASK | SV_MAGICAL_BITS)) != SVt_PVAV) return false;
    const av_body* b = sv_av(static_cast<AV*>(const_cast<SV*>(av)));
    if (!b->ARYLEN) return false;
    *out = b->FILL;
    return true;
  }
  SV* sv = o->type == OP_const ? static_cast<const SVOP*>(o)->sv : pad[o->targ];
  const uint32_t f = sv->FLAGS;
  if ((f & (IOK | GMG | POK)) != IOK) return false;
  if ((f & NOK) && sv_NV(sv) != static_cast<NV>(sv_IV(sv))) return false;
  *out = sv_IV(sv);
  return true;
}

inline bool end_integer(const OP* o, SV** pad, int64_t* out) {
  if (!is_sum_or_difference(o)) return leaf_integer(o, pad, out);
  const OP* x = kid(o);
  int64_t a = 0;
  int64_t b = 0;
  if (!leaf_integer(x, pad, &a) || !leaf_integer(x->sibling, pad, &b)) return false;
  *out = (o->type == OP_add || o->type == OP_i_add) ? a + b : a - b;
  return true;
}

// The elements a range slice names, when the range is not empty and lies
// inside the array's elements: the range's first slot and count.
inline bool slice_span(const OP* slice, SV** pad, AV** av_out, int32_t* from, int32_t* count) {
  const OP* index = kid(slice)->sibling;
  const OP* av_op = index->sibling;
  const OP* flop = index->type == OP_null ? kid(index) : index;
  const OP* left = kid(kid(kid(flop)));  // flop's flip's range's left end
  int64_t lo = 0;
  int64_t hi = 0;
  if (!end_integer(left, pad, &lo) || !end_integer(left->sibling, pad, &hi)) return false;
  SV* av = pad[av_op->targ];
  if ((av->FLAGS & (SV_KIND_MASK | SV_MAGICAL_BITS)) != SVt_PVAV) return false;
  const int64_t fill = sv_av(static_cast<AV*>(av))->FILL;
  if (lo < 0 || hi < lo || hi > fill || hi - lo >= MAX_RANGE_ITEMS) return false;
  *av_out = static_cast<AV*>(av);
  *from = static_cast<int32_t>(lo);
  *count = static_cast<int32_t>(hi - lo + 1);
  return true;
}

// Equals the general ops of the slice copy in void context (the ranges
// made, both slices taken, the values reversed when asked, the values
// copied before any target changes) when both ranges lie inside plain
// arrays, with no array base, each value an integer and nothing else and
// each target taking it as sv_assign's integer store.
template <bool Reverse>
OP* pp_aassign_range_slices(OP* mark = TN_current_op) {
  if (TN_debug_flags != 0 || TN_taint_mode || elem_array_base() != 0) return pp_pushmark();
  SV** const pad = TN_pad_slots;
  const OP* values_top = mark->sibling;  // the reverse, or the values' aslice
  const OP* values_slice = Reverse ? kid(values_top)->sibling : values_top;
  const OP* targets_slice = values_top->next->sibling;
  AV* from_av = nullptr;
  AV* into_av = nullptr;
  int32_t from = 0;
  int32_t into = 0;
  int32_t n = 0;
  int32_t m = 0;
  if (!slice_span(values_slice, pad, &from_av, &from, &n) || !slice_span(targets_slice, pad, &into_av, &into, &m) ||
      m > n)
    return pp_pushmark();
  SV* const* values = sv_av(from_av)->ARRAY + from;
  SV* const* targets = sv_av(into_av)->ARRAY + into;
  IV copies[MAX_RANGE_ITEMS];
  for (int32_t i = 0; i < m; ++i) {
    const SV* value = values[Reverse ? n - 1 - i : i];
    const SV* target = targets[i];
    if (!value || !target || !aassign_integer_store_fits(target, value)) return pp_pushmark();
    copies[i] = sv_IV(const_cast<SV*>(value));
  }
  // Values past the targets are still copied by the general path.
  for (int32_t i = m; i < n; ++i) {
    const SV* value = values[Reverse ? n - 1 - i : i];
    if (value && (value->FLAGS & GMG)) return pp_pushmark();
  }
  for (int32_t i = 0; i < m; ++i) aassign_store_integer(targets[i], copies[i]);
  TN_expr_tainted = false;
  OP* assign = targets_slice->next;
  TN_current_op = assign;
  return statement_then_next(assign->next);
}

}  // namespace

bool aassign_fuse_range_slices(OP* mark, OP* assign) {
  if (op_want_flags(assign) != opf::WANT_VOID) return false;
  OP* value = mark->sibling;
  if (!value || value->sibling) return false;
  OP* values_slice = value;
  bool reverse = false;
  if (value->type == OP_reverse) {
    if (op_want_flags(value) != opf::WANT_LIST) return false;
    OP* inner_mark = op_first_kid(value);
    if (!inner_mark || inner_mark->type != OP_pushmark || !inner_mark->sibling || inner_mark->sibling->sibling ||
        mark->next != inner_mark)
      return false;
    values_slice = inner_mark->sibling;
    reverse = true;
    if (values_slice->next != value || inner_mark->next != op_first_kid(values_slice)) return false;
  } else if (value->type != OP_aslice || mark->next != op_first_kid(value)) {
    return false;
  }
  if (!is_range_slice(values_slice, false)) return false;
  OP* targets = static_cast<BINOP*>(assign)->last;
  OP* targets_mark = targets && targets->type == OP_null ? op_first_kid(targets) : nullptr;
  OP* targets_slice = targets_mark ? targets_mark->sibling : nullptr;
  if (!targets_mark || targets_mark->type != OP_pushmark || !targets_slice || targets_slice->sibling ||
      (reverse ? value : values_slice)->next != targets_mark || targets_mark->next != op_first_kid(targets_slice) ||
      targets_slice->next != assign || !is_range_slice(targets_slice, true))
    return false;
  mark->ppaddr = reverse ? pp_aassign_range_slices<true> : pp_aassign_range_slices<false>;
  return true;
}
