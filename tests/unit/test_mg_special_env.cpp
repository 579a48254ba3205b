// The process environment behind %ENV: setting and deleting entries, the
// private copy, the element hooks with the PATH check of taint mode, and
// rebuilding the environment from the hash while it is localized.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "tests/unit/savestack_fixture.h"
#include "tests/unit/value_test_support.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_special.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

extern char** environ;

namespace {

// The entries of environ, in order.
std::vector<std::string> environment() {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

class Environment : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    save_stack_.install();
    saved_environ_ = environ;
    saved_taint_ = TN_taint_mode;
    // A vector the interpreter did not make, standing for the start-up one.
    environ = start_;
  }

  void TearDown() override {
    environ = saved_environ_;
    TN_taint_mode = saved_taint_;
    save_stack_.restore();
    IsolatedValues::TearDown();
  }

  // A %ENV element: a value with e magic for the key.
  static SV* element(const char* key) {
    SV* sv = new_value();
    sv_attach_magic(sv, nullptr, 'e', key, static_cast<int32_t>(std::strlen(key)));
    return sv;
  }

  static void assign(SV* sv, const char* text) {
    sv_set_text(sv, text);
    mg_run_set(sv);
  }

  char a_[8] = "A=1";
  char b_[8] = "B=2";
  char* start_[3] = {a_, b_, nullptr};

 private:
  PrivateSaveStack save_stack_;
  char** saved_environ_ = nullptr;
  bool saved_taint_ = false;
};

TEST_F(Environment, TheFirstChangeLeavesTheStartUpVectorAlone) {
  env_set("C", "3");
  EXPECT_NE(environ, start_);
  EXPECT_EQ(environment(), (std::vector<std::string>{"A=1", "B=2", "C=3"}));
  EXPECT_STREQ(start_[0], "A=1");
  EXPECT_STREQ(start_[1], "B=2");
  EXPECT_EQ(start_[2], nullptr);
}

TEST_F(Environment, SettingTwiceKeepsOneEntryAndDeletingAnAbsentOneChangesNothing) {
  env_set("A", "x");
  env_set("A", "y");
  EXPECT_EQ(environment(), (std::vector<std::string>{"A=y", "B=2"}));
  env_set("NOPE", nullptr);
  EXPECT_EQ(environment(), (std::vector<std::string>{"A=y", "B=2"}));
  env_set("A", nullptr);
  EXPECT_EQ(environment(), (std::vector<std::string>{"B=2"}));
  // A name that is a prefix of another is a different entry.
  env_set("B2", "z");
  env_set("B", nullptr);
  EXPECT_EQ(environment(), (std::vector<std::string>{"B2=z"}));
  EXPECT_EQ(env_index("B2"), 0);
  EXPECT_EQ(env_index("B"), 1);
}

TEST_F(Environment, ElementHooksSetAndRemoveTheVariable) {
  SV* sv = element("TARN_X");
  assign(sv, "value");
  EXPECT_EQ(environment(), (std::vector<std::string>{"A=1", "B=2", "TARN_X=value"}));
  mg_run_clear(sv);
  EXPECT_EQ(environment(), (std::vector<std::string>{"A=1", "B=2"}));
  sv_release(sv);
}

TEST_F(Environment, EmptyingMakesAFreshVectorOrFreesThePrivateOne) {
  magic_empty_environ(nullptr, nullptr);
  EXPECT_NE(environ, start_);
  EXPECT_TRUE(environment().empty());
  EXPECT_STREQ(start_[0], "A=1");
  env_set("Z", "1");
  magic_empty_environ(nullptr, nullptr);
  EXPECT_TRUE(environment().empty());
}

TEST_F(Environment, RebuildingFollowsTheHashOnlyWhileLocalizing) {
  HV* hv = hv_create();
  hv_store_bytes(hv, "K", 1, sv_new_bytes("v", 1), 0);
  hv_store_bytes(hv, "L", 1, sv_new_bytes("w", 1), 0);
  magic_rebuild_environ(hv, nullptr);
  EXPECT_EQ(environ, start_);
  TN_localize_phase = 2;
  magic_rebuild_environ(hv, nullptr);
  TN_localize_phase = 0;
  std::vector<std::string> got = environment();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"K=v", "L=w"}));
  sv_release(hv);
}

TEST_F(Environment, TaintModeMarksAnUnsafePath) {
  char dir[] = "/tmp/tarn-env-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chmod(dir, 0777), 0);
  const std::string open_dir(dir);
  const std::string long_dir = "/" + std::string(300, 'd');

  TN_taint_mode = true;
  SV* sv = element("PATH");
  magic_record* mg = mg_lookup(sv, 'e');
  const struct {
    std::string path;
    bool tainted;
  } cases[] = {
      {"/usr/bin:/bin", false},
      {"/usr/bin:.", true},
      {"/usr/bin::/bin", true},
      {"/no/such/dir:/bin", false},
      {"/bin:" + open_dir, true},
      {long_dir, true},
      {"relative/bin", true},
  };
  for (const auto& c : cases) {
    assign(sv, c.path.c_str());
    EXPECT_EQ((mg->FLAGS & mgf::DIR_TAINTED) != 0, c.tainted) << c.path;
  }
  // Another key is never checked, and a safe PATH clears the mark.
  SV* other = element("OTHER");
  assign(other, ".");
  EXPECT_FALSE(mg_lookup(other, 'e')->FLAGS & mgf::DIR_TAINTED);
  TN_taint_mode = false;
  assign(sv, ".");
  EXPECT_TRUE(mg->FLAGS & mgf::DIR_TAINTED);  // outside taint mode the mark stays as it was
  sv_release(sv);
  sv_release(other);
  rmdir(dir);
}

}  // namespace
