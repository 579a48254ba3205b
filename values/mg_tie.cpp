// Tied variables: the method calls behind the hooks of P, p and q magic
// and behind the tied paths of the hash code.
#include "values/mg_tie.h"

#include "core/callsub.h"
#include "core/context.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/mg_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

int32_t tie_call_method(magic_record* mg, const char* name, int32_t flags, int32_t count,
                        SV* value) {
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, count);
  argstack_push(mg->OBJ);
  if (count > 1) {
    if (mg->PTR) {
      if (mg->LEN >= 0) {
        argstack_push(sv_make_temp(sv_new_bytes(mg->PTR, static_cast<size_t>(mg->LEN))));
      } else if (mg->LEN == MG_PTR_IS_VALUE) {
        argstack_push(reinterpret_cast<SV*>(mg->PTR));
      }
    } else if (mg->TYPE == 'p') {
      argstack_push(sv_make_temp(sv_new_integer(mg->LEN)));
    }
  }
  if (count > 2) argstack_push(value);
  return call_method_by_name(name, flags);
}

void tie_frame_enter(bool floor) {
  scope_enter();
  if (floor) {
    save_i32_slot(&TN_temps_watermark);
    TN_temps_watermark = TN_temps_top;
  }
  stack_level_push(SR_TIE_METHOD);
}

void tie_frame_leave(bool floor) {
  stack_level_pop();
  if (floor && TN_temps_top > TN_temps_watermark) release_temps();
  scope_exit();
}

SV* tie_pop_result(int32_t count) {
  if (count <= 0) return nullptr;
  SV* result = *TN_argstack_top--;
  // A scalar call that returned an empty list hands back the immortal
  // undefined value itself; any value the method returned is a copy.
  return result == &TN_sv_undef ? nullptr : result;
}

void tie_call_into(SV* target, magic_record* mg, const char* name) {
  tie_frame_enter(true);
  SV* result = tie_pop_result(tie_call_method(mg, name, callf::SCALAR, 2, nullptr));
  if (result && result != target) sv_assign(target, result);
  tie_frame_leave(true);
}

// ---- Hooks of P, p and q ----

int32_t tie_fetch(SV* sv, magic_record* mg) {
  // A FETCH that unties or reties a scalar frees its record: read what is
  // needed from it before the call. A keyed record belongs to the element,
  // which the method cannot untie.
  const bool keyed = mg->PTR != nullptr;
  tie_call_into(sv, mg, "FETCH");
  if (keyed) mg->FLAGS |= mgf::SKIP_GET;
  return 0;
}

int32_t tie_store(SV* sv, magic_record* mg) {
  tie_frame_enter(false);
  tie_call_method(mg, "STORE", callf::DISCARD, 3, sv);
  tie_frame_leave(false);
  return 0;
}

int32_t tie_delete(SV* sv, magic_record* mg) {
  tie_call_into(sv, mg, "DELETE");
  return 0;
}

int32_t tie_fetch_size(SV*, magic_record* mg) {
  tie_frame_enter(true);
  int32_t last = 0;
  if (SV* result = tie_pop_result(tie_call_method(mg, "FETCHSIZE", callf::SCALAR, 1, nullptr))) {
    last = static_cast<int32_t>(static_cast<uint32_t>(sv_integer_of(result)) - 1u);
  }
  tie_frame_leave(true);
  return last;
}

int32_t tie_clear(SV*, magic_record* mg) {
  tie_frame_enter(false);
  tie_call_method(mg, "CLEAR", callf::DISCARD, 1, nullptr);
  tie_frame_leave(false);
  return 0;
}

// ---- Used by the hash code ----

void tie_exists(SV* value, magic_record* mg) {
  const bool keyed = mg->PTR != nullptr;
  tie_call_into(value, mg, "EXISTS");
  // The value now holds the answer: reading its truth must not FETCH.
  if (keyed) mg->FLAGS |= mgf::SKIP_GET;
}

void tie_next_key(HV*, magic_record* mg, SV* key) {
  const bool first = !sv_defined_bits(key);
  tie_frame_enter(true);
  SV* result = first ? tie_pop_result(tie_call_method(mg, "FIRSTKEY", callf::SCALAR, 1, nullptr))
                     : tie_pop_result(tie_call_method(mg, "NEXTKEY", callf::SCALAR, 3, key));
  if (result) {
    if (result != key) sv_assign(key, result);
  } else {
    // Nothing came back: the walk ends rather than asking for the same key again.
    sv_assign(key, &TN_sv_undef);
  }
  tie_frame_leave(true);
}
