// Operator overloading: the operation names, the per-package method table
// cached in 'c' magic on the stash, and the dispatcher the operators and
// conversions call for operands that carry OVERLOAD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/sv.h"

// The number of operations; TN_overload_names ends with a null entry.
constexpr int32_t OVERLOAD_OP_COUNT = 58;
extern const char* const TN_overload_names[OVERLOAD_OP_COUNT + 1];

// Indexes of the operations in TN_overload_names (the assignment forms of
// the operators are the next index; those the dispatcher needs by name are
// listed).
namespace ovl_index {
constexpr int32_t FALLBACK = 0;
constexpr int32_t ABS = 1;
constexpr int32_t BOOL = 2;
constexpr int32_t NOMETHOD = 3;
constexpr int32_t STRING = 4;
constexpr int32_t NUMBER = 5;
constexpr int32_t ADD = 6;
constexpr int32_t ADD_ASSIGN = 7;
constexpr int32_t SUBTRACT = 8;
constexpr int32_t SUBTRACT_ASSIGN = 9;
constexpr int32_t MULTIPLY = 10;
constexpr int32_t DIVIDE = 12;
constexpr int32_t MODULO = 14;
constexpr int32_t POW = 16;
constexpr int32_t LEFT_SHIFT = 18;
constexpr int32_t RIGHT_SHIFT = 20;
constexpr int32_t BIT_AND = 22;
constexpr int32_t BIT_OR = 24;
constexpr int32_t BIT_XOR = 26;
constexpr int32_t NUM_LT = 28;
constexpr int32_t NUM_LE = 29;
constexpr int32_t NUM_GT = 30;
constexpr int32_t NUM_GE = 31;
constexpr int32_t NUM_EQ = 32;
constexpr int32_t NUM_NE = 33;
constexpr int32_t NUM_CMP = 34;
constexpr int32_t STR_CMP = 35;
constexpr int32_t STR_LT = 36;
constexpr int32_t STR_LE = 37;
constexpr int32_t STR_GT = 38;
constexpr int32_t STR_GE = 39;
constexpr int32_t STR_EQ = 40;
constexpr int32_t STR_NE = 41;
constexpr int32_t NOT = 42;
constexpr int32_t COMPLEMENT = 43;
constexpr int32_t INCREMENT = 44;
constexpr int32_t DECREMENT = 45;
constexpr int32_t ATAN2 = 46;
constexpr int32_t COS = 47;
constexpr int32_t SIN = 48;
constexpr int32_t EXP = 49;
constexpr int32_t LOG = 50;
constexpr int32_t SQRT = 51;
constexpr int32_t REPEAT = 52;
constexpr int32_t REPEAT_ASSIGN = 53;
constexpr int32_t CONCAT = 54;
constexpr int32_t CONCAT_ASSIGN = 55;
constexpr int32_t COPY = 56;
constexpr int32_t NEGATE = 57;
}  // namespace ovl_index

// Fallback policies of a table.
namespace ovl_fallback {
constexpr int32_t OFF = 1;    // defined and false: no autogeneration
constexpr int32_t UNSET = 2;  // undefined, the default: autogenerate, else die
constexpr int32_t ON = 3;     // true: autogenerate, else the ordinary operation
}  // namespace ovl_fallback

// The cached table of a package; only the first three fields are present
// unless bit 0 of flags says the package overloads something.
struct overload_table {
  uint32_t method_generation;
  uint32_t overload_generation;
  uint32_t flags;
  CV* methods[OVERLOAD_OP_COUNT];  // each holds one count; none at index 0
  int32_t fallback;
};
constexpr uint32_t OVERLOAD_TABLE_FULL = 0x1;
// The short table: the three generation and flag words.
constexpr size_t OVERLOAD_TABLE_SHORT_SIZE = offsetof(overload_table, flags) + sizeof(uint32_t);
static_assert(OVERLOAD_TABLE_SHORT_SIZE == 12);

// Flags of the dispatcher (overload_call_flags).
namespace ovl {
constexpr int32_t NO_RIGHT = 0x1;        // do not consult the right operand's table
constexpr int32_t NO_LEFT = 0x2;         // do not consult the left operand's table
constexpr int32_t ASSIGN_VARIANT = 0x4;  // the assignment form, as in +=
constexpr int32_t UNARY = 0x8;           // one operand; the right one is TN_sv_undef
}  // namespace ovl

// 0 until some package's %OVERLOAD changes; until then nothing overloads.
extern uint32_t TN_overload_generation;

// Brings the stash's table up to date; true when the package overloads.
bool overload_table_refresh(HV* stash);

// The full table of the package of a reference with OVERLOAD, or null.
overload_table* overload_table_of(SV* ref);

// Calls the overloading method of operation op (an index of the operation
// names) for left and right; null when the caller is to do its own work.
SV* overload_call(SV* left, SV* right, int32_t op, int32_t flags);
