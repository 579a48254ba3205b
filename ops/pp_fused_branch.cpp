// Fused tests: a condition whose value only decides where `and`, `or` or
// `?:` goes (a loop test, an `if`/`unless` condition, a statement
// modifier), answered without pushing it:
//   - a numeric comparison of lexicals, constants, array elements or the
//     values already on the stack (`$i < $n`, `$r < $p->[1]`, `$x == $n - 1`);
//   - the truth of a lexical or of an array element (`while ($k)`,
//     `last if $c[$r]`);
//   - `defined $x`;
// each also through a `not` (`!$c[$r]`). An `and`/`or` whose value is used
// (anything but void context) keeps the ops that push it; `?:` always
// drops its condition. The comparison is computed as the fused operators
// compute it; for anything unusual (magic, tie, overloading, undef,
// strings, a -D flag) the first op's own handler runs and the chain goes
// on op by op.
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
#include "ops/pp_number_fast.h"

namespace {

using namespace fused_operands;

// The op that takes the branch; ANY: found when the handler runs (a
// comparison's answer through a `not`).
enum test_kind { AND, OR, COND, ANY };

// Where the test op goes for the condition's truth, as pp_and, pp_or and
// pp_cond_expr go once their operand is popped (a void and/or drops the
// value it would leave). after is the op after the condition: the test
// op, or with NOT the `not` before it.
template <int TEST, bool NOT>
[[gnu::always_inline]] inline OP* branch_to(const OP* after, bool truth) {
  const OP* test = NOT ? after->next : after;
  if constexpr (NOT) truth = !truth;
  if constexpr (TEST == COND) {
    const auto* c = static_cast<const CONDOP*>(test);
    return run_next_here(truth ? c->trueop : c->falseop);
  } else {
    if (truth == (TEST == AND)) return run_next_here(static_cast<const LOGOP*>(test)->other);
    return run_next_here(test->next);
  }
}

// branch_to for the test op found at after (through a `not`).
[[gnu::noinline]] OP* branch_at(const OP* after, bool truth) {
  if (after->type == OP_not) return branch_at(after->next, !truth);
  if (after->type == OP_cond_expr) return branch_to<COND, false>(after, truth);
  return after->type == OP_and ? branch_to<AND, false>(after, truth) : branch_to<OR, false>(after, truth);
}

// pp_truth (or with NOT pp_not's truth, where NaN is false) of a value
// read without being pushed, so that no get magic ran: the quick steps, a
// reference without overloading or undef; -1 for anything else (magic,
// overloading, only private flags), which the ops then test.
template <bool NOT>
[[gnu::always_inline]] inline int plain_truth(SV* sv) {
  const uint32_t f = sv->FLAGS;
  if (f & (SV_MAGICAL_BITS | OVERLOAD)) return -1;
  const int quick = pp_quick_truth<NOT>(sv, f);
  if (quick >= 0) return quick;
  if (f & ROK) return sv_RV(sv) != nullptr;
  return (f & SV_DEFINED_BITS) ? -1 : 0;
}

// ---- Numeric comparisons ----
// LEFT and RIGHT: SIMPLE, ELEMENT or STACK (both STACK: installed on the
// comparison op, its two operands on the stack; LEFT STACK: installed on
// the right operand, the left one on the stack).

// The two operands and the comparison op of the sequence starting at
// first; false when an element operand is not a plain present one.
template <int LEFT, int RIGHT>
[[gnu::always_inline]] inline bool compare_operands(const OP* first, SV** left, SV** right, const OP** cmp) {
  SV** top = TN_argstack_top;
  if constexpr (RIGHT == STACK) {
    *left = top[-1];
    *right = top[0];
    *cmp = first;
    return true;
  } else {
    const OP* op = first;
    if constexpr (LEFT == STACK) *left = *top;
    else if (!(*left = operand_value<LEFT>(op, &op))) return false;
    *right = operand_value<RIGHT>(op, &op);
    *cmp = op;
    return *right != nullptr;
  }
}

// The answer taken off the stack (the operands the ops before pushed) and
// the branch taken.
template <int LEFT, int RIGHT, int TEST>
[[gnu::always_inline]] inline OP* compare_branch(const OP* cmp, SV* result) {
  if constexpr (LEFT == STACK) TN_argstack_top -= RIGHT == STACK ? 2 : 1;
  if constexpr (TEST == ANY) return branch_at(cmp->next, result == &TN_sv_yes);
  return branch_to<TEST, false>(cmp->next, result == &TN_sv_yes);
}

// True with *next the branch taken once the comparison's answer is found
// as its handler finds it (the fast step; with CONVERT its general path's
// conversion of integers first).
template <int LEFT, int RIGHT, uint16_t TYPE, int TEST, bool CONVERT>
[[gnu::always_inline]] inline bool compare_decided(OP* first, OP** next) {
  if (fused_off()) return false;
  SV* left;
  SV* right;
  const OP* cmp;
  if (!compare_operands<LEFT, RIGHT>(first, &left, &right, &cmp)) return false;
  SV* result = numeric_result<TYPE, CONVERT>(cmp, left, right);
  if (!result) return false;
  *next = compare_branch<LEFT, RIGHT, TEST>(cmp, result);
  return true;
}

// Integers converted on the way, else the ops one by one; out of line, so
// that the fast path saves no registers.
template <int LEFT, int RIGHT, uint16_t TYPE>
[[gnu::noinline]] OP* compare_test_general(OP* first) {
  OP* next;
  if (compare_decided<LEFT, RIGHT, TYPE, ANY, true>(first, &next)) return next;
  if constexpr (LEFT == ELEMENT || (LEFT == STACK && RIGHT == ELEMENT)) return fused_element_read_run();
  return fused_fallback(first);
}

template <int LEFT, int RIGHT, uint16_t TYPE, int TEST>
OP* fused_compare_test(OP* first = TN_current_op) {
  OP* next;
  if (compare_decided<LEFT, RIGHT, TYPE, TEST, false>(first, &next)) return next;
  return compare_test_general<LEFT, RIGHT, TYPE>(first);
}

// ---- Truth of a lexical or an element ----

template <int KIND, int TEST, bool NOT>
OP* fused_truth_test(OP* first = TN_current_op) {
  if (!fused_off()) {
    const OP* after = first->next;
    // A SIMPLE one is a lexical (padsv).
    SV* sv = KIND == SIMPLE ? TN_pad_slots[first->targ] : operand_value<KIND>(first, &after);
    if (sv) {
      const int truth = plain_truth<NOT>(sv);
      if (truth >= 0) return branch_to<TEST, NOT>(after, truth != 0);
    }
  }
  if constexpr (KIND == SIMPLE) return fused_fallback(first);
  return fused_element_read_run();
}

// ---- defined $x ----

template <int TEST, bool NOT>
OP* fused_defined_test(OP* first = TN_current_op) {
  if (!fused_off()) {
    // Equals pp_defined on a scalar without get magic.
    SV* sv = TN_pad_slots[first->targ];
    if (!(sv->FLAGS & GMG)) return branch_to<TEST, NOT>(first->next->next, sv_defined_bits(sv));
  }
  return fused_fallback(first);
}

// ---- Handler tables ----

template <template <int, bool> class H>
op_handler by_test(int test, bool negated) {
  switch (test) {
    case AND: return negated ? H<AND, true>::get() : H<AND, false>::get();
    case OR: return negated ? H<OR, true>::get() : H<OR, false>::get();
    default: return negated ? H<COND, true>::get() : H<COND, false>::get();
  }
}

// The comparison's answer through a `not` finds its test when it runs.
template <int LEFT, int RIGHT, uint16_t TYPE>
struct compare_of {
  template <int TEST, bool NOT>
  struct with {
    static op_handler get() { return fused_compare_test<LEFT, RIGHT, TYPE, NOT ? ANY : TEST>; }
  };
};

template <int KIND>
struct truth_of {
  template <int TEST, bool NOT>
  struct with {
    static op_handler get() { return fused_truth_test<KIND, TEST, NOT>; }
  };
};

template <int TEST, bool NOT>
struct defined_of {
  static op_handler get() { return fused_defined_test<TEST, NOT>; }
};

template <int LEFT, int RIGHT>
op_handler compare_for(uint16_t type, int test, bool negated) {
  switch (type) {
    case OP_lt: return by_test<compare_of<LEFT, RIGHT, OP_lt>::template with>(test, negated);
    case OP_gt: return by_test<compare_of<LEFT, RIGHT, OP_gt>::template with>(test, negated);
    case OP_le: return by_test<compare_of<LEFT, RIGHT, OP_le>::template with>(test, negated);
    case OP_ge: return by_test<compare_of<LEFT, RIGHT, OP_ge>::template with>(test, negated);
    case OP_eq: return by_test<compare_of<LEFT, RIGHT, OP_eq>::template with>(test, negated);
    case OP_ne: return by_test<compare_of<LEFT, RIGHT, OP_ne>::template with>(test, negated);
    default: return nullptr;
  }
}

bool built(uint16_t type) { return !op_handler_unbuilt(TN_op_handlers[type]); }

// The test that takes the branch on the value the op before after leaves
// (through one `not`, then *negated is set): a `?:`, or an `and`/`or` in
// void context, whose value nothing reads; -1 for none.
int branch_test(const OP* after, bool* negated) {
  *negated = false;
  if (after && after->type == OP_not && built(OP_not)) {
    *negated = true;
    after = after->next;
  }
  if (!after || !built(after->type)) return -1;
  if (after->type == OP_cond_expr) return COND;
  if ((after->flags & opf::WANT_MASK) != opf::WANT_VOID) return -1;
  if (after->type == OP_and) return AND;
  if (after->type == OP_or) return OR;
  return -1;
}

// A built numeric comparison (one that stores nothing).
bool is_comparison(const OP* o) {
  return o && numeric_op_type(o->type) && !numeric_op_stores(o->type) && built(o->type);
}

// The handler for a comparison cmp of the given operand kinds, when its
// answer only takes a branch.
template <int LEFT, int RIGHT>
op_handler compare_test_handler(const OP* cmp) {
  if (!is_comparison(cmp)) return nullptr;
  bool negated;
  const int test = branch_test(cmp->next, &negated);
  if (test < 0) return nullptr;
  return compare_for<LEFT, RIGHT>(cmp->type, test, negated);
}

template <int KIND>
op_handler truth_test_handler(const OP* after) {
  bool negated;
  const int test = branch_test(after, &negated);
  if (test < 0) return nullptr;
  return by_test<truth_of<KIND>::template with>(test, negated);
}

}  // namespace

op_handler fused_test_branch_handler(const OP* o) {
  if (!o) return nullptr;
  if (is_comparison(o)) return compare_test_handler<STACK, STACK>(o);
  if (fused_is_simple_operand(o)) {
    const OP* after = o->next;
    if (fused_is_simple_operand(after)) return compare_test_handler<SIMPLE, SIMPLE>(after->next);
    if (const OP* elem = fused_element_read_end(after)) return compare_test_handler<SIMPLE, ELEMENT>(elem->next);
    if (is_comparison(after)) return compare_test_handler<STACK, SIMPLE>(after);
    if (o->type != OP_padsv) return nullptr;
    if (after && after->type == OP_defined && (after->flags & opf::KIDS) && built(OP_defined)) {
      bool negated;
      const int test = branch_test(after->next, &negated);
      return test < 0 ? nullptr : by_test<defined_of>(test, negated);
    }
    return truth_test_handler<SIMPLE>(after);
  }
  const OP* elem = fused_element_read_end(o);
  if (!elem) return nullptr;
  const OP* after = elem->next;
  if (fused_is_simple_operand(after)) return compare_test_handler<ELEMENT, SIMPLE>(after->next);
  if (const OP* second = fused_element_read_end(after)) return compare_test_handler<ELEMENT, ELEMENT>(second->next);
  if (is_comparison(after)) return compare_test_handler<STACK, ELEMENT>(after);
  return truth_test_handler<ELEMENT>(after);
}
