// The method calls of tied variables, driven by test handlers in place of
// the method and subroutine-call ops: which method, with which arguments,
// on which stack level, and what becomes of the result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "callsub_fixture.h"
#include "core/context.h"
#include "values/mg_hooks.h"
#include "values/mg_tie.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"
#include "values/tie.h"

namespace {

// Checks which methods the tie functions call, with handlers that record each call instead of
// running a sub. h_method takes the method name off the stack top and keeps it in
// g_pending_method; h_call then joins it with the arguments above the mark, appends a Call and
// pushes the prepared results. A test fills g_results or g_result_queue first, runs a tie function
// and reads g_calls afterwards. SetUp empties these globals because the tests share them. The
// TiedHash tests reach the same handlers through the hash functions.
struct Call {
  std::string method;
  std::vector<SV*> args;
  std::vector<std::string> texts;  // each argument as a string, read in the call
  int32_t level_kind = 0;
  bool discard = false;
};
std::vector<Call> g_calls;
// Carries the name from h_method to h_call, because the sub left on the stack says nothing about
// which method was asked for.
std::string g_pending_method;
std::vector<SV*> g_results;  // what the called method leaves
// When not empty, the results of the coming calls, one entry per call.
std::vector<std::vector<SV*>> g_result_queue;
// How many temporaries h_call makes before it leaves its results, as a method body might; SetUp
// sets it back to 0.
int32_t g_temps_made = 0;

// Reads the name and overwrites its slot with a placeholder sub, so the stack keeps its height and
// h_call finds the sub on top.
OP* h_method(OP* = TN_current_op) {
  SV* name = *TN_argstack_top;
  int32_t len = 0;
  const char* p = sv_string_of(name, &len);
  g_pending_method.assign(p, static_cast<size_t>(len));
  *TN_argstack_top = &TN_sv_no;  // the found sub
  return nullptr;
}

// Expects the stack as mark, object, further arguments, sub. It removes the sub, records
// everything above the mark and puts the results where the arguments were.
OP* h_call(OP* = TN_current_op) {
  Call call;
  call.method = g_pending_method;
  // Read while the call runs, since the caller's level is current again once the tie function has
  // returned.
  call.level_kind = TN_current_stack_record->kind;
  --TN_argstack_top;  // the sub
  const int32_t mark = mark_pop();
  // The mark is an offset from the stack base and the arguments start one slot above it: with mark
  // 4 and the top at 6, slots 5 and 6 are copied.
  call.args.assign(TN_argstack_base + mark + 1, TN_argstack_top + 1);
  for (SV* arg : call.args) {
    int32_t len = 0;
    // The text is taken now because a key may be a temporary that is gone after the call, when
    // args still holds its pointer. An undefined argument is recorded as "(undef)", which keeps it
    // apart from an empty string.
    const char* p = sv_defined_bits(arg) ? sv_string_of(arg, &len) : nullptr;
    call.texts.emplace_back(p ? std::string(p, static_cast<size_t>(len)) : std::string("(undef)"));
  }
  g_calls.push_back(call);
  for (int32_t i = 0; i < g_temps_made; ++i) sv_new_temp();
  // A queued entry replaces g_results and stays there, so once the queue is empty, further calls
  // repeat the last entry.
  if (!g_result_queue.empty()) {
    g_results = g_result_queue.front();
    g_result_queue.erase(g_result_queue.begin());
  }
  // Going back to the mark drops the arguments. Room for all results is requested first, and the
  // returned pointer becomes the top before anything is pushed.
  TN_argstack_top = argstack_room(TN_argstack_base + mark, static_cast<int32_t>(g_results.size()));
  for (SV* r : g_results) argstack_push(r);
  return nullptr;
}

class TieCalls : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    // The skip returns from this function only, so a derived SetUp has to test IsSkipped() before
    // it goes on.
    if (!scopes_work()) GTEST_SKIP() << "scopes not built";
    g_calls.clear();
    g_results.clear();
    g_result_queue.clear();
    g_temps_made = 0;
    TN_method_entry_handler = h_method;
    TN_call_entry_handler = h_call;
    object_ = new_value();
    sv_set_text(object_, "the object");
    // A zeroed record has no key, no flags and LEN 0; a test then sets only the fields it needs.
    std::memset(&mg_, 0, sizeof mg_);
    mg_.OBJ = object_;
  }
  void TearDown() override {
    // With LEN 0 or more, PTR is the block that keyed() allocated. A negative LEN goes with a PTR
    // that holds a value, which is not a block to free here.
    if (mg_.PTR && mg_.LEN >= 0) guarded_free(mg_.PTR);
    CallTest::TearDown();
  }
  // A record of letter type keyed by the bytes of key.
  void keyed(char type, const char* key) {
    mg_.TYPE = type;
    // LEN leaves out the closing NUL, while the block and the copy include it: "apple" gives LEN 5
    // and six bytes.
    mg_.LEN = static_cast<int32_t>(std::strlen(key));
    mg_.PTR = static_cast<char*>(guarded_malloc(mg_.LEN + 1));
    std::memcpy(mg_.PTR, key, static_cast<size_t>(mg_.LEN) + 1);
  }
  SV* result_text(const char* text) {
    SV* sv = sv_new_temp();
    sv_set_text(sv, text);
    return sv;
  }
  // A null pointer gives an empty string, so tests that must tell undefined from empty look at
  // sv_defined_bits instead.
  static std::string text_of(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return p ? std::string(p, static_cast<size_t>(len)) : std::string();
  }
  SV* object_ = nullptr;
  magic_record mg_;
};

TEST_F(TieCalls, FetchOfAHashElementPassesTheKeyAndMarksTheRecord) {
  keyed('p', "apple");
  g_results = {result_text("red")};
  SV* elem = new_value();
  // The level and the stack height are noted before the fetch, which has to leave both as it found
  // them.
  stack_record* level = TN_current_stack_record;
  const int32_t top = stack_offset();
  tie_fetch(elem, &mg_);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].method, "FETCH");
  EXPECT_EQ(g_calls[0].level_kind, SR_TIE_METHOD);
  ASSERT_EQ(g_calls[0].args.size(), 2u);
  EXPECT_EQ(g_calls[0].args[0], object_);
  EXPECT_EQ(g_calls[0].texts[1], "apple");
  EXPECT_EQ(text_of(elem), "red");
  EXPECT_TRUE(mg_.FLAGS & mgf::SKIP_GET);
  EXPECT_EQ(TN_current_stack_record, level);
  EXPECT_EQ(stack_offset(), top);
}

TEST_F(TieCalls, TheKeyOfEachRecordShape) {
  struct Case {
    const char* name;
    char type;
    int32_t len;   // LEN without PTR, or -2 with a value key
    bool value_key;
    // Counts the object too, so 1 means that no key was passed.
    size_t args;
  };
  const Case cases[] = {
      {"array element: the index as an integer", 'p', 7, false, 2},
      {"value key: the value itself", 'p', MG_PTR_IS_VALUE, true, 2},
      {"tied scalar: no key", 'q', 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    g_results = {result_text("v")};
    // Also wipes the flags, so a SKIP_GET set by the previous case cannot satisfy the check of the
    // next one.
    std::memset(&mg_, 0, sizeof mg_);
    mg_.OBJ = object_;
    mg_.TYPE = c.type;
    mg_.LEN = c.len;
    SV* key = nullptr;
    if (c.value_key) {
      key = new_value();
      sv_set_text(key, "by value");
      mg_.PTR = reinterpret_cast<char*>(key);
    }
    SV* elem = new_value();
    tie_fetch(elem, &mg_);
    ASSERT_EQ(g_calls.size(), 1u);
    ASSERT_EQ(g_calls[0].args.size(), c.args);
    if (c.value_key) {
      // Compares pointers: the key value itself is passed, not a copy of its text.
      EXPECT_EQ(g_calls[0].args[1], key);
    } else if (c.args == 2) {
      // With no PTR, the index comes from LEN, here 7.
      EXPECT_EQ(g_calls[0].texts[1], "7");
    }
    // Only a keyed record skips the next fetch.
    EXPECT_EQ((mg_.FLAGS & mgf::SKIP_GET) != 0, c.value_key);
    // The record only borrowed the key value, so the pointer is dropped at the end of the case.
    mg_.PTR = nullptr;
  }
}

TEST_F(TieCalls, FetchWithNoResultLeavesTheValueAlone) {
  mg_.TYPE = 'q';
  SV* sv = new_value();
  // A known old text makes any overwrite visible. The first fetch gets no result at all, the
  // second an undefined one, and neither may change it.
  sv_set_text(sv, "old");
  tie_fetch(sv, &mg_);
  EXPECT_EQ(text_of(sv), "old");
  g_results = {&TN_sv_undef};  // what an empty return gives a scalar call
  tie_fetch(sv, &mg_);
  EXPECT_EQ(text_of(sv), "old");
}

TEST_F(TieCalls, StorePassesTheKeyThenTheValue) {
  keyed('p', "k");
  SV* value = new_value();
  sv_set_text(value, "stored");
  tie_store(value, &mg_);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].method, "STORE");
  ASSERT_EQ(g_calls[0].args.size(), 3u);
  EXPECT_EQ(g_calls[0].texts[1], "k");
  // The value goes last, after object and key, and is the caller's own value rather than a copy.
  EXPECT_EQ(g_calls[0].args[2], value);
}

TEST_F(TieCalls, FetchSizeGivesTheLastIndex) {
  mg_.TYPE = 'P';
  struct Case {
    std::vector<SV*> results;
    int32_t last;
  };
  SV* five = sv_make_temp(sv_new_integer(5));
  SV* zero = sv_make_temp(sv_new_integer(0));
  // The size becomes a last index by taking one away: 5 gives 4 and 0 gives -1. No result or an
  // undefined one gives 0, not -1.
  const Case cases[] = {{{five}, 4}, {{zero}, -1}, {{}, 0}, {{&TN_sv_undef}, 0}};
  for (const Case& c : cases) {
    g_calls.clear();
    g_results = c.results;
    EXPECT_EQ(tie_fetch_size(object_, &mg_), c.last);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].method, "FETCHSIZE");
    EXPECT_EQ(g_calls[0].args.size(), 1u);
  }
}

TEST_F(TieCalls, FlooredMethodsReleaseTheirTemporaries) {
  keyed('p', "k");
  g_temps_made = 5;
  // Made before the counts are read, so the result lies below the temporaries that the call has to
  // release.
  g_results = {result_text("x")};
  SV* elem = new_value();
  const int32_t temps = TN_temps_top;
  const int32_t watermark = TN_temps_watermark;
  tie_fetch(elem, &mg_);
  EXPECT_EQ(TN_temps_top, temps);  // the key and the method's temporaries are gone
  // The watermark is changed only for the time of the call and has to be back at its old value.
  EXPECT_EQ(TN_temps_watermark, watermark);
  EXPECT_EQ(text_of(elem), "x");
}

TEST_F(TieCalls, ArrayEndsCallTheirMethods) {
  mg_.TYPE = 'P';
  SV* value = new_value();
  tie_array_push(&mg_, value);
  // A count of 2 is passed as two undefined arguments, both the shared TN_sv_undef.
  tie_array_unshift(&mg_, 2);
  tie_array_extend(&mg_, 10);
  tie_array_store_size(&mg_, 3);
  ASSERT_EQ(g_calls.size(), 4u);
  EXPECT_EQ(g_calls[0].method, "PUSH");
  ASSERT_EQ(g_calls[0].args.size(), 2u);
  EXPECT_EQ(g_calls[0].args[1], value);
  EXPECT_EQ(g_calls[1].method, "UNSHIFT");
  ASSERT_EQ(g_calls[1].args.size(), 3u);
  EXPECT_EQ(g_calls[1].args[1], &TN_sv_undef);
  EXPECT_EQ(g_calls[1].args[2], &TN_sv_undef);
  EXPECT_EQ(g_calls[2].method, "EXTEND");
  ASSERT_EQ(g_calls[2].args.size(), 2u);
  EXPECT_EQ(g_calls[2].texts[1], "10");
  EXPECT_EQ(g_calls[3].method, "STORESIZE");
  EXPECT_EQ(g_calls[3].texts[1], "3");
  for (const Call& c : g_calls) EXPECT_EQ(c.level_kind, SR_TIE_METHOD);
}

TEST_F(TieCalls, PopAndShiftHandBackACopyOrUndef) {
  mg_.TYPE = 'P';
  // No results are set yet, so the shared undefined value comes back, and the test does not
  // release it.
  EXPECT_EQ(tie_array_pop(&mg_), &TN_sv_undef);
  SV* got = result_text("last");
  g_results = {got};
  SV* popped = tie_array_shift(&mg_);
  EXPECT_NE(popped, got);
  // A count of 1 without the TEMP flag means the copy belongs to the caller, hence the release at
  // the end.
  EXPECT_EQ(popped->REFCNT, 1u);
  EXPECT_FALSE(popped->FLAGS & TEMP);
  EXPECT_EQ(text_of(popped), "last");
  EXPECT_EQ(g_calls[0].method, "POP");
  EXPECT_EQ(g_calls[1].method, "SHIFT");
  sv_release(popped);
}

TEST_F(TieCalls, KeyIterationAsksFirstThenNextWithThePreviousKey) {
  mg_.TYPE = 'P';
  // The same value is the previous key on the way in and the next key on the way out. While it is
  // undefined, as here, the first key is asked for.
  SV* key = new_value();
  g_results = {result_text("a")};
  tie_next_key(nullptr, &mg_, key);
  EXPECT_EQ(text_of(key), "a");
  g_results = {result_text("b")};
  tie_next_key(nullptr, &mg_, key);
  EXPECT_EQ(text_of(key), "b");
  g_results = {};
  tie_next_key(nullptr, &mg_, key);
  EXPECT_FALSE(sv_defined_bits(key));  // the walk ends
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].method, "FIRSTKEY");
  EXPECT_EQ(g_calls[0].args.size(), 1u);
  EXPECT_EQ(g_calls[1].method, "NEXTKEY");
  ASSERT_EQ(g_calls[1].args.size(), 2u);
  // Only identity can be checked through args, since key has been overwritten since that call.
  EXPECT_EQ(g_calls[1].args[1], key);
}

TEST_F(TieCalls, ExistsAndDeleteCopyTheirAnswer) {
  keyed('p', "gone");
  SV* answer = new_value();
  g_results = {&TN_sv_yes};
  tie_exists(answer, &mg_);
  EXPECT_TRUE(sv_to_truth(answer));
  g_results = {result_text("old value")};
  SV* elem = new_value();
  tie_delete(elem, &mg_);
  EXPECT_EQ(text_of(elem), "old value");
  EXPECT_EQ(g_calls[0].method, "EXISTS");
  EXPECT_EQ(g_calls[1].method, "DELETE");
  EXPECT_EQ(g_calls[1].texts[1], "gone");
}

// ---- Through the hash code ----

class TiedHash : public TieCalls {
 protected:
  void SetUp() override {
    TieCalls::SetUp();
    // Without this test the hash would be set up even though the base SetUp had skipped.
    if (IsSkipped()) return;
    hv_ = hv_create();
    hv_attach_magic(hv_, object_, 'P');
  }
  void TearDown() override {
    // hv_ is still null when SetUp was skipped.
    if (hv_) sv_release(hv_);
    TieCalls::TearDown();
  }
  HV* hv_ = nullptr;
};

TEST_F(TiedHash, ExistsAsksTheObject) {
  g_result_queue = {{&TN_sv_yes}, {&TN_sv_no}};
  EXPECT_TRUE(hv_exists_bytes(hv_, "here", 4));
  EXPECT_FALSE(hv_exists_bytes(hv_, "gone", 4));
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].method, "EXISTS");
  ASSERT_EQ(g_calls[0].texts.size(), 2u);
  EXPECT_EQ(g_calls[0].args[0], object_);
  EXPECT_EQ(g_calls[0].texts[1], "here");
  EXPECT_EQ(g_calls[1].texts[1], "gone");
}

TEST_F(TiedHash, DeleteReturnsWhatDeleteReturned) {
  // Set through g_results and not the queue, so each call gets this answer. The last call is
  // checked instead of the count, which allows other calls before DELETE.
  g_results = {result_text("old")};
  SV* got = hv_delete_bytes(hv_, "k", 1, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(text_of(got), "old");
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.back().method, "DELETE");
  EXPECT_EQ(g_calls.back().texts[1], "k");
}

TEST_F(TiedHash, IterationAsksFirstKeyOnceThenNextKeyUntilUndef) {
  // One entry per call: the first gives "a", the second, asked with "a", gives "b", and the third,
  // asked with "b", gives undef and ends the loop.
  g_result_queue = {{result_text("a")}, {result_text("b")}, {&TN_sv_undef}};
  hv_iter_start(hv_);
  std::vector<std::string> keys;
  while (hash_entry* entry = hv_iter_advance(hv_)) {
    SV* key = hv_iter_key_temp(entry);
    keys.push_back(text_of(key));
    // Stops the test if the walk fails to end.
    ASSERT_LT(keys.size(), 10u);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].method, "FIRSTKEY");
  EXPECT_EQ(g_calls[0].texts.size(), 1u);
  EXPECT_EQ(g_calls[1].method, "NEXTKEY");
  EXPECT_EQ(g_calls[1].texts[1], "a");
  EXPECT_EQ(g_calls[2].method, "NEXTKEY");
  EXPECT_EQ(g_calls[2].texts[1], "b");
}

}  // namespace
