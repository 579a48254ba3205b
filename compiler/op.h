// Op records: the nodes of a compiled script, their flag bytes and classes.
//
// Every class begins with the OP fields; the tree links (sibling, first,
// last, ...) are built by the compiler and `next` threads the execution
// order that the run loop follows. Records are plain data: zeroed records
// are valid blank ops.
#pragma once

#include <cstdint>

#include "values/sv.h"

struct OP;
// Run-time handler: runs op, the current op (TN_current_op), and returns
// the next op. The run loop passes op in a register, so that the handler
// need not load it back; a direct call passes TN_current_op.
using op_handler = OP* (*)(OP* op);
using op_check = OP* (*)(OP*);       // check routine: the op to use in its place

struct OP {
  OP* next;            // the op that runs after this one
  OP* sibling;         // next kid of the same parent
  op_handler ppaddr;   // run-time handler, always TN_op_handlers[type]
  uint32_t targ;       // pad slot of the target; former type of a null op
  uint16_t type;       // op number
  uint16_t seq;        // execution-order sequence number, 0 until numbered
  uint8_t flags;       // op_flags
  uint8_t private_;    // op_private
  // Pad slots of its operands that a fused handler reads here instead of
  // following the links to them; set with the handler by the peephole pass.
  uint16_t fused_slots[3];
};
static_assert(sizeof(OP) == 40, "the fused slots fill the padding of the record");

// Keeps up to three pad slots for a fused handler; false, with nothing
// kept, when one does not fit (the handler is then not installed).
inline bool op_keep_fused_slots(OP* o, uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  if ((a | b | c) > 0xFFFF) return false;
  o->fused_slots[0] = static_cast<uint16_t>(a);
  o->fused_slots[1] = static_cast<uint16_t>(b);
  o->fused_slots[2] = static_cast<uint16_t>(c);
  return true;
}

struct UNOP : OP {
  OP* first;
};

struct BINOP : OP {
  OP* first;
  OP* last;
};

struct LOGOP : OP {
  OP* first;  // the condition
  OP* other;  // runs when the second operand is needed
};

struct CONDOP : OP {
  OP* first;
  OP* trueop;
  OP* falseop;
};

struct LISTOP : OP {
  OP* first;
  OP* last;
  uint32_t children;  // kids, not counting a leading pushmark
};

struct PMOP : LISTOP {
  OP* pmreplroot;    // subst: replacement tree; split's pushre: target array glob
  OP* pmreplstart;   // first op of the replacement
  PMOP* pmnext;      // next pattern op of the same package
  regexp* pmrx;      // compiled pattern, null until compiled
  uint16_t pmflags;
  uint16_t pmpermflags;
  uint8_t pmrunflags;
};

struct SVOP : OP {
  SV* sv;
};

struct GVOP : OP {
  GV* gv;
};

struct PVOP : OP {
  char* pv;  // owned text: a loop-exit label, or trans's 256 int16 table
};

struct LOOP : LISTOP {
  OP* redoop;
  OP* nextop;
  OP* lastop;
};

struct COP : OP {
  char* label;     // owned, or null
  HV* stash;       // package in effect (not counted)
  GV* filegv;      // source-file glob (counted)
  uint32_t cop_seq;
  int32_t arybase; // $[ in effect
  uint32_t line;   // 32-bit: no wrap past 65535 lines
};

// ---- op_flags ----
namespace opf {
constexpr uint8_t WANT_MASK = 0x03;
constexpr uint8_t WANT_UNKNOWN = 0;
constexpr uint8_t WANT_VOID = 1;
constexpr uint8_t WANT_SCALAR = 2;
constexpr uint8_t WANT_LIST = 3;
constexpr uint8_t KIDS = 0x04;
constexpr uint8_t PARENS = 0x08;
constexpr uint8_t REF = 0x10;
constexpr uint8_t MOD = 0x20;
constexpr uint8_t STACKED = 0x40;
constexpr uint8_t SPECIAL = 0x80;
}  // namespace opf

// The context an op was compiled for: one of the opf::WANT_ values.
inline uint8_t op_want_flags(const OP* o) { return o->flags & opf::WANT_MASK; }

// ---- op_private (meanings depend on the op type) ----
namespace opp {
constexpr uint8_t INTRO = 0x80;            // any op with MOD
constexpr uint8_t KID_COUNT_MASK = 0x03;   // unary/binary ops as constructed
constexpr uint8_t AASSIGN_COMMON = 0x40;
constexpr uint8_t SASSIGN_BACKWARDS = 0x40;
constexpr uint8_t TRANS_IDENTICAL = 0x08;
constexpr uint8_t TRANS_SQUASH = 0x10;
constexpr uint8_t TRANS_DELETE = 0x20;
constexpr uint8_t TRANS_COMPLEMENT = 0x40;
constexpr uint8_t REPEAT_DOLIST = 0x40;
constexpr uint8_t ENTERSUB_AMPER = 0x08;
constexpr uint8_t ENTERSUB_DB = 0x10;
constexpr uint8_t DEREF_MASK = 0x60;       // autovivification kind
constexpr uint8_t DEREF_SV = 0x60;
constexpr uint8_t DEREF_AV = 0x20;
constexpr uint8_t DEREF_HV = 0x40;
constexpr uint8_t LVAL_DEFER = 0x10;       // aelem, helem
constexpr uint8_t STRICT_REFS = 0x02;
constexpr uint8_t CONST_BARE = 0x40;
constexpr uint8_t CONST_VARNAME = 0x10;
constexpr uint8_t CONST_ARYBASE = 0x20;
constexpr uint8_t FLIP_LINENUM = 0x40;
constexpr uint8_t MATCH_RUNTIME = 0x40;
constexpr uint8_t DELETE_SLICE = 0x40;
constexpr uint8_t LOCALE = 0x40;
constexpr uint8_t HINT_INTEGER = 0x01;     // shift and bit ops keep the hint byte
}  // namespace opp

// ---- pmflags / pmpermflags ----
namespace pmf {
constexpr uint16_t RETAINT = 0x0001;
constexpr uint16_t ONCE = 0x0002;
constexpr uint16_t REPL_VARS_ONLY = 0x0008;
constexpr uint16_t SKIPWHITE = 0x0010;
constexpr uint16_t SPACE_ONLY = 0x0020;
constexpr uint16_t CONST = 0x0040;
constexpr uint16_t KEEP = 0x0080;
constexpr uint16_t GLOBAL = 0x0100;
constexpr uint16_t CONTINUE = 0x0200;
constexpr uint16_t EVAL = 0x0400;
constexpr uint16_t UNDER_LOCALE = 0x0800;
constexpr uint16_t MOD_m = 0x1000;
constexpr uint16_t MOD_s = 0x2000;
constexpr uint16_t MOD_i = 0x4000;
constexpr uint16_t MOD_x = 0x8000;
}  // namespace pmf

// ---- pmrunflags ----
namespace pmr {
constexpr uint8_t USED = 0x01;
constexpr uint8_t TAINTED = 0x02;
}  // namespace pmr

// ---- each op type's word in TN_op_specs: bits, class code, argument kinds ----
namespace ops {
constexpr uint32_t SPEC_MARK = 0x01;
constexpr uint32_t SPEC_FOLD = 0x02;
constexpr uint32_t SPEC_SCALAR_RESULT = 0x04;
constexpr uint32_t SPEC_TARGET = 0x08;
constexpr uint32_t SPEC_INT_RESULT = 0x10;
constexpr uint32_t SPEC_INT_VARIANT = 0x20;
constexpr uint32_t SPEC_TOUCHES_VARS = 0x40;
constexpr uint32_t SPEC_DEFAULT_TOPIC = 0x80;
constexpr uint32_t SPEC_BITS_MASK = 0xff;
constexpr int CLASS_SHIFT = 8;
constexpr uint32_t CLASS_MASK = 0xf00;
constexpr int ARG_SHIFT = 12;
}  // namespace ops

enum op_class_code : uint8_t {
  OPC_OP = 0,
  OPC_UNOP = 1,
  OPC_BINOP = 2,
  OPC_LOGOP = 3,
  OPC_CONDOP = 4,
  OPC_LISTOP = 5,
  OPC_PMOP = 6,
  OPC_SVOP = 7,
  OPC_GVOP = 8,
  OPC_PVOP = 9,
  OPC_LOOP = 10,
  OPC_COP = 11,
  OPC_OPTIONAL_KID = 12,
  OPC_FILE_TEST = 13,
  OPC_LOOP_EXIT = 14,
};

enum op_arg_kind : uint8_t {
  ARG_NONE = 0,
  ARG_SCALAR = 1,
  ARG_LIST = 2,
  ARG_ARRAY = 3,
  ARG_HASH = 4,
  ARG_CODE = 5,
  ARG_HANDLE = 6,
  ARG_SCALAR_LVALUE = 7,
  ARG_OPTIONAL = 0x8,
};

// "No line": TN_construct_line and the line arguments of the loop
// constructors when no construct line is known. Lines are 32-bit, so the
// marker lies above every real line.
constexpr uint32_t NO_LINE = 0xffffffff;

// The statement op that holds, while compiling, the package, file glob, $[
// and line in effect; and the statement in effect at run time.
extern COP TN_compiling_stmt;
extern COP* TN_current_stmt;
