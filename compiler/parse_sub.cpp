// The start of a sub's (or format's) compilation: the compiler's sub and
// pad state is saved for the enclosing scope, and a new code value with an
// empty pad becomes the sub being compiled.
#include "compiler/lexer.h"
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "values/av.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

uint32_t TN_sub_start_line = 0;
int32_t TN_pad_recycle_pending = 0;

int32_t begin_subroutine_compile(int32_t is_format, int32_t flags) {
  const int32_t floor = TN_save_top;
  if (TN_compiling_sub && sv_kind(TN_compiling_sub) != SVt_PVCV &&
      sv_kind(TN_compiling_sub) != SVt_PVFM)
    fatal_error("Assertion failed: file \"%s\", line %d", "toke", __LINE__);

  // Signed and unsigned variants of one type may share storage.
  save_i32_slot(reinterpret_cast<int32_t*>(&TN_sub_start_line));
  if (TN_compiling_sub_name) save_scalar_copy(TN_compiling_sub_name);
  save_i32_slot(&TN_pad_scan_index);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_pad_slots));
  save_avptr_slot(&TN_current_pad);
  save_avptr_slot(&TN_pad_names);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_sub));
  save_i32_slot(&TN_pad_name_fill);
  save_i32_slot(&TN_pad_intro_first);
  save_i32_slot(&TN_pad_intro_last);
  save_i32_slot(&TN_pad_recycle_pending);

  CV* outside = TN_compiling_sub;
  SV* cv = sv_create(0);
  sv_raise_type(cv, is_format ? SVt_PVFM : SVt_PVCV);
  TN_compiling_sub = static_cast<CV*>(cv);

  TN_current_pad = av_create();
  av_store_index(TN_current_pad, 0, nullptr);
  TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
  TN_pad_names = av_create();
  TN_pad_name_fill = 0;
  TN_pad_intro_first = 0;
  TN_pad_scan_index = 0;
  TN_sub_start_line = TN_current_stmt ? TN_current_stmt->line : 0;

  AV* padlist = av_create();
  sv_av(padlist)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  av_store_index(padlist, 0, TN_pad_names);
  av_store_index(padlist, 1, TN_current_pad);
  auto fill = [&](auto* body) {
    body->FLAGS |= static_cast<uint16_t>(flags);
    body->PADLIST = reinterpret_cast<pad_list*>(padlist);
    body->OUTSIDE = outside;
  };
  if (is_format)
    fill(sv_fm(cv));
  else
    fill(sv_cv(cv));
  if (outside) ++outside->REFCNT;
  return floor;
}
