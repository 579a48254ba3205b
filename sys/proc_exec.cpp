// Replacing the process with another program: from an argument list, or
// from one command text run directly when simple and by the shell else.
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/memory.h"
#include "core/messages.h"
#include "core/taint.h"
#include "sys/proc.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

const char* TN_shell_path = "/bin/sh";

namespace {

// The vector handed to execvp (ending in null) and the private copy of a
// command text its words point into; both null between uses.
char** exec_argv = nullptr;
char* exec_command_copy = nullptr;

// The characters that make a command text need the shell.
constexpr char SHELL_METACHARS[] = "$&*(){}[]'\";\\|?<>~`\n";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char** new_vector(size_t slots) {
  return static_cast<char**>(guarded_malloc(static_cast<ptrdiff_t>(slots * sizeof(char*))));
}

char* item_text(SV* sv) {
  static char empty[] = "";
  if (!sv || (!sv_defined_bits(sv) && !(sv->FLAGS & GMG))) return empty;
  return sv_string_of(sv, nullptr);
}

void warn_cant_exec(const char* what, int err) {
  if (TN_warnings_on) warn_message("Can't exec \"%s\": %s", what, std::strerror(err));
}

// True when the text (blanks skipped) must go to the shell at once: a
// "." or "exec" command, or a leading environment assignment.
bool shell_at_once(const char* s) {
  if (s[0] == '.' && is_blank(s[1])) return true;
  if (std::strncmp(s, "exec", 4) == 0 && is_blank(s[4])) return true;
  const char* p = s;
  while (is_letter(*p)) ++p;
  return *p == '=';
}

// Scans the text; true when one of its characters needs the shell. A
// final newline is cut off in place.
bool needs_shell(char* s) {
  for (char* p = s; *p; ++p) {
    if (*p == ' ' || is_letter(*p)) continue;
    if (!std::strchr(SHELL_METACHARS, *p)) continue;
    if (*p == '\n' && p[1] == '\0') {
      *p = '\0';
      break;
    }
    return true;
  }
  return false;
}

bool run_shell(const char* text) {
  std::fflush(nullptr);
  execl(TN_shell_path, "sh", "-c", text, static_cast<char*>(nullptr));
  return false;
}

}  // namespace

void proc_exec_cleanup() {
  if (exec_argv) guarded_free(exec_argv);
  if (exec_command_copy) guarded_free(exec_command_copy);
  exec_argv = nullptr;
  exec_command_copy = nullptr;
}

bool proc_exec_list(SV* program, SV** mark, SV** top) {
  if (top <= mark) return false;
  const size_t items = static_cast<size_t>(top - mark);
  proc_exec_cleanup();
  exec_argv = new_vector(items + 1);
  size_t n = 0;
  for (SV** p = mark + 1; p <= top; ++p) exec_argv[n++] = item_text(*p);
  exec_argv[n] = nullptr;
  if (TN_taint_mode && exec_argv[0][0] != '/') taint_check_env();
  const char* file = exec_argv[0];
  if (program) {
    const char* named = item_text(program);
    if (named[0]) file = named;
  }
  std::fflush(nullptr);
  execvp(file, exec_argv);
  warn_cant_exec(exec_argv[0], errno);
  proc_exec_cleanup();
  return false;
}

bool proc_exec_command(char* command) {
  while (is_blank(*command)) ++command;
  if (shell_at_once(command) || needs_shell(command)) return run_shell(command);

  proc_exec_cleanup();
  const size_t len = std::strlen(command);
  exec_argv = new_vector(len / 2 + 2);
  exec_command_copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(len + 1)));
  std::memcpy(exec_command_copy, command, len + 1);
  size_t n = 0;
  for (char* p = exec_command_copy; *p;) {
    while (is_blank(*p)) *p++ = '\0';
    if (!*p) break;
    exec_argv[n++] = p;
    while (*p && !is_blank(*p)) ++p;
  }
  exec_argv[n] = nullptr;
  if (n == 0) {
    proc_exec_cleanup();
    return false;
  }
  std::fflush(nullptr);
  execvp(exec_argv[0], exec_argv);
  const int err = errno;
  if (err == ENOEXEC) {
    proc_exec_cleanup();
    return run_shell(command);
  }
  warn_cant_exec(exec_argv[0], err);
  proc_exec_cleanup();
  return false;
}
