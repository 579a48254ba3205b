// Panicking stand-ins for the services declared in sv_pending.h.
#include "values/sv_pending.h"

#include "core/messages.h"

__attribute__((weak)) bool TN_taint_mode = false;

__attribute__((weak)) int mg_release_all(SV*) { fatal_error("panic: mg_release_all"); }

__attribute__((weak)) void hv_destroy_body(HV*) { fatal_error("panic: hv_destroy_body"); }

__attribute__((weak)) void cv_destroy_body(CV*) { fatal_error("panic: cv_destroy_body"); }

__attribute__((weak)) void gp_release(GV*) { fatal_error("panic: gp_release"); }

__attribute__((weak)) bool gp_holds_object(GP*) { fatal_error("panic: gp_holds_object"); }

__attribute__((weak)) bool io_close_streams(IO*) { fatal_error("panic: io_close_streams"); }

__attribute__((weak)) char* sv_force_string(SV*, int32_t*) {
  fatal_error("panic: sv_force_string");
}
