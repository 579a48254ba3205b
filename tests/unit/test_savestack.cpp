// The save stack: every entry kind pushed and undone, growth, nested
// scopes, local values with their magic, elements, glob slots and bodies,
// pad clears, and dies in the middle of an unwind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/pad.h"
#include "compiler/op.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "tests/unit/savestack_fixture.h"
#include "tests/unit/value_stash_support.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// ---- Test hooks: each call notes its slot and TN_localize_phase ----

std::string g_log;

// The log is one string such as "get0 set1 ", so comparing it whole checks which hooks ran, in
// what order, how often, and in which phase each one ran.
int32_t note(const char* what, SV*, magic_record*) {
  g_log += what;
  g_log += std::to_string(TN_localize_phase);
  g_log += ' ';
  return 0;
}
int32_t hook_get(SV* sv, magic_record* mg) { return note("get", sv, mg); }
int32_t hook_set(SV* sv, magic_record* mg) { return note("set", sv, mg); }
const magic_hook_table kGetSet = {hook_get, hook_set, nullptr, nullptr, nullptr};
// Raises the taint flag the way a read of tainted data would, so a test can see what the caller
// does with the flag afterwards.
int32_t hook_get_tainting(SV* sv, magic_record* mg) {
  TN_expr_tainted = true;
  return note("get", sv, mg);
}
const magic_hook_table kTaintingGet = {hook_get_tainting, nullptr, nullptr, nullptr, nullptr};
const magic_hook_table kSetOnly = {nullptr, hook_set, nullptr, nullptr, nullptr};

// A clean-up call that records its argument, and one that dies.
std::vector<intptr_t> g_calls;
// The argument is a small integer carried in the pointer and is never dereferenced, so a null
// argument is recorded as 0.
void record_call(void* arg) { g_calls.push_back(reinterpret_cast<intptr_t>(arg)); }
void die_call(void*) { fatal_error("undo died"); }

// Gives each test a save stack of its own, installed after the base set-up. A test must undo
// everything it pushed and leave every scope it entered, because TearDown expects both counters
// back at zero.
class SaveStack : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    save_stack_.install();
    g_log.clear();
    g_calls.clear();
  }

  // The counters are checked while the private stack is still installed. The shared string table
  // must hold no keys by now. It is released before the base tear-down runs, and the pointer is
  // cleared so nothing later reaches a freed table.
  void TearDown() override {
    EXPECT_EQ(TN_save_top, 0);
    EXPECT_EQ(TN_scope_depth, 0);
    EXPECT_EQ(TN_localize_phase, 0);
    save_stack_.restore();
    if (TN_shared_strings) {
      EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 0) << "shared keys left behind";
      sv_release(TN_shared_strings);
      TN_shared_strings = nullptr;
    }
    IsolatedValues::TearDown();
  }

  // The hook table is replaced only after the record has been attached, so the value's flags have
  // to be worked out again from the table now in place. The record is returned so tests can follow
  // it by address from one value to another.
  static magic_record* attach_with(SV* sv, int letter, const magic_hook_table* hooks) {
    magic_record* mg = sv_attach_magic(sv, nullptr, letter, nullptr, 0);
    mg->HOOKS = hooks;
    mg_recompute_flags(sv);
    return mg;
  }

  static SV* str(const char* text) { return sv_new_bytes(text, std::strlen(text)); }
  static std::string text_of(SV* sv) {
    int32_t len = 0;
    char* p = sv_to_string(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }
  // An entry's kind word is pushed last, above its data, so it lies just under the top. The stack
  // must not be empty, or this would read index -1.
  static int32_t kind_at_top() { return TN_save_entries[TN_save_top - 1].i32; }

 private:
  PrivateSaveStack save_stack_;
};

// ---- Plain kinds: a table of push, change, undo, check ----

struct plain_case {
  const char* name;
  save_kind kind;
  // Words the entry holds below its kind word. An int slot has 2, so pushing one moves the top by
  // 3.
  int32_t data_words;
  std::function<void()> push_and_change;  // pushes one entry, then changes the state
  std::function<void()> check_restored;
};

// The int, i32 and iv cases all use this variable. They do not disturb each other because each
// case is pushed, undone and checked before the next one starts.
int32_t g_int = 0;
int16_t g_i16 = 0;
SV* g_sv_ptr = nullptr;
AV* g_av_ptr = nullptr;
HV* g_hv_ptr = nullptr;
char* g_char_ptr = nullptr;
OP g_op_a{};
OP g_op_b{};
// These serve as two distinct addresses for the pointer slot cases. The checks compare the
// pointers and do not look at the contents.
SV g_dummy_a{};
SV g_dummy_b{};
char g_text_a[] = "a";
char g_text_b[] = "b";

// A slot case stores a start value, saves it, then overwrites it with a different one, so an undo
// that did nothing would fail the check. The integer starts include negative and extreme values to
// catch a lost sign or a narrowed word. Kinds tied to one fixed global, such as current_op, need
// one data word because no address has to be saved.
std::vector<plain_case> plain_cases() {
  return {
      {"int_slot", save_kind::int_slot, 2,
       [] { g_int = -7; save_int_slot(&g_int); g_int = 99; },
       [] { EXPECT_EQ(g_int, -7); }},
      {"i32_slot", save_kind::i32_slot, 2,
       [] { g_int = INT32_MIN; save_i32_slot(&g_int); g_int = 1; },
       [] { EXPECT_EQ(g_int, INT32_MIN); }},
      {"iv_slot", save_kind::iv_slot, 2,
       [] { g_int = INT32_MAX; save_iv_slot(&g_int); g_int = 0; },
       [] { EXPECT_EQ(g_int, INT32_MAX); }},
      {"i16_slot", save_kind::i16_slot, 2,
       [] { g_i16 = -2; save_i16_slot(&g_i16); g_i16 = 300; },
       [] { EXPECT_EQ(g_i16, -2); }},
      {"sv_ptr_slot", save_kind::sv_ptr_slot, 2,
       [] { g_sv_ptr = &g_dummy_a; save_svptr_slot(&g_sv_ptr); g_sv_ptr = &g_dummy_b; },
       [] { EXPECT_EQ(g_sv_ptr, &g_dummy_a); }},
      {"av_ptr_slot", save_kind::av_ptr_slot, 2,
       [] { g_av_ptr = nullptr; save_avptr_slot(&g_av_ptr); g_av_ptr = reinterpret_cast<AV*>(&g_dummy_b); },
       [] { EXPECT_EQ(g_av_ptr, nullptr); }},
      {"hv_ptr_slot", save_kind::hv_ptr_slot, 2,
       [] { g_hv_ptr = reinterpret_cast<HV*>(&g_dummy_a); save_hvptr_slot(&g_hv_ptr); g_hv_ptr = nullptr; },
       [] { EXPECT_EQ(g_hv_ptr, reinterpret_cast<HV*>(&g_dummy_a)); }},
      {"char_ptr_slot", save_kind::char_ptr_slot, 2,
       [] { g_char_ptr = g_text_a; save_charptr_slot(&g_char_ptr); g_char_ptr = g_text_b; },
       [] { EXPECT_EQ(g_char_ptr, g_text_a); }},
      {"current_op", save_kind::current_op, 1,
       [] { TN_current_op = &g_op_a; save_current_op(); TN_current_op = &g_op_b; },
       [] { EXPECT_EQ(TN_current_op, &g_op_a); }},
      {"hints", save_kind::hints, 1,
       [] { TN_hint_bits = 0x20102; save_hints(); TN_hint_bits = 0x1; },
       [] { EXPECT_EQ(TN_hint_bits, 0x20102u); }},
      {"cleanup_call", save_kind::cleanup_call, 2,
       [] { save_cleanup_call(record_call, reinterpret_cast<void*>(intptr_t{42})); },
       [] { EXPECT_EQ(g_calls, std::vector<intptr_t>{42}); }},
      {"free_buffer", save_kind::free_buffer, 1,
       // ASan reports the block if the undo does not free it.
       [] { save_free_buffer(guarded_malloc(16)); },
       [] {}},
  };
}

TEST_F(SaveStack, EveryPlainKindIsPushedAndUndone) {
  for (const plain_case& c : plain_cases()) {
    SCOPED_TRACE(c.name);
    const int32_t base = TN_save_top;
    c.push_and_change();
    // The data words plus one kind word, for example 2 + 1 = 3 for int_slot and 1 + 1 = 2 for
    // hints.
    EXPECT_EQ(TN_save_top - base, c.data_words + 1);
    EXPECT_EQ(kind_at_top(), static_cast<int32_t>(c.kind));
    // The table of word counts must agree with what the push really wrote, or a walk down the
    // stack would land in the middle of an entry.
    EXPECT_EQ(TN_save_kind_words[static_cast<int32_t>(c.kind)], c.data_words);
    // The checker returns the number of entries it finds above the given base.
    EXPECT_EQ(save_stack_check(base), 1);
    leave_scope(base);
    EXPECT_EQ(TN_save_top, base);
    c.check_restored();
  }
}

TEST_F(SaveStack, EntriesAreUndoneNewestFirst) {
  g_int = 1;
  save_int_slot(&g_int);
  g_int = 2;
  save_int_slot(&g_int);
  g_int = 3;
  save_cleanup_call(record_call, reinterpret_cast<void*>(intptr_t{1}));
  save_cleanup_call(record_call, reinterpret_cast<void*>(intptr_t{2}));
  EXPECT_EQ(save_stack_check(0), 4);
  // The argument is a word index, not a count of entries. The four entries start at words 0, 3, 6
  // and 9, so stopping at 3 undoes both calls and the second int save, which puts 2 back.
  leave_scope(3);  // the first int entry stays
  EXPECT_EQ((std::vector<intptr_t>{2, 1}), g_calls);
  EXPECT_EQ(g_int, 2);
  EXPECT_EQ(TN_save_top, 3);
  leave_scope(0);
  EXPECT_EQ(g_int, 1);
}

TEST_F(SaveStack, ArgumentStackOffsetPutsTheTopBack) {
  SV* slots[8] = {};
  SV** saved_base = TN_argstack_base;
  SV** saved_top = TN_argstack_top;
  // The argument stack is pointed at a local array for this test, so base and top must both be put
  // back before the array goes away.
  TN_argstack_base = slots;
  TN_argstack_top = slots + 3;
  save_argstack_offset();
  // The entry holds the distance from base to top, not a pointer: (slots + 3) - slots = 3. It lies
  // one word below the kind.
  EXPECT_EQ(TN_save_entries[TN_save_top - 2].iv, 3);
  TN_argstack_top = slots + 6;
  leave_scope(0);
  EXPECT_EQ(TN_argstack_top, slots + 3);
  TN_argstack_base = saved_base;
  TN_argstack_top = saved_top;
}

TEST_F(SaveStack, ReleaseScalarDropsOneCount) {
  SV* sv = str("kept");
  ++sv->REFCNT;
  save_release_scalar(sv);
  // Pushing the entry adds no count. It takes over one the caller already owns, so the count stays
  // at 2 until the undo drops it to 1.
  EXPECT_EQ(sv->REFCNT, 2u);
  leave_scope(0);
  EXPECT_EQ(sv->REFCNT, 1u);
  sv_release(sv);
}

TEST_F(SaveStack, HintsEntryDropsTheHintHash) {
  HV* stash = make_stash("H");
  SV* gv = plain_value();
  gv_setup(gv, stash, "\x08", 1, true);
  TN_hint_glob = static_cast<GV*>(gv);
  TN_hint_bits = 0x100;
  save_hints();
  HV* hints_hash = hv_create();
  ++hints_hash->REFCNT;  // the test keeps one
  sv_gv(gv)->GP->HV = hints_hash;
  TN_hint_bits = 0x20000;
  // Besides putting the bits back, this undo releases the hash hanging off the hint glob and
  // clears that slot. The extra count taken above keeps the hash alive, so the drop from 2 to 1
  // can be read.
  leave_scope(0);
  EXPECT_EQ(TN_hint_bits, 0x100u);
  EXPECT_EQ(sv_gv(gv)->GP->HV, nullptr);
  EXPECT_EQ(hints_hash->REFCNT, 1u);
  sv_release(hints_hash);
  sv_release(gv);
  free_stash(stash);
}

TEST_F(SaveStack, HashDeleteRemovesTheKeyAndFreesTheBuffer) {
  HV* hv = hv_create();
  hv_store_bytes(hv, "_<(eval 1)", 10, str("src"), 0);
  hv_store_bytes(hv, "other", 5, str("o"), 0);
  // The key is a heap copy handed over to the entry, whose undo frees it, so the test must not
  // free it too.
  save_hash_delete(hv, dup_string("_<(eval 1)"), 10);
  EXPECT_EQ(hv->REFCNT, 2u);
  // Hash, key buffer and key length make three data words, and the kind is the fourth.
  EXPECT_EQ(TN_save_top, 4);
  leave_scope(0);
  EXPECT_FALSE(hv_exists_bytes(hv, "_<(eval 1)", 10));
  EXPECT_TRUE(hv_exists_bytes(hv, "other", 5));
  EXPECT_EQ(hv->REFCNT, 1u);
  sv_release(hv);
}

TEST_F(SaveStack, RawBlockIsSkippedUnread) {
  g_int = 5;
  save_int_slot(&g_int);
  g_int = 6;
  // Three words that would look like entries if they were read.
  save_reserve(5);
  // The block takes words 3 to 7: three payload words, their count, then the kind. The undo reads
  // the count 3 at word 6 and drops the top straight to word 3, where the int entry ends. Payload
  // words taken for entries would set off a clean-up call with a meaningless address.
  save_push_int(static_cast<intptr_t>(save_kind::cleanup_call));
  save_push_int(static_cast<intptr_t>(save_kind::hints));
  save_push_int(99);
  save_push_int(3);
  save_push_kind(save_kind::raw_block);
  EXPECT_EQ(save_stack_check(0), 2);
  leave_scope(0);
  EXPECT_EQ(g_int, 5);
  EXPECT_TRUE(g_calls.empty());
}

// ---- Growth ----

TEST_F(SaveStack, SixtyFourTwoWordEntriesFillTheStartingStack) {
  // Each entry is one data word and a kind, so 64 of them fill exactly 128 words. A full stack
  // does not grow by itself; the next push makes it grow, to 128 + 64 + 4 = 196.
  for (int i = 0; i < 64; ++i) save_current_op();
  EXPECT_EQ(TN_save_top, 128);
  EXPECT_EQ(TN_save_capacity, 128);
  save_current_op();
  EXPECT_EQ(TN_save_capacity, 196);
  // Further growth goes on by half plus four words.
  std::vector<int32_t> capacities;
  while (capacities.size() < 3) {
    const int32_t before = TN_save_capacity;
    save_current_op();
    if (TN_save_capacity != before) capacities.push_back(TN_save_capacity);
  }
  // 196 + 98 + 4 = 298, 298 + 149 + 4 = 451, and 451 + 225 + 4 = 680, with the half rounded down.
  EXPECT_EQ(capacities, (std::vector<int32_t>{298, 451, 680}));
  EXPECT_EQ(save_stack_check(0), TN_save_top / 2);
  leave_scope(0);
}

TEST_F(SaveStack, AnEntryGrowsTheStackWhenItsWholeSizeDoesNotFit) {
  // These fill 126 words. Two of the next entry's three words would still fit, but room is made
  // for the whole entry, so one is never split by a growth.
  for (int i = 0; i < 63; ++i) save_current_op();
  g_int = 1;
  save_int_slot(&g_int);  // 126 + 3 > 128 words
  EXPECT_EQ(TN_save_capacity, 196);
  EXPECT_EQ(TN_save_top, 129);
  leave_scope(0);
  EXPECT_EQ(g_int, 1);
}

// ---- Scopes ----

TEST_F(SaveStack, NestedScopesUndoTheirOwnEntries) {
  g_int = 1;
  scope_enter();
  save_int_slot(&g_int);
  g_int = 2;
  scope_enter();
  save_int_slot(&g_int);
  g_int = 3;
  scope_enter();  // nothing saved inside
  EXPECT_EQ(TN_scope_depth, 3);
  // Leaving an empty scope must stop at the top it was entered with and not run into the entries
  // of the scope around it, so the value stays 3.
  scope_exit();
  EXPECT_EQ(g_int, 3);
  scope_exit();
  EXPECT_EQ(g_int, 2);
  // The outer scope's int entry is all that is left: two data words and a kind.
  EXPECT_EQ(TN_save_top, 3);
  scope_exit();
  EXPECT_EQ(g_int, 1);
  EXPECT_EQ(TN_save_top, 0);
}

TEST_F(SaveStack, ScopeStackGrowsByHalf) {
  // The 33rd scope takes the capacity to 48, which is 32 and a half more. The 49th takes it to 48
  // + 24 = 72.
  for (int i = 0; i < 33; ++i) scope_enter();
  EXPECT_EQ(TN_scope_capacity, 48);
  for (int i = 33; i < 49; ++i) scope_enter();
  EXPECT_EQ(TN_scope_capacity, 72);
  for (int i = 0; i < 49; ++i) scope_exit();
}

TEST_F(SaveStack, LeaveScopeAtTheTopDoesNothing) {
  save_cleanup_call(record_call, nullptr);
  // The base equals the top, so there is nothing above it to undo and the pending call must not
  // run. The later unwind to 0 runs it and leaves the stack empty for TearDown.
  leave_scope(TN_save_top);
  EXPECT_EQ(TN_save_top, 3);
  EXPECT_TRUE(g_calls.empty());
  leave_scope(0);
}

TEST_F(SaveStack, CorruptStacksDie) {
  EXPECT_EQ(die_text([] { leave_scope(-2); }), "panic: corrupt saved stack index");
  // Each value is pushed where a kind word belongs, above two harmless data words. None is a valid
  // kind, so the checker answers -1 instead of a count and the unwind dies rather than guess how
  // many words to skip.
  for (intptr_t bad : {intptr_t{28}, intptr_t{5}, intptr_t{12}, intptr_t{-1}}) {
    SCOPED_TRACE(bad);
    save_reserve(3);
    save_push_int(0);
    save_push_int(0);
    save_push_int(bad);
    EXPECT_EQ(save_stack_check(0), -1);
    EXPECT_EQ(die_text([] { leave_scope(0); }), "panic: leave_scope inconsistency");
    // A bad entry cannot be unwound, so it is dropped by hand. Otherwise the next round would
    // start on top of it and TearDown would find the stack not empty.
    TN_save_top = 0;
  }
}

TEST_F(SaveStack, AnUndoThatDiesLeavesTheStackConsistent) {
  g_int = 10;
  save_int_slot(&g_int);
  g_int = 11;
  save_cleanup_call(die_call, nullptr);
  save_cleanup_call(record_call, reinterpret_cast<void*>(intptr_t{7}));
  // The unwind runs from the top: record_call notes 7, then die_call dies, and the int entry at
  // the bottom is not reached. That is why g_int is still 11 afterwards.
  EXPECT_EQ(die_text([] { leave_scope(0); }), "undo died");
  // The dying entry was popped before it ran; the one below is intact.
  EXPECT_EQ(TN_save_top, 3);
  EXPECT_EQ(save_stack_check(0), 1);
  EXPECT_EQ(g_calls, std::vector<intptr_t>{7});
  EXPECT_EQ(g_int, 11);
  leave_scope(0);  // the catcher goes on unwinding
  EXPECT_EQ(g_int, 10);
}

// ---- Local scalars ----

TEST_F(SaveStack, ScalarCopyPutsTheOldContentsBack) {
  SV* sv = str("before");
  // This form keeps the same value in place and saves its contents, so anyone holding a pointer to
  // it sees the change and the restore. save_scalar_ref_slot instead puts a new value in the slot.
  save_scalar_copy(sv);
  EXPECT_EQ(text_of(sv), "before");
  sv_set_integer(sv, 5);
  leave_scope(0);
  EXPECT_EQ(text_of(sv), "before");
  EXPECT_EQ(sv->REFCNT, 1u);
  sv_release(sv);
}

TEST_F(SaveStack, ScalarCopyRunsSetMagicInRestorePhase) {
  SV* sv = str("x");
  attach_with(sv, '~', &kSetOnly);
  save_scalar_copy(sv);
  sv_set_text(sv, "y");
  leave_scope(0);
  // The log was not cleared after the save, so this also shows that neither the save nor
  // sv_set_text ran the hook. Only the restore did, in phase 2.
  EXPECT_EQ(g_log, "set2 ");
  EXPECT_EQ(text_of(sv), "x");
  sv_release(sv);
}

TEST_F(SaveStack, ScalarRefSlotLocalizesAndRestores) {
  SV* old = str("outer");
  SV* slot = old;
  // The slot gets a fresh undefined value while the old one is kept aside untouched. The undo
  // disposes of the new value, so the test releases only the old one.
  SV* inner = save_scalar_ref_slot(&slot);
  EXPECT_EQ(slot, inner);
  EXPECT_NE(inner, old);
  EXPECT_FALSE(sv_defined_bits(inner));
  EXPECT_EQ(old->REFCNT, 2u);  // the slot's and the entry's
  sv_set_text(inner, "inner");
  leave_scope(0);
  EXPECT_EQ(slot, old);
  EXPECT_EQ(old->REFCNT, 1u);
  EXPECT_EQ(text_of(slot), "outer");
  sv_release(old);
}

TEST_F(SaveStack, LocalOfAMagicalScalarSharesTheChainAndGivesItBack) {
  SV* old = str("tied");
  magic_record* mg = attach_with(old, '~', &kGetSet);
  SV* slot = old;
  SV* inner = save_scalar_ref_slot(&slot);
  // The get hook read the old value once, then the new one was stored
  // through with phase 1.
  EXPECT_EQ(g_log, "get0 set1 ");
  // For a scalar the chain is shared, not moved: both values point at the same record while the
  // scope is open. The undo must leave it with the old value alone, or it would be freed twice.
  EXPECT_EQ(sv_MAGIC(inner), mg);
  EXPECT_EQ(sv_MAGIC(old), mg);
  EXPECT_EQ(inner->FLAGS & SV_MAGICAL_BITS, old->FLAGS & SV_MAGICAL_BITS);
  // The chain pointer needs a body of at least this type, so the new value has to be raised to it
  // before it can share the chain.
  EXPECT_GE(sv_kind(inner), static_cast<uint32_t>(SVt_PVMG));
  g_log.clear();
  leave_scope(0);
  EXPECT_EQ(g_log, "set2 ");  // stored back through the hook
  EXPECT_EQ(slot, old);
  EXPECT_EQ(sv_MAGIC(old), mg);
  EXPECT_TRUE(old->FLAGS & SMG);
  EXPECT_EQ(old->REFCNT, 1u);
  sv_release(old);
}

TEST_F(SaveStack, MagicRemovedInsideTheScopeLeavesThePlainValue) {
  SV* old = str("plain");
  attach_with(old, '~', &kSetOnly);
  SV* slot = old;
  SV* inner = save_scalar_ref_slot(&slot);
  // Drops what localizing logged, so the empty log at the end speaks for the restore alone.
  g_log.clear();
  // Untied inside the scope: the shared chain is freed through the new value.
  sv_detach_magic(inner, '~');
  inner->FLAGS &= ~SV_MAGICAL_BITS;
  leave_scope(0);
  EXPECT_EQ(slot, old);
  // The old value still pointed at the chain that was freed through the new one. The undo has to
  // clear that pointer and the magic flags, or the old value would be left with a dangling chain.
  EXPECT_EQ(sv_MAGIC(old), nullptr);
  EXPECT_FALSE(sv_magical(old));
  EXPECT_TRUE(old->FLAGS & POK);
  EXPECT_EQ(text_of(old), "plain");
  EXPECT_EQ(g_log, "");
  sv_release(old);
}

TEST_F(SaveStack, ATaintedReadPointsTheTaintRecordAtTheOldValue) {
  const bool saved_mode = TN_taint_mode;
  TN_taint_mode = true;
  TN_expr_tainted = false;
  SV* old = str("secret");
  magic_record* taint = sv_attach_magic(old, nullptr, 't', nullptr, 0);
  taint->HOOKS = nullptr;  // only the record is wanted here
  attach_with(old, '~', &kTaintingGet);
  EXPECT_EQ(taint->OBJ, nullptr);
  SV* slot = old;
  // Localizing reads the old value through its get hook, which raises the taint flag. The save
  // then notes the old value in the taint record and lowers the flag again, so the taint does not
  // leak into the surrounding expression.
  save_scalar_ref_slot(&slot);
  EXPECT_FALSE(TN_expr_tainted);  // the outer state is put back
  EXPECT_EQ(taint->OBJ, old);
  // The record's pointer was saved above the local entry.
  EXPECT_EQ(kind_at_top(), static_cast<int32_t>(save_kind::sv_ptr_slot));
  EXPECT_EQ(save_stack_check(0), 2);
  leave_scope(0);
  // The entry for the record's pointer lies above the local entry, so it is undone first and the
  // null from before the save returns.
  EXPECT_EQ(taint->OBJ, nullptr);
  EXPECT_EQ(slot, old);
  TN_taint_mode = saved_mode;
  TN_expr_tainted = false;
  sv_release(old);
}

TEST_F(SaveStack, RestoreTraceUnderLetterL) {
  SV* old = str("o");
  SV* slot = old;
  save_scalar_ref_slot(&slot);
  // Tracing is switched on for the undo alone, so the captured text holds nothing from the save.
  TN_debug_flags = dbg::L;
  const std::string err = stderr_of([] { leave_scope(0); });
  TN_debug_flags = 0;
  // A match at position 0 means the text starts with this prefix. The addresses differ from run to
  // run, so only the fixed parts are compared.
  EXPECT_EQ(err.rfind("restore svref: 0x", 0), 0u) << err;
  EXPECT_NE(err.find(" -> 0x"), std::string::npos);
  EXPECT_EQ(err.back(), '\n');
  sv_release(old);
}

// ---- Elements ----

TEST_F(SaveStack, ArrayElementIsRestored) {
  AV* av = av_create();
  av_store_index(av, 2, str("two"));
  SV** slot = av_fetch_index(av, 2, false);
  SV* old = *slot;
  SV* inner = save_array_elem(av, 2, slot);
  // The entry holds a count on the array, so the array cannot be freed before its element is put
  // back.
  EXPECT_EQ(av->REFCNT, 2u);
  EXPECT_EQ(*av_fetch_index(av, 2, false), inner);
  sv_set_text(inner, "local");
  leave_scope(0);
  // The element is fetched again by index, which shows that the array itself holds the old value
  // and not just the slot pointer taken earlier.
  EXPECT_EQ(*av_fetch_index(av, 2, false), old);
  EXPECT_EQ(text_of(old), "two");
  EXPECT_EQ(old->REFCNT, 1u);
  EXPECT_EQ(av->REFCNT, 1u);
  sv_release(av);
}

TEST_F(SaveStack, HashElementIsRestored) {
  HV* hv = hv_create();
  SV* key = str("k");
  hv_store_bytes(hv, "k", 1, str("v"), 0);
  hash_entry* e = hv_fetch_by_value(hv, key, false, 0);
  SV* old = e->value;
  SV* inner = save_hash_elem(hv, key, &e->value);
  // The entry keeps a count on the key as well as on the hash, so both are still there when the
  // element is restored.
  EXPECT_EQ(key->REFCNT, 2u);
  sv_set_text(inner, "local");
  leave_scope(0);
  EXPECT_EQ(hv_fetch_by_value(hv, key, false, 0)->value, old);
  EXPECT_EQ(text_of(old), "v");
  EXPECT_EQ(key->REFCNT, 1u);
  EXPECT_EQ(hv->REFCNT, 1u);
  sv_release(key);
  sv_release(hv);
}

// ---- Globs ----

class SaveStackGlobs : public SaveStack {
 protected:
  void SetUp() override {
    SaveStack::SetUp();
    stash_ = make_stash("P");
    gv_ = plain_value();
    gv_setup(gv_, stash_, "g", 1, true);
  }
  // The glob and its stash go first, because the base tear-down expects no keys left in the shared
  // string table.
  void TearDown() override {
    sv_release(gv_);
    free_stash(stash_);
    SaveStack::TearDown();
  }
  GV* gv() { return static_cast<GV*>(gv_); }
  // Reads the record afresh on each call, because save_glob_body can put another one in the glob.
  // A test that needs the earlier record must keep its own pointer.
  GP* gp() { return sv_gv(gv_)->GP; }

  HV* stash_ = nullptr;
  SV* gv_ = nullptr;
};

TEST_F(SaveStackGlobs, GlobScalarIsLocalizedAndRestored) {
  SV* old = gp()->SV;
  sv_set_text(old, "global");
  SV* inner = save_glob_scalar(gv());
  EXPECT_EQ(gp()->SV, inner);
  // The entry holds a count on the glob, which keeps the glob alive until its scalar slot is
  // restored.
  EXPECT_EQ(gv_->REFCNT, 2u);
  sv_set_text(inner, "local");
  leave_scope(0);
  EXPECT_EQ(gp()->SV, old);
  EXPECT_EQ(text_of(old), "global");
  EXPECT_EQ(old->REFCNT, 1u);
  EXPECT_EQ(gv_->REFCNT, 1u);
}

TEST_F(SaveStackGlobs, GlobArrayMovesItsMagicToTheNewArrayAndBack) {
  ASSERT_EQ(gp()->AV, nullptr);
  AV* old = av_create();
  av_append(old, str("Base"));
  // The glob takes over the creation count, so the test does not release the array itself.
  gp()->AV = old;
  magic_record* mg = attach_with(old, '~', &kSetOnly);
  AV* inner = save_glob_array(gv());
  EXPECT_EQ(g_log, "set1 ");
  EXPECT_EQ(gp()->AV, inner);
  // The chain moves to the new array and the old one is left with no magic, unlike a localized
  // scalar, where both values share the chain.
  EXPECT_EQ(sv_MAGIC(inner), mg);
  EXPECT_EQ(sv_MAGIC(old), nullptr);
  EXPECT_FALSE(sv_magical(old));
  EXPECT_EQ(av_last_index(inner), -1);
  g_log.clear();
  leave_scope(0);
  EXPECT_EQ(g_log, "set2 ");
  EXPECT_EQ(gp()->AV, old);
  EXPECT_EQ(sv_MAGIC(old), mg);
  EXPECT_TRUE(old->FLAGS & SMG);
  EXPECT_EQ(av_last_index(old), 0);
  EXPECT_EQ(old->REFCNT, 1u);
}

TEST_F(SaveStackGlobs, GlobHashIsCreatedWhenMissingAndRestored) {
  EXPECT_EQ(gp()->HV, nullptr);
  HV* inner = save_glob_hash(gv());
  // The missing hash is created before the save, and the entry holds its pointer just below the
  // kind word. After the scope the slot therefore holds this empty hash and not null.
  HV* created = static_cast<HV*>(TN_save_entries[TN_save_top - 2].ptr);
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created, inner);
  EXPECT_EQ(gp()->HV, inner);
  hv_store_bytes(inner, "x", 1, str("1"), 0);
  leave_scope(0);
  EXPECT_EQ(gp()->HV, created);
  EXPECT_FALSE(hv_exists_bytes(created, "x", 1));
}

TEST_F(SaveStackGlobs, GlobBodyEmptyGivesAFreshRecordUntilScopeExit) {
  GP* old = gp();
  const uint32_t shares = old->REFCNT;
  const uint32_t generation = TN_method_generation;
  save_glob_body(gv(), true);
  // Five data words and the kind.
  EXPECT_EQ(TN_save_top, 6);
  GP* fresh = gp();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->REFCNT, 1u);
  EXPECT_EQ(fresh->EGV, gv());
  ASSERT_NE(fresh->SV, nullptr);
  EXPECT_FALSE(sv_defined_bits(fresh->SV));
  EXPECT_TRUE(sv_gv(gv_)->FLAGS & GV_INTRO);
  // The glob no longer points at the old record, yet the count is unchanged, because the glob's
  // share passed to the entry.
  EXPECT_EQ(old->REFCNT, shares);
  EXPECT_EQ(TN_method_generation, generation);  // no sub in the record
  leave_scope(0);
  EXPECT_EQ(gp(), old);
  EXPECT_EQ(old->REFCNT, shares);
  EXPECT_EQ(gv_->REFCNT, 1u);
}

TEST_F(SaveStackGlobs, GlobBodyKeepsTheStringBufferForTheEntry) {
  gv_body* g = sv_gv(gv_);
  char* buffer = static_cast<char*>(guarded_malloc(8));
  std::memcpy(buffer, "proto", 6);
  g->PV = buffer;
  g->CUR = 5;
  g->LEN = 8;
  gv_->FLAGS |= POK | pPOK;
  // With false the glob keeps its record instead of getting a fresh one, so glob and entry each
  // hold a share of it.
  save_glob_body(gv(), false);
  EXPECT_EQ(gp()->REFCNT, 2u);  // shared once more
  // The entry now owns the string buffer. A zero length and cleared string flags keep the glob
  // from using or freeing it inside the scope.
  EXPECT_EQ(g->LEN, 0);
  EXPECT_FALSE(gv_->FLAGS & (POK | pPOK));
  // A buffer the glob gets inside the scope is freed at exit.
  g->PV = static_cast<char*>(guarded_malloc(4));
  g->LEN = 4;
  leave_scope(0);
  EXPECT_EQ(g->PV, buffer);
  EXPECT_EQ(g->CUR, 5);
  EXPECT_EQ(g->LEN, 8);
  EXPECT_EQ(gp()->REFCNT, 1u);
  // The restore gave the buffer back to the glob. The test frees it and then clears the fields so
  // the glob's release does not free it again.
  guarded_free(buffer);
  g->PV = nullptr;
  g->CUR = g->LEN = 0;
}

TEST_F(SaveStackGlobs, GlobBodyWithARealSubMovesTheMethodGeneration) {
  SV* sub = plain_value();
  sv_raise_type(sub, SVt_PVCV);
  gp()->CV = static_cast<CV*>(sub);
  gp()->CVGEN = 0;
  const uint32_t generation = TN_method_generation;
  save_glob_body(gv(), true);
  // Hiding a sub can change which method a call finds, so the generation moves on. Bringing the
  // sub back changes it again, hence the second step after the scope.
  EXPECT_EQ(TN_method_generation, generation + 1);
  leave_scope(0);
  EXPECT_EQ(TN_method_generation, generation + 2);
  EXPECT_EQ(gp()->CV, static_cast<CV*>(sub));
  // The code value is never freed here (its body belongs to the compiler).
  gp()->CV = nullptr;
  guarded_free(sub->body);
  sv_head_free(sub);
}

// ---- Pad slots ----

TEST_F(SaveStack, UnsharedPadScalarIsClearedInPlaceKeepingItsBuffer) {
  SV* pad[3] = {nullptr, str("a string"), nullptr};
  TN_pad_slots = pad;
  pad[1]->FLAGS |= PADMY;
  char* buffer = sv_PV(pad[1]);
  save_pad_clear(&pad[1]);
  // The entry stores the slot's index in the pad, here &pad[1] - pad = 1, and not its address.
  // TN_pad_slots must therefore be set before the save and still name the same pad at the undo.
  EXPECT_EQ(TN_save_entries[0].iv, 1);
  leave_scope(0);
  EXPECT_FALSE(sv_defined_bits(pad[1]));
  // The same address shows that the value was only marked undefined, so its allocation can be used
  // again the next time the scope is entered.
  EXPECT_EQ(sv_PV(pad[1]), buffer);
  EXPECT_TRUE(pad[1]->FLAGS & PADMY);
  sv_release(pad[1]);
}

TEST_F(SaveStack, PadScalarWithAnOffsetStartGetsItUndone) {
  SV* pad[2] = {nullptr, offset_string("abcdef", 2)};
  TN_pad_slots = pad;
  save_pad_clear(&pad[1]);
  // Clearing the value must also take back the moved string start, so the offset flag has to be
  // gone along with the contents.
  leave_scope(0);
  EXPECT_FALSE(pad[1]->FLAGS & OOK);
  EXPECT_FALSE(sv_defined_bits(pad[1]));
  sv_release(pad[1]);
}

TEST_F(SaveStack, CapturedPadValueIsReplacedKeepingThePadFlags) {
  struct row {
    const char* name;
    SV* value;
    uint32_t kind;
  };
  SV* scalar = str("shared");
  AV* array = av_create();
  HV* hash = hv_create();
  for (const row& r : {row{"scalar", scalar, SVt_PV}, row{"array", array, SVt_PVAV},
                       row{"hash", hash, SVt_PVHV}}) {
    SCOPED_TRACE(r.name);
    SV* pad[2] = {nullptr, r.value};
    TN_pad_slots = pad;
    r.value->FLAGS |= PADMY | PADBUSY;
    ++r.value->REFCNT;  // a closure holds it
    save_pad_clear(&pad[1]);
    // Two holders mean the value cannot be cleared in place, or the closure would lose its
    // contents. The slot gets a fresh value of the same sort, and the pad's count on the old one
    // is dropped, 2 to 1.
    leave_scope(0);
    EXPECT_NE(pad[1], r.value);
    EXPECT_EQ(r.value->REFCNT, 1u);
    // PADTMP is in the mask but not in the expected result, so a replacement wrongly marked as a
    // temporary would fail here.
    EXPECT_EQ(pad[1]->FLAGS & (PADMY | PADBUSY | PADTMP), PADMY | PADBUSY);
    // A fresh scalar need not have the string type the old one had, so only its being undefined is
    // checked. Arrays and hashes must keep their type.
    if (r.kind == SVt_PV)
      EXPECT_FALSE(sv_defined_bits(pad[1]));
    else
      EXPECT_EQ(sv_kind(pad[1]), r.kind);
    sv_release(pad[1]);
    sv_release(r.value);
  }
}

TEST_F(SaveStack, UnsharedPadAggregatesAreEmptied) {
  AV* av = av_create();
  av_append(av, str("x"));
  HV* hv = hv_create();
  hv_store_bytes(hv, "k", 1, str("v"), 0);
  SV* pad[3] = {nullptr, av, hv};
  TN_pad_slots = pad;
  save_pad_clear(&pad[1]);
  save_pad_clear(&pad[2]);
  // Nobody else holds these values, so they are emptied in place and the pad keeps the same
  // pointers.
  leave_scope(0);
  EXPECT_EQ(pad[1], av);
  EXPECT_EQ(av_last_index(av), -1);
  EXPECT_EQ(pad[2], hv);
  EXPECT_EQ(sv_hv(hv)->KEYS, 0);
  sv_release(av);
  sv_release(hv);
}

TEST_F(SaveStack, PadClearOfReadOnlyOrCodeDies) {
  SV* ro = str("ro");
  ro->FLAGS |= READONLY;
  SV* code = plain_value();
  sv_raise_type(code, SVt_PVCV);
  SV* pad[3] = {nullptr, ro, code};
  TN_pad_slots = pad;
  save_pad_clear(&pad[1]);
  EXPECT_EQ(die_text([] { leave_scope(0); }), "panic: leave_scope clearsv");
  // The entry was popped before the panic, so the stack is already empty and the second case can
  // push from word 0.
  EXPECT_EQ(TN_save_top, 0);
  save_pad_clear(&pad[2]);
  EXPECT_EQ(die_text([] { leave_scope(0); }), "panic: leave_scope pad code");
  EXPECT_EQ(TN_save_top, 0);
  // The flag was needed only to provoke the panic and is taken off before the value is released.
  ro->FLAGS &= ~READONLY;
  sv_release(ro);
  guarded_free(code->body);
  sv_head_free(code);
}

}  // namespace
