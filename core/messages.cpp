// Messages, warnings and die.
#include "core/messages.h"

#include <cstdio>
#include <string>

#include "core/jump.h"

bool TN_warnings_on = false;

namespace {
std::string g_last_die;
}

const std::string& last_die_message() { return g_last_die; }

void fatal_error_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  g_last_die.clear();
  format_native(g_last_die, fmt, args, nargs);
  jump_raise(JUMP_RESUME);
}

void warn_message_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  std::string text;
  format_native(text, fmt, args, nargs);
  std::fputs(text.c_str(), stderr);
}
