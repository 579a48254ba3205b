// Binding an expression to a pattern match, substitution or
// transliteration (=~ and !~).
#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "core/messages.h"

namespace {

// An array or hash appears either as a dereference or glob access (rv2av, rv2hv) or as a lexical
// (padav, padhv); both forms count.
bool is_array(uint16_t type) { return type == OP_rv2av || type == OP_padav; }
bool is_hash(uint16_t type) { return type == OP_rv2hv || type == OP_padhv; }

}  // namespace

OP* op_make_bind(int32_t type, OP* left, OP* right) {
  if (TN_warnings_on && (is_array(left->type) || is_hash(left->type))) {
    const char* what = (right->type == OP_subst || right->type == OP_trans)
                           ? TN_op_descriptions[right->type]
                           : "pattern match";
    const char* sample = is_array(left->type) ? "@array" : "%hash";
    warn_message("Applying %s to %s will act on scalar(%s)", what, sample, sample);
  }
  // Any other right side is wrapped as a run-time pattern and passed through here again with the
  // same type, so a negation still applies.
  if (right->type == OP_match || right->type == OP_subst || right->type == OP_trans) {
    // STACKED tells the op that its target is supplied, instead of being the default variable.
    right->flags |= opf::STACKED;
    // Substitution and transliteration write to the left side, so it must be a valid lvalue; a
    // plain match only reads it.
    if (right->type != OP_match) left = op_lvalue(left, right->type);
    OP* bound;
    if (right->type == OP_trans)
      bound = op_make_binary(OP_null, opf::STACKED, op_ctx_scalar(left), right);
    else
      bound = op_prepend(right->type, op_ctx_scalar(left), right);
    // For !~ the type is OP_not, and the finished binding is negated as a whole.
    if (type == OP_not) return op_make_unary(OP_not, 0, op_ctx_scalar(bound));
    return bound;
  }
  // A pattern computed at run time.
  return op_make_bind(type, left,
                      op_make_runtime_pattern(op_make_pattern(OP_match, 0), right, nullptr));
}
