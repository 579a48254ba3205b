// The POSIX extension's constant table against the C headers, the lookup's
// outcomes, and the bootstrap's function list.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "ext/POSIX/posix.h"
#include "ext/POSIX/posix_constants.h"

namespace {

// Pairs a lookup name with the value the header gives it. The value is a double so that integer,
// floating and limit constants share one table, and the test compares it for exact equality.
struct header_value {
  const char* name;
  // The long limits below are cast by hand because list initialization rejects an integer constant
  // that a double can't hold exactly. With a 64-bit long, LONG_MAX is 2^63 - 1 and becomes 2^63.
  double value;
};

// One or more names of every family, with the headers' values.
const header_value header_values[] = {
    {"E2BIG", E2BIG},         {"EAGAIN", EAGAIN},
    {"EDQUOT", EDQUOT},       {"ETXTBSY", ETXTBSY},
    {"EWOULDBLOCK", EWOULDBLOCK}, {"EXDEV", EXDEV},
    {"DBL_DIG", DBL_DIG},     {"DBL_MAX", DBL_MAX},
    {"DBL_MIN", DBL_MIN},     {"FLT_MAX", FLT_MAX},
    {"FLT_EPSILON", FLT_EPSILON}, {"LDBL_MANT_DIG", LDBL_MANT_DIG},
    {"HUGE_VAL", HUGE_VAL},   {"CHAR_BIT", CHAR_BIT},
    {"INT_MIN", INT_MIN},     {"LONG_MAX", static_cast<double>(LONG_MAX)},
    {"ULONG_MAX", static_cast<double>(ULONG_MAX)}, {"PIPE_BUF", PIPE_BUF},
    {"PATH_MAX", PATH_MAX},   {"SSIZE_MAX", static_cast<double>(SSIZE_MAX)},
    {"B9600", B9600},         {"B38400", B38400},
    {"ECHO", ECHO},           {"ICANON", ICANON},
    {"NCCS", NCCS},           {"VMIN", VMIN},
    {"TCSANOW", TCSANOW},     {"TCIOFLUSH", TCIOFLUSH},
    {"F_SETLKW", F_SETLKW},   {"FD_CLOEXEC", FD_CLOEXEC},
    {"O_CREAT", O_CREAT},     {"O_NONBLOCK", O_NONBLOCK},
    {"SEEK_END", SEEK_END},   {"X_OK", X_OK},
    {"S_IRWXU", S_IRWXU},     {"S_ISGID", S_ISGID},
    {"SIGUSR1", SIGUSR1},     {"SIGCHLD", SIGCHLD},
    {"SIG_SETMASK", SIG_SETMASK}, {"SA_RESTART", SA_RESTART},
    {"SA_SIGINFO", SA_SIGINFO}, {"WNOHANG", WNOHANG},
    {"LC_ALL", LC_ALL},       {"LC_TIME", LC_TIME},
    {"_PC_PIPE_BUF", _PC_PIPE_BUF}, {"_SC_CLK_TCK", _SC_CLK_TCK},
    {"_POSIX_VERSION", _POSIX_VERSION}, {"_POSIX_VDISABLE", _POSIX_VDISABLE},
    {"BUFSIZ", BUFSIZ},       {"CLOCKS_PER_SEC", CLOCKS_PER_SEC},
    {"EOF", EOF},             {"L_tmpnam", L_tmpnam},
    {"RAND_MAX", RAND_MAX},   {"STDERR_FILENO", STDERR_FILENO},
    {"TMP_MAX", TMP_MAX},     {"FILENAME_MAX", FILENAME_MAX},
};

TEST(PosixConstants, FixedValuesAreTheHeaders) {
  for (const header_value& h : header_values) {
    // errno starts nonzero so that the zero checked below proves the lookup cleared it; starting
    // from zero would prove nothing.
    errno = 5;
    EXPECT_EQ(posix_constant_value(h.name, 0), h.value) << h.name;
    EXPECT_EQ(errno, 0) << h.name;
  }
  // MB_CUR_MAX follows the current locale and need not be a constant expression, so it is read at
  // the moment of the check and kept out of the table above.
  EXPECT_EQ(posix_constant_value("MB_CUR_MAX", 0), static_cast<double>(MB_CUR_MAX));
}

TEST(PosixConstants, TableIsSortedWithTheWholeNameSet) {
  // The count is pinned, so adding or dropping a name means changing this number too.
  ASSERT_EQ(TN_posix_constant_count, 353);
  // Comparing neighbours with a strict less-than rejects a duplicate as well as a pair out of
  // order.
  for (int32_t i = 1; i < TN_posix_constant_count; ++i)
    EXPECT_LT(std::strcmp(TN_posix_constant_table[i - 1].name, TN_posix_constant_table[i].name), 0)
        << TN_posix_constant_table[i].name;
}

TEST(PosixConstants, MissingNamesAreThoseTheHeadersLack) {
  // Names the platform lacks still have a row in the table, marked as missing, which is what lets
  // the lookup tell them from misspelled ones.
  std::set<std::string> missing;
  for (int32_t i = 0; i < TN_posix_constant_count; ++i)
    if (TN_posix_constant_table[i].kind == posix_constant_kind::missing)
      missing.insert(TN_posix_constant_table[i].name);
#ifndef ARG_MAX
  EXPECT_TRUE(missing.count("ARG_MAX"));
#endif
#ifndef OPEN_MAX
  EXPECT_TRUE(missing.count("OPEN_MAX"));
#endif
  EXPECT_TRUE(missing.count("EPROCLIM"));
  EXPECT_FALSE(missing.count("EDQUOT"));
  errno = 0;
  // A known name without a value gives 0 with ENOENT, while an unknown name gives 0 with EINVAL.
  // The return value alone can't tell these from a constant that is really 0.
  EXPECT_EQ(posix_constant_value("EPROCLIM", 0), 0.0);
  EXPECT_EQ(errno, ENOENT);
}

TEST(PosixConstants, ComputedNamesApplyTheMacros) {
  // In the usual wait status layout the exit code sits in the second byte, so 3 << 8 is 768, a
  // normal exit with code 3.
  const int status = (3 << 8);
  errno = 0;
  EXPECT_EQ(posix_constant_value("WEXITSTATUS", status), WEXITSTATUS(status));
  // A computed name reports EAGAIN even on success, where a fixed value reports 0.
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(posix_constant_value("WIFEXITED", status), 1.0);
  // A bare signal number fills the low bits of the status, which reads as death by that signal.
  EXPECT_EQ(posix_constant_value("WIFSIGNALED", SIGKILL), 1.0);
  EXPECT_EQ(posix_constant_value("WTERMSIG", SIGKILL), SIGKILL);
  // The file type test looks at the type bits alone, so the 0755 permissions don't disturb it.
  EXPECT_EQ(posix_constant_value("S_ISDIR", S_IFDIR | 0755), 1.0);
  EXPECT_EQ(posix_constant_value("S_ISREG", S_IFDIR | 0755), 0.0);
  EXPECT_EQ(posix_constant_value("S_ISFIFO", S_IFIFO), 1.0);
}

TEST(PosixConstants, UnknownNamesAreInvalid) {
  // The near misses cover the empty string, wrong case, bare prefixes of real families, and
  // strings such as "~" that sort after the uppercase names.
  for (const char* name : {"", "O_BOGUS", "o_creat", "a", "~", "E", "SIG", "_SC_", "ZZZ"}) {
    errno = 0;
    EXPECT_EQ(posix_constant_value(name, 0), 0.0) << name;
    EXPECT_EQ(errno, EINVAL) << name;
  }
}

TEST(PosixBootstrap, EveryRegisteredNameHasItsFunction) {
  ASSERT_EQ(TN_posix_function_count, 106);
  std::set<std::string> names;
  for (int32_t i = 0; i < TN_posix_function_count; ++i) {
    EXPECT_NE(posix_function_named(TN_posix_function_names[i]), nullptr)
        << TN_posix_function_names[i];
    names.insert(TN_posix_function_names[i]);
  }
  // The set folds duplicates together, so a size equal to the count shows that no name is listed
  // twice.
  EXPECT_EQ(names.size(), 106u);
  EXPECT_EQ(posix_function_named("POSIX::printf"), nullptr);
}

}  // namespace
