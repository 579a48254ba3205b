// The DynaLoader extension: every extension is linked into the program, so
// there is nothing to load at run time and dl_error says so.
#include "compiler/op_sub.h"
#include "values/sv_new.h"

namespace {

void xs_dl_error(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  xs_arg(f, 0) = sv_make_temp(sv_new_bytes("Not implemented", 0));
  xs_return(f, 1);
}

}  // namespace

void boot_DynaLoader(CV*) {
  xs_frame f = xs_enter();
  xs_version_check(f, "1.03");
  xsub_register("DynaLoader::dl_error", xs_dl_error, "DynaLoader");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
