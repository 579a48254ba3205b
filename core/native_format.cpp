// Native formatting of messages and traces: the formatted-print engine
// writing into a native string.
#include <cstring>
#include <string>

#include "core/fmt_args.h"
#include "values/sv_format.h"

void format_native(std::string& out, const char* fmt, const fmt_arg* args, size_t nargs) {
  const fmt_list list{args, nargs};
  format_append_text(out, fmt, std::strlen(fmt), &list, nullptr);
}
