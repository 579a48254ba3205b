// Magic records: attaching and the letter map, the summary flags, the
// runners with their flag save and restore, detaching, copying to elements
// and freeing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "tests/unit/savestack_fixture.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// ---- Test hooks ----

std::string g_log;          // "<slot><letter> " for every hook call
uint32_t g_flags_seen = 0;  // the value's FLAGS when the last hook ran

// Shared body of the logging hooks. The log grows with each call and so keeps the order of a whole
// run, while g_flags_seen is overwritten and shows what the last hook saw. FLAGS is read inside
// the hook because the runners change it for the duration of the walk and put it back afterwards.
int32_t note(const char* slot, SV* sv, magic_record* mg) {
  g_log += slot;
  g_log += mg->TYPE;
  g_log += ' ';
  g_flags_seen = sv->FLAGS;
  return 0;
}
int32_t test_get(SV* sv, magic_record* mg) { return note("get", sv, mg); }
int32_t test_set(SV* sv, magic_record* mg) { return note("set", sv, mg); }
// Returns 41, which matches no string length used in these tests, so a result of 41 proves that
// the hook answered and not the fallback.
int32_t test_len(SV* sv, magic_record* mg) {
  note("len", sv, mg);
  return 41;
}
int32_t test_clear(SV* sv, magic_record* mg) { return note("clear", sv, mg); }
int32_t test_free(SV* sv, magic_record* mg) { return note("free", sv, mg); }

// Marks the value tainted, as a get hook of a tainted source does; the new
// t record gets the test table.
int32_t get_taints(SV* sv, magic_record* mg) {
  note("get", sv, mg);
  // Runs with the magic flags off. The attach still finds a t record that is already there, so a
  // second pass returns the same record instead of linking another.
  magic_record* t = sv_attach_magic(sv, nullptr, 't', nullptr, 0);
  // The comparison limits the swap to a fresh record. From then on t shares this table, so its own
  // get hook is this function too and logs "gett" when the walk reaches it.
  if (t->HOOKS == &TN_magic_hooks_taint) t->HOOKS = mg->HOOKS;
  return 0;
}
const magic_hook_table kTainting = {get_taints, test_set, nullptr, nullptr, test_free};

// Fetches like a tie element: stores the value and skips later gets.
int32_t get_fetches(SV* sv, magic_record* mg) {
  note("get", sv, mg);
  sv_set_integer(sv, 99);
  // The mark sits on the record, not on the value: the get runner passes over this record, and a
  // recompute of the flags no longer counts its get hook towards GMG, until the set runner clears
  // the mark.
  mg->FLAGS |= mgf::SKIP_GET;
  return 0;
}
const magic_hook_table kFetching = {get_fetches, test_set, nullptr, test_clear, test_free};

// Fills four slots of kDying, so the log says "get" whichever runner called it. No return is
// needed because fatal_error does not come back.
int32_t get_dies(SV* sv, magic_record* mg) {
  note("get", sv, mg);
  fatal_error("hook died");
}
// The free slot stays null so that a test can still release the value after the error was caught.
const magic_hook_table kDying = {get_dies, get_dies, get_dies, get_dies, nullptr};

int32_t get_detaches(SV* sv, magic_record* mg) {
  note("get", sv, mg);
  // Frees the very record the runner is standing on. The letter is read before the call, and mg
  // must not be touched after it.
  sv_detach_magic(sv, mg->TYPE);
  return 0;
}
const magic_hook_table kDetaching = {get_detaches, nullptr, nullptr, nullptr, test_free};

const magic_hook_table kAll = {test_get, test_set, test_len, test_clear, test_free};
const magic_hook_table kSetOnly = {nullptr, test_set, nullptr, nullptr, test_free};
const magic_hook_table kLenOnly = {nullptr, nullptr, test_len, nullptr, test_free};

// Fixture that gives each test isolated values, a save stack of its own and an empty hook log. A
// test has to leave every scope it enters, since the teardown checks the depth and the stack top.
class Magic : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    save_stack_.install();
    g_log.clear();
    g_flags_seen = 0;
  }

  void TearDown() override {
    // Both checks come before restore(), while the private save stack is still installed, so a
    // scope or entry left behind by the test is caught here.
    EXPECT_EQ(TN_scope_depth, 0);
    EXPECT_EQ(TN_save_top, 0);
    save_stack_.restore();
    IsolatedValues::TearDown();
  }

  // Runs f, which is to die, and unwinds as a catcher does: the scopes it
  // entered are left and the save stack is undone. Returns the message.
  static std::string die_unwinding(const std::function<void()>& f) {
    // Depth and stack top are noted before f runs, because a death skips the scope exits that
    // would have brought them back.
    const int32_t depth = TN_scope_depth;
    const int32_t top = TN_save_top;
    std::string text = die_text(f);
    // Undoing the entries above the old top is what puts saved value flags back. The depth is then
    // set by hand, as no scope_exit ran for the scopes that were cut short.
    leave_scope(top);
    TN_scope_depth = depth;
    return text;
  }

  // Attaches the letter and gives its record a test table, with the flags
  // an attach of such a table would leave.
  static magic_record* attach_with(SV* sv, int letter, const magic_hook_table* hooks) {
    // The attach first installs the letter's own table and the flags that go with it. Only after
    // the swap does the recompute see the test table: c alone gives no flags, but c with kAll ends
    // with GMG, SMG and RMG.
    magic_record* mg = sv_attach_magic(sv, nullptr, letter, nullptr, 0);
    mg->HOOKS = hooks;
    mg_recompute_flags(sv);
    // A get-magical value must not show its public bits, so only the private ones stay: an integer
    // goes from IOK and pIOK to pIOK alone. Callers therefore need a value whose private bits are
    // set as well.
    if (sv->FLAGS & GMG) sv->FLAGS &= ~(IOK | NOK | POK);
    return mg;
  }

  // Lists the chain from its head. New records are linked at the head, so the newest letter comes
  // first: attaching P, E, c, ~ reads "~cEP".
  static std::string letters_of(SV* sv) {
    std::string out;
    // Values below PVMG have no chain to read, so the kind has to be tested before sv_MAGIC is
    // used.
    if (sv_kind(sv) < SVt_PVMG) return out;
    for (magic_record* mg = sv_MAGIC(sv); mg; mg = mg->MOREMAGIC) out += mg->TYPE;
    return out;
  }

  // The length comes from strlen, so the text ends at its first NUL byte.
  static SV* str(const char* text) { return sv_new_bytes(text, std::strlen(text)); }

 private:
  PrivateSaveStack save_stack_;
};

// ---- Attaching and the letter map ----

TEST_F(Magic, EveryLetterGetsItsTableAndTheFlagsOfThatTable) {
  struct Case {
    char letter;
    const magic_hook_table* hooks;
    uint32_t flags;
  };
  // The flags are those of a value that had no magic before. After an earlier record the RMG part
  // can come out differently, which is why the loop takes a new value for each letter.
  const Case cases[] = {
      {'\0', &TN_magic_hooks_special, GMG | SMG},
      {'E', &TN_magic_hooks_env, SMG | RMG},
      {'e', &TN_magic_hooks_env_elem, SMG | RMG},
      {'S', &TN_magic_hooks_sig, RMG},
      {'s', &TN_magic_hooks_sig_elem, GMG | SMG | RMG},
      {'P', &TN_magic_hooks_tied, RMG},
      {'p', &TN_magic_hooks_tied_elem, GMG | SMG | RMG},
      {'q', &TN_magic_hooks_tied_elem, GMG | SMG | RMG},
      {'L', nullptr, RMG},
      {'l', &TN_magic_hooks_breakpoint, SMG},
      {'I', &TN_magic_hooks_isa, SMG | RMG},
      {'i', &TN_magic_hooks_isa_elem, SMG},
      {'#', &TN_magic_hooks_array_last, GMG | SMG},
      {'*', &TN_magic_hooks_glob, GMG | SMG},
      {'g', &TN_magic_hooks_match_pos, SMG},
      {'k', &TN_magic_hooks_keys, GMG | SMG},
      {'t', &TN_magic_hooks_taint, GMG | SMG},
      {'x', &TN_magic_hooks_substr, GMG | SMG},
      {'v', &TN_magic_hooks_vec, GMG | SMG},
      {'.', &TN_magic_hooks_pos, GMG | SMG},
      {'B', &TN_magic_hooks_search_table, SMG},
      {'f', &TN_magic_hooks_format, SMG},
      {'U', &TN_magic_hooks_user, GMG | SMG},
      {'y', &TN_magic_hooks_deferred_elem, GMG | SMG},
      {'r', &TN_magic_hooks_regex, RMG},
      {'o', &TN_magic_hooks_collation, SMG},
      {'A', &TN_magic_hooks_overload, SMG},
      {'a', &TN_magic_hooks_overload_elem, SMG},
      {'c', nullptr, 0},
      {'~', nullptr, RMG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("letter ") + (c.letter ? std::string(1, c.letter) : "NUL"));
    SV* sv = str("abc");
    magic_record* mg = sv_attach_magic(sv, nullptr, c.letter, nullptr, 0);
    ASSERT_NE(mg, nullptr);
    EXPECT_EQ(sv_MAGIC(sv), mg);
    EXPECT_EQ(mg->MOREMAGIC, nullptr);
    EXPECT_EQ(mg->TYPE, c.letter);
    EXPECT_EQ(mg->HOOKS, c.hooks);
    EXPECT_EQ(mg->PRIVATE, 0);
    EXPECT_EQ(mg->FLAGS, 0);
    EXPECT_EQ(mg->OBJ, nullptr);
    EXPECT_EQ(mg->PTR, nullptr);
    // A t record keeps its taint mark in LEN, so the attach leaves 1 there although the length
    // passed is 0.
    EXPECT_EQ(mg->LEN, c.letter == 't' ? 1 : 0);
    EXPECT_EQ(sv_kind(sv), SVt_PVMG);
    EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, c.flags);
    // A get-magical value hides its string behind the private flag.
    EXPECT_EQ(sv->FLAGS & (POK | pPOK), (c.flags & GMG) ? pPOK : (POK | pPOK));
    EXPECT_EQ(std::string(sv_PV(sv), sv_CUR(sv)), "abc");
    // Freeing through the table is the owners' business here.
    mg->HOOKS = nullptr;
    sv_release(sv);
  }
}

TEST_F(Magic, UnknownLettersAreRefusedWithoutARecord) {
  // The letters b and u are here although B and U are known: the map goes by the exact letter and
  // does not fold case.
  for (char letter : {'Z', 'b', 'u', 'M', '!', '\x01'}) {
    SV* sv = str("abc");
    EXPECT_EQ(die_text([&] { sv_attach_magic(sv, nullptr, letter, nullptr, 0); }),
              std::string("Don't know how to handle magic of type '") + letter + "'");
    EXPECT_EQ(letters_of(sv), "") << letter;
    EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, 0u) << letter;
    sv_release(sv);
  }
}

TEST_F(Magic, FlagsAreOnlyAddedAndRmgDependsOnWhatCameBefore) {
  struct Case {
    const char* letters;  // in attach order
    uint32_t flags;
  };
  // RMG depends on order for a table that has neither a get nor a set hook. With "gr", g has set
  // SMG before r arrives, so r adds nothing; with "rg", r finds no flag and sets RMG, and g then
  // adds SMG. A record without a table, such as c, changes nothing for the letters around it.
  const Case cases[] = {
      {"#S", GMG | SMG},        // S's empty table sees GMG and SMG already set
      {"S#", GMG | SMG | RMG},  // S first: nothing set yet, so RMG
      {"gr", SMG},
      {"rg", SMG | RMG},
      {"g~", SMG | RMG},        // ~ sets RMG by itself
      {"gc", SMG},
      {"cg", SMG},
      {"lE", SMG | RMG},        // the clear hook of E sets RMG
      {"c", 0},
  };
  for (const Case& c : cases) {
    SV* sv = str("abc");
    for (const char* l = c.letters; *l; ++l) sv_attach_magic(sv, nullptr, *l, nullptr, 0);
    EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, c.flags) << c.letters;
    if (magic_record* r = mg_lookup(sv, 'r')) r->HOOKS = nullptr;  // its free hook is not ours
    sv_release(sv);
  }
}

TEST_F(Magic, ALetterAlreadyCarriedIsNotAddedAgain) {
  SV* sv = str("abc");
  magic_record* g = sv_attach_magic(sv, nullptr, 'g', nullptr, 0);
  // The first g set SMG, so the attach searches the chain and hands back the record it finds
  // there.
  EXPECT_EQ(sv_attach_magic(sv, nullptr, 'g', nullptr, 0), g);
  EXPECT_EQ(letters_of(sv), "g");
  // Without any magic flag the chain is not searched: c (no table, no
  // flags) goes in twice.
  SV* plain = str("abc");
  sv_attach_magic(plain, nullptr, 'c', nullptr, 0);
  sv_attach_magic(plain, nullptr, 'c', nullptr, 0);
  EXPECT_EQ(letters_of(plain), "cc");
  sv_release(sv);
  sv_release(plain);
}

TEST_F(Magic, TaintingAgainOnlySetsTheBitEvenWithTheFlagsOff) {
  SV* sv = str("abc");
  magic_record* t = sv_attach_magic(sv, nullptr, 't', nullptr, 0);
  // A value of 2 shows that the second attach ors the bit in rather than storing 1: 2 becomes 3,
  // and further down 0 becomes 1.
  t->LEN = 2;
  EXPECT_EQ(sv_attach_magic(sv, nullptr, 't', nullptr, 0), t);
  EXPECT_EQ(t->LEN, 3);
  t->LEN = 0;
  // Unlike c, a t record is looked for even when no magic flag is set. Hooks depend on this, as
  // they run with the flags off and would otherwise add one more t record at each tainting.
  sv->FLAGS &= ~SV_MAGICAL_BITS;  // as while hooks run
  EXPECT_EQ(sv_attach_magic(sv, nullptr, 't', nullptr, 0), t);
  EXPECT_EQ(t->LEN, 1);
  EXPECT_EQ(letters_of(sv), "t");
  t->HOOKS = nullptr;
  sv_release(sv);
}

TEST_F(Magic, RaisingToPvmgKeepsStringIntegerAndNumber) {
  SV* sv = str("42");
  // The two conversions cache an integer and a number beside the string, so the raise to PVMG has
  // three slots to carry over.
  EXPECT_EQ(sv_to_integer(sv), 42);
  EXPECT_EQ(sv_to_number(sv), 42.0);
  const uint32_t ok = sv->FLAGS & SV_DEFINED_BITS;
  ASSERT_LT(sv_kind(sv), SVt_PVMG);
  // The letter c has no table and sets no flag, so the public bits are not hidden and can be
  // compared in full below.
  sv_attach_magic(sv, nullptr, 'c', nullptr, 0);
  EXPECT_EQ(sv_kind(sv), SVt_PVMG);
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, ok);
  EXPECT_EQ(std::string(sv_PV(sv), sv_CUR(sv)), "42");
  EXPECT_EQ(sv_IV(sv), 42);
  EXPECT_EQ(sv_NV(sv), 42.0);
  sv_release(sv);
}

TEST_F(Magic, ObjectsAreCountedExceptTheValueItselfAndHashAndRegex) {
  struct Case {
    char letter;
    bool self;
    bool counted;
  };
  // A value that counted itself through its own record would never reach a count of zero, hence
  // the uncounted self case. Records of # and r hold their object without a count, so the object
  // has to be kept alive by someone else.
  const Case cases[] = {
      {'c', false, true}, {'~', false, true}, {'c', true, false},
      {'#', false, false}, {'r', false, false},
  };
  for (const Case& c : cases) {
    SV* sv = str("abc");
    SV* obj = c.self ? sv : sv_new_integer(5);
    magic_record* mg = sv_attach_magic(sv, obj, c.letter, nullptr, 0);
    // With no table, detaching runs no free hook, and the counts below show just what the record
    // itself holds.
    mg->HOOKS = nullptr;
    EXPECT_EQ(mg->OBJ, obj) << c.letter;
    EXPECT_EQ((mg->FLAGS & mgf::OBJ_COUNTED) != 0, c.counted) << c.letter;
    if (!c.self) {
      // The count of 2 is the test's own reference plus the record's. After the detach it is 1 in
      // both cases, because an uncounted object is not released either.
      EXPECT_EQ(obj->REFCNT, c.counted ? 2u : 1u) << c.letter;
      sv_detach_magic(sv, c.letter);
      EXPECT_EQ(obj->REFCNT, 1u) << c.letter;
      sv_release(obj);
    }
    sv_release(sv);
  }
}

TEST_F(Magic, NamesAreCopiedOrCountedByTheirLength) {
  SV* key = str("k");
  struct Case {
    const char* name;
    int32_t len;
    bool copied;
    bool is_value;
  };
  // The length picks the treatment. Zero or more with a name copies that many bytes,
  // MG_PTR_IS_VALUE keeps the pointer and counts the value behind it, and -1 stores no name. LEN
  // keeps the given number in each case, even when the name is null.
  const Case cases[] = {
      {"key", 3, true, false},
      {"a\0b", 3, true, false},  // bytes, not a C string
      {"", 0, true, false},
      {reinterpret_cast<const char*>(key), MG_PTR_IS_VALUE, false, true},
      {"key", -1, false, false},
      {nullptr, 7, false, false},  // LEN of the letter's own (an index)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    SV* sv = str("abc");
    magic_record* mg = sv_attach_magic(sv, nullptr, 'c', c.name, c.len);
    EXPECT_EQ(mg->LEN, c.len);
    if (c.copied) {
      ASSERT_NE(mg->PTR, nullptr);
      EXPECT_NE(mg->PTR, c.name);
      // Compares one byte more than the length, so the terminator added to the copy is checked
      // too: for "key" four bytes are read, and for the empty name just the NUL.
      EXPECT_EQ(std::string(mg->PTR, static_cast<size_t>(c.len) + 1),
                std::string(c.name, static_cast<size_t>(c.len)) + '\0');
    } else if (c.is_value) {
      EXPECT_EQ(mg->PTR, c.name);
      EXPECT_EQ(key->REFCNT, 2u);
    } else {
      EXPECT_EQ(mg->PTR, nullptr);
    }
    sv_detach_magic(sv, 'c');
    // Checked after each case, not just the one holding the key: detaching gives back the record's
    // count there, and the other cases must not have touched it.
    EXPECT_EQ(key->REFCNT, 1u);
    sv_release(sv);
  }
  sv_release(key);
}

TEST_F(Magic, ReadOnlyValuesTakeOnlyPositionSearchAndFormatMagicAtRunTime) {
  for (char letter : {'c', 't', '~', 'P', 'g', 'B', 'f'}) {
    const bool allowed = letter == 'g' || letter == 'B' || letter == 'f';
    SV* sv = str("abc");
    // The bit is set on the value before the attach, and the refusal comes before a record is
    // linked, so a refused letter leaves an empty chain.
    sv->FLAGS |= READONLY;
    std::string died = die_text([&] { sv_attach_magic(sv, nullptr, letter, nullptr, 0); });
    EXPECT_EQ(died, allowed ? "" : "Modification of a read-only value attempted") << letter;
    EXPECT_EQ(letters_of(sv), allowed ? std::string(1, letter) : "") << letter;
    // While compiling every letter goes on.
    TN_current_stmt = &TN_compiling_stmt;
    SV* compiled = str("abc");
    compiled->FLAGS |= READONLY;
    EXPECT_EQ(die_text([&] { sv_attach_magic(compiled, nullptr, letter, nullptr, 0); }), "");
    EXPECT_EQ(letters_of(compiled), std::string(1, letter));
    // Back to run time for the next letter; left on the compiling statement, the refusals expected
    // for c, t, ~ and P would not happen.
    TN_current_stmt = nullptr;
    for (SV* v : {sv, compiled}) {
      v->FLAGS &= ~READONLY;
      // A refused value may still be below PVMG or have no chain, hence the tests before the head
      // is touched. Clearing the head is enough, as each value here took one letter at most.
      if (v->body && sv_kind(v) >= SVt_PVMG && sv_MAGIC(v)) sv_MAGIC(v)->HOOKS = nullptr;
      sv_release(v);
    }
  }
}

TEST_F(Magic, LookupFindsTheNewestRecordOfTheLetter) {
  SV* sv = str("abc");
  EXPECT_EQ(mg_lookup(sv, 'c'), nullptr);  // below PVMG
  EXPECT_EQ(mg_lookup(&TN_sv_undef, 'c'), nullptr);
  magic_record* first = sv_attach_magic(sv, nullptr, 'c', nullptr, 0);
  magic_record* g = sv_attach_magic(sv, nullptr, 'g', nullptr, 0);
  magic_record* second = sv_attach_magic(sv, nullptr, 'c', nullptr, 0);  // flags set: found
  EXPECT_EQ(second, first);
  // With the flags off the attach does not search for c, so this time a second c record is linked
  // in front of g and the first c.
  sv->FLAGS &= ~SV_MAGICAL_BITS;
  magic_record* third = sv_attach_magic(sv, nullptr, 'c', nullptr, 0);
  EXPECT_EQ(letters_of(sv), "cgc");
  // The lookup starts at the head and stops at the first match, so the newer c hides the older
  // one.
  EXPECT_EQ(mg_lookup(sv, 'c'), third);
  EXPECT_EQ(mg_lookup(sv, 'g'), g);
  EXPECT_EQ(mg_lookup(sv, 'x'), nullptr);
  sv_release(sv);
}

// ---- Detaching and freeing ----

TEST_F(Magic, DetachRemovesEveryRecordOfTheLetterAndKeepsFlagsUntilTheChainIsEmpty) {
  SV* sv = str("abc");
  attach_with(sv, 'c', &kAll);
  attach_with(sv, '~', &kAll);
  // While the flags are on, attaching c again would return the first record. Turning them off is
  // what gets two c records around the ~, so that the detach has to unlink both the head and the
  // tail.
  sv->FLAGS &= ~SV_MAGICAL_BITS;
  attach_with(sv, 'c', &kAll);
  ASSERT_EQ(letters_of(sv), "c~c");
  const uint32_t flags = sv->FLAGS;
  ASSERT_EQ(flags & (POK | pPOK), pPOK);

  EXPECT_EQ(sv_detach_magic(sv, 'c'), 0);
  EXPECT_EQ(g_log, "freec freec ");
  EXPECT_EQ(letters_of(sv), "~");
  EXPECT_EQ(sv->FLAGS, flags);  // records remain: flags as they were

  sv_detach_magic(sv, 'x');  // none of that letter
  EXPECT_EQ(sv->FLAGS, flags);

  g_log.clear();
  // Taking out the last record is what clears the magic bits and turns the private bits back into
  // public ones. The kind stays PVMG; a value is not lowered again.
  sv_detach_magic(sv, '~');
  EXPECT_EQ(g_log, "free~ ");
  EXPECT_EQ(sv_MAGIC(sv), nullptr);
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, 0u);
  EXPECT_EQ(sv->FLAGS & (POK | pPOK), POK | pPOK);  // the string shows again
  EXPECT_EQ(sv_kind(sv), SVt_PVMG);
  sv_release(sv);

  SV* plain = sv_new_integer(3);
  // A value below PVMG has no chain, so the detach reports 0 and leaves its flags exactly as they
  // were.
  EXPECT_EQ(sv_detach_magic(plain, 'c'), 0);
  EXPECT_EQ(plain->FLAGS, IOK | pIOK | SVt_IV);
  sv_release(plain);
}

TEST_F(Magic, ReleasingTheValueFreesEveryRecordAndWhatItHolds) {
  SV* sv = str("abc");
  SV* obj = sv_new_integer(1);
  SV* key = str("k");
  sv_attach_magic(sv, obj, '~', reinterpret_cast<const char*>(key), MG_PTR_IS_VALUE)->HOOKS = &kAll;
  sv_attach_magic(sv, obj, 'c', "name", 4)->HOOKS = &kSetOnly;
  sv_attach_magic(sv, nullptr, 'L', nullptr, 0);  // no table
  // The count of 3 is the test's reference plus one for each of the two records that hold the
  // object.
  EXPECT_EQ(obj->REFCNT, 3u);
  EXPECT_EQ(key->REFCNT, 2u);
  sv_release(sv);
  // The chain is freed from its head, so c goes before the older ~. The L record is freed without
  // an entry because it has no table to call.
  EXPECT_EQ(g_log, "freec free~ ");
  EXPECT_EQ(obj->REFCNT, 1u);
  EXPECT_EQ(key->REFCNT, 1u);
  sv_release(obj);
  sv_release(key);
}

TEST_F(Magic, ReleaseAllEmptiesTheChainAndLeavesTheFlags) {
  SV* sv = str("abc");
  attach_with(sv, 'c', &kAll);
  attach_with(sv, '~', &kAll);
  const uint32_t flags = sv->FLAGS;
  // Unlike sv_detach_magic, this leaves the magic flags and the hidden public bits alone, so
  // whoever calls it on a value that lives on has to settle the flags.
  EXPECT_EQ(mg_release_all(sv), 0);
  EXPECT_EQ(g_log, "free~ freec ");
  EXPECT_EQ(sv_MAGIC(sv), nullptr);
  EXPECT_EQ(sv->FLAGS, flags);
  // The chain is gone but the flags still claim magic, so they are cleared by hand before the
  // release.
  sv->FLAGS &= ~SV_MAGICAL_BITS;
  sv_release(sv);
}

// ---- Copying to elements ----

TEST_F(Magic, UpperCaseRecordsAreCopiedToElementsInLowerCase) {
  HV* hv = hv_create();
  SV* tie = sv_new_integer(7);
  SV* env = sv_new_integer(8);
  hv_attach_magic(hv, tie, 'P');
  hv_attach_magic(hv, env, 'E');
  hv_attach_magic(hv, nullptr, 'c');  // lower case: not copied
  hv_attach_magic(hv, nullptr, '~');
  ASSERT_EQ(letters_of(hv), "~cEP");

  SV* elem = sv_new_integer(0);
  // The result is the number of records copied, here E and P.
  EXPECT_EQ(mg_copy_to_element(hv, elem, "key", 3), 2);
  // The copy walks the hash's chain from the head and meets E before P. Each copy is linked at the
  // head of the element's chain, so the order turns round and p comes first.
  ASSERT_EQ(letters_of(elem), "pe");
  magic_record* p = sv_MAGIC(elem);
  magic_record* e = p->MOREMAGIC;
  EXPECT_EQ(p->OBJ, tie);
  EXPECT_EQ(p->HOOKS, &TN_magic_hooks_tied_elem);
  EXPECT_EQ(e->OBJ, env);
  EXPECT_EQ(e->HOOKS, &TN_magic_hooks_env_elem);
  for (magic_record* mg : {p, e}) {
    EXPECT_EQ(std::string(mg->PTR), "key");
    EXPECT_EQ(mg->LEN, 3);
    EXPECT_NE(mg->FLAGS & mgf::OBJ_COUNTED, 0);
  }
  // The count of 3 is the test's reference, the hash's P record and the element's p record.
  EXPECT_EQ(tie->REFCNT, 3u);
  EXPECT_EQ(elem->FLAGS & SV_MAGICAL_BITS, GMG | SMG | RMG);

  // A key given as a value is counted by each record.
  SV* keysv = str("kv");
  SV* elem2 = sv_new_integer(0);
  EXPECT_EQ(mg_copy_to_element(hv, elem2, reinterpret_cast<const char*>(keysv), MG_PTR_IS_VALUE), 2);
  EXPECT_EQ(sv_MAGIC(elem2)->PTR, reinterpret_cast<char*>(keysv));
  // The count of 3 is the test's reference plus one for each of the records p and e.
  EXPECT_EQ(keysv->REFCNT, 3u);

  // An array element carries its index and no key.
  AV* av = av_create();
  av_grow_to(av, 3);
  sv_attach_magic(av, tie, 'P', nullptr, 0);
  SV* elem3 = sv_new_integer(0);
  // With a null key the number is not a length but the index, and it is stored in LEN as it
  // stands.
  EXPECT_EQ(mg_copy_to_element(av, elem3, nullptr, 5), 1);
  EXPECT_EQ(letters_of(elem3), "p");
  EXPECT_EQ(sv_MAGIC(elem3)->PTR, nullptr);
  EXPECT_EQ(sv_MAGIC(elem3)->LEN, 5);

  SV* plain = sv_new_integer(0);
  EXPECT_EQ(mg_copy_to_element(plain, elem3, "k", 1), 0);

  for (SV* v : {elem, elem2, elem3, static_cast<SV*>(hv), static_cast<SV*>(av), keysv, plain})
    sv_release(v);
  // Five records held tie by now: P on the hash and on the array, and p on the three elements.
  // Releasing their owners takes the count from 6 back to 1, which shows that each copy gave back
  // its reference.
  EXPECT_EQ(tie->REFCNT, 1u);
  EXPECT_EQ(env->REFCNT, 1u);
  sv_release(tie);
  sv_release(env);
}

// ---- The runners ----

TEST_F(Magic, GetHooksRunNewestFirstOnAPlainLookingValue) {
  SV* sv = sv_new_integer(5);
  attach_with(sv, 'c', &kAll);
  attach_with(sv, 'L', nullptr);                    // no table: skipped
  attach_with(sv, '~', &kSetOnly);                  // no get hook: skipped
  // The mark is set after attach_with has computed the flags. Without it U would log between k and
  // c.
  attach_with(sv, 'U', &kAll)->FLAGS |= mgf::SKIP_GET;  // skipped
  attach_with(sv, 'k', &kAll);
  sv->FLAGS |= READONLY;
  const uint32_t flags = sv->FLAGS;
  ASSERT_EQ(flags & (SV_MAGICAL_BITS | IOK | pIOK), GMG | SMG | RMG | pIOK);

  EXPECT_EQ(mg_run_get(sv), 0);
  EXPECT_EQ(g_log, "getk getc ");
  // Inside the hooks: no magic, not read-only, the cached integer visible.
  EXPECT_EQ(g_flags_seen & (SV_MAGICAL_BITS | READONLY), 0u);
  EXPECT_EQ(g_flags_seen & (IOK | pIOK), IOK | pIOK);
  // The whole word is compared, so READONLY and the hidden IOK must come back as well as the magic
  // bits.
  EXPECT_EQ(sv->FLAGS, flags);
  EXPECT_EQ(TN_save_top, 0);
  sv->FLAGS &= ~READONLY;
  sv_release(sv);
}

TEST_F(Magic, SetAndClearHooksRunNewestFirstWithTheFlagsOff) {
  SV* sv = str("abc");
  attach_with(sv, 'c', &kAll);
  // This table has neither a set nor a clear hook, so both runners must pass over the record and
  // go on to c.
  attach_with(sv, '~', &kLenOnly);
  attach_with(sv, 'U', &kAll);
  sv->FLAGS |= READONLY;
  const uint32_t flags = sv->FLAGS;

  EXPECT_EQ(mg_run_set(sv), 0);
  EXPECT_EQ(g_log, "setU setc ");
  EXPECT_EQ(g_flags_seen & (SV_MAGICAL_BITS | READONLY), 0u);
  EXPECT_EQ(g_flags_seen & (POK | pPOK), POK | pPOK);
  EXPECT_EQ(sv->FLAGS, flags);

  g_log.clear();
  EXPECT_EQ(mg_run_clear(sv), 0);
  EXPECT_EQ(g_log, "clearU clearc ");
  EXPECT_EQ(g_flags_seen & (SV_MAGICAL_BITS | READONLY), 0u);
  EXPECT_EQ(sv->FLAGS, flags);
  sv->FLAGS &= ~READONLY;
  sv_release(sv);
}

TEST_F(Magic, LengthComesFromTheFirstLenHookElseFromTheString) {
  SV* hooked = str("abc");
  attach_with(hooked, 'c', &kSetOnly);
  attach_with(hooked, '~', &kLenOnly);
  // The string "abc" would give 3, so 41 shows that the hook wins over the string. The c record
  // has no len hook.
  EXPECT_EQ(mg_run_length(hooked), 41);
  EXPECT_EQ(g_log, "len~ ");
  EXPECT_EQ(g_flags_seen & SV_MAGICAL_BITS, 0u);  // flags saved around it
  EXPECT_NE(hooked->FLAGS & SMG, 0u);

  SV* string = str("hello");
  // The ~ record has no table and so no len hook, which leaves the length of the string itself.
  sv_attach_magic(string, nullptr, '~', nullptr, 0);
  EXPECT_EQ(mg_run_length(string), 5);

  SV* number = sv_new_integer(12345);
  sv_attach_magic(number, nullptr, '~', nullptr, 0);
  // A number is measured by its text: 12345 has five digits.
  EXPECT_EQ(mg_run_length(number), 5);

  // Get magic refreshes the value before its string is measured.
  SV* fetched = str("a");
  attach_with(fetched, 'U', &kFetching);
  // The get hook replaces "a" with 99, so the length is 2 rather than the 1 of the old string.
  EXPECT_EQ(mg_run_length(fetched), 2);  // "99"

  for (SV* v : {hooked, string, number, fetched}) sv_release(v);
}

TEST_F(Magic, SizeComesFromTheLenHookElseTheLastIndexOfAnArray) {
  AV* empty = av_create();
  // The size is the last index, not the count, so an empty array gives -1 with or without magic.
  EXPECT_EQ(mg_run_size(empty), -1);
  sv_attach_magic(empty, nullptr, '~', nullptr, 0);
  EXPECT_EQ(mg_run_size(empty), -1);

  AV* tied = av_create();
  attach_with(tied, 'c', &kLenOnly);
  const uint32_t flags = tied->FLAGS;
  EXPECT_EQ(mg_run_size(tied), 41);
  EXPECT_EQ(g_log, "lenc ");
  // Unlike mg_run_length, the size runner shows the hook the value with its magic flags still on.
  EXPECT_EQ(g_flags_seen, flags);  // the flags are not saved here
  EXPECT_EQ(TN_scope_depth, 0);

  HV* hv = hv_create();
  sv_attach_magic(hv, nullptr, '~', nullptr, 0);
  // A hash has no last index to fall back on, so without a len hook the call is fatal.
  EXPECT_EQ(die_text([&] { mg_run_size(hv); }), "Size magic not implemented");

  for (SV* v : {static_cast<SV*>(empty), static_cast<SV*>(tied), static_cast<SV*>(hv)})
    sv_release(v);
}

TEST_F(Magic, AGetHookThatTaintsStartsTheWalkAgainFromTheHead) {
  SV* sv = str("abc");
  // The oldest record shows that the walk still reaches the tail after the restart, and calls its
  // hook once.
  attach_with(sv, 'c', &kAll);
  attach_with(sv, '~', &kTainting);
  EXPECT_EQ(mg_run_get(sv), 0);
  // ~ links t in front of itself; the walk restarts and t's get runs, then
  // ~ runs again and only re-marks t, then c.
  EXPECT_EQ(g_log, "get~ gett get~ getc ");
  EXPECT_EQ(letters_of(sv), "t~c");
  EXPECT_EQ(sv_MAGIC(sv)->LEN & 1, 1);
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, GMG | SMG | RMG);
  sv_release(sv);
}

TEST_F(Magic, AFetchedTiedElementReadsPlainUntilItIsAssigned) {
  SV* sv = sv_new_integer(1);
  magic_record* mg = attach_with(sv, 'p', &kFetching);
  ASSERT_EQ(sv->FLAGS & SV_MAGICAL_BITS, GMG | SMG | RMG);

  mg_run_get(sv);
  EXPECT_EQ(g_log, "getp ");
  EXPECT_NE(mg->FLAGS & mgf::SKIP_GET, 0);
  // The restore recomputed the flags: no GMG for the skipped record, and
  // the fetched integer is visible.
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, SMG | RMG);
  EXPECT_EQ(sv->FLAGS & (IOK | pIOK), IOK | pIOK);
  EXPECT_EQ(sv_IV(sv), 99);

  // The value still carries SMG and RMG, so the runner walks the chain as before; the mark on the
  // record is what keeps its hook from running.
  mg_run_get(sv);  // the record is skipped
  EXPECT_EQ(g_log, "getp ");

  // The set runner clears the mark. The recomputed flags then include GMG again and the integer
  // goes back behind pIOK, so the next read fetches anew.
  mg_run_set(sv);
  EXPECT_EQ(g_log, "getp setp ");
  EXPECT_EQ(mg->FLAGS & mgf::SKIP_GET, 0);
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, GMG | SMG | RMG);
  EXPECT_EQ(sv->FLAGS & (IOK | pIOK), pIOK);
  sv_release(sv);
}

TEST_F(Magic, AHookThatDiesLeavesTheFlagsAndReadOnlyAsBefore) {
  using runner = int32_t (*)(SV*);
  // The size runner is left out because it does not save the flags. The lambdas capture nothing
  // and so convert to one plain function pointer type.
  const runner runners[] = {
      [](SV* sv) -> int32_t { return mg_run_get(sv); },
      [](SV* sv) -> int32_t { return mg_run_set(sv); },
      [](SV* sv) -> int32_t { return mg_run_clear(sv); },
      [](SV* sv) -> int32_t { return mg_run_length(sv); },
  };
  for (runner run : runners) {
    SV* sv = sv_new_integer(4);
    attach_with(sv, 'c', &kDying);
    sv->FLAGS |= READONLY;
    const uint32_t flags = sv->FLAGS;
    // Undoing the save stack is what restores the flags here, since the runner never reaches its
    // own scope exit. Plain die_text would leave the value without its magic flags and READONLY.
    EXPECT_EQ(die_unwinding([&] { run(sv); }), "hook died");
    EXPECT_EQ(g_flags_seen & (SV_MAGICAL_BITS | READONLY), 0u);
    EXPECT_EQ(sv->FLAGS, flags);
    EXPECT_EQ(TN_save_top, 0);
    sv->FLAGS &= ~READONLY;
    sv_release(sv);
  }
}

TEST_F(Magic, AHookThatRemovesTheLastRecordLeavesAPlainValue) {
  SV* sv = sv_new_integer(6);
  attach_with(sv, 'c', &kDetaching);
  // The hook frees the record being visited, so the runner must not read that record once the hook
  // returns, and the restore must not bring back magic flags for a chain that is now empty.
  mg_run_get(sv);
  EXPECT_EQ(g_log, "getc freec ");
  EXPECT_EQ(sv_MAGIC(sv), nullptr);
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, 0u);
  EXPECT_EQ(sv->FLAGS & (IOK | pIOK), IOK | pIOK);
  sv_release(sv);
}

TEST_F(Magic, SavingFlagsOfAValueWithoutMagicIsAnAssertion) {
  SV* sv = str("abc");
  mg_flag_save save{};
  // The assertion fires before anything is pushed, so the save stack is still empty afterwards.
  EXPECT_EQ(die_text([&] { mg_save_flags(&save, sv); }),
            "Assertion failed: file \"mg\", line 52");
  EXPECT_EQ(TN_save_top, 0);
  sv_attach_magic(sv, nullptr, 'c', nullptr, 0);  // a chain but no flags
  // The runner leaves the check to mg_save_flags and dies with the same message. It needs
  // die_unwinding so that the scope depth and the save stack are settled for the teardown.
  EXPECT_EQ(die_unwinding([&] { mg_run_get(sv); }), "Assertion failed: file \"mg\", line 52");
  sv_release(sv);
}

TEST_F(Magic, RestoreOrsTheSavedBitsOrRecomputesWhenTheyAreZero) {
  SV* sv = sv_new_integer(2);
  attach_with(sv, 'c', &kAll);
  sv->FLAGS |= READONLY;
  const uint32_t flags = sv->FLAGS;

  scope_enter();
  // The restore at scope_exit reads this struct again, as the change to save.flags further down
  // shows, so it has to outlive the scope in which the flags were saved.
  mg_flag_save save{};
  mg_save_flags(&save, sv);
  EXPECT_EQ(save.sv, sv);
  // The saved word holds READONLY and the magic bits alone. The integer bits are left out because
  // they are worked out on the value itself.
  EXPECT_EQ(save.flags, READONLY | GMG | SMG | RMG);
  EXPECT_EQ(sv->FLAGS & (SV_MAGICAL_BITS | READONLY), 0u);
  EXPECT_EQ(sv->FLAGS & (IOK | pIOK), IOK | pIOK);
  scope_exit();
  EXPECT_EQ(sv->FLAGS, flags);

  // Zero saved bits: the flags are recomputed from the chain, READONLY is
  // not put back.
  scope_enter();
  mg_save_flags(&save, sv);
  // Zero stands for "recompute". The chain still has its c record with kAll, so GMG, SMG and RMG
  // return and IOK is hidden again.
  save.flags = 0;
  scope_exit();
  EXPECT_EQ(sv->FLAGS, flags & ~READONLY);

  // Without a chain nothing is restored.
  scope_enter();
  mg_save_flags(&save, sv);
  magic_record* chain = sv_MAGIC(sv);
  // Takes the chain away behind the back of the saved flags. It is kept aside and put back below,
  // so that the release can free the record.
  sv_MAGIC(sv) = nullptr;
  scope_exit();
  EXPECT_EQ(sv->FLAGS & SV_MAGICAL_BITS, 0u);
  sv_MAGIC(sv) = chain;
  sv_release(sv);
}

TEST_F(Magic, RunnersTraceTheirScopeUnderDl) {
  SV* sv = str("abc");
  attach_with(sv, 'c', &kAll);
  TN_debug_flags = dbg::l | dbg::ANY;
  const std::string err = stderr_of([&] { mg_run_set(sv); });
  // Tracing is turned off before the checks and the release, so that nothing after the captured
  // call writes trace lines.
  TN_debug_flags = 0;
  // Two lines; the source line numbers are the implementation's own.
  const std::string enter = "(<free>:0)\tENTER scope 1 at mg:";
  const std::string leave = "(<free>:0)\tLEAVE scope 1 at mg:";
  // When there is no newline, npos plus one wraps to 0, which the assertion below catches.
  const size_t split = err.find('\n') + 1;
  ASSERT_GT(split, 0u) << err;
  const std::string first = err.substr(0, split);
  const std::string second = err.substr(split);
  // Accepts the head, at least one digit and a closing newline. The size test asks for two
  // characters beyond the head, and the loop stops short of the newline.
  auto line_number_follows = [](const std::string& line, const std::string& head) {
    if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + 2) return false;
    if (line.back() != '\n') return false;
    for (size_t i = head.size(); i + 1 < line.size(); ++i)
      if (line[i] < '0' || line[i] > '9') return false;
    return true;
  };
  EXPECT_TRUE(line_number_follows(first, enter)) << err;
  EXPECT_TRUE(line_number_follows(second, leave)) << err;
  sv_release(sv);
}

TEST_F(Magic, TheLetterMapKnowsExactlyTheThirtyLetters) {
  // The NUL is put in front by its count, since inside a literal it would end the text. It and the
  // 29 characters after it make up the 30 letters.
  const std::string known = std::string(1, '\0') + "EeSsPpqLlIi#*gktxv.BfUyroAac~";
  int count = 0;
  for (int letter = 0; letter < 256; ++letter) {
    const magic_hook_table* hooks = nullptr;
    bool marks_rmg = false;
    const bool found = mg_letter_info(letter, &hooks, &marks_rmg);
    EXPECT_EQ(found, known.find(static_cast<char>(letter)) != std::string::npos) << letter;
    if (!found) continue;
    ++count;
    // L and ~ have no table to derive flags from, so the map itself marks them for RMG. The letter
    // c has neither a table nor the mark, which is why it sets no flag at all.
    EXPECT_EQ(marks_rmg, letter == 'L' || letter == '~') << letter;
    EXPECT_EQ(hooks == nullptr, letter == 'L' || letter == 'c' || letter == '~') << letter;
  }
  EXPECT_EQ(count, 30);
  const magic_hook_table* hooks = nullptr;
  bool marks_rmg = false;
  // Letters arrive as int, so the range has to be tested before narrowing: 256 cut down to eight
  // bits would be 0, which is a known letter.
  EXPECT_FALSE(mg_letter_info(-1, &hooks, &marks_rmg));
  EXPECT_FALSE(mg_letter_info(256, &hooks, &marks_rmg));
}

}  // namespace
