// The list format shared by sprintf and printf.
#include <cstdint>

#include "ops/pp_conventions.h"
#include "ops/pp_list_format.h"
#include "values/sv_format.h"
#include "values/sv_new.h"

// An empty list formats an empty string with no arguments, so first[0] is never read. Tainting
// follows set magic and needs both taint mode and a conversion that used the locale.
void do_format_list(SV* target, int32_t count, SV** first) {
  int32_t fmt_len = 0;
  const char* fmt = count > 0 ? sv_string_of(first[0], &fmt_len) : "";
  bool locale_used = false;
  sv_set_formatted_list(target, fmt, static_cast<size_t>(fmt_len), nullptr, first + 1,
                        count > 0 ? count - 1 : 0, &locale_used);
  pp_set_magic(target);
  if (locale_used && TN_taint_mode) sv_mark_tainted(target);
}
