// Subroutine calls: the steps pp_entersub, pp_leavesub and the goto form of
// a call share, and the debugger's routing of calls through DB::sub.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/runloop.h"
#include "values/sv.h"

// cv_flags bit of a native function called in the positional form: with
// its alias word, the index of the free slot just after the mark and the
// argument count; it returns the index of its last result.
constexpr uint16_t CV_POSITIONAL_CALL = 0x8;
using xsub_positional_fn = int32_t (*)(intptr_t any, int32_t slot, int32_t count);

// $^P bits read by the calls.
constexpr int32_t DEBUGGER_SUB_ENTRY = 0x1;     // calls go through DB::sub
constexpr int32_t DEBUGGER_SUB_ADDRESS = 0x40;  // $DB::sub holds the callee's address

// Depth at which a recursing sub is warned about (with -w), once.
constexpr int32_t CALL_DEEP_RECURSION = 100;

// A statement to make current when the next native function starts; set
// by debugger_sub_target, taken by pp_entersub.
extern COP* TN_debugger_caller_stmt;

// Sets $DB::sub for the callee (item_slot is the callee's stack slot) and
// returns DB::sub.
CV* debugger_sub_target(SV** item_slot, CV* cv);
// Sets $DB::sub to the callee's address: an unsigned integer when it fits,
// else a number.
void debugger_set_address(SV* dbsv, CV* cv);
// After a native function called for a scalar: its last result (or the
// undefined value when it left none) becomes the one at slot result.
void call_native_scalar_result(int32_t result);
// Warns of deep recursion in cv; callers test -w.
void warn_deep_recursion(CV* cv);

// Builds the pad of recursion depth depth (the pad list's next index):
// fresh lexicals and temporaries, closures and captured variables shared
// with the pad below, and an empty reifiable @_ in slot 0.
void call_pad_for_depth(CV* cv, int32_t depth);

// The fused `my (LEXICALS) = @ARRAY;` (ops/pp_aassign_fused.cpp); on the
// pushmark after a sub's first nextstate it marks the prologue the light
// entry binds (ops/pp_call_prologue.h).
OP* pp_aassign_my_from_array(OP* op = TN_current_op);

// The fused handler for a named call starting at o (`gv entersub`, or
// `pushmark` with lexical or constant arguments before them), or null.
op_handler call_fused_handler(const OP* o);
