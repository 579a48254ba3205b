// Magic records attached to values.
#include "values/mg.h"

#include "core/messages.h"

magic_record* sv_attach_magic(SV*, SV*, int, const char*, int32_t) {
  fatal_error("panic: sv_attach_magic");
}
