// pos: the stored match position of a value, or an lvalue that sets it.
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/mg_kind.h"
#include "values/sv_free.h"

OP* pp_pos(OP* op) {
  SV* sv = *TN_argstack_top;
  SV* targ = pp_target();
  if (op->flags & opf::MOD) {
    // The lvalue: its '.' magic hooks read and write sv's position.
    magic_lvalue_over(targ, '.', sv);
    *TN_argstack_top = targ;
    return op->next;
  }
  if (sv_kind(sv) >= SVt_PVMG && sv_MAGIC(sv)) {
    magic_record* mg = mg_lookup(sv, 'g');
    if (mg && mg->LEN >= 0) {
      const int32_t base = TN_current_stmt ? TN_current_stmt->arybase : 0;
      sv_set_integer(targ, static_cast<IV>(static_cast<uint32_t>(mg->LEN) + static_cast<uint32_t>(base)));
      pp_set_magic(targ);
      *TN_argstack_top = targ;
      return op->next;
    }
  }
  *TN_argstack_top = &TN_sv_undef;
  return op->next;
}
