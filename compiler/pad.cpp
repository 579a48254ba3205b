// Pad slots: allocating lexical and target slots, reading them, giving
// target slots back, and taking a folded value out of its slot.
#include "compiler/pad.h"

#include <cstdio>

#include "compiler/op_tables.h"
#include "core/debug.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

// Slots of the current pad are handed out, taken back and refilled here. pad_begin_compiling_sub
// makes a new pad and name list current, pad_alloc takes slots from that pad, pad_free makes a
// temporary reusable, and pad_swipe puts a new value in its slot. The globals are shared state:
// TN_pad_slots caches the element array of TN_current_pad, so code that may grow the pad must
// reload it, and a mismatch ends in a panic.
CV* TN_compiling_sub = nullptr;
AV* TN_pad_names = nullptr;
AV* TN_current_pad = nullptr;
SV** TN_pad_slots = nullptr;
int32_t TN_pad_scan_index = 0;
int32_t TN_pad_intro_first = 0;
int32_t TN_pad_intro_last = 0;
int32_t TN_pad_name_fill = 0;
int32_t TN_pad_name_floor = 0;
uint32_t TN_seq_counter = 0;

namespace {

unsigned long pad_trace_id() {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(TN_pad_slots));
}

bool pad_trace_on() { return (TN_debug_flags & dbg::X) != 0; }

// True when the name list has a name at index i.
bool pad_slot_named(int32_t i) {
  if (!TN_pad_names || i > sv_av(TN_pad_names)->FILL) return false;
  SV* name = sv_av(TN_pad_names)->ARRAY[i];
  return name && name != &TN_sv_undef;
}

bool pad_is_stale() { return !TN_current_pad || sv_av(TN_current_pad)->ARRAY != TN_pad_slots; }

// The next search for a temporary starts at the slot again.
void pad_lower_scan(int32_t slot) {
  // pad_alloc adds one before it looks, so the index is set one below the slot: freeing slot 5
  // with the index at 9 sets 4, and the next search tries 5 first.
  if (slot < TN_pad_scan_index) TN_pad_scan_index = slot - 1;
}

}  // namespace

// op_type feeds just the trace line. slot_kind decides where the slot comes from and stays on the
// value as its in-use mark.
int32_t pad_alloc(int32_t op_type, uint32_t slot_kind) {
  if (pad_is_stale()) fatal_error("panic: pad_alloc");
  int32_t slot;
  SV* sv;
  // A lexical goes after the last slot instead of reusing one, and its slot number is also its
  // index in the name list.
  if (slot_kind == PADMY) {
    slot = av_last_index(TN_current_pad) + 1;
    sv = *av_fetch_index(TN_current_pad, slot, true);
  } else {
    for (;;) {
      slot = ++TN_pad_scan_index;
      if (pad_slot_named(slot)) continue;
      sv = *av_fetch_index(TN_current_pad, slot, true);
      if (!(sv->FLAGS & (PADTMP | PADMY))) break;
    }
  }
  sv->FLAGS |= slot_kind;
  // The fetch can grow the pad and move its array, which would leave the cached pointer stale.
  TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
  if (pad_trace_on()) {
    const char* name = op_type >= 0 && op_type < TN_OP_COUNT ? TN_op_name_strings[op_type] : "?";
    std::fprintf(stderr, "Pad 0x%lx alloc %ld for %s\n", pad_trace_id(), static_cast<long>(slot), name);
  }
  return slot;
}

SV* pad_sv_traced(int32_t slot) {
  if (slot == 0) fatal_error("panic: pad_sv po");
  if (pad_trace_on()) std::fprintf(stderr, "Pad 0x%lx sv %d\n", pad_trace_id(), static_cast<int>(slot));
  return TN_pad_slots[slot];
}

void pad_free(int32_t slot) {
  if (!TN_pad_slots) return;
  if (pad_is_stale()) fatal_error("panic: pad_free curpad");
  if (slot == 0) fatal_error("panic: pad_free po");
  if (pad_trace_on()) std::fprintf(stderr, "Pad 0x%lx free %d\n", pad_trace_id(), static_cast<int>(slot));
  if (slot <= sv_av(TN_current_pad)->FILL) {
    SV* sv = TN_pad_slots[slot];
    if (sv && sv != &TN_sv_undef) sv->FLAGS &= ~PADTMP;
  }
  pad_lower_scan(slot);
}

void pad_swipe(int32_t slot) {
  if (pad_is_stale()) fatal_error("panic: pad_swipe curpad");
  if (slot == 0 || slot > sv_av(TN_current_pad)->FILL) fatal_error("panic: pad_swipe po");
  if (pad_trace_on()) std::fprintf(stderr, "Pad 0x%lx swipe %d\n", pad_trace_id(), static_cast<int>(slot));
  // The old value goes to the caller with the count the pad held.
  SV* old = TN_pad_slots[slot];
  if (old && old != &TN_sv_undef) old->FLAGS &= ~PADTMP;
  SV* fresh = sv_create(0);
  // PADTMP keeps the slot taken: pad_alloc passes it over until pad_free clears the flag, even
  // though the scan index is lowered below.
  fresh->FLAGS |= PADBUSY | PADTMP;
  TN_pad_slots[slot] = fresh;
  pad_lower_scan(slot);
}

CV* pad_begin_compiling_sub() {
  SV* sv = sv_create(0);
  sv_raise_type(sv, SVt_PVCV);
  CV* cv = static_cast<CV*>(sv);
  sv_cv(cv)->FLAGS |= CV_UNIQUE;
  TN_compiling_sub = cv;

  TN_current_pad = av_create();
  // Slot 0 is filled first, so the first slot handed out is 1 and 0 can mean no slot.
  av_store_index(TN_current_pad, 0, nullptr);
  TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
  TN_pad_names = av_create();
  TN_pad_name_fill = 0;
  TN_pad_intro_first = 0;
  TN_pad_scan_index = 0;

  AV* padlist = av_create();
  sv_av(padlist)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  av_store_index(padlist, 0, TN_pad_names);
  av_store_index(padlist, 1, TN_current_pad);
  sv_cv(cv)->PADLIST = reinterpret_cast<pad_list*>(padlist);
  return cv;
}
