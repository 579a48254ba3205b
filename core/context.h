// Stack records (levels) and context entries: the dynamic block structure
// of a running script, one context array per level.
#pragma once

#include <cstdint>

#include "values/sv.h"

struct OP;
struct COP;
struct PMOP;
struct regexp;
struct saved_match_state;

// Why a level was pushed; each kind fixes the sizes it is created with.
enum stack_record_kind : int32_t {
  SR_MAIN = 1,
  SR_TIE_METHOD = 2,
  SR_SORT = 3,
  SR_SIGNAL = 4,
  SR_OVERLOAD = 5,
  SR_DESTROY = 6,
  SR_WARN_HOOK = 7,
  SR_DIE_HOOK = 8,
  SR_REQUIRE = 9,
  SR_CALLBACK = 10,  // an extension function or a pattern code block running script code
};
constexpr int32_t SR_MAIN_ARG_SLOTS = 128;
constexpr int32_t SR_MAIN_CONTEXTS = 106;
constexpr int32_t SR_LEVEL_ARG_SLOTS = 32;  // every level above the main one
constexpr int32_t SR_LEVEL_CONTEXTS = 25;

enum context_block_kind : uint32_t {
  CXT_NULL = 0,  // pseudo-block of a sort sub: label and loop searches stop here
  CXT_SUB = 1,
  CXT_EVAL = 2,
  CXT_LOOP = 3,
  CXT_SUBST = 4,
  CXT_BLOCK = 5,
};
constexpr int CXT_KIND_COUNT = 6;
// "NULL", "SUB", "EVAL", "LOOP", "SUBST", "BLOCK", indexed by the kind.
extern const char* const TN_block_type_names[CXT_KIND_COUNT];

enum context_want : uint8_t {
  CXW_SCALAR = 0,
  CXW_LIST = 1,
  CXW_VOID = 0x80,
};

// Type codes of the ops that open an eval, kept in the EVAL part.
constexpr uint32_t CX_EVAL_BY_REQUIRE = 308;
constexpr uint32_t CX_EVAL_BY_DOFILE = 309;
constexpr uint32_t CX_EVAL_BY_ENTEREVAL = 310;
constexpr uint32_t CX_EVAL_BY_ENTERTRY = 312;

struct context_sub {
  CV* sub;
  GV* glob;
  GV* saved_output_glob;  // default output handle saved by a format call
  AV* caller_args;        // the caller's @_
  AV* call_args;          // this call's @_
  int32_t saved_depth;    // the sub's DEPTH before the call
  uint8_t has_args;
  // A light call keeps the caller's pad and temporaries floor here instead
  // of on the save stack; they come back once the call's scope is left.
  uint8_t light;
  int32_t old_temps_floor;
  AV* old_pad;
  SV** old_pad_slots;
  // The first of the padsv ops whose lexicals a light entry bound from
  // the arguments without save-stack entries (null for none): they are
  // cleared, last first, when the call's pad goes.
  OP* bound_targets;
};

struct context_eval {
  int32_t old_eval_state;   // TN_eval_state at entry
  uint32_t opener_type;     // CX_EVAL_BY_*, 0 for call_sub and pattern code blocks
  SV* required_name;        // file name, null unless require
  OP* old_eval_root;        // TN_eval_root_op at entry
  SV* source_text;          // lexer line buffer of the eval
};

struct context_loop {
  char* label;            // null for none
  int32_t reset_offset;   // argument-stack position restored at each iteration
  // A light loop (entered with no scopes of its own) keeps here the
  // save-stack height each pass goes back to; -1 for a loop with scopes.
  int32_t pass_floor;
  OP* redo_op;
  OP* next_op;
  OP* last_op;
  SV** iter_var;          // slot of the iteration variable, null for none
  SV* iter_saved;         // the value saved from that slot
  SV* iter_lvalue;        // current string of a string range
  SV* iter_array;         // iterated array; for a range its end value
  int32_t iter_index;     // -1 before the first iteration
  int32_t iter_max;       // range maximum
};

// State of a substitution whose replacement is computed per match.
struct subst_context {
  int32_t iterations;
  int32_t max_iterations;
  int32_t copy_flag;    // subject-copy flag handed to the pattern executor
  int32_t save_floor;   // save-stack height at the push
  uint8_t once;
  uint8_t tainted;
  char* base;           // start of the target's string before the substitution
  SV* new_string;
  SV* target;
  char* position;
  char* match_start;
  char* end;
  saved_match_state* saved_state;
  regexp* pattern;
};

// One entry of a context array. The common part is filled at every block
// push; the part that follows depends on the kind. A SUBST entry uses only
// `type` of the common part (its other common fields are not maintained).
struct context_entry {
  uint32_t type;            // context_block_kind
  int32_t argstack_offset;  // argument-stack position at entry, slots from base
  COP* old_stmt;            // TN_current_stmt at entry
  int32_t return_ops_depth; // TN_return_ops_top at entry
  int32_t mark_offset;      // mark-stack position, marks from TN_mark_base
  int32_t scope_depth;      // TN_scope_depth at entry
  PMOP* old_match;          // TN_current_match at entry
  uint8_t want;             // context_want
  union {
    context_sub sub;
    context_eval eval;
    context_loop loop;
    subst_context subst;
  };
};

// One argument stack with its context array.
struct stack_record {
  AV* argstack;             // not REAL; slot 0 holds TN_sv_undef
  context_entry* contexts;
  int32_t context_index;    // innermost entry, -1 when none
  int32_t context_max;      // highest usable index of contexts
  int32_t kind;             // stack_record_kind (0 until pushed)
  stack_record* previous;   // the level below, null for the main level
  stack_record* next;       // the level above, kept for reuse once left
  int32_t* mark_base;       // TN_mark_top when this level became current
};

extern stack_record* TN_current_stack_record;
