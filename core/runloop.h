// The run loop: calls the current op's handler and continues with the op
// it returns until a handler returns null.
//
// Handler convention: a handler takes no arguments, reads its own op from
// TN_current_op and returns the op to run next. It works on a local copy
// of TN_argstack_top (the last item) and stores it back before returning
// or calling anything that uses the stack; before pushing more than it
// popped it makes room (argstack_room / argstack_extend). A list operand
// starts after the top mark, which the consuming handler pops. The wanted
// context is op_flags & opf::WANT_MASK (0: that of the enclosing sub).
#pragma once

#include <cstdint>

struct OP;

extern int (*TN_run_loop)();   // every place that runs ops calls through it
extern OP* TN_current_op;      // the op being executed
extern bool TN_expr_tainted;   // the current expression read tainted data

// Runs ops from TN_current_op on; returns 0.
int op_dispatch_loop();
