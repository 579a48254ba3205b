// How much of the thread's native stack is left: the guard of code that
// recurses in native frames (the matcher, run loops entered again from
// native code), which dies with a message instead of crashing.
#pragma once

// True when the caller's frame lies below the floor of the stack: too
// little is left for more nesting (the die path keeps a reserve).
bool native_stack_low();
