// The op constructors: the one allocation point of every op, and the
// base, unary, binary and list constructors with their common tail (op
// mask, check routine, constant folding).
#include <algorithm>
#include <cstring>

#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_orphans.h"
#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"

// A table indexed by op type, where a nonzero byte forbids building that type and a null table
// forbids nothing. The constructors with operands test it through op_mask_trap before allocating,
// while op_alloc tests it again for every op, including base ops. After that each constructor
// fills its record, and all but op_make_list run the check routine.
char* TN_op_mask = nullptr;

bool op_type_masked(int32_t type) { return TN_op_mask && TN_op_mask[type] != 0; }

// The operands are freed first because fatal_error does not return, and the op that would have
// owned them does not exist yet.
void op_mask_trap(int32_t type, OP* a, OP* b) {
  if (!op_type_masked(type)) return;
  op_tree_free(a);
  op_tree_free(b);
  fatal_error("%s trapped by operation mask", TN_op_descriptions[type]);
}

size_t op_record_size(int32_t type, size_t minimum) {
  const op_class_code c = op_class_of_type(static_cast<uint16_t>(type));
  // Class codes above OPC_COP are not used as an index into the size table; such types get the
  // caller's minimum.
  if (c <= OPC_COP) return std::max(minimum, TN_op_sizes[c]);
  return minimum;
}

OP* op_alloc(int32_t type, size_t size) {
  TN_ASSERT(type >= 0 && type < TN_OP_COUNT);
  size = std::max(size, sizeof(OP));
  OP* o = static_cast<OP*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
  std::memset(o, 0, size);
  op_registry_add(o, size, op_compile_note(o));
  op_set_type(o, static_cast<uint16_t>(type));
  if (op_type_masked(type)) {
    // The record has no kids yet, so freeing it alone is enough; operands are the business of the
    // calling constructor.
    op_record_free(o);
    fatal_error("%s trapped by operation mask", TN_op_descriptions[type]);
  }
  return o;
}

OP* op_run_check(OP* o) { return TN_op_checks[o->type](o); }

namespace {

// Scalar context and a pad target for the types that want them when built.
void apply_result_specs(OP* o) {
  const uint32_t spec = op_spec_bits(o->type);
  if (spec & ops::SPEC_SCALAR_RESULT) op_ctx_scalar(o);
  if (spec & ops::SPEC_TARGET) o->targ = static_cast<uint32_t>(pad_alloc(o->type, PADTMP));
}

// The classes whose record has a `last` field after `first`.
bool has_last_field(const OP* o) {
  switch (op_record_class(o)) {
    case OPC_BINOP:
    case OPC_LISTOP:
    case OPC_PMOP:
    case OPC_LOOP:
      return true;
    default:
      return false;
  }
}

}  // namespace

OP* op_make_base(int32_t type, int32_t flags) {
  OP* o = op_alloc(type, op_record_size(type, sizeof(OP)));
  // A base op is its own execution start. The nonnull `next` also marks it as linked.
  o->next = o;
  o->flags = static_cast<uint8_t>(flags);
  // `flags` packs two bytes: the low one goes to the op's flags, the high one to its private bits.
  // 0x0120 gives flags 0x20 and private 0x01.
  o->private_ = static_cast<uint8_t>(flags >> 8);
  apply_result_specs(o);
  return op_run_check(o);
}

OP* op_make_unary(int32_t type, int32_t flags, OP* kid) {
  op_mask_trap(type, kid, nullptr);
  // A stub stands in for a missing operand, so check routines can rely on `first` being set.
  if (!kid) kid = op_make_base(OP_stub, 0);
  // Types that work from a stack mark need a pushmark before their operands, which the list
  // wrapper supplies.
  if (op_spec_bits(static_cast<uint16_t>(type)) & ops::SPEC_MARK) kid = op_wrap_in_list(kid);
  auto* u = static_cast<UNOP*>(op_alloc(type, op_record_size(type, sizeof(UNOP))));
  u->first = kid;
  u->flags = static_cast<uint8_t>(flags | opf::KIDS);
  u->private_ = static_cast<uint8_t>((flags >> 8) | 1);
  OP* o = op_run_check(u);
  // The check routine may return null or an op that is already linked; neither goes on to constant
  // folding.
  if (!o || o->next) return o;
  return op_fold_constant_subtree(o);
}

// The low private bits record the operand count, 2 or 1. `last` is still null while the check
// routine runs, so that routine has to reach the second operand through first->sibling.
OP* op_make_binary(int32_t type, int32_t flags, OP* first, OP* last) {
  op_mask_trap(type, first, last);
  if (!first) first = op_make_base(OP_null, 0);
  auto* b = static_cast<BINOP*>(op_alloc(type, op_record_size(type, sizeof(BINOP))));
  b->first = first;
  if (last) {
    first->sibling = last;
    b->private_ = static_cast<uint8_t>((flags >> 8) | 2);
  } else {
    b->private_ = static_cast<uint8_t>((flags >> 8) | 1);
  }
  b->flags = static_cast<uint8_t>(flags | opf::KIDS);
  OP* o = op_run_check(b);
  if (!o || o->next) return o;
  // The check routine may have replaced kids: `last` follows `first` again.
  if (has_last_field(o) && (o->flags & opf::KIDS)) {
    auto* ob = static_cast<BINOP*>(o);
    if (ob->first) ob->last = ob->first->sibling;
  }
  return op_fold_constant_subtree(o);
}

// Builds the record without a check routine or folding; op_convert_to_list adds those when the
// list becomes an operator.
OP* op_make_list(int32_t type, int32_t flags, OP* first, OP* last) {
  op_mask_trap(type, first, last);
  auto* l = static_cast<LISTOP*>(op_alloc(type, op_record_size(type, sizeof(LISTOP))));
  l->flags = static_cast<uint8_t>(flags);
  // A lone operand is moved to `first`, so the code below has one single-kid case.
  if (!first && last) {
    first = last;
    last = nullptr;
  }
  if (first && last) {
    first->sibling = last;
    l->children = 2;
  } else if (first) {
    last = first;
    l->children = 1;
  }
  if (type == OP_list) {
    // The pushmark is not counted in `children`: two operands give three linked kids but a count
    // of 2. In an empty list the pushmark is both `first` and `last`.
    OP* mark = op_make_base(OP_pushmark, 0);
    mark->sibling = first;
    first = mark;
    l->flags |= opf::KIDS;
    if (!last) last = mark;
  } else if (l->children) {
    l->flags |= opf::KIDS;
  }
  l->first = first;
  l->last = last;
  return l;
}
