// The re extension: re::install and re::deinstall switch the engine hooks
// to the traced entry points and back.
#include "regex/re_extension.h"

#include "compiler/op_sub.h"
#include "core/debug.h"
#include "values/sv_new.h"

// Swaps the compile and execute hooks between the plain engine functions and wrappers that forward
// to them, and forces a debug bit on while the wrappers are in place. boot_re registers two
// argument-free subs that reach re_hooks_install and re_hooks_restore. The two share the saved
// bit: the restore relies on what the last install recorded.
uint32_t TN_re_saved_debug_bit = 0;
const char* TN_regex_exec_source = "regexec";

regexp* re_compile_traced(char* start, char* end, PMOP* pm) { return re_compile(start, end, pm); }

int re_execute_traced(regexp* rx, char* stringarg, char* strend, char* strbeg, int32_t minend,
                      SV* screamer, void* data, uint32_t flags) {
  // The previous name is put back rather than a fixed "regexec", so a nested traced run leaves the
  // outer one's name intact.
  const char* saved = TN_regex_exec_source;
  TN_regex_exec_source = "re_exec";
  const int matched = re_execute(rx, stringarg, strend, strbeg, minend, screamer, data, flags);
  TN_regex_exec_source = saved;
  return matched;
}

void re_hooks_install() {
  TN_regex_colors_stale = true;
  TN_regex_exec_hook = re_execute_traced;
  TN_regex_compile_hook = re_compile_traced;
  // Must be saved before the bit is set below; otherwise the restore would always find it on and
  // never clear it.
  TN_re_saved_debug_bit = TN_debug_flags & dbg::r;
  TN_debug_flags |= dbg::r;
}

void re_hooks_restore() {
  TN_regex_exec_hook = re_execute;
  TN_regex_compile_hook = re_compile;
  if (!TN_re_saved_debug_bit) TN_debug_flags &= ~dbg::r;
}

namespace {

void xs_install(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  re_hooks_install();
  xs_return(f, 0);
}

void xs_deinstall(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  re_hooks_restore();
  xs_return(f, 0);
}

}  // namespace

void boot_re(CV*) {
  xs_frame f = xs_enter();
  xs_version_check(f, "0.02");
  xsub_register("re::install", xs_install, "re");
  xsub_register("re::deinstall", xs_deinstall, "re");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
