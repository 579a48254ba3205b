/*
 * Drives one long-lived interpreter for the fuzz targets: it is started once with a small program,
 * then each input is either compiled as a string eval or passed as arguments to one of the
 * program's subs. Both ways go through the same guard, which refills the op budget, catches stray
 * jumps and frees temporaries. fuzz_start must run first, as it installs the op mask and the
 * counting run loop the others depend on.
 */
#include "tests/fuzz/fuzz_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "compiler/opcodes.h"
#include "core/callsub.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "values/signals.h"
#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

// Ops one input may run: loops end with a die rather than a time-out.
constexpr int64_t OP_BUDGET = 2'000'000;
int64_t g_ops_left = OP_BUDGET;

// The counter is global, so nested run loops draw on the same budget.
int budget_run_loop() {
  if (!TN_current_op) return 0;
  do {
    // With a budget of 2,000,000, that many ops run and the next one dies. The counter then stays
    // negative, so an eval that catches the die can't go on looping: its next op dies as well.
    if (--g_ops_left < 0) fatal_error("fuzz: op budget spent\n");
    if (TN_signal_pending) {
      TN_current_op = signal_dispatch_pending(TN_current_op);
      // A null op from the signal dispatch ends the loop before anything is called through it.
      if (!TN_current_op) break;
    }
  } while ((TN_current_op = TN_current_op->ppaddr(TN_current_op)) != nullptr);
  return 0;
}

constexpr op_type MASKED_OPS[] = {
    OP_system, OP_exec,     OP_fork,     OP_kill,        OP_unlink,  OP_rename,  OP_link,
    OP_symlink, OP_mkdir,   OP_rmdir,    OP_chdir,       OP_chmod,   OP_chown,   OP_chroot,
    OP_utime,  OP_truncate, OP_open,     OP_sysopen,     OP_exit,    OP_dump,    OP_sleep,
    OP_alarm,  OP_syscall,  OP_socket,   OP_sockpair,    OP_backtick, OP_pipe_op, OP_wait,
    OP_waitpid, OP_dbmopen, OP_sselect,  OP_flock,       OP_print,   OP_prtf,    OP_syswrite,
    OP_send,   OP_glob,     OP_readline, OP_getc,        OP_read,    OP_sysread, OP_setpgrp,
    OP_setpriority, OP_umask, OP_binmode, OP_close,      OP_fcntl,   OP_ioctl,   OP_shmget,
    OP_msgget, OP_semget,   OP_shmwrite, OP_msgsnd,      OP_semop,   OP_accept,  OP_connect,
    OP_bind,   OP_listen,   OP_shutdown, OP_dbmclose,
};

// Runs body inside a catcher of its own: a jump that gets past the eval
// (none should: exit is masked) is a finding.
template <class F>
void run_guarded(F&& body) {
  g_ops_left = OP_BUDGET;
  jump_record rec;
  jump_push(&rec);
  try {
    body();
  } catch (const tarn_jump& j) {
    // A jump is reported here only while this record is the innermost catcher; otherwise it is
    // passed on outward.
    if (TN_top_env != &rec) throw;
    std::fprintf(stderr, "fuzz: a jump (code %d) got past the eval\n", j.code);
    std::abort();
  }
  jump_pop(&rec);
  release_temps();
}

}  // namespace

void fuzz_start(const char* program) {
  static bool started = false;
  // Later calls return at once, so only the first program given is ever loaded.
  if (started) return;
  started = true;
  static char arg0[] = "tarn", arg1[] = "-e";
  static std::string text = program;
  static char* argv[] = {arg0, arg1, text.data(), nullptr};
  interp_handle h = interpreter_create();
  interpreter_init(h);
  if (interpreter_load_program(h, register_static_extensions, 3, argv, nullptr) != 0) std::abort();
  static char mask[TN_OP_COUNT] = {};
  // The mask is filled after the start program has been loaded, so it restricts the compiling of
  // inputs and not that program.
  for (op_type t : MASKED_OPS) mask[t] = 1;
  TN_op_mask = static_cast<char*>(std::malloc(TN_OP_COUNT));
  std::copy(mask, mask + TN_OP_COUNT, TN_op_mask);
  TN_run_loop = budget_run_loop;
  sv_cv(TN_main_sub)->DEPTH = 1;
}

void fuzz_compile(const uint8_t* data, size_t size) {
  std::string text = "return;\n";
  text.append(reinterpret_cast<const char*>(data), size);
  run_guarded([&] {
    SV* code = sv_new_bytes(text.data(), text.size());
    eval_string_value(code, callf::DISCARD);
    sv_release(code);
  });
}

void fuzz_call(const char* sub, const std::vector<std::string>& args) {
  run_guarded([&] {
    // Room for the arguments is made before the mark is pushed, because making room can move the
    // stack top. The mark then sits just below the first argument.
    TN_argstack_top = argstack_room(TN_argstack_top, static_cast<int32_t>(args.size()));
    mark_push(TN_argstack_top);
    for (const std::string& a : args) argstack_push(sv_make_temp(sv_new_bytes(a.data(), a.size())));
    call_sub(reinterpret_cast<SV*>(get_sub_by_name(sub, false)), callf::DISCARD | callf::EVAL);
  });
}

std::vector<std::string> fuzz_split(const uint8_t* data, size_t size, size_t max_parts) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    // With max_parts 2, the bytes a NUL b NUL c give "a" and "b NUL c": once the limit is reached,
    // a NUL is kept as data. Empty input gives one empty piece.
    if (data[i] == 0 && parts.size() < max_parts) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  return parts;
}
