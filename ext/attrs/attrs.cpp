// The attrs extension: a subroutine declares attributes of itself while it
// is compiled ("use attrs qw(method locked)" in its body), and scripts read
// them back with attrs::get.
#include <cstring>

#include "compiler/op_sub.h"
#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "ext/attrs/attrs_flags.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

// Maps attribute names to CV flag bits and lets scripts set, clear and read those bits. boot_attrs
// registers three entry points; import and unimport share xs_import, which tells them apart by the
// XSUBANY value stored on each one's own CV. Both change FLAGS on the sub still being compiled,
// while xs_get reads the same bits from the sub it is given and turns them back into names.
uint16_t attrs_flag_for_name(const char* name) {
  if (std::strncmp(name, "method", 6) == 0) return CV_ATTR_METHOD;
  if (std::strncmp(name, "locked", 6) == 0) return CV_ATTR_LOCKED;
  return 0;
}

namespace {

// import (alias 0) sets the attributes, unimport (alias 1) clears them.
void xs_import(CV* cv) {
  xs_frame f = xs_enter();
  const bool clear = sv_cv(cv)->XSUBANY == 1;
  if (f.items < 1) fatal_error("Usage: %s(Class, ...)", clear ? "unimport" : "import");
  sv_string_of(xs_arg(f, 0), nullptr);
  // While a use line runs, TN_compiling_sub is the block compiled for that line, so the sub
  // declaring the attributes is one level out.
  CV* target = TN_compiling_sub ? sv_cv(TN_compiling_sub)->OUTSIDE : nullptr;
  if (!target) fatal_error("can't set attributes outside a subroutine scope");
  // Slot 0 is the class, so names start at 1. Names ahead of an invalid one have already taken
  // effect when the error is raised.
  for (int32_t i = 1; i < f.items; ++i) {
    SV* arg = xs_arg(f, i);
    const uint16_t flag = attrs_flag_for_name(sv_string_of(arg, nullptr));
    if (!flag) fatal_error("invalid attribute name %_", arg);
    if (clear)
      sv_cv(target)->FLAGS = static_cast<uint16_t>(sv_cv(target)->FLAGS & ~flag);
    else
      sv_cv(target)->FLAGS |= flag;
  }
  xs_return(f, 0);
}

void xs_get(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "sub");
  SV* arg = xs_arg(f, 0);
  CV* sub = nullptr;
  if (arg->FLAGS & ROK) {
    SV* target = sv_RV(arg);
    // A reference to anything but a sub leaves sub null and ends in the error below.
    if (sv_kind(target) == SVt_PVCV) sub = static_cast<CV*>(target);
  } else {
    sub = get_sub_by_name(sv_string_of(arg, nullptr), false);
  }
  if (!sub) fatal_error("invalid subroutine reference or name");
  // Read before any result is stored: the first result overwrites slot 0, which held the argument.
  const uint16_t flags = sv_cv(sub)->FLAGS;
  int32_t n = 0;
  TN_argstack_top = argstack_room(TN_argstack_top, 2);
  if (flags & CV_ATTR_METHOD) xs_arg(f, n++) = sv_make_temp(sv_new_bytes("method", 0));
  if (flags & CV_ATTR_LOCKED) xs_arg(f, n++) = sv_make_temp(sv_new_bytes("locked", 0));
  xs_return(f, n);
}

}  // namespace

void boot_attrs(CV*) {
  xs_frame f = xs_enter();
  xs_version_check(f, "1.0");
  CV* unimport = xsub_register("attrs::unimport", xs_import, "attrs");
  sv_cv(unimport)->XSUBANY = 1;
  CV* import = xsub_register("attrs::import", xs_import, "attrs");
  sv_cv(import)->XSUBANY = 0;
  xsub_register("attrs::get", xs_get, "attrs");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
