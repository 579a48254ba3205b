// Handle helpers: closing, end of file, positions, binary mode and the
// printing of one value.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/unit/test_io_fixture.h"
#include "values/sv_set.h"

namespace {

// Calls the handle helpers directly, without ops or the argument stack, and checks their result,
// errno and standard error. Handles come in three states here: a glob without an IO body, one with
// a body but no stream, and one opened on a file in the fixture's directory. Printing needs no
// glob, so printed() sends one value to a temporary stream and reads the bytes back.
class IoHelpers : public IoFixture {
 protected:
  // What io_print_value writes for sv, and its result.
  std::pair<std::string, bool> printed(SV* sv) {
    // tmpfile opens for update, so the same stream can be read back. The rewind is required
    // between writing and reading, and fclose deletes the file.
    FILE* f = std::tmpfile();
    const bool ok = io_print_value(sv, f);
    std::rewind(f);
    std::string text = slurp(f);
    std::fclose(f);
    return {text, ok};
  }
};

TEST_F(IoHelpers, ClosingAnUnopenedHandleFailsAndWarnsOnlyWhenExplicit) {
  GV* gv = gv_lookup("NEVER", LOOKUP_ADD, SVt_PV);  // no IO body
  ASSERT_EQ(sv_gv(gv)->GP->IO, nullptr);
  struct row {
    bool explicit_close;
    bool warnings;
    bool warned;
    int error;
  };
  // An explicit close sets EBADF with or without warnings, but prints the message only with them.
  // An implicit close of the same glob also returns false, yet leaves errno at 0 and stays silent.
  const row rows[] = {{true, true, true, EBADF}, {true, false, false, EBADF}, {false, true, false, 0}};
  for (const row& r : rows) {
    TN_warnings_on = r.warnings;
    errno = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(io_close_glob(gv, r.explicit_close));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Close on unopened file <NEVER>") != std::string::npos, r.warned) << err;
    EXPECT_EQ(errno, r.error);
  }
  // A value that is no glob at all has to be refused before its glob parts are looked at. It gives
  // the same false and EBADF.
  SV* plain = sv_create(0);
  errno = 0;
  EXPECT_FALSE(io_close_glob(static_cast<GV*>(plain), true));
  EXPECT_EQ(errno, EBADF);
  sv_release(plain);
}

TEST_F(IoHelpers, AnExplicitCloseResetsTheFormatCounters) {
  write_file("c", "x");
  GV* gv = handle("C");
  ASSERT_TRUE(open_text(gv, path("c")));
  // The body outlives the close, so b can still be read afterwards.
  io_body* b = body(gv);
  b->LINES = 5;
  b->PAGE = 2;
  b->PAGE_LEN = 60;
  b->LINES_LEFT = 3;
  EXPECT_TRUE(io_close_glob(gv, true));
  EXPECT_EQ(b->LINES, 0);
  EXPECT_EQ(b->PAGE, 0);
  // The lines left are refilled from PAGE_LEN, which is 60 here, and not cleared like the two
  // counters above.
  EXPECT_EQ(b->LINES_LEFT, 60);
  EXPECT_EQ(b->TYPE, ' ');
  // closing again: no stream, false with the bad-file error
  errno = 0;
  EXPECT_FALSE(io_close_glob(gv, true));
  EXPECT_EQ(errno, EBADF);
}

TEST_F(IoHelpers, EndOfFileIsPeekedWithoutLosingInput) {
  write_file("e", "xy");
  write_file("empty", "");
  GV* gv = handle("E");
  EXPECT_TRUE(io_at_eof(gv));  // not open
  ASSERT_TRUE(open_text(gv, path("e")));
  EXPECT_FALSE(io_at_eof(gv));
  // Both characters are still there, so the test for end of file just above put back what it had
  // read.
  EXPECT_EQ(slurp(in_of(gv)), "xy");
  EXPECT_TRUE(io_at_eof(gv));
  // Reopened without a close in between. The new stream is empty, so end of file is true before
  // anything has been read.
  ASSERT_TRUE(open_text(gv, path("empty")));
  EXPECT_TRUE(io_at_eof(gv));
  EXPECT_TRUE(io_close_glob(gv, true));
}

TEST_F(IoHelpers, PositionsOfAnOpenAndAnUnopenedHandle) {
  write_file("p", "abcdef");
  GV* gv = handle("P");
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  errno = 0;
  EXPECT_EQ(io_tell(gv), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(io_seek(gv, 0, SEEK_SET));
  // The failure value differs by function: io_tell and io_sysseek return -1, while io_seek returns
  // false.
  EXPECT_EQ(io_sysseek(gv, 0, SEEK_SET), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tell() on unopened file"), std::string::npos);
  EXPECT_NE(err.find("seek() on unopened file"), std::string::npos);
  EXPECT_NE(err.find("sysseek() on unopened file"), std::string::npos);

  ASSERT_TRUE(open_text(gv, path("p")));
  EXPECT_EQ(io_tell(gv), 0);
  EXPECT_TRUE(io_seek(gv, 4, SEEK_SET));
  EXPECT_EQ(io_tell(gv), 4);
  EXPECT_EQ(slurp(in_of(gv)), "ef");
  // A negative offset from the start is an invalid position, so the seek fails although the handle
  // is open.
  EXPECT_FALSE(io_seek(gv, -10, SEEK_SET));
  EXPECT_EQ(io_sysseek(gv, 2, SEEK_SET), 2);
  // The result is the new offset rather than a flag: \"abcdef\" has 6 bytes, so the end is 6.
  EXPECT_EQ(io_sysseek(gv, 0, SEEK_END), 6);
  EXPECT_TRUE(io_close_glob(gv, true));
}

TEST_F(IoHelpers, BinaryModeIsANoOpAndCannotBeUnset) {
  EXPECT_TRUE(io_binmode(stdout, '-', 1));
  EXPECT_THROW(io_binmode(stdout, '-', 0), tarn_jump);
  // rfind with position 0 matches at the start only, so this tests for a prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(last_die_message().rfind("panic: unsetting binmode", 0), 0u);
}

TEST_F(IoHelpers, PrintingOneValue) {
  SV* undef = sv_create(0);
  SV* integer = sv_new_integer(-42);
  SV* number = sv_new_number(2.5);
  SV* text = sv_new_bytes("abc", 3);
  SV* empty = sv_new_bytes("", 0);
  // The length counts the byte after the NUL. The expected text is built from pointer and length
  // for the same reason, as a plain C string would end after \"a\".
  SV* nul = sv_new_bytes("a\0b", 3);
  const struct {
    SV* sv;
    const char* out;
    size_t len;
  } rows[] = {{undef, "", 0},     {integer, "-42", 3}, {number, "2.5", 3},
              {text, "abc", 3},   {empty, "", 0},      {nul, "a\0b", 3}};
  for (const auto& r : rows) {
    const auto [out, ok] = printed(r.sv);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, std::string(r.out, r.len));
  }
  // A null pointer counts as a successful print, not as a write error.
  EXPECT_TRUE(printed(nullptr).second);
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  printed(undef);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Use of uninitialized value"),
            std::string::npos);
  for (SV* sv : {undef, integer, number, text, empty, nul}) sv_release(sv);
}

TEST_F(IoHelpers, TheNumberFormatAppliesToNonZeroNumbers) {
  char two_places[] = "%.2f";
  char padded[] = "<%5d>";
  char not_numeric[] = "%s";
  char two[] = "%f %f";
  SV* three = sv_new_integer(3);
  SV* zero = sv_new_integer(0);
  SV* text = sv_new_bytes("abc", 3);
  SV* numeric_text = sv_new_bytes("2.5", 3);
  SV* half = sv_new_number(0.5);
  const struct {
    char* fmt;
    SV* sv;
    const char* out;
  } rows[] = {{two_places, three, "3.00"}, {two_places, zero, "0"},
              {two_places, text, "abc"},   {two_places, numeric_text, "2.50"},
              {two_places, half, "0.50"},  {padded, three, "<    3>"},
              {not_numeric, three, "3"},   {two, three, "3"}};
  for (const auto& r : rows) {
    TN_number_format = r.fmt;
    EXPECT_EQ(printed(r.sv).first, r.out) << r.fmt;
  }
  // The formats are local arrays, so the global must not keep pointing at them after the test.
  TN_number_format = nullptr;
  for (SV* sv : {three, zero, text, numeric_text, half}) sv_release(sv);
}

TEST_F(IoHelpers, AWriteErrorIsReported) {
  // stdio refuses to write to a stream opened for reading, which gives a certain write error
  // without filling a disk.
  FILE* ro = std::fopen("/dev/null", "r");
  ASSERT_NE(ro, nullptr);
  SV* text = sv_new_bytes("abc", 3);
  EXPECT_FALSE(io_print_value(text, ro));
  std::fclose(ro);
  sv_release(text);
}

}  // namespace
