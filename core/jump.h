// Non-local jumps. Each place that can catch a die caught by an eval or an
// exit pushes a jump_record on the chain; a jump is a C++ exception
// carrying its code, thrown by jump_raise alone and caught only by the
// catchers that push records. A catcher loops: a jump raised while it
// handles one lands in it again.
#pragma once

#include <cstdint>

struct OP;
struct stack_record;

enum jump_code : int {
  JUMP_NONE = 0,    // the first entry of a catcher
  JUMP_EXIT = 2,    // exit: the script ends
  JUMP_RESUME = 3,  // die caught by an eval, or goto out of a nested loop
};

struct tarn_jump {
  int code;
};

// One catcher on the chain. It lives in its catcher's frame, from push to
// pop. There is no platform jump buffer: the catcher's try block takes its
// place.
struct jump_record {
  jump_record* previous;  // the next outer record
  int32_t result;         // the code the catcher was last entered with
  uint8_t must_catch;     // a nested run loop runs without a catcher of its own
  // Where that nested run loop starts: its stack level and the context
  // index below its first entry. A die caught by an eval below that base
  // must go on to the catcher of the outer loop.
  stack_record* nested_level;
  int32_t nested_index;
};

extern jump_record* TN_top_env;   // innermost record; null before construction
extern jump_record TN_base_jump;  // bottom record, never jumped to
extern int32_t TN_child_status;   // $?, and the exit status at the end
extern OP* TN_restartop;          // where a code-3 catcher resumes, or null

// Makes TN_base_jump the whole chain (previous null, result -1, must_catch 1).
void jump_chain_init();

inline void jump_push(jump_record* rec) {
  rec->previous = TN_top_env;
  rec->result = JUMP_NONE;
  TN_top_env = rec;
  rec->must_catch = 0;
  rec->nested_level = nullptr;
  rec->nested_index = -1;
}

// What a native caller changes on the innermost record while it runs a
// nested run loop, and puts back when the loop returns.
struct nested_loop_mark {
  uint8_t must_catch;
  stack_record* level;
  int32_t index;
};

// Marks the innermost record: a nested run loop starts here, at the
// current stack level and context index. Returns what it replaced.
nested_loop_mark jump_mark_nested();
void jump_unmark_nested(const nested_loop_mark& old);

// A catcher resuming its own run loop: no native caller above it is
// running any more, so a mark left by one that a jump passed is stale.
inline void jump_clear_nested(jump_record* rec) {
  rec->must_catch = 0;
  rec->nested_level = nullptr;
  rec->nested_index = -1;
}

inline void jump_pop(jump_record* rec) { TN_top_env = rec->previous; }

// Jumps to the innermost record with code. At the bottom record an exit
// ends the process with TN_child_status and any other code is a panic
// ("panic: top_env\n", status 1). Before construction (no chain) an exit
// ends the process likewise and any other jump goes to the native caller.
[[noreturn]] void jump_raise(int code);

// Sets $? from status and ends the script through exit_unwind_jump.
[[noreturn]] void exit_with_status(int32_t status);
// Ends the script with the failure status: the error number, else $? >> 8,
// else 255.
[[noreturn]] void exit_with_failure();
// Unwinds every level and the main level's outermost block, then jumps with
// code 2 (END blocks run at the catcher).
[[noreturn]] void exit_unwind_jump();
