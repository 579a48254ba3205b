// The stat cache and the file tests, run as hand-built ops on real files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "sys/stat_cache.h"
#include "tests/unit/test_io_fixture.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

using handler = op_handler;

// Calls file-test handlers directly with ops built on the stack, then compares both their answers
// and the stat cache globals. Each test starts with an empty cache: no name, no glob, status -1
// and OP_stat as the last operation. The tests on "_" depend on an earlier test in the same body
// to fill that cache, so the order of calls within them matters.
class StatOps : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    saved_name_ = TN_stat_cache_name;
    saved_underscore_ = TN_underscore_glob;
    saved_slots_ = TN_pad_slots;
    saved_start_ = TN_start_time;
    TN_stat_cache_name = sv_new_bytes("", 0);
    TN_underscore_glob = handle("_");
    TN_stat_cache_glob = nullptr;
    TN_stat_cache_status = -1;
    TN_stat_cache_op = OP_stat;
    slots_[0] = nullptr;
    // run gives every op the pad index 1, so this scalar is the op's target. Slot 0 stays null.
    slots_[1] = sv_new_integer(0);
    TN_pad_slots = slots_;
  }
  void TearDown() override {
    sv_release(slots_[1]);
    sv_release(TN_stat_cache_name);
    TN_stat_cache_name = saved_name_;
    TN_underscore_glob = saved_underscore_;
    TN_pad_slots = saved_slots_;
    TN_start_time = saved_start_;
    TN_stat_cache_glob = nullptr;
    TN_stat_cache_status = -1;
    TN_stat_cache_op = OP_stat;
    TN_current_op = nullptr;
    IoFixture::TearDown();
  }

  int32_t depth() const { return static_cast<int32_t>(TN_argstack_top - TN_argstack_base); }

  // Runs a test op on a name (or on the bareword handle gv) for want; the
  // items it left.
  std::vector<SV*> run(uint16_t type, handler h, const std::string* name, GV* gv,
                       uint8_t want = opf::WANT_SCALAR) {
    GVOP op{};
    op.type = type;
    // A bareword handle is carried by the op itself and marked REF. Otherwise KIDS tells the
    // handler to take a name from the argument stack.
    op.flags = want | (gv ? opf::REF : opf::KIDS);
    op.gv = gv;
    op.targ = 1;
    TN_current_op = &op;
    // Kept as an offset instead of a pointer, so it stays correct if the stack moves while
    // growing.
    const int32_t before = depth();
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    if (!gv) {
      SV* operand = sv_new_temp();
      sv_set_bytes(operand, name->data(), name->size());
      argstack_push(operand);
    }
    // The op is zeroed and has no successor, so the handler has no next op to return.
    EXPECT_EQ(h(TN_current_op), nullptr);
    // TN_argstack_top points at the last item, not past it, hence both +1s. With a depth of 2
    // before and one result at offset 3, the range copied is just offset 3. The operand's place is
    // reused or dropped, so it does not show up among the results.
    std::vector<SV*> items(TN_argstack_base + before + 1, TN_argstack_top + 1);
    TN_argstack_top = TN_argstack_base + before;
    TN_current_op = nullptr;
    return items;
  }

  SV* test_name(uint16_t type, handler h, const std::string& name) {
    auto items = run(type, h, &name, nullptr);
    EXPECT_EQ(items.size(), 1u);
    // An empty result has already been recorded as a failure above; returning null avoids indexing
    // an empty vector.
    return items.empty() ? nullptr : items[0];
  }
  SV* test_handle(uint16_t type, handler h, GV* gv) {
    auto items = run(type, h, nullptr, gv);
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? nullptr : items[0];
  }

  // 1 true, 0 false, -1 undefined.
  static int answer(SV* sv) {
    // Undefined has to be told apart before the truth conversion, which would turn it into 0 like
    // an ordinary false.
    if (sv == &TN_sv_undef) return -1;
    if (sv == &TN_sv_yes) return 1;
    if (sv == &TN_sv_no) return 0;
    return sv_to_truth(sv) ? 1 : 0;
  }

  std::string die_of(uint16_t type, handler h, GV* gv) {
    try {
      run(type, h, nullptr, gv);
    } catch (const tarn_jump&) {
      // The throw skips the cleanup in run, and the op was a local there, so the global would be
      // left pointing at a dead object.
      TN_current_op = nullptr;
      return last_die_message();
    }
    // No error gives an empty string, which cannot match the callers' prefix checks.
    return "";
  }

  SV* slots_[2] = {nullptr, nullptr};
  SV** saved_slots_ = nullptr;
  SV* saved_name_ = nullptr;
  GV* saved_underscore_ = nullptr;
  int64_t saved_start_ = 0;
};

// A block is binary when more than a third of its bytes are odd: 34 * 3 = 102 exceeds 100, while
// 33 * 3 = 99 does not, and 33 of 99 is exactly a third and still text. High bytes and control
// bytes both count, but tab, newline, backspace and escape do not. A single NUL settles it as
// binary, and bytes after the first 512 are not looked at.
TEST_F(StatOps, TextOrBinaryFollowsTheOddByteCountOfTheFirstBlock) {
  struct Case {
    const char* what;
    std::string bytes;
    int text;
  };
  const Case cases[] = {
      {"plain", "Hello\tworld\r\n\f\b\x1b[0m\n", 1},
      {"33 high bytes of 100", std::string(33, '\x80') + std::string(67, 'a'), 1},
      {"33 high bytes of 99", std::string(33, '\x80') + std::string(66, 'a'), 1},
      {"34 high bytes of 100", std::string(34, '\x80') + std::string(66, 'a'), 0},
      {"34 control bytes of 100", std::string(34, '\x01') + std::string(66, 'a'), 0},
      {"a NUL late in the block", std::string(500, 'a') + std::string(1, '\0'), 0},
      {"binary after the first 512 bytes", std::string(512, 'a') + std::string(600, '\x80'), 1},
  };
  for (const Case& c : cases) {
    write_file("f", c.bytes);
    EXPECT_EQ(answer(test_name(OP_fttext, pp_fttext, path("f"))), c.text) << c.what;
    EXPECT_EQ(answer(test_name(OP_ftbinary, pp_ftbinary, path("f"))), 1 - c.text) << c.what;
  }
}

// An empty file answers yes to both tests, so the two are not simply opposites. A missing file
// answers undefined to the test and leaves the failed status in the cache.
TEST_F(StatOps, EmptyFileIsBothAndDirectoryOnlyBinary) {
  write_file("empty", "");
  EXPECT_EQ(answer(test_name(OP_fttext, pp_fttext, path("empty"))), 1);
  EXPECT_EQ(answer(test_name(OP_ftbinary, pp_ftbinary, path("empty"))), 1);
  EXPECT_EQ(answer(test_name(OP_fttext, pp_fttext, dir_)), 0);
  EXPECT_EQ(answer(test_name(OP_ftbinary, pp_ftbinary, dir_)), 1);
  EXPECT_EQ(answer(test_name(OP_fttext, pp_fttext, path("missing"))), -1);
  EXPECT_EQ(TN_stat_cache_status, -1);
}

TEST_F(StatOps, TextTestOnUnderscoreUsesTheCachedName) {
  write_file("f", std::string(10, '\0'));
  // This test on a name fills the cache. The handle test below then has only "_" to go by and must
  // open the file through the cached name.
  ASSERT_EQ(answer(test_name(OP_ftis, pp_ftis, path("f"))), 1);
  EXPECT_EQ(answer(test_handle(OP_ftbinary, pp_ftbinary, TN_underscore_glob)), 1);
  EXPECT_EQ(std::string(sv_PV(TN_stat_cache_name)), path("f"));
}

TEST_F(StatOps, TextTestOnAnOpenHandleDies) {
  GV* gv = handle("IN");
  write_file("f", "x");
  ASSERT_TRUE(open_text(gv, "<" + path("f")));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // message has this prefix.
  EXPECT_EQ(die_of(OP_fttext, pp_fttext, gv).rfind("-T and -B not implemented on filehandles", 0), 0u);
  io_close_glob(gv, false);
}

TEST_F(StatOps, FailedStatIsCachedForUnderscore) {
  EXPECT_EQ(answer(test_name(OP_ftis, pp_ftis, path("missing"))), -1);
  write_file("missing", "now here");  // _ must not look again
  // The file exists by now, so an undefined answer can only come from the remembered failure.
  EXPECT_EQ(answer(test_handle(OP_ftfile, pp_ftfile, TN_underscore_glob)), -1);
  EXPECT_EQ(TN_stat_cache_status, -1);
  EXPECT_EQ(std::string(sv_PV(TN_stat_cache_name)), path("missing"));
  EXPECT_EQ(TN_stat_cache_glob, nullptr);
}

TEST_F(StatOps, TypeAndModeBitTests) {
  write_file("f", "x");
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    uint16_t type;
    handler h;
    std::string name;
    mode_t chmod_to;
    int expect;
  };
  const Case cases[] = {
      {"-f file", OP_ftfile, pp_ftfile, path("f"), 0644, 1},
      {"-d file", OP_ftdir, pp_ftdir, path("f"), 0644, 0},
      {"-d dir", OP_ftdir, pp_ftdir, dir_, 0, 1},
      {"-p fifo", OP_ftpipe, pp_ftpipe, path("fifo"), 0, 1},
      {"-p file", OP_ftpipe, pp_ftpipe, path("f"), 0644, 0},
      {"-c null", OP_ftchr, pp_ftchr, "/dev/null", 0, 1},
      {"-b null", OP_ftblk, pp_ftblk, "/dev/null", 0, 0},
      {"-S fifo", OP_ftsock, pp_ftsock, path("fifo"), 0, 0},
      {"-u set", OP_ftsuid, pp_ftsuid, path("f"), 04755, 1},
      {"-u clear", OP_ftsuid, pp_ftsuid, path("f"), 02755, 0},
      {"-g set", OP_ftsgid, pp_ftsgid, path("f"), 02755, 1},
      {"-k set", OP_ftsvtx, pp_ftsvtx, path("f"), 01755, 1},
      {"-k clear", OP_ftsvtx, pp_ftsvtx, path("f"), 04755, 0},
  };
  for (const Case& c : cases) {
    // Zero means leave the mode alone, used for the directory, the fifo and /dev/null. The modes
    // with special bits use 04000 for set-uid, 02000 for set-gid and 01000 for sticky; the "clear"
    // cases set a different one of these to show that the tests do not mix them up.
    if (c.chmod_to) {
      ASSERT_EQ(chmod(c.name.c_str(), c.chmod_to), 0) << c.what;
    }
    EXPECT_EQ(answer(test_name(c.type, c.h, c.name)), c.expect) << c.what;
  }
}

// A link test on a name does an lstat, so "_" may follow it. The -f test then does a plain stat
// that replaces the cached operation, after which the same link test on "_" dies. Swapping these
// steps would change the outcome.
TEST_F(StatOps, LinkTestNeedsAnLstatBeforeUnderscore) {
  write_file("f", "x");
  ASSERT_EQ(symlink(path("f").c_str(), path("ln").c_str()), 0);
  EXPECT_EQ(answer(test_name(OP_ftlink, pp_ftlink, path("ln"))), 1);
  EXPECT_EQ(TN_stat_cache_op, OP_lstat);
  EXPECT_EQ(answer(test_handle(OP_ftlink, pp_ftlink, TN_underscore_glob)), 1);
  EXPECT_EQ(answer(test_name(OP_ftfile, pp_ftfile, path("ln"))), 1);  // stat follows the link
  EXPECT_EQ(die_of(OP_ftlink, pp_ftlink, TN_underscore_glob)
                .rfind("The stat preceding -l _ wasn't an lstat", 0),
            0u);
  EXPECT_EQ(die_of(OP_ftlink, pp_ftlink, handle("STDIN")).rfind("You can't use -l on a filehandle", 0),
            0u);
}

TEST_F(StatOps, SizeBeyondThirtyTwoBitsIsANumber) {
  const int fd = open(path("big").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 5368709120 is 5 * 2^30, above the 32-bit limit of 4294967296, so a truncated size would come
  // out as 1 GiB.
  ASSERT_EQ(ftruncate(fd, 5368709120LL), 0);  // sparse: 5 GiB
  close(fd);
  SV* size = test_name(OP_ftsize, pp_ftsize, path("big"));
  EXPECT_DOUBLE_EQ(sv_to_number(size), 5368709120.0);
  // A size this large is returned as a floating number without the integer flag, whereas
  // EmptyFileSizeIsZeroAndZeroTestTrue expects the flag for a small one.
  EXPECT_FALSE(size->FLAGS & IOK);
  const std::string big = path("big");
  auto items = run(OP_stat, pp_stat, &big, nullptr, opf::WANT_LIST);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_DOUBLE_EQ(sv_to_number(items[7]), 5368709120.0);
  EXPECT_EQ(sv_CUR(items[11]), 0);
  EXPECT_TRUE(items[12]->FLAGS & POK);
}

TEST_F(StatOps, EmptyFileSizeIsZeroAndZeroTestTrue) {
  write_file("e", "");
  SV* size = test_name(OP_ftsize, pp_ftsize, path("e"));
  EXPECT_TRUE(size->FLAGS & IOK);
  EXPECT_EQ(sv_to_integer(size), 0);
  EXPECT_EQ(answer(test_name(OP_ftzero, pp_ftzero, path("e"))), 1);
  // Testing by name again has to do a new stat; an answer from the cache would still give size 0.
  write_file("e", "abc");
  EXPECT_EQ(sv_to_integer(test_name(OP_ftsize, pp_ftsize, path("e"))), 3);
  EXPECT_EQ(answer(test_name(OP_ftzero, pp_ftzero, path("e"))), 0);
}

TEST_F(StatOps, AgeIsDaysBeforeTheStart) {
  write_file("f", "x");
  struct stat st;
  ASSERT_EQ(stat(path("f").c_str(), &st), 0);
  // One day is 86400 seconds, so a start that much after the modification gives 1.0. A start 21600
  // seconds before it gives -21600 / 86400 = -0.25: files changed after the start have a negative
  // age. Both values are exact in binary.
  TN_start_time = static_cast<int64_t>(st.st_mtime) + 86400;
  EXPECT_DOUBLE_EQ(sv_to_number(test_name(OP_ftmtime, pp_ftmtime, path("f"))), 1.0);
  TN_start_time = static_cast<int64_t>(st.st_mtime) - 21600;
  EXPECT_DOUBLE_EQ(sv_to_number(test_name(OP_ftmtime, pp_ftmtime, path("f"))), -0.25);
}

// Root may read and write whatever the mode says, but execution needs at least one execute bit.
// Mode 0 therefore fails, and 0001 passes although the bit belongs to others. A missing file is
// undefined even for root.
TEST_F(StatOps, SuperuserAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  write_file("none", "x");
  write_file("other", "x");
  ASSERT_EQ(chmod(path("none").c_str(), 0), 0);
  ASSERT_EQ(chmod(path("other").c_str(), 0001), 0);
  EXPECT_EQ(answer(test_name(OP_fteread, pp_fteread, path("none"))), 1);
  EXPECT_EQ(answer(test_name(OP_ftewrite, pp_ftewrite, path("none"))), 1);
  EXPECT_EQ(answer(test_name(OP_fteexec, pp_fteexec, path("none"))), 0);
  EXPECT_EQ(answer(test_name(OP_ftrexec, pp_ftrexec, path("other"))), 1);
  EXPECT_EQ(answer(test_name(OP_fteexec, pp_fteexec, dir_)), 1);
  EXPECT_EQ(answer(test_name(OP_fteread, pp_fteread, path("missing"))), -1);
}

TEST_F(StatOps, StatOnAnOpenHandleUsesItsDescriptor) {
  GV* gv = handle("IN");
  write_file("f", "12345");
  ASSERT_TRUE(open_text(gv, "<" + path("f")));
  auto items = run(OP_stat, pp_stat, nullptr, gv, opf::WANT_LIST);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(sv_to_integer(items[7]), 5);
  // A stat on a handle records the glob and empties the cached name, so the size test on "_" below
  // is answered from the handle's data.
  EXPECT_EQ(TN_stat_cache_glob, gv);
  EXPECT_EQ(sv_CUR(TN_stat_cache_name), 0);
  EXPECT_EQ(sv_to_integer(test_handle(OP_ftsize, pp_ftsize, TN_underscore_glob)), 5);
  io_close_glob(gv, false);
  // Once closed, the handle has nothing to stat, and scalar context yields the shared false value
  // rather than undefined.
  auto none = run(OP_stat, pp_stat, nullptr, gv, opf::WANT_SCALAR);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0], &TN_sv_no);
}

TEST_F(StatOps, TerminalTestOnADigitNameUsesThatDescriptor) {
  // Asking the system first keeps the test valid whether standard input is a terminal or
  // redirected. A name that is neither a number nor a known handle gives undefined.
  const int tty = isatty(0) ? 1 : 0;
  EXPECT_EQ(answer(test_name(OP_fttty, pp_fttty, "0")), tty);
  EXPECT_EQ(answer(test_name(OP_fttty, pp_fttty, "NOSUCHHANDLE")), -1);
}

}  // namespace
