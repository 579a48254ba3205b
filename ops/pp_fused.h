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

// The handler for the sequence starting at o, or null when none fits.
// Each family looks at its own shapes.
op_handler fused_element_handler(const OP* o);
op_handler fused_binop_handler(const OP* o);
op_handler fused_branch_handler(const OP* o);
op_handler fused_assign_handler(const OP* o);
op_handler fused_loop_handler(const OP* o);

inline op_handler fused_handler_for(const OP* o) {
  if (op_handler h = fused_element_handler(o)) return h;
  if (op_handler h = fused_binop_handler(o)) return h;
  if (op_handler h = fused_branch_handler(o)) return h;
  if (op_handler h = fused_loop_handler(o)) return h;
  return fused_assign_handler(o);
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
inline OP* fused_fallback(OP* first) { return TN_op_handlers[first->type](); }
