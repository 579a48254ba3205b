// Stand-ins for the compiler services still being written: each dies with
// a panic naming itself. Weak: the real definition wins. Remove an entry
// when its function is written.
#include "compiler/lexer.h"
#include "compiler/parser.h"
#include "compiler/pad.h"
#include "compiler/op_tree.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_sub.h"
#include "compiler/op_pattern.h"
#include "compiler/op_errors.h"
#include "compiler/peep.h"
#include "core/messages.h"

__attribute__((weak)) parse_cell TN_token_value{};
__attribute__((weak)) const char* lex_expect_name(int32_t) { fatal_error("panic: lex_expect_name"); }
__attribute__((weak)) void lex_finish() { fatal_error("panic: lex_finish"); }
__attribute__((weak)) char* lex_read_line(SV*, FILE*, size_t) { fatal_error("panic: lex_read_line"); }
__attribute__((weak)) int32_t filter_read(int32_t, SV*, int32_t) { fatal_error("panic: filter_read"); }
__attribute__((weak)) lex_pos lex_skip_blanks(lex_pos) { fatal_error("panic: lex_skip_blanks"); }
__attribute__((weak)) void lex_line_directive(lex_pos) { fatal_error("panic: lex_line_directive"); }
__attribute__((weak)) void lex_keep_line_for_debugger(lex_pos, lex_pos) { fatal_error("panic: lex_keep_line_for_debugger"); }
__attribute__((weak)) void lex_queue_token(int32_t) { fatal_error("panic: lex_queue_token"); }
__attribute__((weak)) const char* lex_debugger_preamble() { fatal_error("panic: lex_debugger_preamble"); }
__attribute__((weak)) int32_t yylex() { fatal_error("panic: yylex"); }
__attribute__((weak)) int32_t lex_word(lex_pos) { fatal_error("panic: lex_word"); }
__attribute__((weak)) int32_t lex_buffer_end(lex_pos) { fatal_error("panic: lex_buffer_end"); }
__attribute__((weak)) int32_t lex_end_of_text() { fatal_error("panic: lex_end_of_text"); }
__attribute__((weak)) int32_t lex_newline_or_comment(lex_pos) { fatal_error("panic: lex_newline_or_comment"); }
__attribute__((weak)) int32_t lex_doc_block(lex_pos) { fatal_error("panic: lex_doc_block"); }
__attribute__((weak)) int32_t lex_data_marker(bool) { fatal_error("panic: lex_data_marker"); }
__attribute__((weak)) lex_pos scan_delimited(lex_pos) { fatal_error("panic: scan_delimited"); }
__attribute__((weak)) lex_pos scan_match(lex_pos, int32_t) { fatal_error("panic: scan_match"); }
__attribute__((weak)) lex_pos scan_substitution(lex_pos) { fatal_error("panic: scan_substitution"); }
__attribute__((weak)) lex_pos scan_transliteration(lex_pos) { fatal_error("panic: scan_transliteration"); }
__attribute__((weak)) void pm_modifier_flag(uint16_t*, int32_t) { fatal_error("panic: pm_modifier_flag"); }
__attribute__((weak)) SV* lex_unescape_single(SV*) { fatal_error("panic: lex_unescape_single"); }
__attribute__((weak)) SV* lex_overload_constant(const char*, int32_t, const char*, SV*, SV*, const char*) { fatal_error("panic: lex_overload_constant"); }
__attribute__((weak)) lex_pos scan_here_document(lex_pos) { fatal_error("panic: scan_here_document"); }
__attribute__((weak)) lex_pos scan_angle_operator(lex_pos) { fatal_error("panic: scan_angle_operator"); }
__attribute__((weak)) lex_pos scan_format_lines(lex_pos) { fatal_error("panic: scan_format_lines"); }
__attribute__((weak)) lex_pos scan_num(lex_pos) { fatal_error("panic: scan_num"); }
__attribute__((weak)) lex_pos scan_bareword(lex_pos, char*, int32_t, bool, int32_t*) { fatal_error("panic: scan_bareword"); }
__attribute__((weak)) lex_pos scan_variable_name(lex_pos, lex_pos, char*, int32_t, bool) { fatal_error("panic: scan_variable_name"); }
__attribute__((weak)) int32_t lex_quote_start() { fatal_error("panic: lex_quote_start"); }
__attribute__((weak)) int32_t lex_quote_enter() { fatal_error("panic: lex_quote_enter"); }
__attribute__((weak)) int32_t lex_quote_leave() { fatal_error("panic: lex_quote_leave"); }
__attribute__((weak)) lex_pos scan_interp_const(lex_pos) { fatal_error("panic: scan_interp_const"); }
__attribute__((weak)) int32_t lex_guess_subscript(lex_pos) { fatal_error("panic: lex_guess_subscript"); }
__attribute__((weak)) int32_t lex_interp_state() { fatal_error("panic: lex_interp_state"); }
__attribute__((weak)) int32_t lex_assign_suffix(int32_t) { fatal_error("panic: lex_assign_suffix"); }
__attribute__((weak)) int32_t lex_list_operator(int32_t, int32_t, lex_pos) { fatal_error("panic: lex_list_operator"); }
__attribute__((weak)) lex_pos lex_queue_word(lex_pos, int32_t, bool, bool, bool) { fatal_error("panic: lex_queue_word"); }
__attribute__((weak)) void lex_queue_ident(const char*, int32_t) { fatal_error("panic: lex_queue_ident"); }
__attribute__((weak)) lex_pos lex_queue_version(lex_pos) { fatal_error("panic: lex_queue_version"); }
__attribute__((weak)) int32_t lex_guess_indirect_method(lex_pos, GV*) { fatal_error("panic: lex_guess_indirect_method"); }
__attribute__((weak)) void lex_comma_after_listop(lex_pos, const char*, const char*) { fatal_error("panic: lex_comma_after_listop"); }
__attribute__((weak)) void lex_warn_operator_expected(const char*, lex_pos) { fatal_error("panic: lex_warn_operator_expected"); }
__attribute__((weak)) [[noreturn]] void lex_err_missing_terminator(const char*) { fatal_error("panic: lex_err_missing_terminator"); }
__attribute__((weak)) void lex_warn_deprecated(const char*) { fatal_error("panic: lex_warn_deprecated"); }
__attribute__((weak)) void lex_warn_commaless() { fatal_error("panic: lex_warn_commaless"); }
__attribute__((weak)) void lex_warn_ambiguous_unary() { fatal_error("panic: lex_warn_ambiguous_unary"); }
__attribute__((weak)) int32_t TN_lexer_expect{};
__attribute__((weak)) lex_pos TN_lexer_cursor{};
__attribute__((weak)) lex_pos TN_lex_buf_end{};
__attribute__((weak)) lex_pos TN_line_start{};
__attribute__((weak)) lex_pos TN_lexer_token_start{};
__attribute__((weak)) lex_pos TN_lexer_prev_token_start{};
__attribute__((weak)) char TN_token_text[TOKEN_TEXT_SIZE]{};
__attribute__((weak)) int32_t TN_bracket_depth{};
__attribute__((weak)) char* TN_bracket_stack{};
__attribute__((weak)) int32_t TN_bracket_stack_size{};
__attribute__((weak)) char* TN_casemod_stack{};
__attribute__((weak)) int32_t TN_casemod_stack_size{};
__attribute__((weak)) int32_t TN_casemod_depth{};
__attribute__((weak)) int32_t TN_interp_parts{};
__attribute__((weak)) int32_t TN_interp_join{};
__attribute__((weak)) int32_t TN_fake_bracket{};
__attribute__((weak)) int32_t TN_format_bracket{};
__attribute__((weak)) int32_t TN_interp_saved_state{};
__attribute__((weak)) int32_t TN_interp_pending_type{};
__attribute__((weak)) OP* TN_interp_pending_op{};
__attribute__((weak)) int32_t TN_interp_op_type{};
__attribute__((weak)) PMOP* TN_interp_pattern_op{};
__attribute__((weak)) SV* TN_scanned_text{};
__attribute__((weak)) SV* TN_scanned_replacement{};
__attribute__((weak)) OP* TN_scanned_op{};
__attribute__((weak)) int32_t TN_queue_types[TOKEN_QUEUE_SIZE]{};
__attribute__((weak)) parse_cell TN_queue_values[TOKEN_QUEUE_SIZE]{};
__attribute__((weak)) int32_t TN_queue_count{};
__attribute__((weak)) int32_t TN_deferred_state{};
__attribute__((weak)) int32_t TN_deferred_expect{};
__attribute__((weak)) lex_pos TN_last_uniop_pos{};
__attribute__((weak)) lex_pos TN_last_listop_pos{};
__attribute__((weak)) uint16_t TN_last_op_type{};
__attribute__((weak)) int32_t TN_string_open_delim{};
__attribute__((weak)) int32_t TN_string_close_delim{};
__attribute__((weak)) int32_t TN_string_start_line{};
__attribute__((weak)) int32_t TN_string_end_line{};
__attribute__((weak)) int32_t TN_pending_ident{};
__attribute__((weak)) int32_t TN_in_my_declaration{};
__attribute__((weak)) HV* TN_my_class_stash{};
__attribute__((weak)) SV* TN_bareword_proto{};
__attribute__((weak)) int32_t TN_preamble_done{};
__attribute__((weak)) int32_t TN_study_seen{};
__attribute__((weak)) int32_t TN_vec_seen{};
__attribute__((weak)) OP* parse_error_report(const char*) { fatal_error("panic: parse_error_report"); }
__attribute__((weak)) void lex_warn_syntax(const char*) { fatal_error("panic: lex_warn_syntax"); }
__attribute__((weak)) void parse_state_restore(void*) { fatal_error("panic: parse_state_restore"); }
__attribute__((weak)) void parse_warn_do_sub() { fatal_error("panic: parse_warn_do_sub"); }
__attribute__((weak)) int32_t TN_parse_lookahead{};
__attribute__((weak)) parse_cell TN_parse_result{};
__attribute__((weak)) int32_t TN_parse_recovering{};
__attribute__((weak)) int32_t TN_parse_syntax_errors{};
__attribute__((weak)) int32_t yydebug{};
__attribute__((weak)) int32_t pad_alloc(int32_t, uint32_t) { fatal_error("panic: pad_alloc"); }
__attribute__((weak)) SV* pad_sv(int32_t) { fatal_error("panic: pad_sv"); }
__attribute__((weak)) void pad_free(int32_t) { fatal_error("panic: pad_free"); }
__attribute__((weak)) void pad_swipe(int32_t) { fatal_error("panic: pad_swipe"); }
__attribute__((weak)) int32_t pad_add_my_name(char*) { fatal_error("panic: pad_add_my_name"); }
__attribute__((weak)) int32_t pad_lookup_lexical(const char*) { fatal_error("panic: pad_lookup_lexical"); }
__attribute__((weak)) int32_t pad_find_outer(const char*, int32_t, uint32_t, CV*, int32_t) { fatal_error("panic: pad_find_outer"); }
__attribute__((weak)) uint32_t pad_intro_pending() { fatal_error("panic: pad_intro_pending"); }
__attribute__((weak)) void pad_close_scope_names(int32_t) { fatal_error("panic: pad_close_scope_names"); }
__attribute__((weak)) int32_t TN_pad_intro_last{};
__attribute__((weak)) int32_t TN_pad_name_floor{};
__attribute__((weak)) uint32_t TN_seq_counter{};
__attribute__((weak)) void op_make_null(OP*) { fatal_error("panic: op_make_null"); }
__attribute__((weak)) OP* op_link_exec(OP*) { fatal_error("panic: op_link_exec"); }
__attribute__((weak)) OP* op_ctx_scalar(OP*) { fatal_error("panic: op_ctx_scalar"); }
__attribute__((weak)) OP* op_ctx_void(OP*) { fatal_error("panic: op_ctx_void"); }
__attribute__((weak)) OP* op_ctx_list(OP*) { fatal_error("panic: op_ctx_list"); }
__attribute__((weak)) OP* op_ctx_scalar_kids(OP*) { fatal_error("panic: op_ctx_scalar_kids"); }
__attribute__((weak)) OP* op_ctx_list_kids(OP*) { fatal_error("panic: op_ctx_list_kids"); }
__attribute__((weak)) OP* op_ctx_seq(OP*) { fatal_error("panic: op_ctx_seq"); }
__attribute__((weak)) OP* op_warn_assign_cond(OP*) { fatal_error("panic: op_warn_assign_cond"); }
__attribute__((weak)) OP* op_lvalue(OP*, int32_t) { fatal_error("panic: op_lvalue"); }
__attribute__((weak)) OP* op_lvalue_kids(OP*, int32_t) { fatal_error("panic: op_lvalue_kids"); }
__attribute__((weak)) bool op_type_modifies_arg(OP*, int32_t) { fatal_error("panic: op_type_modifies_arg"); }
__attribute__((weak)) OP* op_mark_ref(OP*, int32_t) { fatal_error("panic: op_mark_ref"); }
__attribute__((weak)) OP* op_mark_ref_kids(OP*, int32_t) { fatal_error("panic: op_mark_ref_kids"); }
__attribute__((weak)) OP* op_mark_my(OP*) { fatal_error("panic: op_mark_my"); }
__attribute__((weak)) OP* op_mark_parens(OP*) { fatal_error("panic: op_mark_parens"); }
__attribute__((weak)) OP* op_make_bind(int32_t, OP*, OP*) { fatal_error("panic: op_make_bind"); }
__attribute__((weak)) int32_t block_scope_open(bool) { fatal_error("panic: block_scope_open"); }
__attribute__((weak)) OP* block_scope_close(int32_t, OP*) { fatal_error("panic: block_scope_close"); }
__attribute__((weak)) void hints_save_hash() { fatal_error("panic: hints_save_hash"); }
__attribute__((weak)) OP* op_wrap_scope(OP*) { fatal_error("panic: op_wrap_scope"); }
__attribute__((weak)) OP* op_make_inverted(OP*) { fatal_error("panic: op_make_inverted"); }
__attribute__((weak)) void prog_finish(OP*) { fatal_error("panic: prog_finish"); }
__attribute__((weak)) OP* op_make_default_sv() { fatal_error("panic: op_make_default_sv"); }
__attribute__((weak)) OP* op_make_local(OP*, bool) { fatal_error("panic: op_make_local"); }
__attribute__((weak)) OP* op_join_subscripts(OP*) { fatal_error("panic: op_join_subscripts"); }
__attribute__((weak)) OP* op_fold_constant_subtree(OP*) { fatal_error("panic: op_fold_constant_subtree"); }
__attribute__((weak)) OP* op_make_constant_list(OP*) { fatal_error("panic: op_make_constant_list"); }
__attribute__((weak)) OP* op_make_base(int32_t, int32_t) { fatal_error("panic: op_make_base"); }
__attribute__((weak)) OP* op_make_unary(int32_t, int32_t, OP*) { fatal_error("panic: op_make_unary"); }
__attribute__((weak)) OP* op_make_binary(int32_t, int32_t, OP*, OP*) { fatal_error("panic: op_make_binary"); }
__attribute__((weak)) OP* op_make_list(int32_t, int32_t, OP*, OP*) { fatal_error("panic: op_make_list"); }
__attribute__((weak)) OP* op_make_gv(int32_t, int32_t, GV*) { fatal_error("panic: op_make_gv"); }
__attribute__((weak)) OP* op_make_pv(int32_t, int32_t, char*) { fatal_error("panic: op_make_pv"); }
__attribute__((weak)) OP* op_convert_to_list(int32_t, int32_t, OP*) { fatal_error("panic: op_convert_to_list"); }
__attribute__((weak)) OP* op_append(int32_t, OP*, OP*) { fatal_error("panic: op_append"); }
__attribute__((weak)) OP* op_prepend(int32_t, OP*, OP*) { fatal_error("panic: op_prepend"); }
__attribute__((weak)) OP* op_join_lists(int32_t, OP*, OP*) { fatal_error("panic: op_join_lists"); }
__attribute__((weak)) OP* op_make_empty_list() { fatal_error("panic: op_make_empty_list"); }
__attribute__((weak)) OP* op_wrap_in_list(OP*) { fatal_error("panic: op_wrap_in_list"); }
__attribute__((weak)) OP* op_make_slice(int32_t, OP*, OP*) { fatal_error("panic: op_make_slice"); }
__attribute__((weak)) void op_check_subscript(OP*) { fatal_error("panic: op_check_subscript"); }
__attribute__((weak)) OP* op_make_statement(int32_t, char*, OP*) { fatal_error("panic: op_make_statement"); }
__attribute__((weak)) void package_declare(OP*) { fatal_error("panic: package_declare"); }
__attribute__((weak)) CV* module_use(bool, int32_t, OP*, OP*, OP*) { fatal_error("panic: module_use"); }
__attribute__((weak)) OP* op_make_logical(int32_t, int32_t, OP*, OP*) { fatal_error("panic: op_make_logical"); }
__attribute__((weak)) OP* op_make_cond(int32_t, OP*, OP*, OP*) { fatal_error("panic: op_make_cond"); }
__attribute__((weak)) OP* op_make_range(int32_t, OP*, OP*) { fatal_error("panic: op_make_range"); }
__attribute__((weak)) OP* op_make_loop_simple(int32_t, int32_t, OP*, OP*) { fatal_error("panic: op_make_loop_simple"); }
__attribute__((weak)) OP* op_make_while(int32_t, int32_t, LOOP*, uint32_t, OP*, OP*, OP*) { fatal_error("panic: op_make_while"); }
__attribute__((weak)) OP* op_make_foreach(int32_t, char*, uint32_t, OP*, OP*, OP*, OP*) { fatal_error("panic: op_make_foreach"); }
__attribute__((weak)) OP* op_make_loop_exit(int32_t, OP*) { fatal_error("panic: op_make_loop_exit"); }
__attribute__((weak)) OP* op_make_anon_list(OP*) { fatal_error("panic: op_make_anon_list"); }
__attribute__((weak)) OP* op_make_anon_hash(OP*) { fatal_error("panic: op_make_anon_hash"); }
__attribute__((weak)) OP* op_make_anon_sub(int32_t, OP*, OP*) { fatal_error("panic: op_make_anon_sub"); }
__attribute__((weak)) OP* op_make_deref_sv(OP*) { fatal_error("panic: op_make_deref_sv"); }
__attribute__((weak)) OP* op_make_deref_av(OP*) { fatal_error("panic: op_make_deref_av"); }
__attribute__((weak)) OP* op_make_deref_hv(OP*) { fatal_error("panic: op_make_deref_hv"); }
__attribute__((weak)) OP* op_make_deref_gv(int32_t, OP*) { fatal_error("panic: op_make_deref_gv"); }
__attribute__((weak)) OP* op_coerce_cv(int32_t, OP*) { fatal_error("panic: op_coerce_cv"); }
__attribute__((weak)) OP* oopsAV(OP*) { fatal_error("panic: oopsAV"); }
__attribute__((weak)) OP* oopsHV(OP*) { fatal_error("panic: oopsHV"); }
__attribute__((weak)) void format_define(int32_t, OP*, OP*) { fatal_error("panic: format_define"); }
__attribute__((weak)) CV* xsub_register(const char*, xsub_fn, const char*) { fatal_error("panic: xsub_register"); }
__attribute__((weak)) CV* cv_clone(CV*) { fatal_error("panic: cv_clone"); }
__attribute__((weak)) CV* cv_clone_into(CV*, CV*) { fatal_error("panic: cv_clone_into"); }
__attribute__((weak)) OP* op_make_pattern(int32_t, int32_t) { fatal_error("panic: op_make_pattern"); }
__attribute__((weak)) OP* op_make_runtime_pattern(OP*, OP*, OP*) { fatal_error("panic: op_make_runtime_pattern"); }
__attribute__((weak)) OP* op_make_trans_table(OP*, OP*, OP*) { fatal_error("panic: op_make_trans_table"); }
__attribute__((weak)) bool op_assign_is_list(OP*) { fatal_error("panic: op_assign_is_list"); }
__attribute__((weak)) OP* op_make_assign(int32_t, OP*, int32_t, OP*) { fatal_error("panic: op_make_assign"); }
__attribute__((weak)) OP* op_err_missing_comma(OP*) { fatal_error("panic: op_err_missing_comma"); }
__attribute__((weak)) OP* op_err_too_few_args(OP*, const char*) { fatal_error("panic: op_err_too_few_args"); }
__attribute__((weak)) OP* op_err_too_many_args(OP*, const char*) { fatal_error("panic: op_err_too_many_args"); }
__attribute__((weak)) OP* op_err_arg_type(int32_t, const char*, const char*, OP*) { fatal_error("panic: op_err_arg_type"); }
__attribute__((weak)) const char* op_gv_display_name(GV*) { fatal_error("panic: op_gv_display_name"); }
__attribute__((weak)) void op_peephole(OP*) { fatal_error("panic: op_peephole"); }
__attribute__((weak)) OP* op_alloc(int32_t, size_t) { fatal_error("panic: op_alloc"); }
__attribute__((weak)) OP* TN_eval_first_op = nullptr;
__attribute__((weak)) int32_t TN_lvalue_count = 0;
