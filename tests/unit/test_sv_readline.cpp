// Reading records into values: each mode of $/ on small files, appending,
// the end of the stream and read errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/runloop.h"
#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

// Takes the length from the value instead of stopping at a zero byte, so records with an embedded
// '\0' compare in full.
std::string text_of(SV* sv) { return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))); }

// Gives each test its own record separator and its own directory of files. The separator is a
// global that the reader consults on each call, so it is swapped out for the test and put back
// afterwards.
class ReadLine : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_sep_ = TN_record_sep;
    // The outer separator is now held by saved_sep_ alone. Without this null, the first
    // set_separator would release a value that TearDown puts back later.
    TN_record_sep = nullptr;
    char pattern[] = "/tmp/tarn_readline_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // dir_ is copied from it afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Whatever separator the test left in place is owned by the global, so it is released before
    // the saved pointer overwrites it.
    sv_release(TN_record_sep);
    TN_record_sep = saved_sep_;
    // The files go first because rmdir removes a directory only when it is empty.
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
    IsolatedValues::TearDown();
  }

  // Sets $/ (the value's count passes to it; null: undefined).
  void set_separator(SV* sep) {
    sv_release(TN_record_sep);
    // An undefined separator is stored as a value with no contents, not as a null pointer.
    TN_record_sep = sep ? sep : sv_create(0);
  }
  void separator_text(const std::string& s) { set_separator(sv_new_bytes(s.data(), s.size())); }
  // A reference to an integer asks for records of that many bytes, while a plain integer is used
  // as separator text.
  void separator_size(IV n) { set_separator(sv_reference_taking(sv_new_integer(n))); }

  FILE* open_fixture(const std::string& contents) {
    // The number of files so far makes the name unique, so one test can have several fixtures.
    const std::string path = dir_ + "/f" + std::to_string(files_.size());
    files_.push_back(path);
    FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    std::fwrite(contents.data(), 1, contents.size(), out);
    // Closing flushes the bytes to the file before the second stream opens it for reading.
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    return in;
  }

  // Every record of the stream, read until the reader gives null.
  std::vector<std::string> records_of(FILE* in) {
    std::vector<std::string> out;
    SV* sv = sv_create(0);
    // The bound keeps a reader that fails to report the end from hanging the test. It also limits
    // a fixture to 100 records.
    for (int guard = 0; guard < 100; ++guard) {
      // One value is reused with offset 0, so each record replaces the one before and has to be
      // copied out before the next call.
      char* p = sv_read_line(sv, in, 0);
      if (!p) break;
      EXPECT_EQ(p, sv_PV(sv));
      EXPECT_TRUE(sv->FLAGS & POK);
      out.push_back(text_of(sv));
    }
    sv_release(sv);
    return out;
  }

  std::vector<std::string> records(const std::string& contents) {
    FILE* in = open_fixture(contents);
    std::vector<std::string> out = records_of(in);
    std::fclose(in);
    return out;
  }

  std::string dir_;
  std::vector<std::string> files_;
  SV* saved_sep_ = nullptr;
};

using Records = std::vector<std::string>;

// ---- Each separator mode ----

TEST_F(ReadLine, NewlineSeparatedLinesKeepTheirNewlineAndTheLastMayLackIt) {
  separator_text("\n");
  // An empty line is a record of its own in this mode, and a newline at the very end of the stream
  // does not add an empty record after it.
  EXPECT_EQ(records("one\ntwo\n\nlast"), (Records{"one\n", "two\n", "\n", "last"}));
  EXPECT_EQ(records("a\n"), (Records{"a\n"}));
  EXPECT_EQ(records(""), Records{});
}

TEST_F(ReadLine, ALineLongerThanTheChunkBufferIsReadWhole) {
  separator_text("\n");
  // The line is longer than two of the 8192-byte chunks counted on in the edge test below, so its
  // pieces must be joined into one record.
  const std::string longline(20000, 'x');
  EXPECT_EQ(records(longline + "\nshort\n"), (Records{longline + "\n", "short\n"}));
}

TEST_F(ReadLine, MultiByteSeparatorEndsOnlyAtTheWholeSeparator) {
  separator_text("ab");
  // The a at index 1 is followed by x and the b at index 3 follows x, so neither half ends the
  // record. The pair at the end does.
  EXPECT_EQ(records("xaxbab"), (Records{"xaxbab"}));
  EXPECT_EQ(records("xaxbabyyabb"), (Records{"xaxbab", "yyab", "b"}));
  separator_text("\r\n");
  EXPECT_EQ(records("one\ntwo\r\nthree"), (Records{"one\ntwo\r\n", "three"}));
}

TEST_F(ReadLine, ASeparatorSpanningTheChunkBufferEdgeIsFound) {
  separator_text("<>");
  // 8191 bytes then the separator: "<" fills the buffer, ">" starts the next.
  const std::string head(8191, 'y');
  EXPECT_EQ(records(head + "<>" + "tail"), (Records{head + "<>", "tail"}));
}

TEST_F(ReadLine, ANumericSeparatorUsesItsStringForm) {
  set_separator(sv_new_integer(0));
  // The integer 0 separates as the text "0". The second of two adjacent zeros has nothing before
  // it, so it becomes a record by itself.
  EXPECT_EQ(records("a0b00c"), (Records{"a0", "b0", "0", "c"}));
}

TEST_F(ReadLine, UndefinedSeparatorReadsTheWholeStreamInOneCall) {
  set_separator(nullptr);
  std::string big;
  for (int i = 0; i < 20000; ++i) big += static_cast<char>('a' + i % 26);
  // Neither this newline nor the zero byte below may end or shorten the record, and 20000 bytes
  // also need more than one chunk.
  big[100] = '\n';
  big[5000] = '\0';
  EXPECT_EQ(records(big), (Records{big}));
}

TEST_F(ReadLine, ParagraphModeSkipsRunsOfBlankLines) {
  separator_text("");
  EXPECT_EQ(records("\n\n\na b\n\nc\n"), (Records{"a b\n\n", "c\n"}));
  // Five newlines follow the first paragraph, but its record keeps two. A paragraph ended by the
  // stream, like "c\n" above, keeps just the newlines it had.
  EXPECT_EQ(records("p1\nstill p1\n\n\n\n\np2\n\n\n"), (Records{"p1\nstill p1\n\n", "p2\n\n"}));
  EXPECT_EQ(records("only"), (Records{"only"}));
  EXPECT_EQ(records("\n\n\n"), Records{});
}

TEST_F(ReadLine, AParagraphAlsoConsumesTheBlankLinesAfterIt) {
  FILE* in = open_fixture("a\n\n\n\nb\nc\n");
  SV* sv = sv_create(0);
  separator_text("");
  ASSERT_NE(sv_read_line(sv, in, 0), nullptr);
  EXPECT_EQ(text_of(sv), "a\n\n");
  // The mode changes between two reads of one stream. Four newlines follow "a" and the record
  // keeps two, so if the other two were left unread this call would give "\n" instead of "b\n".
  separator_text("\n");
  ASSERT_NE(sv_read_line(sv, in, 0), nullptr);
  EXPECT_EQ(text_of(sv), "b\n");
  sv_release(sv);
  std::fclose(in);
}

TEST_F(ReadLine, FixedSizeRecords) {
  separator_size(3);
  EXPECT_EQ(records("abcdefg"), (Records{"abc", "def", "g"}));
  separator_size(1);
  // A newline has no special meaning here and counts as a byte like the rest.
  EXPECT_EQ(records("a\nb"), (Records{"a", "\n", "b"}));
}

TEST_F(ReadLine, FixedSizeModeReplacesEveryOtherForm) {
  separator_size(4);
  FILE* in = open_fixture("wxyz");
  SV* sv = sv_new_integer(77);
  ASSERT_NE(sv_read_line(sv, in, 0), nullptr);
  EXPECT_EQ(text_of(sv), "wxyz");
  // The old integer form must be unmarked, or the value would still pass for 77 while its string
  // says "wxyz".
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, POK | pPOK);
  // A block of raw bytes brings no terminator with it, so the reader has to add one after the
  // fourth byte.
  EXPECT_EQ(sv_PV(sv)[4], '\0');
  sv_release(sv);
  std::fclose(in);
}

TEST_F(ReadLine, AReferenceToZeroOrLessReadsTheWholeStream) {
  // The last entry is the smallest 32-bit integer, written as a subtraction because 2147483648
  // does not fit an int and so cannot simply be negated as one.
  for (IV n : {0, -1, -2147483647 - 1}) {
    separator_size(n);
    EXPECT_EQ(records("ab\ncd\n\nef"), (Records{"ab\ncd\n\nef"})) << n;
  }
}

// ---- Appending ----

TEST_F(ReadLine, AppendingKeepsTheBytesAlreadyHeldInEveryMode) {
  struct Case {
    const char* name;
    std::function<void()> mode;
  };
  const std::vector<Case> cases = {
      {"lines", [&] { separator_text("\n"); }},
      {"whole", [&] { set_separator(nullptr); }},
      {"paragraph", [&] { separator_text(""); }},
      {"fixed", [&] { separator_size(4); }},
  };
  for (const Case& c : cases) {
    c.mode();
    // The contents are four bytes, the size used by the fixed mode, so all four modes must give
    // the same text.
    FILE* in = open_fixture("abc\n");
    SV* sv = sv_new_bytes("hello", 5);
    char* p = sv_read_line(sv, in, 5);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(text_of(sv), "helloabc\n") << c.name;
    // At the end of the stream: null, the bytes left as they were.
    EXPECT_EQ(sv_read_line(sv, in, sv_CUR(sv)), nullptr) << c.name;
    EXPECT_EQ(text_of(sv), "helloabc\n") << c.name;
    sv_release(sv);
    std::fclose(in);
  }
}

TEST_F(ReadLine, AnAppendOffsetNeverKeepsMoreThanTheValueHolds) {
  separator_size(2);
  FILE* in = open_fixture("zz");
  SV* sv = sv_new_bytes("ab", 2);
  // The offset 1000 is cut down to the two bytes held, so the record starts at index 2 with no gap
  // before it.
  ASSERT_NE(sv_read_line(sv, in, 1000), nullptr);
  EXPECT_EQ(text_of(sv), "abzz");
  sv_release(sv);
  std::fclose(in);
}

TEST_F(ReadLine, ReadingAtTheEndWithoutAppendGivesNull) {
  separator_text("\n");
  FILE* in = open_fixture("x\n");
  SV* sv = sv_new_bytes("old", 3);
  ASSERT_NE(sv_read_line(sv, in, 0), nullptr);
  EXPECT_EQ(sv_read_line(sv, in, 0), nullptr);
  // With offset 0 the old contents are dropped even when nothing is read, unlike the append case,
  // where they stay.
  EXPECT_EQ(sv_CUR(sv), 0);
  sv_release(sv);
  std::fclose(in);
}

// ---- The value read into ----

TEST_F(ReadLine, ANumberOrReferenceBecomesThePlainRecord) {
  separator_text("\n");
  FILE* in = open_fixture("first\nsecond\n");
  SV* sv = sv_new_number(2.5);
  ASSERT_NE(sv_read_line(sv, in, 0), nullptr);
  EXPECT_EQ(text_of(sv), "first\n");
  EXPECT_EQ(sv->FLAGS & SV_DEFINED_BITS, POK | pPOK);

  SV* target = sv_new_integer(1);
  SV* ref = sv_reference_to(target);
  ASSERT_NE(sv_read_line(ref, in, 0), nullptr);
  EXPECT_EQ(text_of(ref), "second\n");
  EXPECT_FALSE(ref->FLAGS & ROK);
  // Reading over the reference must give up its count on the target. The one left is the test's
  // own, released below.
  EXPECT_EQ(target->REFCNT, 1u);
  sv_release(ref);
  sv_release(target);
  sv_release(sv);
  std::fclose(in);
}

TEST_F(ReadLine, ReadingIntoItsOwnSeparatorValueWorks) {
  separator_text("\n");
  FILE* in = open_fixture("one\ntwo\n");
  // The value being overwritten is also the separator, so the reader must have what it needs from
  // it before storing the record. The text "one\n" is then the separator that TearDown releases.
  ASSERT_NE(sv_read_line(TN_record_sep, in, 0), nullptr);
  EXPECT_EQ(text_of(TN_record_sep), "one\n");
  std::fclose(in);
}

TEST_F(ReadLine, AReadOnlyValueIsRefused) {
  separator_text("\n");
  FILE* in = open_fixture("x\n");
  SV* sv = sv_new_bytes("keep", 4);
  sv->FLAGS |= READONLY;
  EXPECT_EQ(die_text([&] { sv_read_line(sv, in, 0); }), "Modification of a read-only value attempted");
  EXPECT_EQ(text_of(sv), "keep");
  // The refusal comes before any input is consumed, so the line is still there for a later read.
  EXPECT_EQ(std::ftell(in), 0);
  sv->FLAGS &= ~READONLY;
  sv_release(sv);
  std::fclose(in);
}

TEST_F(ReadLine, ScriptSizedFixedRecordsAreComputedInSixtyFourBits) {
  // 5 + 2147483647 + 1 bytes cannot be a string: a clean failure, not a
  // wrapped size and a write past the buffer.
  separator_size(2147483647);
  // The body runs in a child process that must exit with status 1. The size asked for is
  // 2147483653, six more than a signed 32-bit length can hold.
  EXPECT_EXIT(
      {
        FILE* in = open_fixture("abc");
        SV* sv = sv_new_bytes("hello", 5);
        sv_read_line(sv, in, 5);
      },
      testing::ExitedWithCode(1), "Out of memory!");
}

// ---- Read errors end the record as the end of the stream does ----

TEST_F(ReadLine, ReadErrorsStopEveryModeCleanly) {
  struct Case {
    const char* name;
    std::function<void()> mode;
  };
  const std::vector<Case> cases = {
      {"lines", [&] { separator_text("\n"); }},
      {"two bytes", [&] { separator_text("ab"); }},
      {"whole", [&] { set_separator(nullptr); }},
      {"paragraph", [&] { separator_text(""); }},
      {"fixed", [&] { separator_size(16); }},
  };
  for (const Case& c : cases) {
    c.mode();
    // A directory opened as a stream: every read fails (EISDIR).
    FILE* dir = std::fopen(dir_.c_str(), "r");
    ASSERT_NE(dir, nullptr);
    // An error before the first byte gives no record at all, not an empty one.
    EXPECT_EQ(records_of(dir), Records{}) << c.name;
    std::fclose(dir);

    // A stream whose descriptor was closed under it (EBADF).
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[1]);
    FILE* gone = fdopen(fds[0], "r");
    ASSERT_NE(gone, nullptr);
    // The stream still holds this descriptor number. Closing it directly leaves the FILE object
    // itself in place, so fclose is still called below.
    close(fds[0]);
    EXPECT_EQ(records_of(gone), Records{}) << c.name;
    std::fclose(gone);
  }
}

TEST_F(ReadLine, AnErrorAfterSomeBytesKeepsWhatWasRead) {
  separator_text("\n");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "partial", 7), 7);
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  ASSERT_NE(in, nullptr);
  // Without buffering, the getc below takes one byte from the pipe. With a buffer all seven could
  // be in memory already, and the closed descriptor would go unnoticed.
  std::setvbuf(in, nullptr, _IONBF, 0);
  SV* sv = sv_create(0);
  // The first byte is read, then the descriptor goes away.
  ASSERT_EQ(std::ungetc(std::getc(in), in), 'p');
  // The pushed-back 'p' is in the stream's memory and can still be read, while the byte after it
  // has to come from the closed descriptor.
  close(fds[0]);
  char* p = sv_read_line(sv, in, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(text_of(sv), "p");
  // Now no byte comes before the failure, so the result is null as at the end of a stream.
  EXPECT_EQ(sv_read_line(sv, in, 0), nullptr);
  sv_release(sv);
  std::fclose(in);
}

}  // namespace
