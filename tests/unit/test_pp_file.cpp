// The name ops on hand-built op records in a scratch directory: readlink
// at the lengths around its buffer sizes, mkdir and rmdir results with
// errno, and the ops that must die.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "pad_ops_fixture.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Tests here call one op handler directly, without the run loop. run pushes the operands, takes
// the results off as a vector and empties the argument stack, so a test can call it several times
// in a row. die_of wraps run for handlers that throw and hands back the message. File names are
// built under dir_, which SetUp creates and TearDown deletes.
class PpFileTest : public PadOpsFixture {
 protected:
  PpFileTest() : PadOpsFixture({.last_slot = 4}) {}

  void SetUp() override {
    PadOpsFixture::SetUp();
    open_block();
    // mkdtemp writes the chosen name over the trailing X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/tarn_pp_file_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }

  void TearDown() override {
    const std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    PadOpsFixture::TearDown();
  }

  std::vector<SV*> run(uint16_t type, uint8_t flags, std::initializer_list<SV*> operands) {
    // Room for all operands is asked for before the first push, and the pushes go through the
    // returned pointer, not the old top.
    SV** top = argstack_room(TN_argstack_top, static_cast<int32_t>(operands.size()));
    for (SV* sv : operands) *++top = sv;
    TN_argstack_top = top;
    OP* o = op(type, flags);
    OP* next = TN_op_handlers[type](TN_current_op);
    EXPECT_EQ(next, o->next);
    // The slot at the base holds no item, so the results run from base + 1 up to and including the
    // top. The vector copies bare pointers and takes no reference counts.
    std::vector<SV*> items(TN_argstack_base + 1, TN_argstack_top + 1);
    TN_argstack_top = TN_argstack_base;
    return items;
  }

  std::string die_of(uint16_t type, uint8_t flags, std::initializer_list<SV*> operands) {
    try {
      run(type, flags, operands);
    } catch (const tarn_jump&) {
      // A throw skips the reset at the end of run, which would leave the operands lying under
      // those of the next call.
      TN_argstack_top = TN_argstack_base;
      return last_die_message();
    }
    ADD_FAILURE() << "no die";
    return "";
  }

  SV* path(const std::string& name) const { return str(dir_ + "/" + name); }
  static SV* str(const std::string& s) { return sv_make_temp(sv_new_bytes(s.data(), s.size())); }
  static SV* integer(IV iv) { return sv_make_temp(sv_new_integer(iv)); }

  static std::string text(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }

  std::string dir_;
};

TEST_F(PpFileTest, ReadlinkKeepsTargetsOfEveryLengthAroundTheBufferSizes) {
  // The lengths fall just below, on and above 1024, then on 2048 and just under 4096. The links
  // may dangle, since readlink does not look at the target.
  for (size_t len : {size_t{1}, size_t{1023}, size_t{1024}, size_t{1025}, size_t{2048}, size_t{4095}}) {
    const std::string target(len, 'q');
    const std::string link = dir_ + "/l" + std::to_string(len);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << len;
    std::vector<SV*> out = run(OP_readlink, opf::KIDS, {str(link)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(text(out[0]), target) << len;
    EXPECT_TRUE(TN_expr_tainted);
  }
}

TEST_F(PpFileTest, ReadlinkOfANonLinkPushesUndefined) {
  ASSERT_EQ(mkdir((dir_ + "/d").c_str(), 0700), 0);
  std::vector<SV*> out = run(OP_readlink, opf::KIDS, {path("d")});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], &TN_sv_undef);
  // A directory is no link, so the system call fails with EINVAL, and that value must still be in
  // errno after run has collected the results.
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(PpFileTest, MkdirAndRmdirAnswerOneOrZeroWithErrno) {
  EXPECT_EQ(sv_integer_of(run(OP_mkdir, opf::KIDS, {path("x"), integer(0700)})[0]), 1);
  struct stat st {};
  ASSERT_EQ(stat((dir_ + "/x").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // Cleared so that the EEXIST below can only come from the second mkdir.
  errno = 0;
  EXPECT_EQ(sv_integer_of(run(OP_mkdir, opf::KIDS, {path("x"), integer(0700)})[0]), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(sv_integer_of(run(OP_rmdir, opf::KIDS, {path("x")})[0]), 1);
  errno = 0;
  EXPECT_EQ(sv_integer_of(run(OP_rmdir, opf::KIDS, {path("x")})[0]), 0);
  EXPECT_EQ(errno, ENOENT);
}

// The old name is pushed first and the new one last. With the two swapped, the op would try to
// rename the missing "new" and answer 0.
TEST_F(PpFileTest, RenameTakesTheNewNameFromTheTop) {
  ASSERT_EQ(mkdir((dir_ + "/old").c_str(), 0700), 0);
  EXPECT_EQ(sv_integer_of(run(OP_rename, opf::KIDS, {path("old"), path("new")})[0]), 1);
  EXPECT_NE(access((dir_ + "/new").c_str(), F_OK), -1);
  EXPECT_EQ(access((dir_ + "/old").c_str(), F_OK), -1);
}

TEST_F(PpFileTest, TheOpsNotOfferedDie) {
  struct stub_case {
    uint16_t type;
    const char* message;
  };
  const stub_case cases[] = {
      {OP_chroot, "The chroot function is unimplemented"},
      {OP_link, "The Unsupported function link function is unimplemented"},
      {OP_telldir, "Unsupported directory function \"telldir\" called"},
      {OP_seekdir, "Unsupported directory function \"seekdir\" called"},
  };
  for (const stub_case& c : cases) {
    const std::string message = die_of(c.type, 0, {});
    // rfind with start 0 tests for a prefix, so text after the expected words does not matter.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

}  // namespace
