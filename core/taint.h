// Taint checks: refusing an operation on the system when the expression
// being evaluated has read a value from outside the program.
#pragma once

// Dies (warns under -U with -w, nothing under -U alone) with the caller's
// format, the subject and the reason text when TN_expr_tainted is set.
void taint_check(const char* fmt, const char* subject);
// Checks the environment entries a shell or launched command would use.
void taint_check_env();
