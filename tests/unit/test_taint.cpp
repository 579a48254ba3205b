// The environment check of taint mode: which entries refuse a launched
// command, and which tainted values still pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/runloop.h"
#include "core/taint.h"
#include "tests/unit/glob_test_support.h"
#include "values/hv.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

class TaintEnv : public GlobFixture {
 protected:
  void SetUp() override {
    GlobFixture::SetUp();
    saved_taint_ = TN_taint_mode;
    TN_taint_mode = true;
    TN_expr_tainted = false;
    // A plain hash standing for %ENV: no element magic, no process changes.
    TN_env_glob = gv_lookup("FAKEENV", LOOKUP_ADD, SVt_PVHV);
  }
  void TearDown() override {
    TN_expr_tainted = false;
    TN_taint_mode = saved_taint_;
    GlobFixture::TearDown();
  }
  void set(const char* key, const char* text, bool tainted) {
    SV* sv = new_value();
    sv_set_text(sv, text);
    // The mark goes on after the text is set, so it describes the finished value.
    if (tainted) sv_mark_tainted(sv);
    hv_store_bytes(sv_gv(TN_env_glob)->GP->HV, key, static_cast<int32_t>(std::strlen(key)), sv, 0);
  }
  std::string check() {
    // A flag left by an earlier expression must not influence this run.
    TN_expr_tainted = false;
    return die_text([] { taint_check_env(); });
  }
  bool saved_taint_ = false;
};

TEST_F(TaintEnv, CleanAndHarmlessValuesPass) {
  set("PATH", "/bin:/usr/bin", false);
  set("TERM", "xterm-256color:x_y", true);  // tainted, but only safe characters
  set("IFS", " ", false);
  EXPECT_EQ(check(), "");
}

// TERM fails here because of its blank, whereas the tainted value in the test above passes. PATH
// and IFS hold ordinary text and are refused for the taint alone.
TEST_F(TaintEnv, EachInsecureEntryIsNamed) {
  const struct {
    const char* key;
    const char* text;
    const char* message;
  } cases[] = {
      {"PATH", "/bin", "Insecure $ENV{PATH} while running with -T switch"},
      {"TERM", "vt 100", "Insecure $ENV{TERM} while running with -T switch"},
      {"IFS", " ", "Insecure $ENV{IFS} while running with -T switch"},
      {"CDPATH", "/", "Insecure $ENV{CDPATH} while running with -T switch"},
      {"ENV", "x", "Insecure $ENV{ENV} while running with -T switch"},
      {"BASH_ENV", "x", "Insecure $ENV{BASH_ENV} while running with -T switch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case needs the hash to itself: a tainted PATH left from the first round could be named
    // in place of the entry under test.
    hv_empty(sv_gv(TN_env_glob)->GP->HV);
    set(c.key, c.text, true);
    // rfind with position 0 matches only at the beginning, so the die text may go on after the
    // message.
    EXPECT_EQ(check().rfind(c.message, 0), 0u) << check();
  }
}

TEST_F(TaintEnv, AnUntaintedExpressionPassesTheOperationCheck) {
  TN_expr_tainted = false;
  // The first %s takes "open"; the second receives the ending about the -T switch, as the tainted
  // call below shows.
  EXPECT_EQ(die_text([] { taint_check("Insecure dependency in %s%s", "open"); }), "");
  TN_expr_tainted = true;
  EXPECT_EQ(die_text([] { taint_check("Insecure dependency in %s%s", "open"); })
                .rfind("Insecure dependency in open while running with -T switch", 0),
            0u);
}

}  // namespace
