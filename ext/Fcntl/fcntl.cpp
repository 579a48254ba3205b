// The Fcntl extension: Fcntl::constant and the bootstrap.
#include <cerrno>
#include <cstring>

#include "compiler/op_sub.h"
#include "ext/Fcntl/fcntl_constants.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

// Looks a name up by linear search and reports through both the return value and errno. Since 0
// can be a real value, as O_RDONLY is on common platforms, a caller has to read errno to tell it
// from a failure.
long fcntl_constant_value(const char* name) {
  errno = 0;
  for (int i = 0; i < FCNTL_CONSTANT_COUNT; ++i) {
    const fcntl_constant_row& row = FCNTL_CONSTANTS[i];
    if (std::strcmp(row.name, name) != 0) continue;
    if (row.present) return row.value;
    errno = ENOENT;
    return 0;
  }
  // Reached only for names without a row: "OFOO" gives ENOENT, "O_FOO" and the empty name EINVAL.
  if ((name[0] == 'L' && std::strncmp(name, "LOCK_", 5) != 0) ||
      (name[0] == 'O' && std::strncmp(name, "O_", 2) != 0))
    errno = ENOENT;
  else
    errno = EINVAL;
  return 0;
}

namespace {

void xs_constant(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "name,arg");
  const char* name = sv_string_of(xs_arg(f, 0), nullptr);
  sv_integer_of(xs_arg(f, 1));
  const long value = fcntl_constant_value(name);
  // The value goes to the script as a floating-point number.
  xs_arg(f, 0) = sv_make_temp(sv_new_number(static_cast<double>(value)));
  xs_return(f, 1);
}

}  // namespace

void boot_Fcntl(CV*) {
  xs_frame f = xs_enter();
  xs_version_check(f, "1.03");
  xsub_register("Fcntl::constant", xs_constant, "Fcntl");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
