// The matcher's guard against running out of native stack: every recursion
// level checks how much of the thread's stack is left and dies with a
// clear message, instead of crashing, when too little remains.
#include "core/messages.h"
#include "platform/native_stack.h"
#include "regex/regexec.h"

void re_check_native_stack() {
  if (native_stack_low())
    fatal_error("/%.127s/: %s", TN_regex_exec.pattern_text ? TN_regex_exec.pattern_text : "",
                "regexp match too deep for the native stack");
}
