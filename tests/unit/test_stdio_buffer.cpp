// In-place reads of a stream's buffer: records up to a delimiter inside
// the buffer and across refills, pushed-back bytes, unbuffered and
// in-memory streams, and the mix with the ordinary stdio reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/stdio_buffer.h"

namespace {

// Drives stdio_read_delimited and its lower-level companions over in-memory streams, a pipe and a
// temporary file, checking the records, the stream position and the end or error flags left
// behind. Reader owns the scratch buffer and its size, which go by address into successive calls
// so the buffer can be kept between them, and frees it when the test ends. A record is a pointer
// plus the returned length, so the tests build strings from both and rely on no terminator.
struct Reader {
  char* scratch = nullptr;
  size_t room = 0;
  ~Reader() { std::free(scratch); }

  // Every record up to delim, as getdelim would give them.
  std::vector<std::string> all(FILE* fp, int delim) {
    std::vector<std::string> out;
    for (;;) {
      const char* bytes = nullptr;
      const ssize_t n = stdio_read_delimited(fp, delim, &bytes, &scratch, &room);
      // A negative result ends the loop at the end of input and on an error alike, so callers tell
      // them apart with feof and ferror.
      if (n < 0) break;
      // Copied at once, because the bytes may lie in the stream's own buffer, which the next read
      // can overwrite.
      out.emplace_back(bytes, static_cast<size_t>(n));
    }
    return out;
  }
};

FILE* memory_stream(const std::string& text) {
  // fmemopen reads the string's storage in place, so text must outlive the stream. Mode "r" never
  // writes, which makes the const_cast harmless.
  FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  EXPECT_NE(fp, nullptr);
  return fp;
}

using Records = std::vector<std::string>;

TEST(StdioBuffer, RecordsEndAtTheDelimiterAndTheLastMayLackIt) {
  const std::string text = "a\nbc\n\nlast";
  FILE* fp = memory_stream(text);
  Reader r;
  EXPECT_EQ(r.all(fp, '\n'), (Records{"a\n", "bc\n", "\n", "last"}));
  EXPECT_TRUE(std::feof(fp));
  std::fclose(fp);
}

TEST(StdioBuffer, RecordsCrossingRefillsOfASmallBufferAreWhole) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += std::string(static_cast<size_t>(i), 'x') + "\n";
  for (size_t size : {1u, 2u, 7u, 64u}) {
    FILE* fp = memory_stream(text);
    // Must come before the first read on the stream. Size 1 selects the unbuffered case.
    std::setvbuf(fp, nullptr, size == 1 ? _IONBF : _IOFBF, size);
    Reader r;
    const Records got = r.all(fp, '\n');
    ASSERT_EQ(got.size(), 50u) << size;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].size(), i + 1) << size;
    std::fclose(fp);
  }
}

TEST(StdioBuffer, PushedBackBytesComeFirst) {
  const std::string text = "bc\nd\n";
  FILE* fp = memory_stream(text);
  ASSERT_EQ(std::getc(fp), 'b');
  ASSERT_EQ(std::ungetc('z', fp), 'z');  // not the byte read: a pushback area
  Reader r;
  EXPECT_EQ(r.all(fp, '\n'), (Records{"zc\n", "d\n"}));
  std::fclose(fp);
}

TEST(StdioBuffer, OrdinaryReadsAndSeeksMixWithRecordReads) {
  const std::string text = "abc\ndef\nghi\n";
  FILE* fp = memory_stream(text);
  Reader r;
  const char* bytes = nullptr;
  ASSERT_EQ(std::getc(fp), 'a');
  ASSERT_EQ(stdio_read_delimited(fp, '\n', &bytes, &r.scratch, &r.room), 3);
  EXPECT_EQ(std::string(bytes, 3), "bc\n");
  // One byte from getc plus three from the record: reading in place must also advance the position
  // ftell reports.
  EXPECT_EQ(std::ftell(fp), 4);
  char two[2];
  ASSERT_EQ(std::fread(two, 1, 2, fp), 2u);
  // fread took "de", so only "f\n" is left of the second line.
  ASSERT_EQ(stdio_read_delimited(fp, '\n', &bytes, &r.scratch, &r.room), 2);
  EXPECT_EQ(std::string(bytes, 2), "f\n");
  ASSERT_EQ(std::fseek(fp, 1, SEEK_SET), 0);
  ASSERT_EQ(stdio_read_delimited(fp, '\n', &bytes, &r.scratch, &r.room), 3);
  EXPECT_EQ(std::string(bytes, 3), "bc\n");
  EXPECT_EQ(std::ftell(fp), 4);
  std::fclose(fp);
}

TEST(StdioBuffer, RefillReadsNoByteAndReportsTheEnd) {
  const std::string text = "q";
  FILE* fp = memory_stream(text);
  size_t n = 0;
  stdio_buffered(fp, &n);
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(stdio_refill(fp));
  const char* p = stdio_buffered(fp, &n);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(*p, 'q');
  // Refilling consumed nothing, so 'q' has to be taken explicitly before the next refill can meet
  // the end.
  stdio_consume(fp, 1);
  EXPECT_FALSE(stdio_refill(fp));
  EXPECT_TRUE(std::feof(fp));
  EXPECT_FALSE(std::ferror(fp));
  std::fclose(fp);
}

TEST(StdioBuffer, AReadErrorGivesNothingOrWhatWasRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "part", 4), 4);
  close(fds[1]);
  FILE* fp = fdopen(fds[0], "r");
  ASSERT_NE(fp, nullptr);
  // Unbuffered, so getc takes only 'p' and "art" stays in the pipe. A buffered stream could load
  // all four bytes and hide the error.
  std::setvbuf(fp, nullptr, _IONBF, 0);
  ASSERT_EQ(std::ungetc(std::getc(fp), fp), 'p');
  // The next read from the descriptor now fails. The pushed-back 'p' is still returned as a
  // record, and the call after it ends the loop.
  close(fds[0]);
  Reader r;
  EXPECT_EQ(r.all(fp, '\n'), (Records{"p"}));
  EXPECT_TRUE(std::ferror(fp));
  std::fclose(fp);
}

TEST(StdioBuffer, WritingThenReadingAnUpdateStream) {
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  std::fputs("one\ntwo\n", fp);
  ASSERT_EQ(std::fseek(fp, 0, SEEK_SET), 0);
  Reader r;
  const char* bytes = nullptr;
  ASSERT_EQ(stdio_read_delimited(fp, '\n', &bytes, &r.scratch, &r.room), 4);
  EXPECT_EQ(std::string(bytes, 4), "one\n");
  // An update stream needs a seek between reading and writing, in either direction.
  ASSERT_EQ(std::fseek(fp, 0, SEEK_END), 0);
  std::fputs("three\n", fp);
  // "one\ntwo\n" fills offsets 0 to 7, so 8 is where "three\n" starts.
  ASSERT_EQ(std::fseek(fp, 8, SEEK_SET), 0);
  EXPECT_EQ(r.all(fp, '\n'), (Records{"three\n"}));
  std::fclose(fp);
}

}  // namespace
