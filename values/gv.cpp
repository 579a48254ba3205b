// Globs and packages. Only the entry points the debug output needs exist.
#include "values/gv.h"

#include "core/messages.h"

__attribute__((weak)) void gv_qualified_name(SV*, GV*, const char*) {
  fatal_error("panic: gv_qualified_name");
}

__attribute__((weak)) const char* gv_file_name_of_stmt(COP*) {
  fatal_error("panic: gv_file_name_of_stmt");
}
