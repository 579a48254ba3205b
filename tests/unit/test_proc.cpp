// Command pipes, child reaping, running command texts, the list
// operations and group membership.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/switches.h"
#include "sys/io.h"
#include "sys/proc.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// Exercises the process layer with real children, files and signals. SetUp swaps in empty tables
// for recorded statuses and pipe process ids, fixes the user id, -U and taint settings, and makes
// a scratch directory; TearDown undoes all of it. Commands go through run, which opens a pipe,
// drains it and closes it, while list operations go through apply, which lays out the operands as
// a stretch of the argument stack.
class Proc : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_reaped_ = TN_reaped_status;
    saved_pids_ = TN_pipe_pids;
    saved_euid_ = TN_effective_uid;
    saved_unsafe_ = TN_unsafe_allowed;
    saved_taint_ = TN_taint_mode;
    TN_reaped_status = hv_create();
    TN_pipe_pids = av_create();
    TN_effective_uid = geteuid();
    TN_unsafe_allowed = 0;
    TN_taint_mode = false;
    char tmpl[] = "/tmp/tarn_proc_XXXXXX";
    // mkdtemp writes the name it chose over the X characters, so the template must be a writable
    // array and is copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }

  void TearDown() override {
    // Values made by text and number belong to the fixture; they are released while the isolated
    // value state still stands.
    for (SV* sv : made_) sv_release(sv);
    sv_release(TN_reaped_status);
    sv_release(TN_pipe_pids);
    TN_reaped_status = saved_reaped_;
    TN_pipe_pids = saved_pids_;
    TN_effective_uid = saved_euid_;
    TN_unsafe_allowed = saved_unsafe_;
    TN_taint_mode = saved_taint_;
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup failed";
    IsolatedValues::TearDown();
  }

  SV* text(const std::string& s) {
    SV* sv = sv_new_bytes(s.data(), s.size());
    made_.push_back(sv);
    return sv;
  }
  SV* number(IV iv) {
    SV* sv = sv_new_integer(iv);
    made_.push_back(sv);
    return sv;
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  void touch(const char* name) {
    FILE* f = std::fopen(path(name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }

  // apply_to_list over the values given, with the mark before the first.
  int32_t apply(int32_t op, std::vector<SV*> items) {
    // The callee gets a pointer to the slot before the first operand and one to the last operand.
    // Two operands make three entries, with the last at data + 2; with none both pointers are
    // equal, which means an empty list.
    items.insert(items.begin(), nullptr);
    return apply_to_list(op, items.data(), items.data() + items.size() - 1);
  }

  // The output and wait status of a command run through a pipe.
  std::pair<std::string, int32_t> run(const char* command) {
    FILE* f = pipe_open(command, "r");
    EXPECT_NE(f, nullptr);
    if (!f) return {"", -1};
    // The pipe is read to its end before it is closed. A child with more output than the pipe
    // holds would otherwise block or be cut off, and its status would change.
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return {out, pipe_close(f)};
  }

  std::string dir_;
  std::vector<SV*> made_;
  HV* saved_reaped_ = nullptr;
  AV* saved_pids_ = nullptr;
  uid_t saved_euid_ = 0;
  uint8_t saved_unsafe_ = 0;
  bool saved_taint_ = false;
};

// A child in a process group of its own that waits to be signalled.
pid_t sleeping_child() {
  const pid_t pid = fork();
  if (pid == 0) {
    // Parent and child both set the group, because either may run first after the fork. Whichever
    // does, the group exists by the time the parent returns and signals it.
    setpgid(0, 0);
    for (;;) pause();
  }
  setpgid(pid, pid);
  return pid;
}

// The number of the signal that ended the child, 0 if it ended in another way, -1 if it could not
// be waited for. Waiting also removes the child from the process table.
int killed_by(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST_F(Proc, CommandTextsRunDirectlyOrThroughTheShell) {
  // status is a raw wait status, so exit code 1 reads 256. A null output means that the text is
  // not checked, as for $HOME, which differs between machines. The missing program tells the two
  // ways apart: a shell would end with 127, or 32512, while the failed direct exec gives 256.
  struct Case {
    const char* command;
    const char* output;
    int32_t status;
  } cases[] = {
      {"printf %s: a  b", "a:b:", 0},          // words split at any run of blanks
      {"  printf %s x\n", "x", 0},             // leading blanks, final newline dropped
      {"printf '%s' \"$HOME\"x", nullptr, 0},  // quotes and $: the shell
      {"TARN_V=7 sh -c 'printf $TARN_V'", "7", 0},
      {"exec printf y", "y", 0},
      {". /dev/null", "", 0},                  // the shell's own command
      {"sh -c 'exit 1'", "", 256},
      {"tarn_missing_program_q", "", 256},     // failed direct exec: child ends with 1
      {"   ", "", 256},                        // no word: nothing runs
  };
  for (const Case& c : cases) {
    auto [out, status] = run(c.command);
    if (c.output) {
      EXPECT_EQ(out, c.output) << c.command;
    }
    EXPECT_EQ(status, c.status) << c.command;
  }
}

TEST_F(Proc, DirectRunOfANonExecutableFormatRetriesThroughTheShell) {
  const std::string script = path("plain");
  FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Without a #! line the kernel refuses the file with ENOEXEC although its mode allows running
  // it. The file is closed first, since one still open for writing cannot be executed.
  std::fputs("printf shell\n", f);
  std::fclose(f);
  chmod(script.c_str(), 0755);
  auto [out, status] = run(script.c_str());
  EXPECT_EQ(out, "shell");
  EXPECT_EQ(status, 0);
}

TEST_F(Proc, WritePipeFeedsTheChildAndRecordsItsPid) {
  const std::string out = path("out");
  const std::string command = "cat > '" + out + "'";
  FILE* f = pipe_open(command.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The process id is filed under the descriptor number of the stream; pipe_close is called with
  // nothing but the stream.
  SV** slot = av_fetch_index(TN_pipe_pids, fileno(f), false);
  ASSERT_TRUE(slot && *slot);
  EXPECT_EQ(sv_integer_of(*slot), TN_fork_pid);
  EXPECT_GT(TN_fork_pid, 1);
  std::fputs("fed\n", f);
  // Closing sends the buffered text, ends the child's input and waits for it, so the file is
  // complete when it is opened next.
  EXPECT_EQ(pipe_close(f), 0);
  FILE* r = std::fopen(out.c_str(), "r");
  ASSERT_NE(r, nullptr);
  char buf[16] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, r), nullptr);
  std::fclose(r);
  EXPECT_STREQ(buf, "fed\n");
}

TEST_F(Proc, ForkingOpenGivesTheChildNullAndAnEmptyReapedTable) {
  // Planted before the fork so that the child inherits it; the child has to see an empty table, as
  // these statuses belong to children of its parent.
  hv_store_bytes(TN_reaped_status, "999993", 6, sv_new_integer(1), 0);
  FILE* f = pipe_open("-", "r");
  if (!f) {
    // The child: its standard output is the pipe.
    const bool fresh = TN_fork_pid == 0 && sv_hv(TN_reaped_status)->KEYS == 0;
    const char* answer = fresh ? "fresh" : "stale";
    // Written straight to descriptor 1 and followed by _exit, so that nothing buffered in the
    // parent is printed twice and the child runs no further tests.
    ssize_t n = write(1, answer, std::strlen(answer));
    _exit(n > 0 ? 0 : 1);
  }
  const int32_t child = TN_fork_pid;
  EXPECT_GT(child, 1);
  char buf[16] = {};
  // Both answers have five letters, so the count only shows that one arrived; the comparison below
  // tells which.
  EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 5u);
  EXPECT_STREQ(buf, "fresh");
  EXPECT_EQ(pipe_close(f), 0);
  EXPECT_TRUE(hv_exists_bytes(TN_reaped_status, "999993", 6));  // the parent's stays
}

TEST_F(Proc, ReapedStatusesAreTakenWithoutWaiting) {
  int status = -5;
  // Process id 0 is refused with -1.
  EXPECT_EQ(reap_child(0, &status, 0), -1);
  // Process ids that are no child of ours: only the recorded table answers.
  hv_store_bytes(TN_reaped_status, "999991", 6, sv_new_integer(512), 0);
  // The recorded status is handed over once: the entry is deleted with it, so asking again reaches
  // the system and fails.
  EXPECT_EQ(reap_child(999991, &status, 0), 999991);
  EXPECT_EQ(status, 512);
  EXPECT_FALSE(hv_exists_bytes(TN_reaped_status, "999991", 6));
  EXPECT_EQ(reap_child(999991, &status, WNOHANG), -1);  // gone: the system says no child

  hv_store_bytes(TN_reaped_status, "999992", 6, sv_new_integer(7), 0);
  // With -1 any recorded child will do; the table holds just one, so the answer is certain.
  EXPECT_EQ(reap_child(-1, &status, 0), 999992);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(sv_hv(TN_reaped_status)->KEYS, 0);
}

TEST_F(Proc, ChmodCountsOnlyTheNamesItChanged) {
  touch("a");
  // The first operand is the mode and the rest are names. A name that fails is left out of the
  // count and does not stop the others.
  EXPECT_EQ(apply(OP_chmod, {number(0640), text(path("a")), text(path("missing"))}), 1);
  struct stat st {};
  ASSERT_EQ(stat(path("a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(apply(OP_chmod, {}), 0);
  EXPECT_EQ(apply(OP_chmod, {number(0600)}), 0);
}

TEST_F(Proc, ChownAndUtimeNeedThreeOperands) {
  touch("a");
  // The first two operands are the owner and group, or the two times, so at least one name must
  // follow; with less the call does nothing and gives 0.
  EXPECT_EQ(apply(OP_chown, {number(0), text(path("a"))}), 0);
  EXPECT_EQ(apply(OP_utime, {number(1), text(path("a"))}), 0);
  // Giving a file to its present owner and group is allowed without privileges, so this works for
  // any user.
  EXPECT_EQ(apply(OP_chown, {number(static_cast<IV>(getuid())), number(static_cast<IV>(getgid())),
                             text(path("a")), text(path("missing"))}),
            1);
  EXPECT_EQ(apply(OP_utime, {number(1000), number(2000), text(path("a"))}), 1);
  struct stat st {};
  ASSERT_EQ(stat(path("a").c_str(), &st), 0);
  EXPECT_EQ(st.st_atime, 1000);
  EXPECT_EQ(st.st_mtime, 2000);
}

TEST_F(Proc, UnlinkCountsRemovedNames) {
  touch("a");
  touch("b");
  EXPECT_EQ(apply(OP_unlink, {text(path("a")), text(path("b")), text(path("missing"))}), 2);
  EXPECT_NE(access(path("a").c_str(), F_OK), 0);
}

TEST_F(Proc, SuperuserUnlinkSkipsDirectoriesUnlessUnsafe) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
  ASSERT_EQ(mkdir(path("d").c_str(), 0755), 0);
  touch("f");
  // Only f counts: as superuser the directory is passed over before the system is asked.
  EXPECT_EQ(apply(OP_unlink, {text(path("d")), text(path("f"))}), 1);
  struct stat st {};
  EXPECT_EQ(stat(path("d").c_str(), &st), 0);  // no call was made for it
  TN_unsafe_allowed = 1;
  // With -U the call is made; the system refuses a directory (EISDIR).
  EXPECT_EQ(apply(OP_unlink, {text(path("d"))}), 0);
}

TEST_F(Proc, KillTakesSignalNamesWithOrWithoutThePrefix) {
  for (const char* name : {"TERM", "SIGTERM"}) {
    const pid_t pid = sleeping_child();
    EXPECT_EQ(apply(OP_kill, {text(name), number(pid)}), 1) << name;
    EXPECT_EQ(killed_by(pid), SIGTERM) << name;
  }
  // Signal 0 only probes whether a process can be signalled. The test itself can; 999999 is taken
  // to be unused, which leaves a count of 1.
  EXPECT_EQ(apply(OP_kill, {number(0), number(getpid()), number(999999)}), 1);
}

TEST_F(Proc, KillWithANegativeSignalSignalsTheGroup) {
  const pid_t pid = sleeping_child();
  // The sign picks the group whose id is pid. It exists only because sleeping_child made the child
  // a group leader.
  EXPECT_EQ(apply(OP_kill, {number(-SIGUSR1), number(pid)}), 1);
  EXPECT_EQ(killed_by(pid), SIGUSR1);
}

TEST_F(Proc, UnknownSignalNameDies) {
  for (const char* name : {"FOO", "SIGFOO"}) {
    try {
      // The target is the test program itself, so the name has to be rejected before anything is
      // sent. Both spellings report FOO, with the prefix removed.
      apply(OP_kill, {text(name), number(getpid())});
      ADD_FAILURE() << "no death for " << name;
    } catch (const tarn_jump&) {
      EXPECT_EQ(last_die_message(), "Unrecognized signal name \"FOO\"");
    }
  }
}

TEST_F(Proc, GroupMembership) {
  // The second argument chooses which group id is compared: 1 the effective one, 0 the real one.
  EXPECT_TRUE(user_in_group(TN_effective_gid, 1));
  EXPECT_TRUE(user_in_group(TN_real_gid, 0));
  gid_t groups[32];
  // With more than 32 groups getgroups returns -1, and both loops below then run zero times.
  const int n = getgroups(32, groups);
  gid_t outsider = 54321;
  for (int i = 0; i < n; ++i)
    if (groups[i] == outsider) ++outsider;
  if (outsider != TN_effective_gid && outsider != TN_real_gid) {
    EXPECT_FALSE(user_in_group(outsider, 1));
    EXPECT_FALSE(user_in_group(outsider, 0));
  }
  for (int i = 0; i < n; ++i) EXPECT_TRUE(user_in_group(groups[i], 1));
}

}  // namespace
