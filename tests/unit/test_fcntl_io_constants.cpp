// The Fcntl and IO constant tables against the C headers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>

#include "ext/Fcntl/fcntl_constants.h"
#include "ext/IO/io_constants.h"

namespace {

// Looks up constants by name and compares them with the values the C headers give at compile time,
// using header_value rows as the expected side. The two lookups report differently:
// fcntl_constant_value returns the number and tells success or failure through errno, while
// io_constant_value returns a bool and writes the number through a pointer. Since 0 is a real
// value for some names, the tests check that second signal as well as the number.
struct header_value {
  const char* name;
  long value;
};

// Every name this platform's headers define, with the header's value.
const header_value HEADER_VALUES[] = {
    {"F_DUPFD", F_DUPFD},       {"F_GETFD", F_GETFD},     {"F_GETFL", F_GETFL},
    {"F_GETLK", F_GETLK},       {"F_RDLCK", F_RDLCK},     {"F_SETFD", F_SETFD},
    {"F_SETFL", F_SETFL},       {"F_SETLK", F_SETLK},     {"F_SETLKW", F_SETLKW},
    {"F_UNLCK", F_UNLCK},       {"F_WRLCK", F_WRLCK},     {"F_EXLCK", F_EXLCK},
    {"F_GETOWN", F_GETOWN},     {"F_SETOWN", F_SETOWN},   {"F_SHLCK", F_SHLCK},
    {"FD_CLOEXEC", FD_CLOEXEC}, {"FAPPEND", FAPPEND},     {"FASYNC", FASYNC},
    {"FNDELAY", FNDELAY},       {"FNONBLOCK", FNONBLOCK}, {"LOCK_SH", LOCK_SH},
    {"LOCK_EX", LOCK_EX},       {"LOCK_NB", LOCK_NB},     {"LOCK_UN", LOCK_UN},
    {"O_ACCMODE", O_ACCMODE},   {"O_APPEND", O_APPEND},   {"O_CREAT", O_CREAT},
    {"O_EXCL", O_EXCL},         {"O_NOCTTY", O_NOCTTY},   {"O_NONBLOCK", O_NONBLOCK},
    {"O_RDONLY", O_RDONLY},     {"O_RDWR", O_RDWR},       {"O_TRUNC", O_TRUNC},
    {"O_WRONLY", O_WRONLY},     {"O_ASYNC", O_ASYNC},     {"O_DSYNC", O_DSYNC},
    {"O_NDELAY", O_NDELAY},     {"O_RSYNC", O_RSYNC},     {"O_SYNC", O_SYNC},
};

TEST(FcntlConstants, EveryPlatformNameHasTheHeadersValue) {
  for (const header_value& h : HEADER_VALUES) {
    // Starts from a non-zero errno to prove that a successful lookup clears it; a caller needs
    // that to tell O_RDONLY, which is 0, from a failure.
    errno = 99;
    EXPECT_EQ(fcntl_constant_value(h.name), h.value) << h.name;
    EXPECT_EQ(errno, 0) << h.name;
  }
}

TEST(FcntlConstants, TheTableHoldsExactlyTheHeaderNamesAsPresent) {
  int present = 0;
  for (int i = 0; i < FCNTL_CONSTANT_COUNT; ++i)
    if (FCNTL_CONSTANTS[i].present) ++present;
  // The test above finds each header name, so an equal count leaves no room for a further entry
  // marked present.
  EXPECT_EQ(present, static_cast<int>(sizeof HEADER_VALUES / sizeof HEADER_VALUES[0]));
  // The 39 names with header values and the 11 absent ones in the next test add up to 50.
  EXPECT_EQ(FCNTL_CONSTANT_COUNT, 50);
}

TEST(FcntlConstants, KnownNamesThePlatformLacksGiveNoSuchEntry) {
  for (const char* name : {"F_POSIX", "FCREAT", "FDEFER", "FEXCL", "FSYNC", "FTRUNC", "O_BINARY",
                           "O_TEXT", "O_DEFER", "O_EXLOCK", "O_SHLOCK"}) {
    errno = 0;
    EXPECT_EQ(fcntl_constant_value(name), 0) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
}

TEST(FcntlConstants, UnknownNamesGiveInvalidArgumentOrNoSuchEntryByPrefix) {
  // Every row returns 0, so errno alone tells the cases apart. LOCK_XX and O_NOSUCH give EINVAL,
  // but LOCKFILE and OPEN, which lack the underscore, give ENOENT.
  const struct {
    const char* name;
    int error;
  } rows[] = {{"F_NOSUCH", EINVAL}, {"LOCKFILE", ENOENT}, {"OPEN", ENOENT},
              {"XYZ", EINVAL},      {"LOCK_XX", EINVAL},  {"O_NOSUCH", EINVAL},
              {"", EINVAL}};
  for (const auto& r : rows) {
    errno = 0;
    EXPECT_EQ(fcntl_constant_value(r.name), 0) << r.name;
    EXPECT_EQ(errno, r.error) << r.name;
  }
}

TEST(FcntlConstants, OpenModesAreTheSmallValuesAndOtherFlagsSingleBits) {
  EXPECT_EQ(fcntl_constant_value("O_RDONLY"), 0);
  EXPECT_EQ(fcntl_constant_value("O_WRONLY"), 1);
  EXPECT_EQ(fcntl_constant_value("O_RDWR"), 2);
  EXPECT_EQ(fcntl_constant_value("O_ACCMODE"), 3);
  for (const char* name : {"O_APPEND", "O_CREAT", "O_EXCL", "O_NOCTTY", "O_NONBLOCK", "O_TRUNC"}) {
    const long v = fcntl_constant_value(name);
    // Clearing the lowest set bit must leave nothing: 1024 & 1023 is 0, whereas 3 & 2 is 2. The
    // test for v > 0 keeps out a failed lookup, which returns 0.
    EXPECT_TRUE(v > 0 && (v & (v - 1)) == 0) << name << " " << v;
  }
}

TEST(IoConstants, BufferingAndSeekNamesHaveTheHeadersValues) {
  const header_value rows[] = {{"_IOFBF", _IOFBF},     {"_IOLBF", _IOLBF},
                               {"_IONBF", _IONBF},     {"SEEK_SET", SEEK_SET},
                               {"SEEK_CUR", SEEK_CUR}, {"SEEK_END", SEEK_END}};
  for (const header_value& h : rows) {
    // Starts at a value no row expects, so a lookup that returns true without writing is caught
    // even where the constant is 0, as SEEK_SET is.
    long value = -99;
    EXPECT_TRUE(io_constant_value(h.name, &value)) << h.name;
    EXPECT_EQ(value, h.value) << h.name;
  }
  long value = 0;
  for (const char* name : {"SEEK_HOLE", "_IOXXX", "BUFSIZ", ""})
    EXPECT_FALSE(io_constant_value(name, &value)) << name;
}

}  // namespace
