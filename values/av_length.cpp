// Truncating, extending and clearing arrays, and the current value of
// $#array.
#include "core/messages.h"
#include "values/av.h"
#include "values/av_internal.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_kind.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/tie.h"

void av_set_last_index(AV* av, int32_t f) {
  if (!av) fatal_error("panic: null array");
  if (f < -1) f = -1;
  if (magic_record* tie = av_tie_record(av)) {
    tie_array_store_size(tie, f + 1);
    return;
  }
  av_body* b = sv_av(av);
  if (f > b->MAX) {
    // The store grows, fills, sets FILL and runs the set magic.
    av_store_index(av, f, &TN_sv_undef);
    return;
  }
  if (b->FLAGS & AV_REAL) {
    // Highest first, keeping FILL right while each release may run code.
    while (b->FILL > f) {
      SV* elem = b->ARRAY[b->FILL];
      b->ARRAY[b->FILL] = &TN_sv_undef;
      --b->FILL;
      av_release_element(elem);
    }
  } else {
    av_fill_placeholders(b->ARRAY, static_cast<int64_t>(b->FILL) + 1, f);
  }
  b->FILL = f;
  if (av->FLAGS & SMG) mg_run_set(av);
}

void av_empty(AV* av) {
  if (av && av->REFCNT == 0) warn_message("Attempt to clear deleted array");
  if (!av) return;
  if (av->FLAGS & READONLY) av_die_read_only();
  if (av->FLAGS & RMG) mg_run_clear(av);
  av_body* b = sv_av(av);
  if (b->MAX < 0) return;
  if (b->FLAGS & AV_REAL) {
    // Newest first, FILL kept right while a release may run code. A lone
    // plain integer is freed as sv_release frees it, with nothing to run
    // (its head and body go to the free lists, held here meanwhile).
    constexpr uint32_t NOT_PLAIN_INTEGER = SV_KIND_MASK | TEMP | READONLY | ROK;
    const bool quick = !(TN_debug_flags & dbg::D);
    SV** array = b->ARRAY;
    int32_t i = b->FILL;
    while (i >= 0) {
      if (quick) {
        sv_free_lists lists;
        for (; i >= 0; --i) {
          SV* elem = array[i];
          const bool placeholder = !elem || elem == &TN_sv_undef;
          if (!placeholder && (elem->REFCNT != 1 || (elem->FLAGS & NOT_PLAIN_INTEGER) != SVt_IV)) break;
          array[i] = &TN_sv_undef;
          if (!placeholder) lists.give_integer(elem);
        }
        lists.store();
        if (i < 0) break;
      }
      SV* elem = array[i];
      array[i] = &TN_sv_undef;
      b->FILL = i - 1;
      av_release_element(elem);
      array = b->ARRAY;
      i = b->FILL;
    }
  }
  // Take back the slots shifted off the front.
  b->MAX = static_cast<int32_t>(b->MAX + (b->ARRAY - b->ALLOC));
  b->ARRAY = b->ALLOC;
  b->FILL = -1;
}

bool av_last_index_current(SV* sv, IV* last) {
  // magic_get_array_last would store the same integer, leaving pIOK with
  // GMG and SMG, as the value already has.
  if (TN_taint_mode || sv_kind(sv) != SVt_PVMG) return false;
  if ((sv->FLAGS & (SV_FORGET_BITS | SV_MAGICAL_BITS | READONLY | OOK)) != (pIOK | GMG | SMG))
    return false;
  const magic_record* mg = sv_MAGIC(sv);
  if (!mg || mg->MOREMAGIC || mg->HOOKS != &TN_magic_hooks_array_last || (mg->FLAGS & mgf::SKIP_GET))
    return false;
  AV* av = static_cast<AV*>(mg->OBJ);
  if (!av || (av->FLAGS & RMG)) return false;
  const IV current = static_cast<IV>(static_cast<uint32_t>(sv_av(av)->FILL) +
                                     static_cast<uint32_t>(magic_array_base()));
  if (sv_IV(sv) != current) return false;
  *last = current;
  return true;
}
