// Fused handlers: one handler that does the work of a short, common op
// sequence, installed by the peephole pass as the ppaddr of the sequence's
// first op. The ops themselves (types, links, sequence numbers) stay as
// they are. A fused handler returns the op after the last one of its
// sequence; for anything unusual (magic, tie, an unusual kind, a -D flag)
// it runs the first op's own handler and the chain goes on op by op.
#pragma once

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "ops/pp_elem.h"
#include "values/av.h"

// The handler for the sequence starting at o, or null when none fits.
// Each family looks at its own shapes.
op_handler fused_element_handler(const OP* o);
op_handler fused_binop_handler(const OP* o);
op_handler fused_branch_handler(const OP* o);
op_handler fused_assign_handler(const OP* o);
op_handler fused_anon_handler(const OP* o);
op_handler fused_defined_handler(const OP* o);
op_handler fused_loop_handler(const OP* o);
op_handler fused_operand_binop_handler(const OP* o);
op_handler fused_unstack_handler(const OP* o);
op_handler fused_hash_count_handler(const OP* o);
op_handler fused_return_handler(const OP* o);
op_handler fused_test_branch_handler(const OP* o);

inline op_handler fused_handler_for(const OP* o) {
  // Before the families whose sequences a test and branch contains.
  if (op_handler h = fused_test_branch_handler(o)) return h;
  if (op_handler h = fused_defined_handler(o)) return h;
  if (op_handler h = fused_anon_handler(o)) return h;
  if (op_handler h = fused_operand_binop_handler(o)) return h;
  if (op_handler h = fused_element_handler(o)) return h;
  if (op_handler h = fused_binop_handler(o)) return h;
  if (op_handler h = fused_branch_handler(o)) return h;
  if (op_handler h = fused_loop_handler(o)) return h;
  if (op_handler h = fused_unstack_handler(o)) return h;
  if (op_handler h = fused_assign_handler(o)) return h;
  if (op_handler h = fused_hash_count_handler(o)) return h;
  return fused_return_handler(o);
}

// ---- Shared by the families ----

// A one-value operand: a lexical scalar read as is (no `my`, no
// autovivification) or a constant.
inline bool fused_is_simple_operand(const OP* o) {
  if (!o) return false;
  if (o->type == OP_padsv)
    return o->targ != 0 && !(o->private_ & (opp::INTRO | opp::DEREF_MASK));
  return o->type == OP_const && static_cast<const SVOP*>(o)->sv != nullptr;
}

// The value such an operand pushes (pad_sv without the -DX trace, which
// the fused handlers never run under).
inline SV* fused_operand_value(const OP* o) {
  return o->type == OP_padsv ? TN_pad_slots[o->targ] : static_cast<const SVOP*>(o)->sv;
}

// Fused handlers run only while no -D flag is set.
inline bool fused_off() { return TN_debug_flags != 0; }

// The first op's own handler: the sequence then runs op by op.
inline OP* fused_fallback(OP* first) { return TN_op_handlers[first->type](first); }

// Equals aelem's own fast path: the element of a plain array at a plain
// integer or number subscript, present and without get magic; null sends the
// sequence through its ops.
[[gnu::always_inline]] inline SV* plain_array_element(SV* container, SV* index) {
  if (sv_kind(container) != SVt_PVAV || (container->FLAGS & SV_MAGICAL_BITS)) return nullptr;
  int32_t k = 0;
  if (!elem_plain_index(index, &k)) return nullptr;
  k = elem_apply_base(k);
  const av_body* b = sv_av(static_cast<AV*>(container));
  if (k < 0 || k > b->FILL) return nullptr;
  SV* elem = b->ARRAY[k];
  if (!elem || elem == &TN_sv_undef || (elem->FLAGS & GMG) || sv_is_free(elem)) return nullptr;
  return elem;
}

// The container a plain reference held in a lexical points to, or null
// (rv2av/rv2hv and the padsv's autovivification do nothing else for a
// defined reference without magic).
inline SV* plain_referent(SV* ref) {
  return (ref->FLAGS & (ROK | SV_MAGICAL_BITS)) == ROK ? sv_RV(ref) : nullptr;
}

// Operands of the fused operators and tests: a lexical or constant
// (SIMPLE), an element read (ELEMENT, padav index aelem or padsv rv2av
// index aelem with a lexical or constant index) or the value already on
// the stack (STACK).
namespace fused_operands {

enum operand_kind { STACK, SIMPLE, ELEMENT };

// The value of a SIMPLE or ELEMENT operand starting at o (null for an
// element that is not a plain present one); *after gets the op after it.
template <int KIND>
[[gnu::always_inline]] inline SV* operand_value(const OP* o, const OP** after) {
  if constexpr (KIND == SIMPLE) {
    *after = o->next;
    return fused_operand_value(o);
  } else {
    SV* container;
    const OP* index_op;
    if (o->type == OP_padav) {
      container = TN_pad_slots[o->targ];
      index_op = o->next;
    } else {
      container = plain_referent(TN_pad_slots[o->targ]);
      if (!container) return nullptr;
      index_op = o->next->next;
    }
    *after = index_op->next->next;
    return plain_array_element(container, fused_operand_value(index_op));
  }
}

}  // namespace fused_operands

// The aelem op ending a plain read of an array element that starts at o
// (padav index aelem, padsv rv2av index aelem, with a lexical or constant
// index, no `local`, no lvalue), or null.
const OP* fused_element_read_end(const OP* o);
// Runs such a read starting at the current op as its own fused handler
// does (op by op for anything unusual).
OP* fused_element_read_run();

// True when o starts a fused `padsv sassign` (`$x = VALUE` or `my $x =
// VALUE` into a lexical, the value already on the stack).
bool fused_is_lexical_store(const OP* o);
