// Panicking stand-ins for the services declared in sv_pending.h.
#include "values/sv_pending.h"

#include "core/callsub.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/sv_free.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

// Defines global variables as weak symbols that start as zero or null, apart from the text in
// TN_chop_chars, so the value core links now and a strong definition elsewhere takes over without
// a clash.
__attribute__((weak)) bool TN_taint_mode = false;

// sv_pattern_object_text adds to this and stops at INT32_MAX.
__attribute__((weak)) int32_t TN_regex_code_ok = 0;


__attribute__((weak)) GV* TN_regex_result_glob = nullptr;


__attribute__((weak)) int32_t TN_eval_state = 0;
__attribute__((weak)) OP* TN_eval_root_op = nullptr;
__attribute__((weak)) PMOP* TN_current_match = nullptr;
__attribute__((weak)) GV* TN_eval_error_glob = nullptr;

__attribute__((weak)) GV* TN_recent_input_glob = nullptr;
__attribute__((weak)) GV* TN_argv_glob = nullptr;

__attribute__((weak)) const char* TN_chop_chars = " \n-";


// ---- Used by the start-up and the switches ----

__attribute__((weak)) SV* TN_compiling_sub_name = nullptr;



