// The magic runners. Hooks run inside a scope of their own with the value's
// magic and READONLY bits saved and cleared, so that a hook reads and
// writes the value as a plain one; leaving the scope (also by a die that
// unwinds through it) puts the bits back.
#include <cstdint>

#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

constexpr uint32_t SAVED_BITS = READONLY | GMG | SMG | RMG;
constexpr uint32_t PRIVATE_OK_BITS = pIOK | pNOK | pPOK;

// The traced scope pair around the hook calls (-Dl).
void scope_enter_traced(int line) { scope_enter_at("mg", line); }
void scope_leave_traced(int line) { scope_exit_at("mg", line); }
#define MG_ENTER() scope_enter_traced(__LINE__)
#define MG_LEAVE() scope_leave_traced(__LINE__)

void assert_magical(SV* sv) {
  if (!(sv->FLAGS & SV_MAGICAL_BITS))
    fatal_error("Assertion failed: file \"%s\", line %d", "mg", 52);
}

void save_flags_into(mg_flag_save* save, SV* sv, void (*restore)(void*), void* arg) {
  save->sv = sv;
  save->flags = sv->FLAGS & SAVED_BITS;
  save_cleanup_call(restore, arg);
  sv->FLAGS &= ~SAVED_BITS;
  sv->FLAGS |= (sv->FLAGS & PRIVATE_OK_BITS) >> 8;
}

void restore_caller_record(void* arg) { mg_restore_flags(static_cast<mg_flag_save*>(arg)); }

// The runners keep their save records off the native stack: a hook that
// dies unwinds the runner's frame before the save stack runs the restore.
struct pooled_save {
  mg_flag_save save;
  pooled_save* next_free;
};
pooled_save* free_saves = nullptr;

void restore_pooled_record(void* arg) {
  auto* node = static_cast<pooled_save*>(arg);
  mg_restore_flags(&node->save);
  node->next_free = free_saves;
  free_saves = node;
}

mg_flag_save* runner_save_flags(SV* sv) {
  assert_magical(sv);
  pooled_save* node = free_saves;
  if (node)
    free_saves = node->next_free;
  else
    node = static_cast<pooled_save*>(guarded_malloc(sizeof(pooled_save)));
  save_flags_into(&node->save, sv, restore_pooled_record, node);
  return &node->save;
}

// The first record whose table has a len hook, or null.
magic_record* first_len_record(SV* sv) {
  if (sv_kind(sv) < SVt_PVMG) return nullptr;
  for (magic_record* mg = sv_MAGIC(sv); mg; mg = mg->MOREMAGIC)
    if (mg->HOOKS && mg->HOOKS->len) return mg;
  return nullptr;
}

}  // namespace

void mg_save_flags(mg_flag_save* save, SV* sv) {
  assert_magical(sv);
  save_flags_into(save, sv, restore_caller_record, save);
}

void mg_restore_flags(mg_flag_save* save) {
  SV* sv = save->sv;
  if (sv_kind(sv) < SVt_PVMG || !sv_MAGIC(sv)) return;
  if (save->flags)
    sv->FLAGS |= save->flags;
  else
    mg_recompute_flags(sv);
  if (sv->FLAGS & GMG) sv->FLAGS &= ~(IOK | NOK | POK);
}

int mg_run_get(SV* sv) {
  MG_ENTER();
  mg_flag_save* save = runner_save_flags(sv);
  // prev is the record whose link led to mg (null: the head); a hook may
  // move the body, so the head is always read afresh.
  magic_record* prev = nullptr;
  magic_record* mg = sv_MAGIC(sv);
  while (mg) {
    const magic_hook_table* hooks = mg->HOOKS;
    if (!(mg->FLAGS & mgf::SKIP_GET) && hooks && hooks->get) {
      hooks->get(sv, mg);
      if ((prev ? prev->MOREMAGIC : sv_MAGIC(sv)) != mg) {
        // A record was linked in front of it, or it was removed.
        prev = nullptr;
        mg = sv_MAGIC(sv);
        continue;
      }
      // The value now holds what the hook fetched: let the restore
      // recompute the flags, leaving GMG off for this record.
      if (mg->FLAGS & mgf::SKIP_GET) save->flags = 0;
    }
    prev = mg;
    mg = mg->MOREMAGIC;
  }
  MG_LEAVE();
  return 0;
}

int mg_run_set(SV* sv) {
  MG_ENTER();
  mg_flag_save* save = runner_save_flags(sv);
  magic_record* next;
  for (magic_record* mg = sv_MAGIC(sv); mg; mg = next) {
    next = mg->MOREMAGIC;
    if (mg->FLAGS & mgf::SKIP_GET) {
      // The next read fetches again.
      mg->FLAGS &= ~mgf::SKIP_GET;
      save->flags = 0;
    }
    if (mg->HOOKS && mg->HOOKS->set) mg->HOOKS->set(sv, mg);
  }
  MG_LEAVE();
  return 0;
}

int mg_run_clear(SV* sv) {
  MG_ENTER();
  runner_save_flags(sv);
  magic_record* next;
  for (magic_record* mg = sv_MAGIC(sv); mg; mg = next) {
    next = mg->MOREMAGIC;
    if (mg->HOOKS && mg->HOOKS->clear) mg->HOOKS->clear(sv, mg);
  }
  MG_LEAVE();
  return 0;
}

int32_t mg_run_length(SV* sv) {
  if (magic_record* mg = first_len_record(sv)) {
    MG_ENTER();
    runner_save_flags(sv);
    const int32_t len = mg->HOOKS->len(sv, mg);
    MG_LEAVE();
    return len;
  }
  if (sv->FLAGS & POK) return sv_CUR(sv);
  int32_t len = 0;
  sv_to_string(sv, &len);
  return len;
}

int32_t mg_run_size(SV* sv) {
  if (magic_record* mg = first_len_record(sv)) {
    MG_ENTER();
    const int32_t last = mg->HOOKS->len(sv, mg);
    MG_LEAVE();
    return last;
  }
  if (sv_kind(sv) == SVt_PVAV) return sv_av(sv)->FILL;
  fatal_error("Size magic not implemented");
}
