// Results of a block that is left: copied from above the innermost
// block's base down to where the left block began.
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp_ctl.h"
#include "values/sv_new.h"

void cx_copy_results(int32_t from, int32_t to, uint8_t want, bool keep_temps) {
  TN_expr_tainted = false;
  SV** top = TN_argstack_top;
  const int32_t top_offset = static_cast<int32_t>(top - TN_argstack_base);
  // Nothing above from and no scalar wanted: the loop below copies nothing.
  if (top_offset <= from && want != CXW_SCALAR) {
    TN_argstack_top = TN_argstack_base + to;
    return;
  }
  int32_t last = to;
  if (want == CXW_SCALAR) {
    top = argstack_room(top, 1);
    if (from < top_offset) {
      SV* sv = TN_argstack_base[top_offset];
      TN_argstack_base[to + 1] = (keep_temps && (sv->FLAGS & TEMP)) ? sv : sv_temp_copy(sv);
    } else {
      TN_argstack_base[to + 1] = &TN_sv_undef;
    }
    last = to + 1;
  } else if (want == CXW_LIST) {
    for (int32_t i = from + 1; i <= top_offset; ++i) {
      SV* sv = TN_argstack_base[i];
      if (!(keep_temps && (sv->FLAGS & TEMP))) {
        sv = sv_temp_copy(sv);
        TN_expr_tainted = false;
      }
      TN_argstack_base[++last] = sv;
    }
  }
  TN_argstack_top = TN_argstack_base + last;
}
