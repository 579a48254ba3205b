// Run-time compilation and error catching shared by the eval, require and
// do-file handlers: the compile step, the nested run loop with a catcher
// of its own, the saving of hints and of an eval's source lines.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "values/sv.h"

// Bits of TN_eval_state.
constexpr int32_t EVAL_INSIDE = 0x1;
constexpr int32_t EVAL_KEEPS_ERROR = 0x4;

// Numbers the pseudo file names of string evals and pattern code blocks.
extern uint32_t TN_eval_seq;

// Compiles the lexer's current input as an eval body. The caller has begun
// the lexer, pushed the EVAL entry and (except for code blocks) the return
// op. Returns the first op to run; on a failed compile of a string eval or
// do-file the undefined value is pushed and the calling op's next is
// returned. With root_out (a pattern code block) the root is handed over,
// and a failed compile returns null with $@ holding the message.
OP* eval_compile_text(uint8_t want, OP** root_out);

// Runs the run loop from start inside a new jump record; a die caught by
// an eval below it resumes there at TN_restartop. Returns null.
OP* run_with_catch(OP* start);
// The same with the eval body compiled inside the new record first (by
// eval_compile_text with want), so that a die while compiling also resumes
// in this loop rather than in an outer one.
// after_compile, when given, sees the first op before it runs.
using eval_compiled_fn = void (*)(OP* first, void* arg);
OP* compile_and_run_with_catch(uint8_t want, eval_compiled_fn after_compile = nullptr,
                               void* arg = nullptr);

// Stores the text's lines as elements 1, 2, ... of the array.
void eval_save_source_lines(AV* lines, SV* text);

// The hints of the code being compiled are saved for the scope.
void eval_save_hints();

// The innermost jump record wants the code it starts run in a loop of its
// own.
bool eval_needs_own_loop();
