// The guarded string argument of fcntl and ioctl, and the whole-file
// record locks behind flock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sys/sysio.h"
#include "tests/unit/test_io_fixture.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

// Argument tests prepare a fresh string, look at the raw buffer beside the scalar's own length,
// and then ask whether the guard byte survived. The lock test takes a whole-file lock in the test
// process and lets a forked child report through its exit status what it sees of that lock.
class SysioTest : public IoFixture {};

TEST_F(SysioTest, AShortArgumentGetsItsRoomAndTheGuardPastIt) {
  SV* arg = sv_new_bytes("ab", 2);
  char* buffer = control_arg_prepare(arg);
  EXPECT_EQ(sv_CUR(arg), CONTROL_ARG_ROOM);
  // Comparing four bytes with memcmp also covers the two after the text, which must be zero; a
  // string comparison would stop at the first of them.
  EXPECT_EQ(std::memcmp(buffer, "ab\0\0", 4), 0);
  EXPECT_EQ(buffer[CONTROL_ARG_ROOM], CONTROL_ARG_GUARD);
  EXPECT_TRUE(control_arg_intact(arg));
  // The intact check has put a terminator where the guard stood, so the guard itself can be read
  // just before that call.
  EXPECT_EQ(sv_PV(arg)[CONTROL_ARG_ROOM], '\0');
  sv_release(arg);
}

TEST_F(SysioTest, ALongArgumentKeepsItsLength) {
  const std::string text(300, 'x');
  SV* arg = sv_new_bytes(text.data(), text.size());
  char* buffer = control_arg_prepare(arg);
  EXPECT_EQ(sv_CUR(arg), 300);
  EXPECT_EQ(buffer[300], CONTROL_ARG_GUARD);
  EXPECT_TRUE(control_arg_intact(arg));
  sv_release(arg);
}

TEST_F(SysioTest, AWriteOverTheGuardIsCaught) {
  SV* arg = sv_new_bytes("", 0);
  char* buffer = control_arg_prepare(arg);
  // Indexes 0 to CONTROL_ARG_ROOM are written, and the last of them is the guard's place.
  std::memset(buffer, 'y', CONTROL_ARG_ROOM + 1);  // one byte too many
  EXPECT_FALSE(control_arg_intact(arg));
  sv_release(arg);
}

TEST_F(SysioTest, LockOperationsMapToRecordLocks) {
  const std::string name = path("lock");
  write_file("lock", "x");
  const int fd = ::open(name.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock_via_fcntl(fd, lockop::EXCLUSIVE), 0);
  // Another process sees the whole file locked for writing.
  const pid_t child = fork();
  // Record locks belong to a process and are not inherited through fork, so the child meets the
  // parent's lock as a conflict. The same query made by the parent would not report its own lock.
  if (child == 0) {
    const int other = ::open(name.c_str(), O_RDWR);
    // Zero start and length ask about the whole file; F_GETLK then overwrites the structure with
    // the conflicting lock.
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    const bool blocked = fcntl(other, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK &&
                         probe.l_start == 0 && probe.l_len == 0;
    // Without NONBLOCKING the child would wait for the lock while the parent waits for the child.
    const bool refused = flock_via_fcntl(other, lockop::SHARED | lockop::NONBLOCKING) == -1;
    _exit(blocked && refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(flock_via_fcntl(fd, lockop::UNLOCK), 0);
  EXPECT_EQ(flock_via_fcntl(fd, lockop::SHARED | lockop::NONBLOCKING), 0);
  // Neither 0 nor NONBLOCKING alone names an operation.
  for (int32_t bad : {0, lockop::NONBLOCKING, 3, 16}) {
    errno = 0;
    EXPECT_EQ(flock_via_fcntl(fd, bad), -1) << bad;
    EXPECT_EQ(errno, EINVAL) << bad;
  }
  ::close(fd);
}

}  // namespace
