// Special variables: the match variables read from a hand-built pattern
// record, the error number, the integer variables with their clamping,
// the output separators and the program name written into a fake
// argument area.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/switches.h"
#include "regex/regexp.h"
#include "sys/io.h"
#include "tests/unit/savestack_fixture.h"
#include "tests/unit/value_test_support.h"
#include "values/mg.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

// Reaches each special variable through its magic: a value is tagged with the variable's name,
// then mg_run_get, mg_run_set or mg_run_length picks the hook for that name. The hooks read and
// write interpreter globals, so the tests save the global they touch, check it directly and put it
// back. The match tests instead point the current match at a pattern record held in the fixture.
// Values made by special() belong to the fixture, which releases them in teardown before the save
// stack goes back. ProgramName adds a fake argument area for the one variable that writes into
// process memory.
class SpecialVars : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    save_stack_.install();
    saved_match_ = TN_current_match;
    // Each test starts without a current match, and one that needs it calls match_bc_in_xbcy().
    TN_current_match = nullptr;
  }

  void TearDown() override {
    for (SV* sv : made_) sv_release(sv);
    TN_current_match = saved_match_;
    // A scope still open at this point means that a test or hook entered one and didn't leave it.
    EXPECT_EQ(TN_scope_depth, 0);
    save_stack_.restore();
    IsolatedValues::TearDown();
  }

  // A variable with special-variable magic of that name.
  SV* special(const std::string& name) {
    SV* sv = new_value();
    // The '\0' letter selects the special-variable hooks, and the name stored with it decides
    // which variable they serve.
    sv_attach_magic(sv, nullptr, '\0', name.data(), static_cast<int32_t>(name.size()));
    made_.push_back(sv);
    return sv;
  }

  // The variable's text after its get hook, or "<undef>".
  static std::string read(SV* sv) {
    mg_run_get(sv);
    // Checked only after the get hook has run, since it is the hook that makes the value defined
    // or undefined.
    if (!sv_defined_bits(sv)) return "<undef>";
    int32_t len = 0;
    const char* text = sv_to_string(sv, &len);
    return std::string(text, static_cast<size_t>(len));
  }

  static IV read_int(SV* sv) {
    mg_run_get(sv);
    return sv_to_integer(sv);
  }

  static void assign_int(SV* sv, IV iv) {
    // A plain store runs no hook, so the set hook is called separately. The other assign helpers
    // work the same way.
    sv_set_integer(sv, iv);
    mg_run_set(sv);
  }

  static void assign_bytes(SV* sv, const std::string& bytes) {
    sv_set_bytes(sv, bytes.data(), bytes.size());
    mg_run_set(sv);
  }

  static void assign_undef(SV* sv) {
    // A null pointer makes the value undefined, while a non-null pointer with length 0 makes it
    // empty text. Several variables treat the two differently.
    sv_set_bytes(sv, nullptr, 0);
    mg_run_set(sv);
  }

  // The pattern record of a match of /b(c)/ against "xbcy".
  void match_bc_in_xbcy() {
    std::strcpy(subject_, "xbcy");
    // Starts are inclusive and ends exclusive. Group 0, the whole match, covers offsets 1 to 3
    // ("bc"), and group 1 covers 2 to 3 ("c").
    starts_[0] = subject_ + 1;
    ends_[0] = subject_ + 3;
    starts_[1] = subject_ + 2;
    ends_[1] = subject_ + 3;
    // The slot after the last group stays null, and group_count of 1 already puts it out of range.
    starts_[2] = nullptr;
    ends_[2] = nullptr;
    rx_ = regexp{};
    rx_.group_start = starts_;
    rx_.group_end = ends_;
    rx_.group_count = 1;
    rx_.last_group = 1;
    rx_.subject_begin = subject_;
    rx_.subject_end = subject_ + 4;
    pm_ = PMOP{};
    pm_.pmrx = &rx_;
    TN_current_match = &pm_;
  }

  char subject_[8] = {};
  char* starts_[3] = {};
  char* ends_[3] = {};
  regexp rx_{};
  PMOP pm_{};

 private:
  PrivateSaveStack save_stack_;
  PMOP* saved_match_ = nullptr;
  std::vector<SV*> made_;
};

// ---- Match variables ----

TEST_F(SpecialVars, MatchVariablesReadTheGroupsOfTheCurrentMatch) {
  match_bc_in_xbcy();
  // The text before the match runs from subject_begin to the start of group 0 ("x"), and the text
  // after it from the end of group 0 to subject_end ("y"). "+" follows last_group, here 1. The
  // longest name is a number too big for 32 bits and must still read as an absent group.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"&", "bc"}, {"1", "c"}, {"`", "x"}, {"'", "y"}, {"+", "c"},
      {"2", "<undef>"}, {"10", "<undef>"}, {"99999999999999", "<undef>"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(special(c.name)), c.expected) << c.name;
}

TEST_F(SpecialVars, MatchLengthsComeWithoutBuildingTheText) {
  match_bc_in_xbcy();
  const struct {
    const char* name;
    int32_t len;
  } cases[] = {{"&", 2}, {"1", 1}, {"`", 1}, {"'", 1}, {"+", 1}, {"2", 0}};
  for (const auto& c : cases) {
    // A fresh value for each row, so no text from an earlier read can set the flags checked below.
    SV* sv = special(c.name);
    EXPECT_EQ(mg_run_length(sv), c.len) << c.name;
    EXPECT_FALSE(sv->FLAGS & (POK | pPOK)) << c.name;
  }
}

TEST_F(SpecialVars, BrokenOrMissingGroupsAreUndefined) {
  match_bc_in_xbcy();
  // An end before its start, and a last group of 0.
  ends_[1] = subject_ + 1;
  // End 1 lies before start 2, so subtracting would give -1. Such a group counts as unset and its
  // length is 0.
  EXPECT_EQ(read(special("1")), "<undef>");
  EXPECT_EQ(mg_run_length(special("1")), 0);
  // Group 0 is the whole match, so "+" would read "bc" if 0 were taken as an ordinary group
  // number.
  rx_.last_group = 0;
  EXPECT_EQ(read(special("+")), "<undef>");
  // No current match at all.
  TN_current_match = nullptr;
  for (const char* name : {"&", "1", "`", "'", "+"}) EXPECT_EQ(read(special(name)), "<undef>") << name;
}

TEST_F(SpecialVars, TaintModeKeepsTheMatchBytesUntaintedAndFollowsTheLocaleFlag) {
  match_bc_in_xbcy();
  const bool saved_mode = TN_taint_mode;
  TN_taint_mode = true;
  TN_expr_tainted = false;
  read(special("&"));
  EXPECT_FALSE(TN_expr_tainted);
  // With this flag, reading a group taints the running expression, but the value that received the
  // text carries no mark of its own.
  rx_.rx_flags = rxf::LOCALE_USED;
  SV* sv = special("1");
  EXPECT_EQ(read(sv), "c");
  EXPECT_TRUE(TN_expr_tainted);
  EXPECT_FALSE(sv_carries_taint(sv));
  TN_expr_tainted = false;
  TN_taint_mode = saved_mode;
}

// ---- The error number ----

TEST_F(SpecialVars, ErrorNumberIsANumberAndItsMessageAtOnce) {
  SV* sv = special("!");
  // Set after special() has run, because allocating memory may itself change errno.
  errno = ENOENT;
  mg_run_get(sv);
  // Reading the variable must not disturb the number it reports, and the second read below depends
  // on that.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(sv->FLAGS & pNOK);
  EXPECT_EQ(sv_to_number(sv), static_cast<NV>(ENOENT));
  EXPECT_EQ(read(sv), std::strerror(ENOENT));
  // Zero means no error and reads as empty text, not as the system's message for 0.
  errno = 0;
  EXPECT_EQ(read(sv), "");
  assign_int(sv, EACCES);
  EXPECT_EQ(errno, EACCES);
  assign_undef(sv);
  EXPECT_EQ(errno, 0);
}

// ---- Integer variables ----

TEST_F(SpecialVars, ChildStatusKeepsItsLow16BitsExceptMinusOne) {
  SV* sv = special("?");
  const int32_t saved = TN_child_status;
  // 70000 is 65536 + 4464, so 4464 remains, and -2 becomes 0xfffe. Only -1 is stored as it stands.
  const struct {
    IV in, out;
  } cases[] = {{70000, 70000 & 0xffff}, {-1, -1}, {-2, 0xfffe}, {256, 256}, {0, 0}};
  for (const auto& c : cases) {
    assign_int(sv, c.in);
    EXPECT_EQ(TN_child_status, c.out) << c.in;
    EXPECT_EQ(read_int(sv), c.out) << c.in;
  }
  TN_child_status = saved;
}

TEST_F(SpecialVars, WarningsTakeTheLowByteAndDebugFlagsKeepTheirMarkBit) {
  const bool saved_warn = TN_warnings_on;
  // Control-character variables are named by the control byte itself: octal 27 is control-W, and
  // octal 4 below is control-D.
  SV* w = special("\027");
  // Only the low byte counts: 256 has a low byte of 0 and turns warnings off. The global is a
  // bool, so 3 reads back as 1.
  assign_int(w, 256);
  EXPECT_FALSE(TN_warnings_on);
  EXPECT_EQ(read_int(w), 0);
  assign_int(w, 3);
  EXPECT_TRUE(TN_warnings_on);
  EXPECT_EQ(read_int(w), 1);
  TN_warnings_on = saved_warn;

  SV* d = special("\004");
  // The store adds dbg::ANY to the bits given. Reading hides both that mark and the 0x10000 bit,
  // leaving dbg::H.
  assign_int(d, 0x10000 | dbg::H);
  EXPECT_EQ(TN_debug_flags, 0x10000u | dbg::H | dbg::ANY);
  EXPECT_EQ(read_int(d), static_cast<IV>(dbg::H));
  TN_debug_flags = 0;
}

TEST_F(SpecialVars, ArrayBaseReadsTheRunningStatementAndSetsTheCompilingOne) {
  COP running{};
  running.arybase = 7;
  // Reads and writes go to different statements: the 7 comes from here, while the store below
  // changes TN_compiling_stmt and leaves this one at 7.
  TN_current_stmt = &running;
  const int32_t saved = TN_compiling_stmt.arybase;
  SV* sv = special("[");
  EXPECT_EQ(read_int(sv), 7);
  assign_int(sv, 1);
  EXPECT_EQ(TN_compiling_stmt.arybase, 1);
  EXPECT_EQ(running.arybase, 7);
  TN_compiling_stmt.arybase = saved;
  // running is a local, so the global must not keep its address.
  TN_current_stmt = nullptr;
}

// ---- Separators and formats ----

TEST_F(SpecialVars, OutputRecordSeparatorKeepsAllItsBytesAndUndefClearsIt) {
  char* saved = TN_output_record_sep;
  const int32_t saved_len = TN_output_record_sep_len;
  // Starting from null means the assignments below replace only buffers made in this test, never
  // the saved one.
  TN_output_record_sep = nullptr;
  SV* sv = special("\\");
  // The explicit count of 3 matters, since a C string would end at the NUL after "a".
  assign_bytes(sv, std::string("a\0b", 3));
  ASSERT_NE(TN_output_record_sep, nullptr);
  EXPECT_EQ(std::string(TN_output_record_sep, 3), std::string("a\0b", 3));
  EXPECT_EQ(TN_output_record_sep_len, 3);
  EXPECT_EQ(mg_run_length(sv), 3);
  EXPECT_EQ(read(sv), std::string("a\0b", 3));
  // Undef drops the buffer as well as the length, so nothing is left to free before the saved
  // pointer returns.
  assign_undef(sv);
  EXPECT_EQ(TN_output_record_sep, nullptr);
  EXPECT_EQ(TN_output_record_sep_len, 0);
  EXPECT_EQ(read(sv), "<undef>");
  TN_output_record_sep = saved;
  TN_output_record_sep_len = saved_len;
}

TEST_F(SpecialVars, OutputFieldSeparatorTurnsUndefIntoTheEmptyText) {
  char* saved = TN_output_field_sep;
  const int32_t saved_len = TN_output_field_sep_len;
  TN_output_field_sep = nullptr;
  SV* sv = special(",");
  assign_bytes(sv, "::");
  EXPECT_EQ(TN_output_field_sep_len, 2);
  EXPECT_EQ(read(sv), "::");
  assign_undef(sv);
  // Unlike the record separator, undef here leaves a real buffer of length 0, so the variable
  // reads as empty text.
  ASSERT_NE(TN_output_field_sep, nullptr);
  EXPECT_EQ(TN_output_field_sep_len, 0);
  EXPECT_EQ(read(sv), "");
  // That empty buffer was made during this test and has to be freed before the saved pointer
  // overwrites it.
  guarded_free(TN_output_field_sep);
  TN_output_field_sep = saved;
  TN_output_field_sep_len = saved_len;
}

TEST_F(SpecialVars, RecordSeparatorBecomesACopySharedByBothGlobals) {
  SV* saved_rs = TN_record_sep;
  SV* saved_default = TN_record_sep_default;
  TN_record_sep = nullptr;
  TN_record_sep_default = nullptr;
  SV* sv = special("/");
  assign_bytes(sv, "--");
  ASSERT_NE(TN_record_sep, nullptr);
  EXPECT_EQ(TN_record_sep, TN_record_sep_default);
  EXPECT_NE(TN_record_sep, sv);
  // One reference for each global, matched by the two releases at the end.
  EXPECT_EQ(TN_record_sep->REFCNT, 2u);
  EXPECT_EQ(std::string(sv_PV(TN_record_sep), 2), "--");
  // The global then points at an undefined value. It doesn't become null.
  assign_undef(sv);
  EXPECT_FALSE(sv_defined_bits(TN_record_sep));
  sv_release(TN_record_sep);
  sv_release(TN_record_sep_default);
  TN_record_sep = saved_rs;
  TN_record_sep_default = saved_default;
}

TEST_F(SpecialVars, ChopCharactersAreAPrivateCopy) {
  const char* saved = TN_chop_chars;
  SV* sv = special(":");
  assign_bytes(sv, " -");
  ASSERT_NE(TN_chop_chars, nullptr);
  EXPECT_STREQ(TN_chop_chars, " -");
  EXPECT_NE(TN_chop_chars, sv_PV(sv));
  // Shows that the global doesn't follow the variable's own buffer.
  sv_set_bytes(sv, "zz", 2);  // a store without set magic leaves it alone
  EXPECT_STREQ(TN_chop_chars, " -");
  TN_chop_chars = saved;
}

TEST_F(SpecialVars, InPlaceSuffixIsNullForUndefAndACopyOtherwise) {
  char* saved = TN_inplace_ext;
  TN_inplace_ext = nullptr;
  SV* sv = special("\011");
  EXPECT_EQ(read(sv), "<undef>");
  assign_bytes(sv, ".bak");
  ASSERT_NE(TN_inplace_ext, nullptr);
  EXPECT_STREQ(TN_inplace_ext, ".bak");
  EXPECT_EQ(read(sv), ".bak");
  // Empty text gives a non-null empty suffix, while undef gives null, so the two stay distinct.
  assign_bytes(sv, "");
  ASSERT_NE(TN_inplace_ext, nullptr);
  EXPECT_STREQ(TN_inplace_ext, "");
  assign_undef(sv);
  EXPECT_EQ(TN_inplace_ext, nullptr);
  TN_inplace_ext = saved;
}

// ---- The program name ----

class ProgramName : public SpecialVars {
 protected:
  void SetUp() override {
    SpecialVars::SetUp();
    saved_argv_ = TN_startup_argv;
    saved_argc_ = TN_startup_argc;
    saved_env_ = TN_startup_environ;
    saved_len_ = TN_argv_area_len;
    // Zero makes the hook measure the area again, so no length from an earlier test is reused.
    TN_argv_area_len = 0;
    TN_startup_environ = nullptr;
    // "prog", "-e" and "xy" laid out one after the other, as the kernel
    // lays out the arguments.
    std::memcpy(area_, "prog\0-e\0xy\0", 11);
    // The strings start at 0, 5 and 8 and the last NUL is at 10. The usable area is therefore 10
    // bytes, with that NUL left out.
    argv_[0] = area_;
    argv_[1] = area_ + 5;
    argv_[2] = area_ + 8;
    argv_[3] = nullptr;
    TN_startup_argv = argv_;
    TN_startup_argc = 3;
  }

  void TearDown() override {
    TN_startup_argv = saved_argv_;
    TN_startup_argc = saved_argc_;
    TN_startup_environ = saved_env_;
    TN_argv_area_len = saved_len_;
    SpecialVars::TearDown();
  }

  // Larger than the 11 bytes of arguments, so a test can place environment strings right behind
  // them.
  char area_[32] = {};
  char* argv_[4] = {};

 private:
  char** saved_argv_ = nullptr;
  int32_t saved_argc_ = 0;
  char** saved_env_ = nullptr;
  int32_t saved_len_ = 0;
};

TEST_F(ProgramName, AShortNameIsPaddedWithSpacesAndDropsTheOtherArguments) {
  assign_bytes(special("0"), "ab");
  EXPECT_EQ(TN_argv_area_len, 10);
  // "ab" and its NUL fill bytes 0 to 2, seven spaces fill 3 to 9, and the closing NUL stays at 10.
  EXPECT_EQ(std::string(area_, 11), std::string("ab\0       \0", 11));
  EXPECT_EQ(argv_[1], nullptr);
  EXPECT_EQ(argv_[2], nullptr);
}

TEST_F(ProgramName, ALongNameKeepsOnlyWhatTheAreaHolds) {
  SV* sv = special("0");
  assign_bytes(sv, "a-much-longer-name");
  // The first 10 bytes fit and the NUL at 10 ends them.
  EXPECT_EQ(std::string(area_, 11), std::string("a-much-lon\0", 11));
  // The variable itself keeps the whole name.
  EXPECT_EQ(read(sv), "a-much-longer-name");
}

TEST_F(ProgramName, TheAreaRunsOnOverContiguousEnvironmentStrings) {
  std::memcpy(area_ + 11, "A=1\0", 4);
  // The entry begins at byte 11, directly after the last argument's NUL, so it extends the area.
  // Its own NUL is at 14, which gives the new length.
  char* env[] = {area_ + 11, nullptr};
  TN_startup_environ = env;
  assign_bytes(special("0"), "n");
  EXPECT_EQ(TN_argv_area_len, 14);
  // "n" and its NUL are followed by twelve spaces, which overwrite the environment string as well.
  EXPECT_EQ(std::string(area_, 15), std::string("n\0            \0", 15));
}

}  // namespace
