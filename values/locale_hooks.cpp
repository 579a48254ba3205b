// Stand-ins until locale handling is built: the C locale is in force.
#include "values/locale_hooks.h"

#include "core/messages.h"

__attribute__((weak)) bool TN_numeric_is_c = true;

__attribute__((weak)) void numeric_locale_standard() {
  fatal_error("panic: numeric_locale_standard");
}

__attribute__((weak)) bool TN_numeric_is_user = false;

__attribute__((weak)) void numeric_locale_local() { fatal_error("panic: numeric_locale_local"); }
