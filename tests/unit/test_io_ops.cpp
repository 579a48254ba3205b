// The print op and line input, run as hand-built ops on the stack.
#include <gtest/gtest.h>

#include "compiler/opcodes.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "tests/unit/test_io_fixture.h"
#include "values/av.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

// Builds op structures by hand, puts their operands on the argument stack and calls the op
// functions directly, then checks the items they leave and the bytes in the files. The op
// functions take no arguments here, so run_print and run_readline set TN_current_op around the
// call and leave the stack at its old depth. SetUp replaces the record separator and remembers the
// default output and recent input globs. TearDown puts them back before the base fixture takes
// down the stacks.
class IoOps : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    saved_sep_ = TN_record_sep;
    // Line input splits at this value. The fixture owns its copy and releases it in TearDown
    // before the saved one returns.
    TN_record_sep = sv_new_bytes("\n", 1);
    saved_default_ = TN_default_output;
    saved_recent_ = TN_recent_input_glob;
  }
  void TearDown() override {
    sv_release(TN_record_sep);
    TN_record_sep = saved_sep_;
    TN_default_output = saved_default_;
    TN_recent_input_glob = saved_recent_;
    // Tests point the separators at their own local arrays, so the pointers and lengths are
    // cleared before the next test can print.
    TN_output_field_sep = nullptr;
    TN_output_field_sep_len = 0;
    TN_output_record_sep = nullptr;
    TN_output_record_sep_len = 0;
    TN_current_op = nullptr;
    IoFixture::TearDown();
  }

  // A count of items from the base rather than a pointer, so it stays usable if the stack is moved
  // while it grows.
  int32_t depth() const { return static_cast<int32_t>(TN_argstack_top - TN_argstack_base); }

  // Runs print with the values (and a handle item first when given).
  SV* run_print(GV* handle_item, std::initializer_list<SV*> values) {
    LISTOP op{};
    op.type = OP_print;
    // STACKED tells the op that the first item above the mark is the handle. Without it print
    // takes the default output.
    op.flags = opf::WANT_SCALAR | (handle_item ? opf::STACKED : 0);
    TN_current_op = &op;
    const int32_t before = depth();
    // The mark has to be set before the operands are pushed, since the op takes what lies above it
    // as its list.
    mark_push(TN_argstack_top);
    // Room for the values and one more slot for the handle. The returned top is stored back before
    // anything is pushed.
    TN_argstack_top = argstack_room(TN_argstack_top, static_cast<int32_t>(values.size()) + 1);
    if (handle_item) argstack_push(handle_item);
    for (SV* v : values) argstack_push(v);
    EXPECT_EQ(pp_print(), nullptr);
    // Handle and values are replaced by a single result, even when the list was empty.
    EXPECT_EQ(depth(), before + 1);
    TN_current_op = nullptr;
    return *TN_argstack_top--;
  }

  // Runs readline on gv for want; the items it pushed. With target the
  // read is folded into an assignment to it.
  std::vector<SV*> run_readline(GV* gv, uint8_t want, SV* target = nullptr,
                                uint16_t type = OP_readline) {
    GVOP op{};
    op.type = type;
    op.flags = want | (target ? opf::STACKED : 0);
    op.gv = gv;
    TN_current_op = &op;
    const int32_t before = depth();
    TN_argstack_top = argstack_room(TN_argstack_top, 2);
    // The target goes below the glob, so the glob is on top when readline starts.
    if (target) argstack_push(target);
    // readline finds its glob on the stack, while rcatline gets it from op.gv alone.
    if (type == OP_readline) {
      argstack_push(gv);
      try {
      EXPECT_EQ(pp_readline(), nullptr);
    } catch (const tarn_jump&) {
      ADD_FAILURE() << last_die_message();
      throw;
    }
    } else {
      EXPECT_EQ(pp_rcatline(), nullptr);
    }
    // Copies the items above the old depth before the top is set back. With \"before\" at 4, for
    // example, the first item copied is at index 5.
    std::vector<SV*> items(TN_argstack_base + before + 1, TN_argstack_top + 1);
    TN_argstack_top = TN_argstack_base + before;
    TN_current_op = nullptr;
    return items;
  }

  static std::string text_of(SV* sv) {
    // Tests for a string value, so an empty string stays distinct from undef. A value that holds
    // just a number would also show as \"<undef>\".
    if (!(sv->FLAGS & POK)) return "<undef>";
    return std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
  }

  SV* saved_sep_ = nullptr;
  GV* saved_default_ = nullptr;
  GV* saved_recent_ = nullptr;
};

TEST_F(IoOps, PrintJoinsWithTheFieldSeparatorAndEndsWithTheRecordSeparator) {
  GV* gv = handle("OUT");
  ASSERT_TRUE(open_text(gv, ">" + path("p")));
  char comma[] = ",";
  char newline[] = "\n";
  TN_output_field_sep = comma;
  TN_output_field_sep_len = 1;
  TN_output_record_sep = newline;
  TN_output_record_sep_len = 1;
  SV* a = sv_make_temp(sv_new_bytes("a", 1));
  SV* b = sv_make_temp(sv_new_integer(2));
  SV* c = sv_make_temp(sv_new_bytes("c", 1));
  EXPECT_EQ(run_print(gv, {a, b, c}), &TN_sv_yes);
  EXPECT_EQ(run_print(gv, {a}), &TN_sv_yes);
  EXPECT_TRUE(io_close_glob(gv, true));
  // The field separator stands between items and the record separator after the last one, so a
  // single item gives \"a\\n\" without a comma.
  EXPECT_EQ(read_file("p"), "a,2,c\na\n");
}

TEST_F(IoOps, PrintWithoutAHandleUsesTheDefaultOutput) {
  GV* gv = handle("DEF");
  ASSERT_TRUE(open_text(gv, ">" + path("d")));
  TN_default_output = gv;
  EXPECT_EQ(run_print(nullptr, {sv_make_temp(sv_new_bytes("x", 1))}), &TN_sv_yes);
  // An empty list still succeeds and writes nothing, so the file holds the \"x\" of the first call
  // alone.
  EXPECT_EQ(run_print(nullptr, {}), &TN_sv_yes);
  EXPECT_TRUE(io_close_glob(gv, true));
  EXPECT_EQ(read_file("d"), "x");
}

TEST_F(IoOps, PrintFailuresGiveUndefAndTheBadFileError) {
  TN_warnings_on = true;
  GV* never = gv_lookup("NOPE", LOOKUP_ADD, SVt_PV);
  GV* closed = handle("SHUT");
  GV* input = handle("INPUT");
  write_file("i", "x");
  ASSERT_TRUE(open_text(input, path("i")));
  // Three ways to have no output stream, each with its own message: a glob without an IO body, a
  // body without streams, and a handle opened for reading. All give undef and EBADF.
  const struct {
    GV* gv;
    const char* warning;
  } rows[] = {{never, "Filehandle main::NOPE never opened"},
              {closed, "print on closed filehandle SHUT"},
              {input, "Filehandle INPUT opened only for input"}};
  for (const auto& r : rows) {
    errno = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_print(r.gv, {sv_make_temp(sv_new_bytes("x", 1))}), &TN_sv_undef);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(r.warning), std::string::npos)
        << r.warning;
    EXPECT_EQ(errno, EBADF);
  }
  EXPECT_TRUE(io_close_glob(input, true));
}

TEST_F(IoOps, AnAutoflushHandleIsFlushedAfterEveryPrint) {
  GV* gv = handle("FLUSH");
  ASSERT_TRUE(open_text(gv, ">" + path("f")));
  body(gv)->FLAGS |= IO_AUTOFLUSH;
  run_print(gv, {sv_make_temp(sv_new_bytes("now", 3))});
  // The handle is still open here, so the text can be in the file only because print flushed it.
  EXPECT_EQ(read_file("f"), "now");
  body(gv)->FLAGS &= static_cast<uint8_t>(~IO_AUTOFLUSH);
  run_print(gv, {sv_make_temp(sv_new_bytes("later", 5))});
  // With the flag cleared, \"later\" waits in the buffer and reaches the file at the close.
  EXPECT_EQ(read_file("f"), "now");
  EXPECT_TRUE(io_close_glob(gv, true));
  EXPECT_EQ(read_file("f"), "nowlater");
}

TEST_F(IoOps, ListContextMakesANewValueForEveryRecord) {
  // The last record has no newline. It is returned as it is and counted, so LINES ends at 3.
  write_file("l", "a\nb\nc");
  GV* gv = handle("L");
  ASSERT_TRUE(open_text(gv, path("l")));
  const std::vector<SV*> items = run_readline(gv, opf::WANT_LIST);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(text_of(items[0]), "a\n");
  EXPECT_EQ(text_of(items[1]), "b\n");
  EXPECT_EQ(text_of(items[2]), "c");
  // Records must not share one value, or the whole list would show the last line read.
  EXPECT_NE(items[0], items[1]);
  EXPECT_EQ(body(gv)->LINES, 3);
  // At end of file list context gives no items at all, where scalar context gives one undef.
  EXPECT_TRUE(run_readline(gv, opf::WANT_LIST).empty());
  EXPECT_TRUE(io_close_glob(gv, true));
}

TEST_F(IoOps, ScalarContextReadsIntoTheTargetAndRcatlineAppends) {
  write_file("s", "one\ntwo\n");
  GV* gv = handle("S");
  ASSERT_TRUE(open_text(gv, path("s")));
  SV* target = sv_create(0);
  std::vector<SV*> items = run_readline(gv, opf::WANT_SCALAR, target);
  ASSERT_EQ(items.size(), 1u);
  // The op hands back the target itself and not a copy, so the assignment folded into it is
  // already done.
  EXPECT_EQ(items[0], target);
  EXPECT_EQ(text_of(target), "one\n");
  sv_set_text(target, "x:");
  // Cleared first, so the check below shows that rcatline sets it again.
  TN_recent_input_glob = nullptr;
  items = run_readline(gv, opf::WANT_SCALAR, target, OP_rcatline);
  // The text already in the target is kept: \"x:\" and the second line make \"x:two\\n\".
  EXPECT_EQ(text_of(target), "x:two\n");
  EXPECT_EQ(TN_recent_input_glob, gv);
  items = run_readline(gv, opf::WANT_SCALAR, target);
  ASSERT_EQ(items.size(), 1u);
  // End of file replaces the old text with undef, and LINES stays at 2 because no record was read.
  EXPECT_EQ(text_of(target), "<undef>");
  EXPECT_EQ(body(gv)->LINES, 2);
  EXPECT_TRUE(io_close_glob(gv, true));
  sv_release(target);
}

TEST_F(IoOps, ReadingAClosedHandleGivesUndefOrNothingAndWarns) {
  GV* gv = handle("GONE");
  TN_warnings_on = true;
  SV* target = sv_new_bytes("old", 3);
  testing::internal::CaptureStderr();
  std::vector<SV*> items = run_readline(gv, opf::WANT_SCALAR, target);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(text_of(target), "<undef>");
  EXPECT_TRUE(run_readline(gv, opf::WANT_LIST).empty());
  const std::string err = testing::internal::GetCapturedStderr();
  // One warning for the scalar read and one for the list read, so the message does not depend on
  // context.
  EXPECT_EQ(count_of(err, "Read on closed filehandle <GONE>"), 2) << err;
  sv_release(target);
}

TEST_F(IoOps, TheArgvHandleReadsEveryNamedFileThenStartsOver) {
  write_file("a", "a1\na2\n");
  write_file("b", "b1\n");
  GV* argv = gv_lookup("ARGV", LOOKUP_ADD, SVt_PVIO);
  // The lookup by name alone gives ARGV the flag that makes line input walk through its array.
  ASSERT_NE(body(argv)->FLAGS & IO_ARGV_HANDLE, 0);
  gv_ensure_array(argv);
  AV* names = sv_gv(argv)->GP->AV;
  // With a length of 0 the text is measured up to its NUL, so the whole path is stored.
  av_append(names, sv_new_bytes(path("a").c_str(), 0));
  av_append(names, sv_new_bytes(path("b").c_str(), 0));
  const std::vector<SV*> items = run_readline(argv, opf::WANT_LIST);
  // One list read crosses from the first file into the second: two lines of a and one of b.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(text_of(items[0]), "a1\n");
  EXPECT_EQ(text_of(items[2]), "b1\n");
  // The glob's scalar holds the name of the file read last.
  EXPECT_EQ(text_of(sv_gv(argv)->GP->SV), path("b"));
  // Names are taken off the array as they are opened, so it is empty at the end. The flag checked
  // next is set again so that a later read starts over.
  EXPECT_EQ(av_last_index(names), -1);
  EXPECT_NE(body(argv)->FLAGS & IO_ARGV_AT_START, 0);
  EXPECT_EQ(in_of(argv), nullptr);
}

TEST_F(IoOps, AnUnreadableArgvNameIsReportedAndSkipped) {
  write_file("b", "b1\n");
  GV* argv = gv_lookup("ARGV", LOOKUP_ADD, SVt_PVIO);
  gv_ensure_array(argv);
  AV* names = sv_gv(argv)->GP->AV;
  // The trailing bar starts no command. The whole text is taken as a file name, which does not
  // exist.
  av_append(names, sv_new_bytes("echo hi|", 0));
  av_append(names, sv_new_bytes(path("b").c_str(), 0));
  testing::internal::CaptureStderr();
  const std::vector<SV*> items = run_readline(argv, opf::WANT_LIST);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Can't open echo hi|: No such file or directory\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(text_of(items[0]), "b1\n");
}

TEST_F(IoOps, GlobNamesDropUnmatchedWildcardsAndKeepPlainWords) {
  write_file("x.txt", "");
  write_file("y.txt", "");
  GV* gv = handle("GLOB");
  LISTOP op{};
  op.type = OP_glob;
  op.flags = opf::WANT_LIST;
  TN_current_op = &op;
  // This op carries no glob, so do_line_input uses the one stored here to hold the list of names
  // while it reads.
  TN_recent_input_glob = gv;
  const int32_t before = depth();
  // \"*.txt\" expands to the two files and \"*.none\" matches nothing and disappears. \"plain\"
  // has no wildcard, so it stays although no such file exists.
  const std::string pattern = path("*.txt") + " " + path("*.none") + " plain";
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(sv_make_temp(sv_new_bytes(pattern.c_str(), 0)));
  EXPECT_EQ(do_line_input(), nullptr);
  TN_current_op = nullptr;
  std::vector<std::string> names;
  for (SV** p = TN_argstack_base + before + 1; p <= TN_argstack_top; ++p) names.push_back(text_of(*p));
  TN_argstack_top = TN_argstack_base + before;
  const std::vector<std::string> expected = {path("x.txt"), path("y.txt"), "plain"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(in_of(gv), nullptr);  // exhausted and closed: the next call starts again
}

TEST_F(IoOps, LinesTaintTheExpressionUnlessTheHandleIsUntainted) {
  // (the marking of the value itself in taint mode runs taint magic)
  write_file("t", "a\nb\n");
  GV* gv = handle("T");
  ASSERT_TRUE(open_text(gv, path("t")));
  // Cleared before each read, so the flag afterwards comes from that read alone.
  TN_expr_tainted = false;
  ASSERT_EQ(run_readline(gv, opf::WANT_SCALAR, sv_make_temp(sv_create(0))).size(), 1u);
  EXPECT_TRUE(TN_expr_tainted);
  TN_expr_tainted = false;
  // The handle stays open and gives its second line, so the flag on the body is the one thing that
  // differs between the two reads.
  body(gv)->FLAGS |= IO_UNTAINTED;
  ASSERT_EQ(run_readline(gv, opf::WANT_SCALAR, sv_make_temp(sv_create(0))).size(), 1u);
  EXPECT_FALSE(TN_expr_tainted);
  EXPECT_TRUE(io_close_glob(gv, true));
}

}  // namespace
