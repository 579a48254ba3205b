// Looking named constants up, and the script's entry to the lookup.
#include "ext/POSIX/posix_constants.h"

#include <cerrno>
#include <cstring>

#include "ext/POSIX/posix.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

// Finds a constant by binary search in the sorted table and reports the outcome through errno
// beside the numeric result. A result of 0 is ambiguous by itself, since a constant may really be
// 0, so callers have to read errno as well. xs_constant is the script's way in: it converts the
// two arguments, calls the lookup, and carries errno unchanged past the creation of the result.
double posix_constant_value(const char* name, int32_t arg) {
  errno = 0;
  // Binary search of the sorted table; names outside 'A'..'_' fail at once.
  if (name[0] < 'A' || name[0] > '_') {
    errno = EINVAL;
    return 0;
  }
  int32_t lo = 0;
  int32_t hi = TN_posix_constant_count - 1;
  while (lo <= hi) {
    // Taking half the gap avoids overflow in lo + hi. With lo 0 and hi 9, mid is 4; if that entry
    // sorts before the name, lo becomes 5 and the next mid is 7.
    const int32_t mid = lo + (hi - lo) / 2;
    const posix_constant_entry& e = TN_posix_constant_table[mid];
    const int c = std::strcmp(e.name, name);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      switch (e.kind) {
        case posix_constant_kind::fixed:
          return e.value(arg);
        case posix_constant_kind::computed: {
          const double v = e.value(arg);
          // Set after the value function has run, so whatever that call left in errno is replaced.
          errno = EAGAIN;
          return v;
        }
        case posix_constant_kind::missing:
          // Answered without calling e.value, which is null for this kind.
          errno = ENOENT;
          return 0;
      }
    }
  }
  errno = EINVAL;
  return 0;
}

namespace {

void xs_constant(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "name,arg");
  const char* name = sv_string_of(xs_arg(f, 0), nullptr);
  const IV arg = sv_integer_of(xs_arg(f, 1));
  const double value = posix_constant_value(name, arg);
  // Creating the result may disturb errno, which here is half of the answer, so it is put back
  // afterwards.
  const int saved = errno;
  SV* result = sv_make_temp(sv_new_number(value));
  errno = saved;
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

const posix_function rows[] = {
    {"POSIX::constant", xs_constant},
};

}  // namespace

posix_function_list posix_constant_functions() { return {rows, 1}; }
