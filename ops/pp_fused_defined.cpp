// Fused `defined` of an array element: `defined $r->[i]` and
// `defined $a[i]` with a lexical or constant subscript (padsv rv2av index
// aelem defined, padav index aelem defined), optionally with the `and` or
// `or` that tests the answer. The element is only read: a missing one is
// not created.
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_elem.h"
#include "ops/pp_fused.h"
#include "values/av.h"

namespace {

enum class answer { no, yes, unsure };

// Equals aelem's rvalue fetch (values/av_access.cpp av_fetch_index) and
// defined's test for a plain array and a plain integer subscript: a
// missing element or an empty slot reads as undefined. Unsure for magic,
// tie, a freed or absent slot of a non-counting array and elements of the
// aggregate kinds: the ops then run one by one.
inline answer element_defined(SV* container, SV* index) {
  if (sv_kind(container) != SVt_PVAV || (container->FLAGS & SV_MAGICAL_BITS)) return answer::unsure;
  if ((index->FLAGS & (IOK | GMG)) != IOK) return answer::unsure;
  int32_t k = elem_apply_base(sv_IV(index));
  const av_body* b = sv_av(static_cast<AV*>(container));
  // Without RMG the last index is FILL.
  if (k < 0) k = static_cast<int32_t>(static_cast<int64_t>(k) + b->FILL + 1);
  if (k < 0 || k > b->FILL) return answer::no;
  SV* elem = b->ARRAY[k];
  if (elem == &TN_sv_undef) return answer::no;
  if (!elem || sv_is_free(elem) || (elem->FLAGS & GMG) || sv_kind(elem) >= SVt_PVAV)
    return answer::unsure;
  return sv_defined_bits(elem) ? answer::yes : answer::no;
}

// What tests the answer: nothing (it is pushed), an `and` or an `or`.
enum class test_op { none, and_op, or_op };

// Goes on after the defined op as its and/or (TEST) would with the answer
// pushed; without a test the answer is pushed. With VOID the and/or is in
// void context: the answer it would leave is not pushed. The branch family
// (pp_fused_branch.cpp) takes `defined` of a lexical only, so VOID stays
// for an element's: `return 1 unless defined $r->[0]`, `... if defined
// $a[$i]`, `while (defined $a[$i])`.
template <test_op TEST, bool VOID>
inline OP* finish(OP* defined_op, bool yes) {
  if constexpr (TEST != test_op::none) {
    auto* logop = static_cast<LOGOP*>(defined_op->next);
    // and: a true value is popped and the other branch runs; or: a false one.
    const bool take_other = (TEST == test_op::and_op) == yes;
    if (take_other) return logop->other;
    if constexpr (!VOID) *++TN_argstack_top = yes ? &TN_sv_yes : &TN_sv_no;
    return logop->next;
  } else {
    *++TN_argstack_top = yes ? &TN_sv_yes : &TN_sv_no;
    return defined_op->next;
  }
}

// Pushes need one free slot; without it the ops run (and grow the stack).
inline bool has_room() { return TN_argstack_limit - TN_argstack_top >= 1; }

// ---- padsv rv2av index aelem defined [and|or] ----

// The value an index operand of the kind the handler was chosen for pushes.
template <bool CONST_INDEX>
inline SV* index_value(const OP* index_op) {
  if constexpr (CONST_INDEX) return static_cast<const SVOP*>(index_op)->sv;
  return TN_pad_slots[index_op->targ];
}

template <test_op TEST, bool VOID, bool CONST_INDEX>
OP* fused_rv2av_defined(OP* first = TN_current_op) {
  if (!fused_off() && (VOID || has_room())) {
    SV* ref = TN_pad_slots[first->targ];
    if ((ref->FLAGS & (ROK | SV_MAGICAL_BITS)) == ROK) {
      OP* index_op = first->next->next;
      const answer a = element_defined(sv_RV(ref), index_value<CONST_INDEX>(index_op));
      if (a != answer::unsure) return finish<TEST, VOID>(index_op->next->next, a == answer::yes);
    }
  }
  return pp_padsv();
}

// ---- padav index aelem defined [and|or] ----

template <test_op TEST, bool VOID, bool CONST_INDEX>
OP* fused_padav_defined(OP* first = TN_current_op) {
  if (!fused_off() && (VOID || has_room())) {
    OP* index_op = first->next;
    const answer a = element_defined(TN_pad_slots[first->targ], index_value<CONST_INDEX>(index_op));
    if (a != answer::unsure) return finish<TEST, VOID>(index_op->next->next, a == answer::yes);
  }
  return pp_padav();
}

// The aelem and defined ops that read an element and test it: no `local`,
// no deferred or autovivifying element, not an lvalue.
bool defined_of_element(const OP* elem_op) {
  if (!elem_op || elem_op->type != OP_aelem || (elem_op->flags & opf::MOD)) return false;
  if (elem_op->private_ & (opp::INTRO | opp::LVAL_DEFER | opp::DEREF_MASK)) return false;
  const OP* defined_op = elem_op->next;
  return defined_op && defined_op->type == OP_defined && (defined_op->flags & opf::KIDS);
}

test_op answer_test(const OP* defined_op) {
  const OP* logop = defined_op->next;
  if (!logop || (logop->type != OP_and && logop->type != OP_or) ||
      op_handler_unbuilt(TN_op_handlers[logop->type]))
    return test_op::none;
  return logop->type == OP_and ? test_op::and_op : test_op::or_op;
}

// The handler for a deref (padsv rv2av) or lexical array (padav) start.
template <bool DEREF, test_op TEST, bool VOID>
op_handler defined_handler_for(bool const_index) {
  if constexpr (DEREF)
    return const_index ? fused_rv2av_defined<TEST, VOID, true> : fused_rv2av_defined<TEST, VOID, false>;
  else
    return const_index ? fused_padav_defined<TEST, VOID, true> : fused_padav_defined<TEST, VOID, false>;
}

template <bool DEREF>
op_handler defined_handler_for(test_op test, bool unused, bool const_index) {
  switch (test) {
    case test_op::and_op:
      return unused ? defined_handler_for<DEREF, test_op::and_op, true>(const_index)
                    : defined_handler_for<DEREF, test_op::and_op, false>(const_index);
    case test_op::or_op:
      return unused ? defined_handler_for<DEREF, test_op::or_op, true>(const_index)
                    : defined_handler_for<DEREF, test_op::or_op, false>(const_index);
    default: return defined_handler_for<DEREF, test_op::none, false>(const_index);
  }
}

// The and/or after the defined op leaves a value nothing reads.
bool answer_unused(const OP* defined_op) {
  return (defined_op->next->flags & opf::WANT_MASK) == opf::WANT_VOID;
}

}  // namespace

op_handler fused_defined_handler(const OP* o) {
  const OP* index_op;
  bool deref;
  if (o->type == OP_padav && o->targ != 0 && (o->flags & opf::REF) && !(o->private_ & opp::INTRO)) {
    index_op = o->next;
    deref = false;
  } else if (o->type == OP_padsv && o->targ != 0 && !(o->private_ & opp::INTRO)) {
    const OP* deref_op = o->next;
    if (!deref_op || deref_op->type != OP_rv2av || !(deref_op->flags & opf::REF) ||
        (deref_op->private_ & opp::INTRO))
      return nullptr;
    index_op = deref_op->next;
    deref = true;
  } else {
    return nullptr;
  }
  if (!fused_is_simple_operand(index_op) || !defined_of_element(index_op->next)) return nullptr;
  const OP* defined_op = index_op->next->next;
  const test_op test = answer_test(defined_op);
  const bool unused = test != test_op::none && answer_unused(defined_op);
  const bool const_index = index_op->type == OP_const;
  return deref ? defined_handler_for<true>(test, unused, const_index)
               : defined_handler_for<false>(test, unused, const_index);
}
