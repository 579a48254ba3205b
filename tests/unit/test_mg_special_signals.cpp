// %SIG: the name table, the element hooks with the platform's handlers,
// the message hooks, and the deferred dispatch of a raised signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "core/lifecycle.h"
#include "core/messages.h"
#include "tests/unit/savestack_fixture.h"
#include "tests/unit/value_test_support.h"
#include "values/mg.h"
#include "values/mg_special.h"
#include "values/signals.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Covers the signal name table first, then %SIG elements, which are values with 's' magic keyed by
// a signal name. Assigning to an element runs the set hook, which records the value and the name
// in tables indexed by signal number and changes the platform's handler. Reading goes through the
// get hook, and clearing empties the tables only. A raised signal is merely marked pending until
// signal_dispatch_pending acts on it. Platform handlers are process-wide, so the fixture saves and
// restores those of the signals it uses, along with the three message hooks.
TEST(SignalNames, NamesSitAtTheirNumbers) {
  // Two names may share a number, as CHLD and CLD do. Names are case-sensitive, and 0 is the
  // answer for an unknown one, ALARM included.
  const struct {
    const char* name;
    int32_t number;
  } cases[] = {
      {"HUP", SIGHUP},   {"INT", SIGINT},     {"USR1", SIGUSR1}, {"USR2", SIGUSR2},
      {"CHLD", SIGCHLD}, {"CLD", SIGCHLD},    {"PIPE", SIGPIPE}, {"BUS", SIGBUS},
      {"SEGV", SIGSEGV}, {"WINCH", SIGWINCH}, {"SYS", SIGSYS},   {"NUM40", 40},
      {"NUM64", 64},     {"ZERO", 0},         {"ALARM", 0},      {"int", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(signal_number(c.name), c.number) << c.name;
  // Starts at 1 because 0 stands for an unknown name.
  for (int32_t n = 1; n < SIGNAL_TABLE_SIZE; ++n) {
    EXPECT_EQ(TN_signal_numbers[n], n);
    EXPECT_EQ(signal_number(TN_signal_name_strings[n]), n) << TN_signal_name_strings[n];
  }
  // The name table has one more entry than SIGNAL_TABLE_SIZE, a null that ends it.
  EXPECT_EQ(TN_signal_name_strings[SIGNAL_TABLE_SIZE], nullptr);
}

class SigElements : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    save_stack_.install();
    // A null new action only queries, so nothing is changed here.
    for (int sig : kSignals) sigaction(sig, nullptr, &saved_[sig]);
    saved_warn_ = TN_warn_handler;
    saved_die_ = TN_die_handler;
    saved_parse_ = TN_parse_handler;
    // The hooks start out null, so whatever teardown releases was set by the test and not by the
    // saved state.
    TN_warn_handler = TN_die_handler = TN_parse_handler = nullptr;
  }

  void TearDown() override {
    for (int sig : kSignals) {
      // The platform handler goes back before the table entries are dropped, so the dispatcher
      // isn't left installed for a signal without an entry.
      sigaction(sig, &saved_[sig], nullptr);
      forget(sig);
    }
    sv_release(TN_warn_handler);
    sv_release(TN_die_handler);
    sv_release(TN_parse_handler);
    TN_warn_handler = saved_warn_;
    TN_die_handler = saved_die_;
    TN_parse_handler = saved_parse_;
    // A signal still pending would otherwise be dispatched in a later test.
    TN_signal_pending = 0;
    save_stack_.restore();
    IsolatedValues::TearDown();
  }

  static void forget(int sig) {
    sv_release(TN_signal_handlers[sig]);
    // Cleared after the release so that a later read or a second forget doesn't use a dead value.
    TN_signal_handlers[sig] = nullptr;
    sv_release(TN_signal_name_values[sig]);
    TN_signal_name_values[sig] = nullptr;
  }

  // A %SIG element: a value with s magic for the key.
  static SV* element(const char* key) {
    SV* sv = new_value();
    sv_attach_magic(sv, nullptr, 's', key, static_cast<int32_t>(std::strlen(key)));
    return sv;
  }

  static void assign(SV* sv, const char* text) {
    sv_set_text(sv, text);
    mg_run_set(sv);
  }

  static std::string text_of(SV* sv) {
    if (!sv_defined_bits(sv)) return "<undef>";
    int32_t len = 0;
    const char* p = sv_to_string(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }

  static std::string read(SV* sv) {
    mg_run_get(sv);
    return text_of(sv);
  }

  static constexpr int kSignals[] = {SIGUSR1, SIGUSR2, SIGPIPE, SIGCHLD};

 private:
  PrivateSaveStack save_stack_;
  // Indexed by signal number, hence NSIG entries although only the ones in kSignals are used.
  struct sigaction saved_[NSIG] = {};
  SV* saved_warn_ = nullptr;
  SV* saved_die_ = nullptr;
  SV* saved_parse_ = nullptr;
};

TEST_F(SigElements, ASubNameIsQualifiedAndInstallsTheDispatcher) {
  SV* sv = element("USR1");
  assign(sv, "handler");
  // The qualified name is written back into the element itself.
  EXPECT_EQ(text_of(sv), "main::handler");
  // The table holds the element's own value, not a copy.
  EXPECT_EQ(TN_signal_handlers[SIGUSR1], sv);
  ASSERT_NE(TN_signal_name_values[SIGUSR1], nullptr);
  EXPECT_EQ(text_of(TN_signal_name_values[SIGUSR1]), "USR1");
  EXPECT_TRUE(TN_signal_name_values[SIGUSR1]->FLAGS & READONLY);
  EXPECT_EQ(signal_query(SIGUSR1), TN_signal_handler_fn);
  EXPECT_EQ(read(sv), "main::handler");

  // A name that already has a package, written with :: or with the older quote mark, is left as it
  // is.
  assign(sv, "Pkg::h");
  EXPECT_EQ(text_of(sv), "Pkg::h");
  assign(sv, "Old'h");
  EXPECT_EQ(text_of(sv), "Old'h");
  sv_release(sv);
}

TEST_F(SigElements, IgnoreAndDefaultReachThePlatform) {
  SV* sv = element("USR2");
  assign(sv, "IGNORE");
  EXPECT_EQ(signal_query(SIGUSR2), SIG_IGN);
  assign(sv, "h");
  EXPECT_EQ(signal_query(SIGUSR2), TN_signal_handler_fn);
  assign(sv, "DEFAULT");
  EXPECT_EQ(signal_query(SIGUSR2), SIG_DFL);
  // Installs the dispatcher again, so the next check shows that empty text really brought back the
  // default.
  assign(sv, "h");
  assign(sv, "");
  EXPECT_EQ(signal_query(SIGUSR2), SIG_DFL);
  sv_release(sv);
}

TEST_F(SigElements, ReadingAnUntouchedSignalShowsTheHandlerInEffect) {
  // With both tables empty, the read has to ask the platform, where the default action shows as
  // undefined.
  forget(SIGPIPE);
  signal_install(SIGPIPE, SIG_DFL);
  SV* sv = element("PIPE");
  EXPECT_EQ(read(sv), "<undef>");
  // The read also stores the element in the table.
  EXPECT_EQ(TN_signal_handlers[SIGPIPE], sv);
  // Without this second forget, the entry left by the first read would hide the change to SIG_IGN.
  forget(SIGPIPE);
  signal_install(SIGPIPE, SIG_IGN);
  EXPECT_EQ(read(sv), "IGNORE");
  sv_release(sv);
}

TEST_F(SigElements, AnAliasSharesTheTablesButKeepsItsOwnName) {
  SV* cld = element("CLD");
  assign(cld, "reaper");
  SV* chld = element("CHLD");
  EXPECT_EQ(read(chld), "main::reaper");
  // Both names lead to the same slot, which keeps the name used in the assignment even after a
  // read through the other.
  EXPECT_EQ(text_of(TN_signal_name_values[SIGCHLD]), "CLD");
  sv_release(cld);
  sv_release(chld);
}

TEST_F(SigElements, ForgettingDropsTheTablesButNotThePlatformHandler) {
  SV* sv = element("USR1");
  assign(sv, "h");
  mg_run_clear(sv);
  EXPECT_EQ(TN_signal_handlers[SIGUSR1], nullptr);
  EXPECT_EQ(TN_signal_name_values[SIGUSR1], nullptr);
  // The dispatcher stays installed, so a signal arriving now is still recorded and finds no
  // handler when it is dispatched.
  EXPECT_EQ(signal_query(SIGUSR1), TN_signal_handler_fn);
  sv_release(sv);
}

TEST_F(SigElements, MessageHooksTakeTheValueUnlessIgnoredOrDefault) {
  SV* warn = element("__WARN__");
  assign(warn, "w");
  EXPECT_EQ(TN_warn_handler, warn);
  EXPECT_EQ(text_of(warn), "main::w");
  // IGNORE and DEFAULT both reset the hook to null, so neither word is kept as a handler.
  assign(warn, "IGNORE");
  EXPECT_EQ(TN_warn_handler, nullptr);
  SV* die = element("__DIE__");
  assign(die, "d");
  EXPECT_EQ(TN_die_handler, die);
  assign(die, "DEFAULT");
  EXPECT_EQ(TN_die_handler, nullptr);
  SV* parse = element("__PARSE__");
  assign(parse, "p");
  EXPECT_EQ(TN_parse_handler, parse);
  SV* bad = element("__FOO__");
  EXPECT_EQ(die_text([&] {
              sv_set_text(bad, "x");
              mg_run_set(bad);
            }),
            "No such hook: __FOO__");
  // The die left the set hook midway, so anything still on the save stack is unwound before the
  // values are released.
  leave_scope(0);
  TN_scope_depth = 0;
  for (SV* sv : {warn, die, parse, bad}) sv_release(sv);
}

TEST_F(SigElements, UnknownNamesWarnUnderWarningsAndAlarmAlways) {
  const bool saved = TN_warnings_on;
  TN_warnings_on = false;
  SV* bogus = element("BOGUS");
  EXPECT_EQ(stderr_of([&] { assign(bogus, "h"); }), "");
  SV* alarm = element("ALARM");
  // rfind from position 0 tests for a prefix, since more text may follow the name. Warnings are
  // off at this point, yet ALARM is still reported.
  EXPECT_EQ(stderr_of([&] { assign(alarm, "h"); }).rfind("No such signal: SIGALARM", 0), 0u);
  TN_warnings_on = true;
  EXPECT_EQ(stderr_of([&] { assign(bogus, "h"); }).rfind("No such signal: SIGBOGUS", 0), 0u);
  TN_warnings_on = saved;
  sv_release(bogus);
  sv_release(alarm);
}

TEST_F(SigElements, ARaisedSignalWaitsForTheRunLoop) {
  SV* sv = element("USR2");
  assign(sv, "h");
  TN_signal_pending = 0;
  raise(SIGUSR2);
  // raise() returns only after the handler has run, so the mark is already visible here.
  EXPECT_NE(TN_signal_pending, 0);
  // The handler was forgotten: the dispatch dies with the no-handler message.
  mg_run_clear(sv);
  EXPECT_EQ(die_text([] { signal_dispatch_pending(nullptr); }),
            "Signal SIGUSR2 received, but no signal handler set.\n");
  // The mark is cleared even though the dispatch died, so the same signal isn't reported twice.
  EXPECT_EQ(TN_signal_pending, 0);
  // Nothing else is waiting now.
  OP marker{};
  // With nothing pending, the dispatch returns the op it was given.
  EXPECT_EQ(signal_dispatch_pending(&marker), &marker);
  sv_release(sv);
}

TEST_F(SigElements, SignalsOutsideTheTablesAreRefused) {
  // Signal numbers run from 1 to NSIG - 1, so 0 and NSIG are the nearest values outside on either
  // side.
  EXPECT_EQ(signal_install(0, SIG_IGN), SIG_ERR);
  EXPECT_EQ(signal_install(NSIG, SIG_IGN), SIG_ERR);
  EXPECT_EQ(signal_query(-1), SIG_ERR);
  TN_signal_pending = 0;
  // An out-of-range number is dropped without setting the pending mark.
  signal_record(NSIG + 3);
  EXPECT_EQ(TN_signal_pending, 0);
}

}  // namespace
