// The default output handle.
#include "sys/io_services.h"

#include <unistd.h>

#include "values/sv_free.h"

GV* TN_default_output = nullptr;

void io_set_default_output(GV* gv) {
  // The new handle gains its count before the old one is released, so setting the current default
  // again cannot free it.
  if (gv) ++gv->REFCNT;
  GV* old = TN_default_output;
  TN_default_output = gv;
  if (old) sv_release(old);
}
