// The re extension: a second pair of engine entry points, used while the
// pattern trace is installed.
#pragma once

#include <cstdint>

#include "regex/regexp.h"

// Debug bit 0x200 as it was when re::install last ran (0x200 or 0).
extern uint32_t TN_re_saved_debug_bit;
// The source name that internal-consistency messages of the matcher give:
// "regexec", or "re_exec" while the traced instance runs.
extern const char* TN_regex_exec_source;

// The traced instance: the same engine, behaving exactly as re_compile and
// re_execute; its consistency messages name re_comp and re_exec.
regexp* re_compile_traced(char* start, char* end, PMOP* pm);
int re_execute_traced(regexp* rx, char* stringarg, char* strend, char* strbeg, int32_t minend,
                      SV* screamer, void* data, uint32_t flags);

// Points the hooks at the traced instance and turns debug bit 0x200 on.
void re_hooks_install();
// Points the hooks back at the first instance; clears the bit unless it
// was on before the install.
void re_hooks_restore();
