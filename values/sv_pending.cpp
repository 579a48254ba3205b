// Panicking stand-ins for the services declared in sv_pending.h.
#include "values/sv_pending.h"

#include "core/callsub.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/sv_free.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

__attribute__((weak)) bool TN_taint_mode = false;

__attribute__((weak)) void cv_destroy_body(CV*) { fatal_error("panic: cv_destroy_body"); }

__attribute__((weak)) bool io_close_streams(IO*) { fatal_error("panic: io_close_streams"); }


__attribute__((weak)) SV* overload_call(SV*, SV*, int32_t, int32_t) {
  fatal_error("panic: overload_call");
}

__attribute__((weak)) SV* cv_constant_result(CV*) { fatal_error("panic: cv_constant_result"); }

__attribute__((weak)) SV* op_tree_constant_result(OP*, CV*) {
  fatal_error("panic: op_tree_constant_result");
}

__attribute__((weak)) void cv_compare_proto(CV*, GV*, const char*) {
  fatal_error("panic: cv_compare_proto");
}

__attribute__((weak)) OP* TN_active_sort_sub = nullptr;

__attribute__((weak)) int32_t TN_regex_code_ok = 0;

__attribute__((weak)) OP* eval_compile_code_block(SV*, OP**, const char*, AV**) {
  fatal_error("panic: eval_compile_code_block");
}

__attribute__((weak)) void op_tree_free(OP*) { fatal_error("panic: op_tree_free"); }

__attribute__((weak)) uint32_t TN_overload_generation = 0;

__attribute__((weak)) bool overload_table_refresh(HV*) {
  fatal_error("panic: overload_table_refresh");
}

__attribute__((weak)) bool TN_collation_is_c = true;

__attribute__((weak)) uint32_t TN_collation_generation = 0;

__attribute__((weak)) char* collation_transform(const char*, int32_t, int32_t*) {
  fatal_error("panic: collation_transform");
}

__attribute__((weak)) int32_t begin_subroutine_compile(int32_t, int32_t) {
  fatal_error("panic: begin_subroutine_compile");
}

__attribute__((weak)) OP* op_make_sv(int32_t, int32_t, SV*) { fatal_error("panic: op_make_sv"); }

__attribute__((weak)) CV* define_subroutine(int32_t, OP*, OP*, OP*) {
  fatal_error("panic: define_subroutine");
}

__attribute__((weak)) SV** TN_pad_slots = nullptr;

__attribute__((weak)) GV* TN_regex_result_glob = nullptr;

__attribute__((weak)) void tie_exists(SV*, magic_record*) { fatal_error("panic: tie_exists"); }

__attribute__((weak)) void tie_next_key(HV*, magic_record*, SV*) {
  fatal_error("panic: tie_next_key");
}

__attribute__((weak)) int32_t TN_eval_state = 0;
__attribute__((weak)) OP* TN_eval_root_op = nullptr;
__attribute__((weak)) PMOP* TN_current_match = nullptr;
__attribute__((weak)) GV* TN_eval_error_glob = nullptr;
__attribute__((weak)) AV* TN_begin_subs = nullptr;
__attribute__((weak)) AV* TN_init_subs = nullptr;
__attribute__((weak)) AV* TN_end_subs = nullptr;
__attribute__((weak)) SV* TN_lex_line = nullptr;

__attribute__((weak)) void context_unwind_to(int32_t) { fatal_error("panic: context_unwind_to"); }

__attribute__((weak)) GV* TN_recent_input_glob = nullptr;
__attribute__((weak)) GV* TN_argv_glob = nullptr;

__attribute__((weak)) AV* TN_current_pad = nullptr;
__attribute__((weak)) uint32_t TN_hint_bits = 0;
__attribute__((weak)) GV* TN_hint_glob = nullptr;

__attribute__((weak)) CV* TN_compiling_sub = nullptr;
__attribute__((weak)) const char* TN_version_string = nullptr;
__attribute__((weak)) const char* TN_chop_chars = " \n-";

__attribute__((weak)) void signal_names_seed_hash(HV*) {
  fatal_error("panic: signal_names_seed_hash");
}

// Declared with the call interface, which defines it later.
__attribute__((weak)) void require_file_by_name(const char*) {
  fatal_error("panic: require_file_by_name");
}

__attribute__((weak)) AV* TN_pad_names = nullptr;
__attribute__((weak)) int32_t TN_pad_name_fill = 0;
__attribute__((weak)) int32_t TN_pad_intro_first = 0;
__attribute__((weak)) int32_t TN_pad_scan_index = 0;

// ---- Used by the start-up and the switches ----

__attribute__((weak)) SV* TN_compiling_sub_name = nullptr;

// The whole of filter_add, until the lexer brings its own.
__attribute__((weak)) SV* filter_add(source_filter_fn fn, SV* data) {
  if (!TN_source_filters) TN_source_filters = av_create();
  if (!data) data = sv_create(0);
  if (!sv_raise_type(data, SVt_PVIO)) fatal_error("Can't upgrade filter_add data to SVt_PVIO");
  sv_io(data)->DIRP = reinterpret_cast<void*>(fn);
  av_prepend_slots(TN_source_filters, 1);
  av_store_index(TN_source_filters, 0, data);
  return data;
}

// Until the lexer exists: only the line buffer, $/ and the stream are set
// as a new compile unit has them; nothing is saved for the scope's exit.
__attribute__((weak)) void lex_begin(SV* line) {
  TN_lex_line = line;
  if (TN_record_sep) sv_release(TN_record_sep);
  TN_record_sep = sv_create(1);
  sv_set_bytes(TN_record_sep, "\n", 1);
  TN_script_stream = nullptr;
}

__attribute__((weak)) void env_set(const char*, const char*) { fatal_error("panic: env_set"); }

__attribute__((weak)) FILE* pipe_open(const char*, const char*) { fatal_error("panic: pipe_open"); }

__attribute__((weak)) int32_t pipe_close(FILE*) { fatal_error("panic: pipe_close"); }
