// Non-local jumps. A jump is a C++ exception carrying its code, thrown by
// jump_raise alone and caught only by the interpreter's catchers.
#pragma once

enum jump_code : int {
  JUMP_NONE = 0,
  JUMP_EXIT = 2,    // exit: unwind to the outermost catcher
  JUMP_RESUME = 3,  // die caught by an eval, or goto out of a nested loop
};

struct tarn_jump {
  int code;
};

[[noreturn]] void jump_raise(int code);

// Ends the script as exit(status) would: END blocks run on the way out.
[[noreturn]] void exit_with_status(int status);
