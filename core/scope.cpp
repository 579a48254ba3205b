// Scopes and leave_scope: entering records the save-stack height; leaving
// pops and undoes every entry made since, newest first.
#include <cstdint>

#include "compiler/pad.h"
#include "compiler/op_tree.h"
#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/save_restore.h"
#include "core/savestack.h"
#include "core/debug.h"
#include "core/stacks.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// Undoes saved state when a scope is left. An entry on the save stack is a group of data words
// with its kind word on top, so leave_scope reads the kind first, checks that enough words lie
// below it, and then undoes the entry itself or hands it to undo_one. Both work on TN_save_entries
// and TN_save_top, and code run by an undo may use the same stack, so the words of an entry are
// taken off before its effect happens. The traced entry and exit functions wrap scope_enter and
// scope_exit, whose marks live in the array grown here.
void scope_stack_grow() {
  int32_t grown = TN_scope_capacity * 3 / 2;
  // Integer division makes growth by half stall at tiny sizes: a capacity of 1 gives 3 / 2 = 1.
  // The new capacity is therefore forced above the current depth.
  if (grown <= TN_scope_depth) grown = TN_scope_depth + 1;
  TN_scope_marks = static_cast<int32_t*>(guarded_realloc(
      TN_scope_marks, static_cast<ptrdiff_t>(grown) * static_cast<ptrdiff_t>(sizeof(int32_t))));
  TN_scope_capacity = grown;
}

void scope_stack_underflow() { fatal_error("Assertion failed: scope exit with no scope"); }

namespace {

[[noreturn]] void inconsistent() { fatal_error("panic: leave_scope inconsistency"); }

// Pops of the data words, newest first.
inline void* pop_ptr() { return TN_save_entries[--TN_save_top].ptr; }
inline intptr_t pop_int() { return TN_save_entries[--TN_save_top].iv; }
template <class T>
inline T* pop_as() { return static_cast<T*>(pop_ptr()); }

// The value of a slot entry, narrowed to the slot's width.
inline int32_t low32(intptr_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// Going through the unsigned type keeps just the low 16 bits: 0x12345 becomes 0x2345, and 0xFFFF
// becomes -1.
inline int16_t low16(intptr_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Expects the kind word to be popped already and the word count checked by leave_scope. Each case
// must pop exactly the words its kind pushed, in reverse order; one word too many or too few would
// make leave_scope read data as the next kind.
void undo_one(int32_t kind) {
  switch (static_cast<save_kind>(kind)) {
    case save_kind::scalar_value: {
      SV* copy = pop_as<SV>();
      SV* sv = pop_as<SV>();
      sv_replace(sv, copy);
      TN_localize_phase = 2;
      // The flags are read after sv_replace, so the test sees those sv has once the copy is in
      // place. The phase is 2 only while the set magic runs.
      if (sv->FLAGS & SMG) mg_run_set(sv);
      TN_localize_phase = 0;
      break;
    }
    case save_kind::glob_scalar: {
      SV* saved = pop_as<SV>();
      GV* gv = pop_as<GV>();
      save_restore_scalar(&sv_gv(gv)->GP->SV, saved);
      // The entry's count on the glob is dropped last, because the line before still writes into
      // the glob's body.
      sv_release(gv);
      break;
    }
    case save_kind::glob_array: {
      AV* saved = pop_as<AV>();
      GV* gv = pop_as<GV>();
      save_restore_glob_array(gv, saved);
      break;
    }
    case save_kind::glob_hash: {
      HV* saved = pop_as<HV>();
      GV* gv = pop_as<GV>();
      save_restore_glob_hash(gv, saved);
      break;
    }
    case save_kind::int_slot:
    case save_kind::i32_slot:
    case save_kind::iv_slot: {
      // The address lies above the old value, so it must be popped in a statement of its own
      // before the value.
      auto* slot = pop_as<int32_t>();
      *slot = low32(pop_int());
      break;
    }
    case save_kind::i16_slot: {
      auto* slot = pop_as<int16_t>();
      *slot = low16(pop_int());
      break;
    }
    // These kinds differ only in the pointer type; the old pointer is put back without touching a
    // reference count.
    case save_kind::sv_ptr_slot:
    case save_kind::av_ptr_slot:
    case save_kind::hv_ptr_slot:
    case save_kind::char_ptr_slot: {
      void** slot = pop_as<void*>();
      *slot = pop_ptr();
      break;
    }
    case save_kind::scalar_ref_slot: {
      SV* saved = pop_as<SV>();
      SV** slot = pop_as<SV*>();
      save_restore_scalar(slot, saved);
      break;
    }
    case save_kind::glob_body: {
      GP* saved = pop_as<GP>();
      GV* gv = pop_as<GV>();
      char* pv = pop_as<char>();
      const int32_t cur = low32(pop_int());
      const int32_t len = low32(pop_int());
      save_restore_glob_body(gv, saved, pv, cur, len);
      break;
    }
    case save_kind::free_value: sv_release(pop_as<SV>()); break;
    case save_kind::free_op: {
      OP* op = pop_as<OP>();
      // The slots pointer is taken again from the current pad's array, so that op_tree_free runs
      // with slots matching that pad. Without a current pad it is left alone.
      if (TN_current_pad) TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
      op_tree_free(op);
      break;
    }
    case save_kind::free_buffer: guarded_free(pop_ptr()); break;
    case save_kind::pad_clear: save_restore_pad_clear(pop_int()); break;
    case save_kind::hash_delete: {
      HV* hv = pop_as<HV>();
      char* key = pop_as<char>();
      const int32_t len = low32(pop_int());
      hv_delete_bytes(hv, key, len, HV_DELETE_DISCARD);
      sv_release(hv);
      // The entry owns the key buffer and one count on the hash. Both must last until the delete
      // has used them.
      guarded_free(key);
      break;
    }
    case save_kind::cleanup_call: {
      void* arg = pop_ptr();
      void (*fn)(void*) = TN_save_entries[--TN_save_top].fn;
      fn(arg);
      break;
    }
    case save_kind::raw_block: {
      // Skips a block of words without looking at them. With the top at 10 once the count is
      // popped, a count of 4 leaves it at 6; a negative count would move it up over stale words.
      const intptr_t count = pop_int();
      if (count < 0 || count > TN_save_top) inconsistent();
      TN_save_top -= static_cast<int32_t>(count);
      break;
    }
    // Saved as an offset from the base, which stays valid when the argument stack moves.
    case save_kind::argstack_offset: TN_argstack_top = TN_argstack_base + pop_int(); break;
    case save_kind::array_elem: {
      SV* saved = pop_as<SV>();
      const int32_t index = low32(pop_int());
      AV* av = pop_as<AV>();
      save_restore_array_elem(av, index, saved);
      break;
    }
    case save_kind::hash_elem: {
      SV* saved = pop_as<SV>();
      SV* key = pop_as<SV>();
      HV* hv = pop_as<HV>();
      save_restore_hash_elem(hv, key, saved);
      break;
    }
    case save_kind::current_op: TN_current_op = pop_as<OP>(); break;
    case save_kind::hints: {
      const intptr_t bits = pop_int();
      if (TN_hint_glob) {
        GP* gp = sv_gv(TN_hint_glob)->GP;
        if (gp && gp->HV) {
          HV* hv = gp->HV;
          // The hash is unhooked before its release, so code run by freeing its values cannot
          // reach it through the glob.
          gp->HV = nullptr;
          sv_release(hv);
        }
      }
      TN_hint_bits = static_cast<uint32_t>(bits);
      break;
    }
    // These kinds have no undo here and are refused like unknown ones.
    case save_kind::long_slot:
    case save_kind::clear_value:
    default: inconsistent();
  }
}

}  // namespace

void leave_scope(int32_t base) {
  // A base of -1 is accepted and acts like 0, since the loop also stops at an empty stack.
  if (base < -1) fatal_error("panic: corrupt saved stack index");
  while (TN_save_top > base && TN_save_top > 0) {
    // The common kinds first, undone as undo_one does once the entry's
    // words are known to be there.
    const int32_t at = TN_save_top;
    // Read again on each turn, because an undo may push entries and so move the array.
    const save_word* const entries = TN_save_entries;
    switch (static_cast<save_kind>(entries[at - 1].i32)) {
      case save_kind::pad_clear:
        // With too few words for the entry, the fast paths break out to the general checks below,
        // which report it.
        if (at >= 2) {
          // A run of plain scalars at once, the rest one by one.
          if (const int32_t top = pad_clears_in_place(entries, at, base > 0 ? base : 0); top != at) {
            TN_save_top = top;
            continue;
          }
          // The top entry's value is not a plain one the run clears: the
          // rest of pad_clear_undo.
          TN_save_top = at - 2;
          if (const intptr_t index = entries[at - 2].iv; !pad_clear_ref_in_place(TN_pad_slots[index]))
            save_restore_pad_clear(index);
          continue;
        }
        break;
      case save_kind::int_slot:
      case save_kind::i32_slot:
      case save_kind::iv_slot:
        if (at >= 3) {
          // With at = 9 the kind is word 8, the address word 7 and the old value word 6, which
          // becomes the new top.
          TN_save_top = at - 3;
          *static_cast<int32_t*>(TN_save_entries[at - 2].ptr) = low32(TN_save_entries[at - 3].iv);
          continue;
        }
        break;
      case save_kind::sv_ptr_slot:
      case save_kind::av_ptr_slot:
      case save_kind::hv_ptr_slot:
      case save_kind::char_ptr_slot:
        if (at >= 3) {
          TN_save_top = at - 3;
          *static_cast<void**>(TN_save_entries[at - 2].ptr) = TN_save_entries[at - 3].ptr;
          continue;
        }
        break;
      default:
        break;
    }
    const int32_t kind = TN_save_entries[--TN_save_top].i32;
    // The range check must come before the kind is used as an index into the word-count table.
    if (kind < 0 || kind > SAVE_KIND_LAST) inconsistent();
    const int32_t words = TN_save_kind_words[kind];
    // Every data word is popped before the undo runs (see undo_one).
    if (words > TN_save_top || (words == SAVE_WORDS_COUNTED && TN_save_top < 1)) inconsistent();
    undo_one(kind);
  }
}

// The depth is printed after entering here and before leaving in scope_exit_at, so both lines show
// the same number for one scope.
void scope_enter_at(const char* file, int line) {
  scope_enter();
  if (TN_debug_flags & dbg::l)
    debug_printf("ENTER scope %ld at %s:%d\n", static_cast<long>(TN_scope_depth), file, line);
}

void scope_exit_at(const char* file, int line) {
  if (TN_debug_flags & dbg::l)
    debug_printf("LEAVE scope %ld at %s:%d\n", static_cast<long>(TN_scope_depth), file, line);
  scope_exit();
}
