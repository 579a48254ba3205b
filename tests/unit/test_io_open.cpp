// Opening handles: mode-and-name texts, the standard streams, duplication,
// raw opens, failures and the reuse of kept descriptors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/unit/test_io_fixture.h"

namespace {

// Opens handles on real files and checks the type character, the two stream pointers, the
// descriptor behind them and the file contents after closing. Most cases pass one text with mode
// and name, and the raw ones pass a plain name with open flags. The later cases reopen a handle
// that is already open, where the order of closing and opening decides which descriptor and which
// stream the handle ends up with.
class IoOpen : public IoFixture {};

TEST_F(IoOpen, ModeTextsGiveTheirTypesAndStreams) {
  struct row {
    const char* prefix;  // before the path
    const char* suffix;  // after it
    char type;
    bool writable;
    const char* after;   // the file after writing "W" (reading for read-only)
  };
  // Each row starts from \"old\\n\". \"+<\" keeps the contents and writes at the start, so W
  // replaces the o and gives \"Wld\\n\". \">\" and \"+>\" empty the file first, and \">>\" adds at
  // the end. Blanks around the name and a trailing newline are not part of it.
  const row rows[] = {
      {"", "", '<', false, "old\n"},
      {"  ", " \t\n", '<', false, "old\n"},
      {"<", "", '<', false, "old\n"},
      {"< ", "", '<', false, "old\n"},
      {">", "", '>', true, "W"},
      {"> ", "\n", '>', true, "W"},
      {">>", "", 'a', true, "old\nW"},
      {"+<", "", '+', true, "Wld\n"},
      {"+>", "", '+', true, "W"},
  };
  for (const row& r : rows) {
    // Written anew for each row, because the writing modes change the file.
    write_file("f", "old\n");
    GV* gv = handle("F");
    ASSERT_TRUE(open_text(gv, r.prefix + path("f") + r.suffix)) << r.prefix;
    EXPECT_EQ(body(gv)->TYPE, r.type) << r.prefix;
    ASSERT_NE(in_of(gv), nullptr);
    if (r.writable) {
      // A file open for writing has one stream in both slots, so closing has to take care not to
      // close it twice.
      EXPECT_EQ(out_of(gv), in_of(gv)) << r.prefix;
      std::fputs("W", out_of(gv));
    } else {
      EXPECT_EQ(out_of(gv), nullptr) << r.prefix;
      EXPECT_EQ(slurp(in_of(gv)), "old\n") << r.prefix;
    }
    EXPECT_TRUE(io_close_glob(gv, true));
    EXPECT_EQ(body(gv)->TYPE, ' ');
    // Read after the close, since the W may sit in the stream's buffer until then.
    EXPECT_EQ(read_file("f"), r.after) << r.prefix;
  }
}

TEST_F(IoOpen, StandardStreamTextsReachTheProcessStreamsAndStayOpen) {
  struct row {
    const char* text;
    FILE* in;
    FILE* out;
  };
  // The type is '-' for both directions. \">-\" puts stdout in the input slot as well, just as a
  // file opened for writing has its stream there.
  const row rows[] = {{"-", stdin, nullptr}, {"<-", stdin, nullptr}, {" - \n", stdin, nullptr},
                      {">-", stdout, stdout}};
  for (const row& r : rows) {
    GV* gv = handle("STD");
    ASSERT_TRUE(open_text(gv, r.text)) << r.text;
    EXPECT_EQ(body(gv)->TYPE, '-') << r.text;
    EXPECT_EQ(in_of(gv), r.in) << r.text;
    EXPECT_EQ(out_of(gv), r.out) << r.text;
    // a reopen of a standard handle closes nothing either
    ASSERT_TRUE(open_text(gv, r.text));
    EXPECT_TRUE(io_close_glob(gv, true)) << r.text;
    // F_GETFD fails with -1 on a closed descriptor, so this shows that the close left the process
    // stream open.
    EXPECT_NE(fcntl(fileno(r.in), F_GETFD), -1) << r.text;
  }
}

TEST_F(IoOpen, DuplicationCopiesOrWrapsADescriptor) {
  GV* out = handle("OUT");
  ASSERT_TRUE(open_text(out, ">" + path("d")));
  const int fd = fileno(out_of(out));

  GV* dup_gv = handle("DUP");
  ASSERT_TRUE(open_text(dup_gv, ">&OUT"));
  EXPECT_NE(fileno(in_of(dup_gv)), fd);
  struct stat a, b;
  ASSERT_EQ(fstat(fd, &a), 0);
  ASSERT_EQ(fstat(fileno(in_of(dup_gv)), &b), 0);
  // Different descriptor numbers with the same inode: the duplicate is a second descriptor on the
  // same file.
  EXPECT_EQ(a.st_ino, b.st_ino);
  std::fputs("via dup\n", out_of(dup_gv));
  EXPECT_TRUE(io_close_glob(dup_gv, true));

  EXPECT_TRUE(io_close_glob(out, true));
  // Nothing was written through OUT, so the text arrived through the duplicate, whose close left
  // OUT open.
  EXPECT_EQ(read_file("d"), "via dup\n");

  // "&=" wraps the descriptor itself, which the handle then owns
  const int own = ::open(path("d").c_str(), O_RDONLY);
  ASSERT_GE(own, 0);
  GV* wrap = handle("WRAP");
  ASSERT_TRUE(open_text(wrap, "<&=" + std::to_string(own)));
  EXPECT_EQ(fileno(in_of(wrap)), own);
  EXPECT_EQ(slurp(in_of(wrap)), "via dup\n");
  EXPECT_TRUE(io_close_glob(wrap, true));
  // The close of the handle also closed the descriptor made by ::open, so the test must not close
  // it again.
  EXPECT_EQ(fcntl(own, F_GETFD), -1);

  GV* num = handle("NUM");
  write_file("n", "numbered\n");
  const int raw = ::open(path("n").c_str(), O_RDONLY);
  ASSERT_GE(raw, 0);
  // Without the \"=\" the number is duplicated, so raw still belongs to the test, which closes it
  // itself.
  ASSERT_TRUE(open_text(num, "<&" + std::to_string(raw)));
  EXPECT_NE(fileno(in_of(num)), raw);
  EXPECT_EQ(slurp(in_of(num)), "numbered\n");
  ::close(raw);
  EXPECT_TRUE(io_close_glob(num, true));
}

TEST_F(IoOpen, DuplicatingAnUnknownHandleFailsWithInvalidArgument) {
  write_file("k", "kept\n");
  GV* gv = handle("KEEP");
  // KEEP must be open beforehand, or the checks after the failed open could not tell a closed old
  // stream from one that never existed.
  ASSERT_TRUE(open_text(gv, path("k")));
  errno = 0;
  EXPECT_FALSE(open_text(gv, "<&NOSUCH"));
  EXPECT_EQ(errno, EINVAL);
  // the old streams were closed first: the handle is left closed
  EXPECT_EQ(in_of(gv), nullptr);
  EXPECT_EQ(body(gv)->TYPE, ' ');
}

TEST_F(IoOpen, RawOpensWrapTheDescriptorByAccessMode) {
  write_file("r", "abc");
  GV* gv = handle("RAW");
  const std::string name = path("r");
  // In raw form the name is a C string and the length is passed as 0. The type follows the access
  // mode alone: O_APPEND still gives '>', where the text \">>\" gives 'a'.
  ASSERT_TRUE(io_open(gv, name.c_str(), 0, true, O_WRONLY | O_APPEND, 0, nullptr));
  EXPECT_EQ(body(gv)->TYPE, '>');
  EXPECT_EQ(out_of(gv), in_of(gv));
  std::fputs("d", out_of(gv));
  EXPECT_TRUE(io_close_glob(gv, true));
  EXPECT_EQ(read_file("r"), "abcd");

  // O_RDWR without O_TRUNC keeps the contents and starts at offset 0, so X replaces the a of
  // \"abcd\".
  ASSERT_TRUE(io_open(gv, name.c_str(), 0, true, O_RDWR, 0, nullptr));
  EXPECT_EQ(body(gv)->TYPE, '+');
  std::fputs("X", out_of(gv));
  EXPECT_TRUE(io_close_glob(gv, true));
  EXPECT_EQ(read_file("r"), "Xbcd");

  ASSERT_TRUE(io_open(gv, name.c_str(), 0, true, O_RDONLY, 0, nullptr));
  EXPECT_EQ(body(gv)->TYPE, '<');
  EXPECT_EQ(out_of(gv), nullptr);
  EXPECT_EQ(slurp(in_of(gv)), "Xbcd");
  EXPECT_TRUE(io_close_glob(gv, true));

  const std::string created = path("new");
  ASSERT_TRUE(io_open(gv, created.c_str(), 0, true, O_WRONLY | O_CREAT | O_EXCL, 0600, nullptr));
  EXPECT_TRUE(io_close_glob(gv, true));
  // The first call created the file, and O_EXCL makes the same call fail once it exists.
  EXPECT_FALSE(io_open(gv, created.c_str(), 0, true, O_WRONLY | O_CREAT | O_EXCL, 0600, nullptr));
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(IoOpen, NewlineWarningOnlyForFailedReadsWithWarningsOn) {
  struct row {
    std::string text;
    bool warnings;
    bool warned;
  };
  const std::string bad = path("no\nsuch");
  // The warning needs three things together: warnings on, an open for reading and a newline in the
  // name. The row with \">\" has the newline but writes, and the last row reads but has no
  // newline.
  const row rows[] = {{bad, true, true},
                      {"<" + bad, true, true},
                      {bad, false, false},
                      {">" + path("nodir/x\ny"), true, false},
                      {path("plain_missing"), true, false}};
  for (const row& r : rows) {
    TN_warnings_on = r.warnings;
    GV* gv = handle("NL");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(open_text(gv, r.text));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Unsuccessful open on filename containing newline") != std::string::npos,
              r.warned)
        << r.text << ": " << err;
    // errno must still hold the error of the open, even after a warning has been printed.
    EXPECT_EQ(errno, ENOENT);
  }
}

TEST_F(IoOpen, AKeptDescriptorIsReusedInPlace) {
  write_file("a", "first\n");
  write_file("b", "second\n");
  GV* gv = handle("LOW");
  ASSERT_TRUE(open_text(gv, path("a")));
  FILE* old_stream = in_of(gv);
  const int k = fileno(old_stream);
  // Descriptors up to and including the limit are kept, so setting it to k makes this one count as
  // kept without needing a number from 0 to 2.
  TN_exec_keep_fd_limit = k;  // the handle now owns a kept descriptor
  ASSERT_TRUE(open_text(gv, path("b")));
  // Stream and number both stay the same while the contents change. Code that holds the old FILE
  // pointer or the descriptor number therefore reads the new file.
  EXPECT_EQ(in_of(gv), old_stream);
  EXPECT_EQ(fileno(in_of(gv)), k);
  EXPECT_EQ(slurp(in_of(gv)), "second\n");
  // The reused descriptor must stay open across exec, so its close-on-exec flag has to be clear.
  EXPECT_EQ(fcntl(k, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(io_close_glob(gv, true));
}

TEST_F(IoOpen, DescriptorsAboveTheLimitAreCloseOnExec) {
  write_file("c", "x");
  GV* gv = handle("HIGH");
  // With limit 2 the descriptors 0 to 2 are kept. These are normally taken, so the new file gets a
  // higher one.
  TN_exec_keep_fd_limit = 2;
  ASSERT_TRUE(open_text(gv, path("c")));
  EXPECT_NE(fcntl(fileno(in_of(gv)), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(io_close_glob(gv, true));
}

TEST_F(IoOpen, ReopeningClosesTheOldStream) {
  write_file("a", "A");
  write_file("b", "B");
  GV* gv = handle("RE");
  ASSERT_TRUE(open_text(gv, path("a")));
  // open hands out the lowest free number, so the second open can get this one only if the old
  // stream was closed before it.
  const int first = fileno(in_of(gv));
  ASSERT_TRUE(open_text(gv, path("b")));
  // the old descriptor was released and is handed out again
  EXPECT_EQ(fileno(in_of(gv)), first);
  EXPECT_EQ(slurp(in_of(gv)), "B");
  EXPECT_TRUE(io_close_glob(gv, true));
}

TEST_F(IoOpen, AFailedCloseOfTheOldStreamIsReportedAndTheOpenGoesOn) {
  write_file("n", "new\n");
  GV* gv = handle("BROKEN");
  ASSERT_TRUE(open_text(gv, ">" + path("old")));
  TN_warnings_on = false;  // written whatever -w says
  testing::internal::CaptureStderr();
  // The text stays in the buffer, so no error shows yet. With the descriptor closed underneath,
  // the flush inside the handle's own close is what fails.
  std::fputs("unwritten", out_of(gv));
  ::close(fileno(out_of(gv)));  // the flush at close fails
  ASSERT_TRUE(open_text(gv, path("n")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: unable to close filehandle BROKEN properly.\n");
  EXPECT_EQ(slurp(in_of(gv)), "new\n");
  EXPECT_TRUE(io_close_glob(gv, true));
}

}  // namespace
