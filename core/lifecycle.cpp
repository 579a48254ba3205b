// The interpreter's life cycle: creation, construction, the parse step,
// the run step and release. Destruction is in lifecycle_teardown.cpp.
#include "compiler/pad.h"
#include "core/lifecycle.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "compiler/op.h"
#include "compiler/op_orphans.h"
#include "core/callsub.h"
#include "core/debug.h"
#include "core/identity.h"
#include "core/interp.h"
#include "core/jump.h"
#include "core/locale.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/op_dump.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "core/switches.h"
#include "core/universal.h"
#include "regex/re_extension.h"
#include "regex/regexp.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

extern char** environ;

CV* TN_main_sub = nullptr;
OP* TN_main_root_op = nullptr;
OP* TN_main_first_op = nullptr;
int64_t TN_start_time = 0;
SV* TN_parse_handler = nullptr;

// "%7.5f" of the version number, made at construction.
static char version_text[16];
const char* TN_version_string = nullptr;


namespace {

void scope_enter_traced(int line) { scope_enter_at(LIFECYCLE_SOURCE_NAME, line); }

void scope_exit_traced(int line) { scope_exit_at(LIFECYCLE_SOURCE_NAME, line); }

void release_temps_above_floor() {
  if (TN_temps_top > TN_temps_watermark) release_temps();
}

// The exit handler of the parse and run catchers: scopes left down to
// old_scope, temporaries released, END blocks run; the status to return.
int32_t finish_exit(int32_t old_scope) {
  while (TN_scope_depth > old_scope) scope_exit_traced(__LINE__);
  release_temps_above_floor();
  TN_current_package = TN_main_package;
  if (TN_end_subs && av_last_index(TN_end_subs) >= 0) run_block_list(old_scope, TN_end_subs);
  return TN_child_status;
}

// The main sub, with a pad whose element 0 is empty and a pad list that
// holds the pad names at index 0 and the pad at index 1.
void create_main_sub() { TN_main_sub = pad_begin_compiling_sub(); }

// Steps 4 to 17 of the parse step.
void load_program_steps(extension_hook hook, int32_t argc, char** argv, char** env) {
  sv_set_text(TN_lex_line, "");
  // The -I directories as text for the preprocessor route.
  SV* inc_text = sv_create(0);
  sv_set_text(inc_text, "");
  save_release_scalar(inc_text);

  create_main_stash();

  switch_scan scan{};
  switches_read_command_line(argc, argv, inc_text, &scan);
  switches_read_env_options();

  setup_inc_path();
  int32_t fd = -1;
  open_program(scan.program_file, scan.search_path ? 1 : 0, inc_text, &fd);
  check_setid_script();
  if (TN_extract_script) skip_to_shebang();

  create_main_sub();

  register_universal();
  if (hook) hook();

  create_std_handles();

  if (!TN_core_dump_pending) {
    const int32_t index = scan.program_index < argc ? scan.program_index : argc - 1;
    setup_program_vars(argc - index, argv + index, env);
  }

  start_lexer();

  errno = 0;
  TN_compile_error_count = 0;
  if (parse_program() != 0 || TN_compile_error_count != 0) {
    op_compile_keep(TN_main_root_op);  // freed at destruction with the main sub
    if (TN_compile_only)
      fatal_error("%s had compilation errors.\n", TN_program_name);
    fatal_error("Execution of %s aborted due to compilation errors.\n", TN_program_name);
  }

  if (TN_current_stmt) TN_current_stmt->line = 0;
  TN_current_package = TN_main_package;
  TN_preprocess_source = 0;
  if (TN_dash_e_text) {
    SV* text = TN_dash_e_text;
    TN_dash_e_text = nullptr;
    sv_release(text);
  }
  sv_release(TN_record_sep);
  TN_record_sep = TN_record_sep_default;
  ++TN_record_sep->REFCNT;
  sv_assign(get_scalar_by_name("/", true), TN_record_sep);

  if (TN_core_dump_pending) dump_core_abort();
  if (TN_warnings_on) gv_check_once(TN_main_package);

  scope_exit_traced(__LINE__);
  release_temps_above_floor();
  scope_enter_traced(__LINE__);
}

// Steps 2 to 5 of the run step; ends with an exit jump.
[[noreturn]] void execute_steps(int32_t old_scope) {
  if (TN_debug_flags & dbg::r)
    std::fprintf(stderr, "%s $` $& $' support.\n", TN_match_vars_seen ? "Enabling" : "Omitting");
  if (!TN_restartop) {
    if (TN_debug_flags & dbg::x) dump_program();
    if (TN_debug_flags) std::fputs("\nEXECUTING...\n\n", stderr);
    if (TN_compile_only) {
      std::fprintf(stderr, "%s syntax OK\n", TN_program_name ? TN_program_name : "");
      exit_with_status(0);
    }
    if ((TN_debugger_flags & 0x20) && TN_db_single) sv_set_integer(TN_db_single, 1);
    if (TN_init_subs && av_last_index(TN_init_subs) >= 0) run_block_list(old_scope, TN_init_subs);
  }
  if (TN_restartop) {
    TN_current_op = TN_restartop;
    TN_restartop = nullptr;
    TN_run_loop();
  } else if (TN_main_first_op) {
    sv_cv(TN_main_sub)->DEPTH = 1;
    TN_current_op = TN_main_first_op;
    TN_run_loop();
  }
  exit_with_status(0);
}

}  // namespace

void register_static_extensions();

interp_handle interpreter_create() {
  TN_active_interp = false;
  TN_alloc_failure_ok = true;
  void* h = guarded_malloc(1);
  TN_alloc_failure_ok = false;
  return h;
}

void interpreter_init(interp_handle h) {
  TN_active_interp = h != nullptr;
  if (!h) return;
  leak_check_setup();
  // The locale switch may leave errno set; a failure status reads it.
  const int saved_errno = errno;

  TN_lex_line = sv_create(79);
  sv_raise_type(TN_lex_line, SVt_PVIV);
  sv_immortals_init();
  TN_reaped_status = hv_create();
  if (!TN_shared_strings) shared_strings_create();
  TN_current_stmt = &TN_compiling_stmt;
  TN_regex_compile_hook = re_compile;
  TN_regex_exec_hook = re_execute;
  TN_regex_exec_source = "regexec";
  TN_re_saved_debug_bit = 0;

  TN_record_sep_default = sv_new_bytes("\n", 1);
  TN_record_sep = TN_record_sep_default;
  ++TN_record_sep->REFCNT;

  alloc_stacks();
  capture_ids();
  TN_lexer_state = 11;
  jump_chain_init();
  TN_child_status = 0;
  numeric_locale_ensure_standard();
  std::snprintf(version_text, sizeof version_text, "%7.5f", identity::VERSION_NUMBER);
  TN_version_string = version_text;
  TN_pipe_pids = av_create();
  scope_enter_traced(__LINE__);
  errno = saved_errno;
}

int32_t interpreter_load_program(interp_handle h, extension_hook hook, int32_t argc, char** argv,
                                 char** env) {
  TN_active_interp = h != nullptr;
  if (!h) return 255;

  TN_startup_argv = argv;
  TN_startup_argc = argc;
  TN_startup_environ = environ;
  TN_start_time = static_cast<int64_t>(std::time(nullptr));

  const int32_t old_scope = TN_scope_depth;
  jump_record rec;
  jump_push(&rec);
  int code = JUMP_NONE;
  for (;;) {
    try {
      if (code == JUMP_NONE) {
        load_program_steps(hook, argc, argv, env);
        TN_restartop = nullptr;
        jump_pop(&rec);
        return 0;
      }
      if (code == JUMP_EXIT) {
        const int32_t status = finish_exit(old_scope);
        jump_pop(&rec);
        return status;
      }
      jump_pop(&rec);
      std::fputs("panic: top_env\n", stderr);
      return 1;
    } catch (const tarn_jump& j) {
      if (TN_top_env != &rec) throw;  // meant for an outer catcher
      code = j.code;
      rec.result = code;
    }
  }
}

int32_t interpreter_execute(interp_handle h) {
  TN_active_interp = h != nullptr;
  if (!h) return 255;

  const int32_t old_scope = TN_scope_depth;
  jump_record rec;
  jump_push(&rec);
  int code = JUMP_NONE;
  for (;;) {
    try {
      if (code == JUMP_EXIT) {
        const int32_t status = finish_exit(old_scope);
        jump_pop(&rec);
        return status;
      }
      if (code == JUMP_RESUME) {
        jump_clear_nested(&rec);
        if (!TN_restartop) {
          std::fputs("panic: restartop\n", stderr);
          release_temps_above_floor();
          jump_pop(&rec);
          return 1;
        }
        // Back to the main stack level before the run loop resumes.
        while (TN_current_argstack != TN_main_argstack) {
          context_unwind_to(-1);
          if (!TN_current_stack_record->previous) {
            std::fputs("panic: POPSTACK\n", stderr);
            exit_with_status(1);
          }
          stack_level_pop();
        }
      }
      execute_steps(old_scope);
    } catch (const tarn_jump& j) {
      if (TN_top_env != &rec) throw;  // meant for an outer catcher
      code = j.code;
      rec.result = code;
    }
  }
}

void interpreter_release(interp_handle h) {
  TN_active_interp = h != nullptr;
  if (h) guarded_free(h);
}

void interpreter_main(int32_t argc, char** argv) {
  // Locale set-up leaves errno set on glibc; the failure status reads it.
  const int saved_errno = errno;
  locale_startup(1);
  errno = saved_errno;

  interp_handle h = interpreter_create();
  if (!h) std::exit(1);
  interpreter_init(h);
  TN_destruct_level = 0;
  int32_t status = interpreter_load_program(h, register_static_extensions, argc, argv, nullptr);
  if (status == 0) status = interpreter_execute(h);
  interpreter_teardown(h);
  interpreter_release(h);
  // Output lost on the way out (a full disk) must not pass for success.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (!flushed || std::ferror(stdout)) {
    std::fprintf(stderr, "Unable to flush stdout: %s\n", std::strerror(errno ? errno : EIO));
    if (status == 0) status = 1;
  }
  std::exit(status);
}
