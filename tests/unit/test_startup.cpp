// The switch parser, the command-line loop, TARN5OPT, the @INC list and
// the program's variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/lexer.h"
#include "core/debug.h"
#include "core/identity.h"
#include "core/startup.h"
#include "core/switches.h"
#include "tests/unit/glob_test_support.h"
#include "values/av.h"
#include "values/sv_convert.h"
#include "values/sv_readline.h"

// Exercises interpreter startup in-process and judges it by the global variables, returned
// pointers and error messages that the startup functions leave behind. A fixture saves the shared
// globals and the library and option environment variables, clears them, and puts them back after
// the test. Switch text goes either straight into the parser or through a whole argument vector,
// and the tests read the outcome back as plain strings. A derived fixture also guards PATH and the
// working directory for the tests that look up and read script files on disk.
extern char** environ;

namespace {

// Pointers are saved and put back, while plain flags such as TN_chomp_input are only reset to
// zero. This class does not itself touch TN_warnings_on, TN_compile_only or TN_debugger_flags, so
// a value set by one test lasts until something clears it.
class StartupTest : public GlobFixture {
 protected:
  void SetUp() override {
    GlobFixture::SetUp();
    saved_inc_glob_ = TN_inc_glob;
    saved_prelude_ = TN_prelude_lines;
    saved_rs_default_ = TN_record_sep_default;
    saved_dash_e_ = TN_dash_e_text;
    saved_filters_ = TN_source_filters;
    saved_taint_ = TN_taint_mode;
    saved_arch_suffix_ = TN_inc_arch_suffix;
    saved_argv_glob_ = TN_argv_glob;
    // Starting from null means that a glob, array or text found later was made by the code under
    // test. inc_list and prelude read null as an empty list.
    TN_inc_glob = nullptr;
    TN_prelude_lines = nullptr;
    TN_dash_e_text = nullptr;
    TN_source_filters = nullptr;
    TN_taint_mode = false;
    TN_inc_arch_suffix = nullptr;
    TN_argv_glob = nullptr;
    // The -l switch without digits copies its output separator from this value, so the tests rely
    // on it starting as a newline.
    TN_record_sep_default = sv_new_bytes("\n", 1);
    TN_debug_flags = 0;
    TN_chomp_input = 0;
    TN_switch_vars = 0;
    TN_preprocess_source = 0;
    for (const char* name : {"TARN5LIB", "TARNLIB", "TARN5OPT"}) {
      // The value is copied into a string before unsetenv, because the pointer from getenv need
      // not outlive the change. Variables that were not set are not recorded.
      if (const char* v = std::getenv(name)) saved_env_.emplace_back(name, v);
      unsetenv(name);
    }
  }

  void TearDown() override {
    // Unsetting comes before putting back, so a variable that a test set but that did not exist
    // before ends up absent again.
    for (const char* name : {"TARN5LIB", "TARNLIB", "TARN5OPT"}) unsetenv(name);
    for (const auto& [name, value] : saved_env_) setenv(name.c_str(), value.c_str(), 1);
    // The suffix built during the test has to be freed before the saved pointer returns to this
    // global; in the other order the saved string would be freed. The output separator has no
    // saved value, so it is nulled to avoid leaving a dangling pointer.
    guarded_free(TN_inc_arch_suffix);
    guarded_free(TN_output_record_sep);
    TN_output_record_sep = nullptr;
    TN_inc_glob = saved_inc_glob_;
    TN_prelude_lines = saved_prelude_;
    TN_record_sep_default = saved_rs_default_;
    TN_dash_e_text = saved_dash_e_;
    TN_source_filters = saved_filters_;
    TN_taint_mode = saved_taint_;
    TN_inc_arch_suffix = saved_arch_suffix_;
    TN_argv_glob = saved_argv_glob_;
    TN_chomp_input = 0;
    TN_switch_vars = 0;
    GlobFixture::TearDown();
  }

  // Keeps undefined apart from empty by returning "<undef>" for the former. The explicit length
  // preserves embedded NUL bytes, which the record separator test needs for its one-byte "\0"
  // value.
  static std::string text_of(SV* sv) {
    if (!sv || !sv_defined_bits(sv)) return "<undef>";
    int32_t len = 0;
    const char* s = sv_string_of(sv, &len);
    return std::string(s, static_cast<size_t>(len));
  }

  static std::vector<std::string> inc_list() {
    std::vector<std::string> out;
    if (!TN_inc_glob) return out;
    AV* av = record(TN_inc_glob)->AV;
    // av_last_index gives the highest index, not a count, hence the inclusive bound.
    for (int32_t i = 0; i <= av_last_index(av); ++i) out.push_back(text_of(*av_fetch_index(av, i, false)));
    return out;
  }

  static std::vector<std::string> prelude() {
    std::vector<std::string> out;
    if (!TN_prelude_lines) return out;
    for (int32_t i = 0; i <= av_last_index(TN_prelude_lines); ++i)
      out.push_back(text_of(*av_fetch_index(TN_prelude_lines, i, false)));
    return out;
  }

  // The expected tail of @INC: the built-in directories in table order, then "." when dot is true.
  // Taint mode is the case that passes false.
  static std::vector<std::string> builtin_and_dot(bool dot) {
    std::vector<std::string> out(identity::lib_dirs(), identity::lib_dirs() + identity::LIB_DIR_COUNT);
    if (dot) out.push_back(".");
    return out;
  }

  // Runs parse_switch on a writable copy; the rest it returns (or "<null>").
  std::string run_switch(const char* text) {
    // The terminating NUL is copied too, because the parser receives a bare char*. Buffers stay in
    // the fixture for the whole test, and growth of the outer vector moves the inner vectors
    // without moving their characters, so earlier pointers remain valid.
    buffers_.emplace_back(text, text + std::strlen(text) + 1);
    char* rest = parse_switch(buffers_.back().data());
    // Null and an empty rest are different outcomes: "" means the text was used up, while "<null>"
    // means the parser returned no position to continue from.
    return rest ? std::string(rest) : "<null>";
  }

  // The command-line loop over a vector of arguments (kept writable).
  switch_scan run_command_line(std::vector<std::string> args) {
    // The strings live in a member because argv_ points at their characters and callers inspect
    // program_file and argv_ after this returns. The next call replaces them, so such pointers
    // last only until then.
    args_ = std::move(args);
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    switch_scan scan{};
    // The count comes from args_, so it leaves out the null pointer that ends argv_.
    switches_read_command_line(static_cast<int32_t>(args_.size()), argv_.data(), nullptr, &scan);
    return scan;
  }

  static bool starts(const std::string& text, const std::string& prefix) { return starts_with(text, prefix); }

  std::vector<std::vector<char>> buffers_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;

 private:
  GV* saved_inc_glob_ = nullptr;
  AV* saved_prelude_ = nullptr;
  SV* saved_rs_default_ = nullptr;
  SV* saved_dash_e_ = nullptr;
  AV* saved_filters_ = nullptr;
  bool saved_taint_ = false;
  char* saved_arch_suffix_ = nullptr;
  GV* saved_argv_glob_ = nullptr;
  std::vector<std::pair<std::string, std::string>> saved_env_;
};

// A scratch directory tree, removed at the end.
struct TempTree {
  std::filesystem::path root;
  TempTree() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array
    // rather than a string literal.
    char tmpl[] = "/tmp/tarn_startup_XXXXXX";
    root = mkdtemp(tmpl);
  }
  // Runs when the test body is left, including an early return from a failed ASSERT, so the tree
  // is gone before the fixture's TearDown starts.
  ~TempTree() { std::filesystem::remove_all(root); }
  std::string make(const std::string& rel) const {
    // Missing parents are created as well, so one call with "x/BePC-beos/5.00501/auto" makes the
    // whole chain.
    std::filesystem::create_directories(root / rel);
    return (root / rel).string();
  }
  std::string str() const { return root.string(); }
};

TEST_F(StartupTest, BuiltinDirectoriesSitUnderTheConfiguredLibraryRoot) {
  for (int i = 0; i < identity::LIB_DIR_COUNT; ++i) {
    const char* dir = identity::lib_dirs()[i];
    EXPECT_NE(std::strstr(dir, "/lib/tarn5/"), nullptr) << dir;
  }
  EXPECT_STREQ(identity::lib_dirs()[1], identity::private_lib_dir());
  EXPECT_EQ(std::string(identity::lib_dirs()[0]), std::string(identity::lib_root()) + "/tarn5/5.00501/BePC-beos");
}

TEST_F(StartupTest, IncludeSwitchesComeFirstThenTarn5libThenBuiltinsThenDot) {
  TempTree tree;
  const std::string x = tree.make("x");
  tree.make("x/BePC-beos/5.00501/auto");
  tree.make("x/BePC-beos/auto");
  const std::string y = tree.make("y");
  // The value is ":x::y", whose leading and doubled colons yield empty fields that must add
  // nothing to @INC. TARNLIB is set as well to show that it is ignored when TARN5LIB exists.
  setenv("TARN5LIB", (":" + x + "::" + y).c_str(), 1);
  setenv("TARNLIB", "/ignored", 1);
  // Covers three spellings of -I: directory attached, directory in the next argument, and
  // directory after spaces in the same argument. This has to run before setup_inc_path, since the
  // -I entries are expected ahead of everything else.
  run_command_line({"tarn", "-I/a", "-I", "/b", "-I  /c", "-e", "1"});
  setup_inc_path();
  // Only x has architecture subdirectories containing "auto", so two extra entries precede it, the
  // versioned one first. y has none and appears alone.
  std::vector<std::string> want = {"/a", "/b", "/c", x + "/BePC-beos/5.00501", x + "/BePC-beos", x, y};
  for (const auto& d : builtin_and_dot(true)) want.push_back(d);
  EXPECT_EQ(inc_list(), want);
  EXPECT_STREQ(TN_inc_arch_suffix, "/BePC-beos/5.00501/auto");
}

TEST_F(StartupTest, TarnlibAddsNoArchitectureDirectories) {
  TempTree tree;
  const std::string x = tree.make("x");
  // The architecture directory really exists here, so its absence from @INC shows that TARNLIB
  // does not trigger the lookup.
  tree.make("x/BePC-beos/5.00501/auto");
  setenv("TARNLIB", (x + ":/q").c_str(), 1);
  setup_inc_path();
  std::vector<std::string> want = {x, "/q"};
  for (const auto& d : builtin_and_dot(true)) want.push_back(d);
  EXPECT_EQ(inc_list(), want);
}

TEST_F(StartupTest, TaintModeIgnoresTheEnvironmentAndLeavesOutDot) {
  setenv("TARN5LIB", "/x", 1);
  TN_taint_mode = true;
  setup_inc_path();
  EXPECT_EQ(inc_list(), builtin_and_dot(false));
}

// The digits are octal: 012 is 10, a newline, and parsing stops at the x in "012x". 0777 is 511
// and 0400 is 256, both too large for one byte, and give undefined. "00" gives an empty string and
// a lone "0" gives a NUL byte. The len field exists because that NUL would otherwise end the
// expected C string.
TEST_F(StartupTest, RecordSeparatorSwitch) {
  struct Case {
    const char* text;
    const char* rest;
    const char* value;  // "<undef>" for undefined
    size_t len;
  } cases[] = {
      {"0777", "", "<undef>", 7}, {"00", "", "", 0},       {"0", "", "\0", 1},
      {"012", "", "\n", 1},       {"012x", "x", "\n", 1}, {"0400", "", "<undef>", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_switch(c.text), c.rest) << c.text;
    if (std::strcmp(c.value, "<undef>") == 0) {
      // Undefined is checked by address: the global must be the shared undef value itself, not
      // just some scalar without a value.
      EXPECT_EQ(TN_record_sep_default, &TN_sv_undef) << c.text;
    } else {
      EXPECT_EQ(text_of(TN_record_sep_default), std::string(c.value, c.len)) << c.text;
    }
  }
}

// With digits, -l takes an octal character: 015 is 13, a carriage return, and 0101 is 65, "A". In
// "l12w" the digits end at w, which is returned. Without digits the output separator follows the
// record separator: newline stays newline, the empty one set by "00" becomes two newlines, and the
// undefined one set by "0777" becomes empty.
TEST_F(StartupTest, LineEndingSwitchFollowsTheRecordSeparator) {
  struct Case {
    std::vector<const char*> switches;
    std::string ors;
    const char* rest;
  } cases[] = {
      {{"l"}, "\n", ""},
      {{"00", "l"}, "\n\n", ""},
      {{"0777", "l"}, "", ""},
      {{"l015"}, "\r", ""},
      {{"l12w"}, "\n", "w"},
      {{"l0101"}, "A", ""},
  };
  for (const Case& c : cases) {
    std::string rest;
    for (const char* s : c.switches) rest = run_switch(s);
    EXPECT_EQ(TN_chomp_input, 1);
    EXPECT_EQ(std::string(TN_output_record_sep, static_cast<size_t>(TN_output_record_sep_len)), c.ors)
        << c.switches.back();
    EXPECT_EQ(rest, c.rest) << c.switches.back();
    // Cases with "00" or "0777" change the default separator, so it is put back to newline before
    // the next case reads it.
    sv_release(TN_record_sep_default);
    TN_record_sep_default = sv_new_bytes("\n", 1);
  }
}

// Letters are combined bit by bit until one that is not a debug letter, so "Dtw" keeps t and hands
// back "w". A number is used directly as the mask: 14 sets bits 8, 4 and 2. DEBUG_ANY is set even
// when nothing follows the D.
TEST_F(StartupTest, DebugSwitchTakesLettersOrANumber) {
  struct Case {
    const char* text;
    uint32_t flags;
    const char* rest;
  } cases[] = {
      {"Dtls", dbg::t | dbg::l | dbg::s | DEBUG_ANY, ""},
      {"D14", 14u | DEBUG_ANY, ""},
      {"Dtw", dbg::t | DEBUG_ANY, "w"},
      {"D", DEBUG_ANY, ""},
      {"DD", dbg::D | DEBUG_ANY, ""},
  };
  for (const Case& c : cases) {
    TN_debug_flags = 0;
    EXPECT_EQ(run_switch(c.text), c.rest) << c.text;
    EXPECT_EQ(TN_debug_flags, c.flags) << c.text;
  }
}

// A list after "=" becomes a split on commas, -m without a list gets empty parentheses, and a
// leading "-" turns use into no. A name followed by a space is passed on as written, as the qw(a
// b) case shows.
TEST_F(StartupTest, ModuleSwitchesBuildPreludeLines) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"MFoo=bar,baz", "use Foo split(/,/,q{bar,baz})"},
      {"M-Foo", "no Foo"},
      {"mFoo", "use Foo ()"},
      {"mFoo=x", "use Foo split(/,/,q{x})"},
      {"MFoo::Bar qw(a b)", "use Foo::Bar qw(a b)"},
  };
  std::vector<std::string> want;
  for (const Case& c : cases) {
    EXPECT_EQ(run_switch(c.text), "") << c.text;
    // Prelude lines pile up across the cases, so the expected list grows with them and the final
    // comparison also checks their order.
    want.push_back(c.line);
  }
  EXPECT_EQ(prelude(), want);
}

// T and P fail here because the fixture starts with taint mode and preprocessing off.
// ShebangFormsOfAcceptedSwitches turns both on and the same letters are accepted.
TEST_F(StartupTest, SwitchErrors) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"mFoo,x", "Can't use ',' after -mname"},
      {"M", "No space allowed after -M"},
      {"m", "No space allowed after -m"},
      {"I", "No space allowed after -I"},
      {"I   ", "No space allowed after -I"},
      {"T", "Too late for \"-T\" option"},
      {"P", "Can't emulate -P on #! line"},
      {"Q", "Can't emulate -Q on #! line"},
  };
  for (const Case& c : cases) {
    const std::string text = die_text([&] { run_switch(c.text); });
    EXPECT_TRUE(starts(text, c.message)) << c.text << ": " << text;
  }
}

TEST_F(StartupTest, ShebangFormsOfAcceptedSwitches) {
  TN_taint_mode = true;
  EXPECT_EQ(run_switch("T"), "");
  TN_preprocess_source = 1;
  EXPECT_EQ(run_switch("Pw"), "w");
  // A space followed by a dash leads on to the next switch, giving "w". A space without a dash, a
  // dash without a space, and a newline each end the switches with null.
  EXPECT_EQ(run_switch(" -w"), "w");
  EXPECT_EQ(run_switch(" w"), "<null>");
  EXPECT_EQ(run_switch("-w"), "<null>");
  EXPECT_EQ(run_switch("\n"), "<null>");
  // The directory ends at white space and the rest begins at that space. Passing " -w" back to the
  // parser would then yield "w", as the earlier line shows.
  EXPECT_EQ(run_switch("I /inc/d -w"), " -w");
  EXPECT_EQ(inc_list(), std::vector<std::string>{"/inc/d"});
  TN_preprocess_source = 0;
}

TEST_F(StartupTest, InplaceExtensionIsCutAtWhiteSpace) {
  char* saved = TN_inplace_ext;
  TN_inplace_ext = nullptr;
  // Unlike -I, this switch also consumes the space and dash after its argument, so the rest is "w"
  // and not " -w".
  EXPECT_EQ(run_switch("i.bak -w"), "w");
  EXPECT_STREQ(TN_inplace_ext, ".bak");
  EXPECT_EQ(run_switch("i"), "");
  // Without an extension the global becomes an empty string instead of null, so in-place editing
  // without a backup can be told from no -i at all.
  EXPECT_STREQ(TN_inplace_ext, "");
  guarded_free(TN_inplace_ext);
  TN_inplace_ext = saved;
}

TEST_F(StartupTest, CommandLineBuildsTheDashEProgramAndKeepsScriptArguments) {
  // Mixes bundled switches, -e with its text attached, and -e with its text in the next argument.
  // Each piece of program text gets its own newline.
  const switch_scan scan = run_command_line({"tarn", "-wc", "-eone", "-e", "two", "arg"});
  EXPECT_EQ(scan.program_file, nullptr);
  ASSERT_NE(TN_dash_e_text, nullptr);
  EXPECT_EQ(text_of(TN_dash_e_text), "one\ntwo\n");
  EXPECT_EQ(TN_compile_only, 1);
  EXPECT_TRUE(TN_warnings_on);
  // The script's arguments follow the element at program_index.
  EXPECT_EQ(static_cast<int32_t>(args_.size()) - scan.program_index, 2);
  EXPECT_STREQ(argv_[scan.program_index + 1], "arg");
  ASSERT_NE(TN_source_filters, nullptr);
  EXPECT_EQ(av_last_index(TN_source_filters), 0);

  SV* buf = sv_new_bytes("", 0);
  sv_set_bytes(buf, "", 0);
  // Each call appends one line to the buffer without clearing it and returns 1. After the second
  // call the buffer holds both lines, and the third returns 0 because no text is left.
  EXPECT_EQ(filter_dash_e_source(0, buf, 0), 1);
  EXPECT_EQ(text_of(buf), "one\n");
  EXPECT_EQ(filter_dash_e_source(0, buf, 0), 1);
  EXPECT_EQ(text_of(buf), "one\ntwo\n");
  EXPECT_EQ(filter_dash_e_source(0, buf, 0), 0);
  sv_release(buf);
  TN_compile_only = 0;
}

// With a program file, the index is that of its element, and "--" lets a name such as "-x" be one.
// With no file the name is "-" and the index is the last element read: 0 for a bare command, 1
// after "-w". An explicit "-" is its own element, so "a" remains as a script argument.
TEST_F(StartupTest, CommandLineProgramFileAndEndOfSwitches) {
  struct Case {
    std::vector<std::string> args;
    const char* file;
    int32_t index;
    bool search;
  } cases[] = {
      {{"tarn", "-w", "--", "-x"}, "-x", 3, false},
      {{"tarn", "-S", "prog", "a"}, "prog", 2, true},
      {{"tarn"}, "-", 0, false},
      {{"tarn", "-w"}, "-", 1, false},
      {{"tarn", "-", "a"}, "-", 1, false},
  };
  for (const Case& c : cases) {
    const switch_scan scan = run_command_line(c.args);
    ASSERT_NE(scan.program_file, nullptr);
    EXPECT_STREQ(scan.program_file, c.file) << c.args.size();
    EXPECT_EQ(scan.program_index, c.index) << c.file;
    EXPECT_EQ(scan.search_path, c.search) << c.file;
  }
  TN_warnings_on = false;
}

// An unknown long form is reported whole, while in "-wq" only the bad letter is named. The w
// before it has already taken effect by then, which is why warnings are turned off at the end.
TEST_F(StartupTest, CommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"tarn", "--foo"}, "Unrecognized switch: --foo  (-h will show valid options)"},
      {{"tarn", "-wq"}, "Unrecognized switch: -q  (-h will show valid options)"},
      {{"tarn", "-e"}, "No code specified for -e"},
  };
  for (const Case& c : cases) {
    const std::string text = die_text([&] { run_command_line(c.args); });
    EXPECT_TRUE(starts(text, c.message)) << text;
  }
  TN_warnings_on = false;
}

TEST_F(StartupTest, Tarn5optTakesOnlySomeSwitchesAndIsIgnoredUnderTaint) {
  setenv("TARN5OPT", "-w -D1", 1);
  switches_read_env_options();
  EXPECT_TRUE(TN_warnings_on);
  EXPECT_EQ(TN_debug_flags, 1u | DEBUG_ANY);
  TN_warnings_on = false;

  setenv("TARN5OPT", "-e1", 1);
  EXPECT_TRUE(starts(die_text([] { switches_read_env_options(); }), "Illegal switch in TARN5OPT: -e"));

  TN_taint_mode = true;
  // Both flags are cleared first, so finding them still clear proves that the variable was not
  // read under taint mode.
  TN_debug_flags = 0;
  setenv("TARN5OPT", "-w -D1", 1);
  switches_read_env_options();
  EXPECT_FALSE(TN_warnings_on);
  EXPECT_EQ(TN_debug_flags, 0u);
}

TEST_F(StartupTest, SwitchVariablesAndArgv) {
  TN_switch_vars = 1;
  char* saved_name = TN_program_name;
  // The name is a heap copy because guarded_free releases it at the end, after which the earlier
  // pointer returns.
  TN_program_name = dup_string("prog");
  // "-foo" sets a variable to 1, "-bar=baz" sets one to the text after "=", and "--" ends the
  // switches and is dropped. Only "x" is left for @ARGV.
  args_ = {"prog", "-foo", "-bar=baz", "--", "x"};
  argv_.clear();
  for (auto& a : args_) argv_.push_back(a.data());
  setup_program_vars(static_cast<int32_t>(argv_.size()), argv_.data(), environ);
  AV* argv_av = record(TN_argv_glob)->AV;
  ASSERT_EQ(av_last_index(argv_av), 0);
  EXPECT_EQ(text_of(*av_fetch_index(argv_av, 0, false)), "x");
  EXPECT_EQ(text_of(record(gv_lookup("main::foo", 0, SVt_PV))->SV), "1");
  EXPECT_EQ(text_of(record(gv_lookup("main::bar", 0, SVt_PV))->SV), "baz");
  // $0 carries special-variable magic: read its string without the hooks.
  SV* program = record(gv_lookup("0", 0, SVt_PV))->SV;
  ASSERT_TRUE(program->FLAGS & (POK | pPOK));
  EXPECT_EQ(std::string(sv_PV(program), static_cast<size_t>(sv_CUR(program))), "prog");
  EXPECT_NE(mg_lookup(program, 0), nullptr);
  if (const char* path = std::getenv("PATH")) {
    SV** slot = hv_fetch_bytes(record(TN_env_glob)->HV, "PATH", 4, false);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(text_of(*slot), path);
  }
  guarded_free(TN_program_name);
  TN_program_name = saved_name;
}


TEST_F(StartupTest, DebuggerSwitchCreatesTheDebuggerVariables) {
  EXPECT_EQ(run_switch("dw"), "w");
  EXPECT_EQ(TN_debugger_flags, 0x3f);
  ASSERT_NE(TN_db_args, nullptr);
  EXPECT_EQ(sv_av(TN_db_args)->FLAGS & AV_REAL, 0);
  EXPECT_EQ(record(gv_lookup("DB::args", 0, SVt_PVAV))->AV, TN_db_args);
  for (SV* sv : {TN_db_single, TN_db_trace, TN_db_signal}) {
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(text_of(sv), "0");
  }
  EXPECT_NE(record(TN_db_dbline_glob)->AV, nullptr);
  EXPECT_NE(record(TN_db_sub_glob)->HV, nullptr);
  // The debugger variables live in package DB, but creating them must not leave that package
  // current.
  EXPECT_EQ(TN_current_package, TN_main_package);
  // A second -d keeps what the first one made.
  SV* single = TN_db_single;
  run_switch("d");
  EXPECT_EQ(TN_db_single, single);
  TN_debugger_flags = 0;
  // They point into this test's arenas.
  TN_db_args = nullptr;
  TN_db_db_glob = TN_db_dbline_glob = TN_db_sub_glob = nullptr;
  TN_db_single = TN_db_trace = TN_db_signal = nullptr;
}

TEST_F(StartupTest, ConfigSwitchAddsItsPreludeAndOpensNothing) {
  const switch_scan scan = run_command_line({"tarn", "-V:osname", "prog"});
  // The program name after -V is not used: the scan reports /dev/null, so the interpreter runs
  // only the prelude lines.
  EXPECT_STREQ(scan.program_file, "/dev/null");
  EXPECT_EQ(prelude(),
            (std::vector<std::string>{"use Config qw(myconfig config_vars)", "config_vars(qw(osname))"}));
  // Drops the first run's lines so that the plain -V run starts a fresh array and its line count
  // can be checked.
  TN_prelude_lines = nullptr;
  run_command_line({"tarn", "-V"});
  const std::vector<std::string> lines = prelude();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(starts(lines[1],
                     "print myconfig();print \"\\nCharacteristics of this binary (from libtarn): "));
  EXPECT_NE(lines[1].find("\"  Built under beos\\n\",\"  Compiled at Aug  1 1998 22:16:11\\n\"; $\"="),
            std::string::npos)
      << lines[1];
}

class ProgramSourceTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    if (const char* p = std::getenv("PATH")) saved_path_ = p;
    saved_cwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    // A test may have moved into its own scratch tree, which is already deleted by now. The saved
    // path is absolute, so changing back still works.
    std::filesystem::current_path(saved_cwd_);
    StartupTest::TearDown();
  }
  // Returns void because ASSERT_NE needs that. The mode is set explicitly after writing, so the
  // process umask does not affect the executable tests.
  static void write_file(const std::string& path, const char* text, std::filesystem::perms mode) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
    std::filesystem::permissions(path, mode);
  }
  std::string saved_path_;
  std::filesystem::path saved_cwd_;
};

constexpr auto EXEC_MODE = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                           std::filesystem::perms::others_exec;
// No execute bit for any class, so the file is not executable even when the tests run as root.
constexpr auto PLAIN_MODE = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

TEST_F(ProgramSourceTest, PathSearchFindsTheExecutableInTheLaterDirectory) {
  TempTree tree;
  const std::string a = tree.make("a");
  const std::string b = tree.make("b");
  write_file(b + "/prog", "", EXEC_MODE);
  setenv("PATH", (a + ":" + b).c_str(), 1);
  // Directory a is empty, so the search has to go on past its first miss. The result is heap
  // memory that the caller frees, also when the name comes back unchanged.
  char* found = search_path_for_script("prog", 1, nullptr, 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found), b + "/prog");
  guarded_free(found);
  // Without searching, or with a slash in the name, the name comes back.
  found = search_path_for_script("prog", 0, nullptr, 1);
  EXPECT_STREQ(found, "prog");
  guarded_free(found);
  found = search_path_for_script("./prog", 1, nullptr, 1);
  EXPECT_STREQ(found, "./prog");
  guarded_free(found);
}

TEST_F(ProgramSourceTest, PathSearchFailureMessages) {
  TempTree tree;
  const std::string a = tree.make("a");
  const std::string b = tree.make("b");
  const std::string here = tree.make("here");
  write_file(a + "/plain", "", PLAIN_MODE);
  write_file(here + "/local", "", EXEC_MODE);
  setenv("PATH", (a + ":" + b).c_str(), 1);
  std::filesystem::current_path(here);
  // "plain" is found but not executable, so its full path is reported. "local" exists only in the
  // working directory, which PATH does not list, and gets the longer hint that "nowhere" must not
  // get.
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"plain", "Can't execute " + a + "/plain"},
      {"nowhere", "Can't find nowhere on PATH"},
      {"local", "Can't find local on PATH, '.' not in PATH"},
  };
  for (const Case& c : cases) {
    const std::string text = die_text([&] { search_path_for_script(c.name, 1, nullptr, 1); });
    EXPECT_TRUE(starts(text, c.message)) << text;
    // The longer message must not hide behind a prefix match.
    if (c.message.find("not in PATH") == std::string::npos) {
      EXPECT_EQ(text.find("not in PATH"), std::string::npos) << text;
    }
  }
  // With 0 as the last argument, a failed search returns null instead of dying.
  EXPECT_EQ(search_path_for_script("nowhere", 1, nullptr, 0), nullptr);
}

TEST_F(ProgramSourceTest, ExtractSkipsToTheTarnLineAndAppliesItsSwitches) {
  TempTree tree;
  const std::string file = tree.str() + "/prog";
  // The first line is no #! line and the second names another interpreter, so both are skipped,
  // along with the -x. The third matches although a version follows the name, and its -w is
  // applied.
  write_file(file, "junk\n#!/bin/sh -x\n#!/usr/bin/tarn5.005 -w\nrest\n", PLAIN_MODE);
  FILE* saved_stream = TN_script_stream;
  SV* saved_line = TN_lex_line;
  SV* saved_rs = TN_record_sep;
  TN_record_sep = TN_record_sep_default;  // "\n"
  TN_lex_line = sv_create(80);
  TN_script_stream = std::fopen(file.c_str(), "r");
  ASSERT_NE(TN_script_stream, nullptr);
  TN_extract_script = 1;
  skip_to_shebang();
  EXPECT_TRUE(TN_warnings_on);
  EXPECT_EQ(TN_extract_script, 0);
  EXPECT_EQ(std::fgetc(TN_script_stream), '\n');  // the #! line reads again as a blank line
  EXPECT_EQ(std::fgetc(TN_script_stream), 'r');
  std::fclose(TN_script_stream);

  // A #! line for another interpreter does not count, so the search reaches the end of the file
  // and dies.
  write_file(file, "#!/bin/sh\necho\n", PLAIN_MODE);
  TN_script_stream = std::fopen(file.c_str(), "r");
  EXPECT_TRUE(starts(die_text([] { skip_to_shebang(); }), "No Tarn script found in input\n"));
  std::fclose(TN_script_stream);

  sv_release(TN_lex_line);
  TN_lex_line = saved_line;
  TN_record_sep = saved_rs;
  TN_script_stream = saved_stream;
  TN_warnings_on = false;
}

}  // namespace
