// Emptying a code value: its op tree, prototype, links and pad list.
#include "compiler/pad.h"
#include "compiler/op_tree.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "values/av.h"
#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

// Empties a code value while leaving the value itself allocated. A sub with an op tree must not be
// running; its tree is freed in a scope that hides the current pad slots and restores them
// afterwards. The glob, outer sub and pad list pointers are each cleared before their release, so
// anything the release triggers does not meet a stale link.
void cv_destroy_body(CV* cv) {
  cv_body* b = sv_cv(cv);
  if (b->ROOT && !b->XSUB) {
    if (b->DEPTH != 0) fatal_error("Can't undef active subroutine");
    scope_enter_at("op", __LINE__);
    // Freeing ops must not touch the current pad.
    save_svptr_slot(reinterpret_cast<SV**>(&TN_pad_slots));
    TN_pad_slots = nullptr;
    if (!(b->FLAGS & CV_CLONED)) op_tree_free(b->ROOT);  // a clone shares its prototype's tree
    b->ROOT = nullptr;
    b->START = nullptr;
    scope_exit_at("op", __LINE__);
  }
  cv->FLAGS &= ~(POK | pPOK);
  b->FLAGS = 0;
  SV* gv = b->GV;
  b->GV = nullptr;
  sv_release(gv);
  SV* outside = b->OUTSIDE;
  b->OUTSIDE = nullptr;
  sv_release(outside);
  auto* padlist = reinterpret_cast<AV*>(b->PADLIST);
  b->PADLIST = nullptr;
  if (padlist && padlist->REFCNT > 0) {
    av_body* pl = sv_av(padlist);
    for (int32_t i = pl->FILL; i >= 0; --i) {
      SV* element = pl->ARRAY[i];
      if (!element || element == &TN_sv_undef) continue;
      if (element == TN_pad_names) TN_pad_names = nullptr;
      // Globals that point at this pad are reset before the release, or they would be left
      // dangling.
      if (element == TN_current_pad) {
        TN_current_pad = nullptr;
        TN_pad_slots = nullptr;
      }
      pl->ARRAY[i] = &TN_sv_undef;
      sv_release(element);
    }
    pl->FILL = -1;
    sv_release(padlist);
  }
}
