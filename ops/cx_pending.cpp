// Stand-ins for services of the sort and pattern ops that the context
// code reaches; the owners' definitions take their place at link time.
#include "core/messages.h"
#include "ops/pp_ctl.h"

__attribute__((weak)) int32_t TN_sort_context_index = -1;

__attribute__((weak)) void subst_state_free(saved_match_state** slot) {
  if (!slot || !*slot) return;
  fatal_error("panic: subst_state_free");
}
