// The restores of leave_scope: local scalars, aggregates and elements put
// back with their magic moved home, glob bodies, and pad slots cleared.
#include "compiler/pad.h"
#include "core/save_restore.h"

#include <cstdio>

#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

constexpr uint32_t PRIVATE_OK_BITS = pIOK | pNOK | pPOK;
constexpr uint32_t PAD_BITS = PADBUSY | PADTMP | PADMY;

// A scalar whose magic chain a local value shares.
bool has_chain(SV* sv) {
  return sv_kind(sv) >= SVt_PVMG && sv_kind(sv) != SVt_PVGV && sv_MAGIC(sv) != nullptr;
}

// Moves the chain and the summary bits of from to to.
void move_magic(SV* from, SV* to) {
  sv_MAGIC(to) = sv_MAGIC(from);
  to->FLAGS |= from->FLAGS & SV_MAGICAL_BITS;
  from->FLAGS &= ~SV_MAGICAL_BITS;
  sv_MAGIC(from) = nullptr;
}

void run_restored_set(SV* sv) {
  TN_localize_phase = 2;
  if (sv->FLAGS & SMG) mg_run_set(sv);
  TN_localize_phase = 0;
}

// The aggregate in slot is replaced by saved.
void restore_aggregate(SV** slot, SV* saved) {
  SV* present = *slot;
  *slot = saved;
  if (present) {
    if (sv_MAGIC(present) || sv_magical(present)) move_magic(present, saved);
    sv_release(present);
  }
  if (sv_magical(saved)) {
    TN_localize_phase = 2;
    mg_run_set(saved);
    TN_localize_phase = 0;
  }
}

bool container_tied(SV* container) {
  return (container->FLAGS & RMG) && mg_lookup(container, 'P') != nullptr;
}

// The element restore once the slot is fetched; key is null for arrays.
void restore_element(SV* container, SV* key, SV** slot, SV* saved) {
  if (slot && *slot && *slot != &TN_sv_undef) {
    if (container_tied(container)) ++(*slot)->REFCNT;  // the restore drops one
    save_restore_scalar(slot, saved);
  } else {
    sv_release(saved);
  }
  // The container goes last: its count keeps the slot alive meanwhile.
  sv_release(key);
  sv_release(container);
}

// The in-place clear of a pad value nothing else holds.
void clear_pad_value(SV* sv) {
  if (sv->FLAGS & READONLY) fatal_error("panic: leave_scope clearsv");
  if (sv->FLAGS & ROK) sv_drop_ref(sv);
  if (sv_magical(sv)) mg_release_all(sv);
  switch (sv_kind(sv)) {
    case SVt_NULL: break;
    case SVt_PVAV: av_empty(static_cast<AV*>(sv)); break;
    case SVt_PVHV: hv_empty(static_cast<HV*>(sv)); break;
    case SVt_PVCV: fatal_error("panic: leave_scope pad code");
    default:
      sv->FLAGS &= ~SV_FORGET_BITS;
      if (sv->FLAGS & OOK) sv_undo_offset(sv);
      break;
  }
}

}  // namespace

void save_restore_scalar(SV** slot, SV* saved) {
  SV* cur = *slot;
  if (TN_debug_flags & dbg::L) {
    const char* cur_text = sv_peek_text(cur);
    const char* saved_text = sv_peek_text(saved);
    std::fprintf(stderr, "restore svref: %p %p:%s -> %p:%s\n", static_cast<void*>(slot),
                 static_cast<void*>(cur), cur_text, static_cast<void*>(saved), saved_text);
  }
  if (cur && has_chain(cur)) {
    if (sv_kind(saved) < sv_kind(cur)) sv_raise_type(saved, sv_kind(cur));
    move_magic(cur, saved);
  } else if (has_chain(saved)) {
    // The chain went away inside the scope: saved keeps its plain value.
    saved->FLAGS |= (saved->FLAGS & PRIVATE_OK_BITS) >> 8;
    saved->FLAGS &= ~SV_MAGICAL_BITS;
    sv_MAGIC(saved) = nullptr;
  }
  *slot = saved;
  sv_release(cur);
  run_restored_set(saved);
  sv_release(saved);  // the entry's count; the slot keeps its own
}

void save_restore_glob_array(GV* gv, AV* saved) {
  restore_aggregate(reinterpret_cast<SV**>(&sv_gv(gv)->GP->AV), saved);
}

void save_restore_glob_hash(GV* gv, HV* saved) {
  restore_aggregate(reinterpret_cast<SV**>(&sv_gv(gv)->GP->HV), saved);
}

void save_restore_array_elem(AV* av, int32_t index, SV* saved) {
  restore_element(av, nullptr, av_fetch_index(av, index, true), saved);
}

void save_restore_hash_elem(HV* hv, SV* key, SV* saved) {
  hash_entry* entry = hv_fetch_by_value(hv, key, true, 0);
  restore_element(hv, key, entry ? &entry->value : nullptr, saved);
}

void save_restore_glob_body(GV* gv, GP* saved, char* pv, int32_t cur, int32_t len) {
  gv_body* g = sv_gv(gv);
  if (g->PV && g->LEN > 0) sv_free_string_buffer(gv);
  g->PV = pv;
  g->CUR = cur;
  g->LEN = len;
  gp_release(gv);
  g->GP = saved;
  if (saved && saved->CV && saved->CVGEN == 0) ++TN_method_generation;
  sv_release(gv);
}

void save_restore_pad_clear(intptr_t index) {
  SV** slot = &TN_pad_slots[index];
  SV* sv = *slot;
  if (sv->REFCNT <= 1 && !(sv->FLAGS & OBJECT)) {
    clear_pad_value(sv);
    return;
  }
  // Shared (a closure holds it) or blessed: the pad gets a fresh one.
  SV* fresh;
  switch (sv_kind(sv)) {
    case SVt_PVAV: fresh = av_create(); break;
    case SVt_PVHV: fresh = hv_create(); break;
    default: fresh = sv_create(0); break;
  }
  const uint32_t pad_bits = sv->FLAGS & PAD_BITS;
  *slot = fresh;
  fresh->FLAGS |= pad_bits;
  sv_release(sv);
}
