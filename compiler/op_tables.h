// The op tables: name, description, handler, check routine and spec word of
// every op type, and the helpers that read them.
//
// The tables themselves are generated (op_tables.cpp) and never written at
// run time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/op.h"
#include "compiler/opcodes.h"

extern const char* const TN_op_name_strings[TN_OP_COUNT];
extern const char* const TN_op_descriptions[TN_OP_COUNT];
extern const op_handler TN_op_handlers[TN_OP_COUNT];
extern const op_check TN_op_checks[TN_OP_COUNT];
extern const uint32_t TN_op_specs[TN_OP_COUNT];
extern const int TN_op_count;
extern const size_t TN_op_sizes[12];  // by record class OPC_OP .. OPC_COP

constexpr int OP_ARG_BITS = 4;  // width of one argument code in a spec word
constexpr int OP_MAX_ARGS = 5;  // argument codes a spec word holds

// The name and description tables (defined with the number utilities in
// core/numutil.cpp).
const char* const* op_name_table();
const char* const* op_desc_table();

// SPEC_* bits of the type.
inline uint32_t op_spec_bits(uint16_t type) {
  return TN_op_specs[type] & ops::SPEC_BITS_MASK;
}

// Class code of the type as the table gives it (0..14).
inline op_class_code op_class_of_type(uint16_t type) {
  return static_cast<op_class_code>((TN_op_specs[type] & ops::CLASS_MASK) >> ops::CLASS_SHIFT);
}

// Code of the declared argument at position i (0 = first), ARG_OPTIONAL
// ORed in; ARG_NONE past the last declared argument.
inline op_arg_kind op_arg_kind_at(uint16_t type, int i) {
  if (i < 0 || i >= OP_MAX_ARGS) return ARG_NONE;
  uint32_t code = (TN_op_specs[type] >> (ops::ARG_SHIFT + OP_ARG_BITS * i)) & 0xfu;
  return static_cast<op_arg_kind>(code);
}

// The record class (OPC_OP .. OPC_COP) of an op: the class code of its type,
// with the flag-decided codes resolved. A null op and sassign are decided by
// their flags whatever their code.
inline op_class_code op_record_class(const OP* o) {
  if (o->type == OP_null) return (o->flags & opf::KIDS) ? OPC_UNOP : OPC_OP;
  if (o->type == OP_sassign)
    return (o->private_ & opp::SASSIGN_BACKWARDS) ? OPC_UNOP : OPC_BINOP;
  op_class_code c = op_class_of_type(o->type);
  switch (c) {
    case OPC_OPTIONAL_KID:
      return (o->flags & opf::KIDS) ? OPC_UNOP : OPC_OP;
    case OPC_FILE_TEST:
      if (o->flags & opf::KIDS) return OPC_UNOP;
      return (o->flags & opf::REF) ? OPC_GVOP : OPC_OP;
    case OPC_LOOP_EXIT:
      if (o->flags & opf::STACKED) return OPC_UNOP;
      return (o->flags & opf::SPECIAL) ? OPC_OP : OPC_PVOP;
    default:
      return c;
  }
}

// Sets an op's type and its handler together.
inline void op_set_type(OP* o, uint16_t type) {
  o->type = type;
  o->ppaddr = TN_op_handlers[type];
}
