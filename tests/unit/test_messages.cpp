// The message layer: position suffixes, warnings, the hooks and die.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "callsub_fixture.h"
#include "compiler/op.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "value_test_support.h"
#include "values/hv.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"

namespace {

// The globals a message reads, saved and put back around each test.
struct MessageGlobals {
  // The initialisers read the globals when the object is constructed. As a fixture member it
  // therefore holds the values from before SetUp changes them.
  COP* stmt = TN_current_stmt;
  GV* recent = TN_recent_input_glob;
  GV* argv = TN_argv_glob;
  SV* rs = TN_record_sep;
  uint8_t destruct = TN_in_global_destruction;
  SV* warn = TN_warn_handler;
  SV* die = TN_die_handler;
  void restore() const {
    TN_current_stmt = stmt;
    TN_recent_input_glob = recent;
    TN_argv_glob = argv;
    TN_record_sep = rs;
    TN_in_global_destruction = destruct;
    TN_warn_handler = warn;
    TN_die_handler = die;
  }
};

// Globs made by hand: a record and a name, freed by the fixture.
class GlobMaker {
 public:
  // Turns a fresh value into a glob with its own record. The scalar text goes into the record, and
  // the name is a separate copy that free_all releases later.
  GV* make(SV* head, const char* name, const char* scalar_text) {
    GV* gv = static_cast<GV*>(head);
    sv_raise_type(gv, SVt_PVGV);
    GP* gp = static_cast<GP*>(guarded_malloc(sizeof(GP)));
    *gp = GP{};
    gp->SV = sv_new_bytes(scalar_text, std::strlen(scalar_text));
    sv_gv(gv)->GP = gp;
    sv_gv(gv)->NAME = dup_string(name);
    sv_gv(gv)->NAMELEN = static_cast<int32_t>(std::strlen(name));
    made_.push_back(gv);
    return gv;
  }
  // The glob must already have a record from make, since the IO value is stored in it. A second
  // call for the same glob replaces the earlier IO value.
  void give_io(SV* head, GV* gv, int32_t lines) {
    sv_raise_type(head, SVt_PVIO);
    sv_io(head)->LINES = lines;
    sv_gv(gv)->GP->IO = static_cast<IO*>(head);
  }
  // Clears the pointers after freeing, so that the globs, which outlive this call, are left with
  // no pointer to freed memory.
  void free_all() {
    for (GV* gv : made_) {
      guarded_free(sv_gv(gv)->NAME);
      sv_gv(gv)->NAME = nullptr;
      guarded_free(sv_gv(gv)->GP);
      sv_gv(gv)->GP = nullptr;
    }
    made_.clear();
  }

 private:
  std::vector<GV*> made_;
};

class MessageSuffix : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    // The file glob's scalar holds the plain file name, and that is what a message prints; the
    // "_<" form is just the glob's name.
    file_ = globs_.make(new_value(), "_<t.tl", "t.tl");
    stdin_ = globs_.make(new_value(), "STDIN", "");
    argv_ = globs_.make(new_value(), "ARGV", "");
    TN_argv_glob = argv_;
    TN_recent_input_glob = nullptr;
    TN_current_stmt = nullptr;
    TN_in_global_destruction = 0;
    TN_warn_handler = nullptr;
    TN_die_handler = nullptr;
    newline_rs_ = sv_new_bytes("\n", 1);
    TN_record_sep = newline_rs_;
    stmt_ = COP{};
    stmt_.filegv = file_;
  }
  // The globs' records are freed while their values still exist, and the globals stop pointing at
  // this fixture's statement and values before the base class tears down.
  void TearDown() override {
    globs_.free_all();
    saved_.restore();
    IsolatedValues::TearDown();
  }
  // The statement is a member that is changed in place, so a later call moves the line without a
  // new statement.
  void at_line(uint16_t line) {
    stmt_.line = line;
    TN_current_stmt = &stmt_;
  }
  // Gives the glob a fresh line count and makes it the handle read last. It stays so for later
  // messages in the test.
  void read_from(GV* gv, int32_t lines) {
    globs_.give_io(new_value(), gv, lines);
    TN_recent_input_glob = gv;
  }

  MessageGlobals saved_;
  GlobMaker globs_;
  GV* file_ = nullptr;
  GV* stdin_ = nullptr;
  GV* argv_ = nullptr;
  SV* newline_rs_ = nullptr;
  COP stmt_{};
};

TEST_F(MessageSuffix, WithoutStatementLineOrInputOnlyAPeriod) {
  EXPECT_STREQ(build_message("Illegal division by zero"), "Illegal division by zero.\n");
  at_line(0);
  EXPECT_STREQ(build_message("x"), "x.\n");
  EXPECT_STREQ(build_message(""), ".\n");
}

TEST_F(MessageSuffix, StatementAndInputHandle) {
  at_line(12);
  EXPECT_STREQ(build_message("Illegal division by zero"), "Illegal division by zero at t.tl line 12.\n");
  read_from(stdin_, 3);
  EXPECT_STREQ(build_message("Illegal division by zero"),
               "Illegal division by zero at t.tl line 12, <STDIN> line 3.\n");
  // The largest value a uint16_t line can hold must print unsigned. The handle from the read above
  // is still cited.
  at_line(65535);
  EXPECT_STREQ(build_message("%s %d", "n", -4), "n -4 at t.tl line 65535, <STDIN> line 3.\n");
}

TEST_F(MessageSuffix, InputPartWithoutStatementLine) {
  read_from(stdin_, 7);
  EXPECT_STREQ(build_message("oops"), "oops, <STDIN> line 7.\n");
}

TEST_F(MessageSuffix, HandleWithNoLinesReadOrNoIoIsNotCited) {
  at_line(5);
  TN_recent_input_glob = stdin_;  // no IO body
  EXPECT_STREQ(build_message("a"), "a at t.tl line 5.\n");
  // Now there is an IO value, but its count is 0, which also leaves the handle out.
  read_from(stdin_, 0);
  EXPECT_STREQ(build_message("a"), "a at t.tl line 5.\n");
}

TEST_F(MessageSuffix, ArgvHandleHasAnEmptyName) {
  // The glob is named ARGV and is also TN_argv_glob, but the brackets come out empty. With no
  // statement set, the handle part follows the text directly.
  read_from(argv_, 2);
  EXPECT_STREQ(build_message("bad"), "bad, <> line 2.\n");
}

TEST_F(MessageSuffix, ChunkUnlessTheSeparatorIsOneNewline) {
  read_from(stdin_, 4);
  struct Case {
    const char* rs;  // null: $/ undefined
    size_t len;
    const char* word;
  };
  const Case cases[] = {
      {"\n", 1, "line"}, {"\n\n", 2, "chunk"}, {"", 0, "chunk"}, {"x", 1, "chunk"}, {nullptr, 0, "chunk"},
  };
  for (const Case& c : cases) {
    // A null rs in the table becomes a fresh value without text, that is, an undefined separator.
    // A null separator pointer is a different state and is checked after the loop.
    TN_record_sep = c.rs ? sv_new_bytes(c.rs, c.len) : new_value();
    EXPECT_EQ(std::string(build_message("m")), std::string("m, <STDIN> ") + c.word + " 4.\n")
        << (c.rs ? c.rs : "(undef)");
  }
  TN_record_sep = nullptr;
  EXPECT_STREQ(build_message("m"), "m, <STDIN> chunk 4.\n");
}

TEST_F(MessageSuffix, TrailingNewlineKeepsTheTextUnchanged) {
  at_line(9);
  read_from(stdin_, 1);
  EXPECT_STREQ(build_message("done\n"), "done\n");
  // The newline comes from the argument and not from the format, so the ending must be tested on
  // the formatted text.
  EXPECT_STREQ(build_message("%s", "two\nlines\n"), "two\nlines\n");
  TN_in_global_destruction = 1;
  EXPECT_STREQ(build_message("done\n"), "done\n");
}

TEST_F(MessageSuffix, GlobalDestructionReplacesThePosition) {
  at_line(9);
  read_from(stdin_, 1);
  // A statement line and a handle are both set, yet neither is printed: the phrase takes the place
  // of the whole suffix.
  TN_in_global_destruction = 1;
  EXPECT_STREQ(build_message("DESTROY created new reference"),
               "DESTROY created new reference during global destruction.\n");
}

TEST_F(MessageSuffix, StaticFormatAddsNoSuffixAndReusesTheBuffer) {
  at_line(3);
  const char* a = format_message_static("%s::%s", "main", "x");
  EXPECT_STREQ(a, "main::x");
  // Pads an empty string to 240 characters, which forces the buffer to have at least that much
  // room. The earlier pointer a isn't used after this, because the shared buffer is overwritten
  // and may move.
  format_message_static("%240s", "");
  EXPECT_GE(sv_LEN(TN_message_buffer), 240);
  EXPECT_EQ(TN_message_buffer->REFCNT, MESSAGE_BUFFER_REFCNT);
  EXPECT_EQ(sv_kind(TN_message_buffer), static_cast<uint32_t>(SVt_PVMG));
  const char* b = format_message_static("%s", "y");
  EXPECT_STREQ(b, "y");
  EXPECT_EQ(sv_PV(TN_message_buffer), b);  // one buffer for every message
}

TEST_F(MessageSuffix, ValueDirectiveInTheFileName) {
  // Changes the scalar in the glob's record and leaves the glob's name alone, which shows where
  // the printed file name comes from.
  sv_set_text(sv_gv(file_)->GP->SV, "lib/Some.tm");
  at_line(40);
  EXPECT_STREQ(build_message("Can't locate object method"), "Can't locate object method at lib/Some.tm line 40.\n");
}

TEST_F(MessageSuffix, WarningWithoutHookGoesToStderr) {
  at_line(2);
  EXPECT_EQ(stderr_of([] { warn_message("Use of uninitialized value"); }),
            "Use of uninitialized value at t.tl line 2.\n");
  EXPECT_EQ(stderr_of([] { warn_message("ready\n"); }), "ready\n");
}

TEST_F(MessageSuffix, WarningTextStopsAtANul) {
  // The explicit length keeps the NUL and "cd" in the string; without it the constructor would
  // stop at the NUL.
  const std::string with_nul("ab\0cd", 5);
  // The suffix is added after the "cd", beyond the NUL, so neither it nor its newline reaches
  // standard error.
  EXPECT_EQ(stderr_of([&] { warn_message("%s", with_nul); }), "ab");
}

TEST_F(MessageSuffix, DieBeforeConstructionReachesTheNativeCaller) {
  jump_record* saved = TN_top_env;
  // With no jump record at all, the die leaves as a C++ exception for the caller. The old record
  // is put back before the checks run.
  TN_top_env = nullptr;
  at_line(8);
  const std::string died = die_text([] { fatal_error("early %d", 1); });
  TN_top_env = saved;
  EXPECT_EQ(died, "early 1");  // as formatted, before the suffix
  EXPECT_STREQ(sv_PV(TN_message_buffer), "early 1 at t.tl line 8.\n");
}

// ---- The exit status of a die that no eval catches ----

// Death tests run first, before other tests have left state behind.
class UncaughtDieDeathTest : public IsolatedValues {};

// One row: errno and $? at the time of the die, and the exit code they must give.
struct StatusCase {
  int err;
  int32_t child_status;
  int expected;
};

// Runs in the death test's child. It drops the temps array already there, then builds stacks and a
// jump chain with no eval active, so the die has nothing to catch it. errno is set last because
// the calls before it could change it.
void die_with(int err, int32_t child_status) {
  guarded_free(TN_temps);
  TN_temps = nullptr;
  alloc_stacks();
  jump_chain_init();
  TN_eval_state = 0;
  TN_current_stmt = nullptr;
  TN_child_status = child_status;
  errno = err;
  fatal_error("Died");
}

TEST_F(UncaughtDieDeathTest, ExitStatusRule) {
  // The status is the low byte of errno, or else $? >> 8, or else 255. For errno 263 the low byte
  // is 7. For errno 256 it is 0, so 0x0400 >> 8 gives 4. With errno 0 and $? 0x00ff the shift also
  // gives 0, which leaves 255.
  const StatusCase cases[] = {
      {13, 0, 13},        // the error number
      {2, 0x0500, 2},     // the error number wins over $?
      {0, 0x0300, 3},     // $? >> 8
      {0, 0x00ff, 255},   // only the low byte of $?: 255
      {0, 0, 255},
      {256 + 7, 0, 7},    // the low 8 bits of the error number
      {256, 0x0400, 4},   // low bits of the error number are 0
  };
  for (const StatusCase& c : cases) {
    EXPECT_EXIT(die_with(c.err, c.child_status), testing::ExitedWithCode(c.expected), "^Died\\.\n$")
        << "errno " << c.err << " $? " << c.child_status;
  }
}

TEST_F(UncaughtDieDeathTest, MessageIsPrintedExactlyAsBuilt) {
  // The setup of die_with is repeated here because that function's message is fixed. Its text has
  // no newline and gains a period, while this one must come out without a suffix.
  EXPECT_EXIT(
      {
        guarded_free(TN_temps);
        TN_temps = nullptr;
        alloc_stacks();
        jump_chain_init();
        TN_eval_state = 0;
        errno = 0;
        TN_child_status = 0;
        fatal_error("no newline added\n");
      },
      testing::ExitedWithCode(255), "^no newline added\n$");
}

TEST_F(MessageSuffix, AssertionText) {
  // rfind with position 0 can match only at the start, so a result of 0 means that the text has
  // this prefix.
  EXPECT_EQ(die_text([] { TN_ASSERT(1 + 1 == 3); }).rfind("Assertion failed: file \"", 0), 0u);
  const std::string text = die_text([] { TN_ASSERT(false); });
  // Just the end of the path is compared, since the directory part of the file name depends on how
  // the test was built.
  EXPECT_NE(text.find("test_messages.cpp\", line "), std::string::npos) << text;
}

// ---- Hooks and unwinding with a jump chain, $@ and stacks ----

// True once the save stack keeps value-pointer slots and releases.
bool saves_work() {
  if (!scopes_work()) return false;
  jump_record* saved = TN_top_env;
  // With no jump record a die arrives here as a tarn_jump, so a save stack that can't do this yet
  // makes the probe return false instead of ending the program.
  TN_top_env = nullptr;
  bool ok = true;
  const int32_t depth = TN_scope_depth;
  SV* slot = nullptr;
  try {
    scope_enter();
    save_svptr_slot(&slot);
    scope_exit();
  } catch (const tarn_jump&) {
    ok = false;
  }
  // A jump between scope_enter and scope_exit would leave the depth raised, so it is set back on
  // both paths.
  TN_scope_depth = depth;
  TN_top_env = saved;
  return ok;
}

// What h_hook saw on its last call, plus warn_inside, which a test sets beforehand to make the
// hook warn. It is a global because the handler is a plain function, so SetUp must reset it for
// each test.
struct HookSeen {
  int calls = 0;
  int32_t level_kind = 0;
  std::string arg;
  bool arg_readonly = false;
  SV* callee = nullptr;
  bool warn_inside = false;
};
HookSeen g_hook;

// Stands in for the sub call: records the hook's argument and level.
OP* h_hook(OP* = TN_current_op) {
  ++g_hook.calls;
  g_hook.level_kind = TN_current_stack_record->kind;
  // The sub being called lies on top of the arguments and is popped first. After that, the mark
  // gives the position just below the first argument.
  g_hook.callee = *TN_argstack_top--;
  const int32_t mark = mark_pop();
  // Without this test, a call with no arguments would read a slot above the top of the stack.
  if (TN_argstack_top > TN_argstack_base + mark) {
    SV* arg = TN_argstack_base[mark + 1];
    int32_t len = 0;
    const char* p = sv_string_of(arg, &len);
    g_hook.arg.assign(p, static_cast<size_t>(len));
    g_hook.arg_readonly = (arg->FLAGS & READONLY) != 0;
  }
  if (g_hook.warn_inside) {
    CV* cv = static_cast<CV*>(g_hook.callee);
    // A raised depth marks the hook as running. Without it the inner warning would call the hook
    // again, and so on without end.
    ++sv_cv(cv)->DEPTH;  // as the call op does
    warn_message("inner");
    --sv_cv(cv)->DEPTH;
  }
  // Drops the arguments, leaving no return value. The null result means there is no op to run
  // next.
  TN_argstack_top = TN_argstack_base + mark;
  return nullptr;
}

// Does nothing; its address gives the hook sub a native body, so that it counts as defined. The
// recorded call is handled by h_hook.
void native_body(CV*) {}

class MessageHooks : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    TN_warn_handler = nullptr;
    TN_die_handler = nullptr;
    TN_current_stmt = nullptr;
    TN_recent_input_glob = nullptr;
    TN_in_global_destruction = 0;
    // The skip returns from SetUp before the hook is made, but TearDown still runs, so the
    // handlers are already cleared by this point.
    if (!saves_work()) GTEST_SKIP() << "the save stack is not built yet";
    g_hook = HookSeen{};
    TN_call_entry_handler = h_hook;
    hook_ = static_cast<CV*>(new_value());
    sv_raise_type(hook_, SVt_PVCV);
    sv_cv(hook_)->XSUB = native_body;
  }
  // The globals go back first, so the handlers no longer name hook_ when the base class tears
  // down.
  void TearDown() override {
    saved_.restore();
    CallTest::TearDown();
  }
  MessageGlobals saved_;
  CV* hook_ = nullptr;
};

TEST_F(MessageHooks, WarnHookGetsAReadOnlyCopyOnItsOwnLevel) {
  TN_warn_handler = hook_;
  stack_record* before = TN_current_stack_record;
  const int32_t depth = TN_scope_depth;
  // The hook takes over the message, so nothing is written to standard error.
  EXPECT_EQ(stderr_of([] { warn_message("careful"); }), "");
  EXPECT_EQ(g_hook.calls, 1);
  EXPECT_EQ(g_hook.callee, hook_);
  EXPECT_EQ(g_hook.arg, "careful.\n");
  EXPECT_TRUE(g_hook.arg_readonly);
  EXPECT_EQ(g_hook.level_kind, SR_WARN_HOOK);
  // The hook ran on a pushed level; this check and the next show that the level and its scope were
  // closed again.
  EXPECT_EQ(TN_current_stack_record, before);
  EXPECT_EQ(TN_scope_depth, depth);
  EXPECT_EQ(TN_warn_handler, hook_);  // restored after resolving
}

TEST_F(MessageHooks, RunningHookIsNotCalledAgain) {
  TN_warn_handler = hook_;
  // A depth above 0 means that the hook is already running, so the warning is printed instead of
  // being passed to it.
  sv_cv(hook_)->DEPTH = 1;
  EXPECT_EQ(stderr_of([] { warn_message("while running"); }), "while running.\n");
  EXPECT_EQ(g_hook.calls, 0);
}

TEST_F(MessageHooks, WarnInsideTheHookIsPrinted) {
  TN_warn_handler = hook_;
  g_hook.warn_inside = true;
  // The outer text goes to the hook, and just the warning raised inside it is printed. The call
  // count of 1 confirms that the hook wasn't entered twice.
  EXPECT_EQ(stderr_of([] { warn_message("outer"); }), "inner.\n");
  EXPECT_EQ(g_hook.calls, 1);
  EXPECT_EQ(g_hook.arg, "outer.\n");
}

TEST_F(MessageHooks, UndefinedHookSubIsIgnored) {
  sv_cv(hook_)->XSUB = nullptr;  // neither an op tree nor a native body
  TN_warn_handler = hook_;
  EXPECT_EQ(stderr_of([] { warn_message("plain"); }), "plain.\n");
  EXPECT_EQ(g_hook.calls, 0);
}

using MessageHooksDeathTest = MessageHooks;

// An EVAL entry on the current level as an eval op pushes it.
void push_eval(uint8_t want, int32_t state_inside, OP* resume, uint32_t opener = CX_EVAL_BY_ENTERTRY) {
  // The return op and the scope come before the entry, so the depths stored in it already include
  // both.
  return_stack_push(resume);
  scope_enter();
  stack_record* rec = TN_current_stack_record;
  // An empty level has index -1, so the first entry goes into slot 0.
  const int32_t index = rec->context_index + 1;
  rec->context_index = index;
  context_entry& cx = rec->contexts[index];
  cx.type = CXT_EVAL;
  // Stack positions are stored as offsets from the base, which still hold if the stack is moved
  // when it grows.
  cx.argstack_offset = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  cx.old_stmt = TN_current_stmt;
  cx.mark_offset = static_cast<int32_t>(TN_mark_top - TN_mark_base);
  cx.scope_depth = TN_scope_depth;
  cx.return_ops_depth = TN_return_ops_top;
  cx.old_match = TN_current_match;
  cx.want = want;
  // The outer eval state must be stored before the last line overwrites it; the unwind puts it
  // back from here.
  cx.eval.old_eval_state = TN_eval_state;
  cx.eval.opener_type = opener;
  cx.eval.required_name = nullptr;
  cx.eval.old_eval_root = TN_eval_root_op;
  cx.eval.source_text = nullptr;
  TN_eval_state = state_inside;
}

TEST_F(MessageHooks, DieUnwindReturnsTheOpAfterTheEvalAtTheBottomRecord) {
  OP resume{};
  // At the bottom record die_unwind hands back the op to resume instead of jumping. The fixture's
  // own catcher is put back straight after the call, before the checks.
  TN_top_env = &TN_base_jump;  // the main run loop has no catcher of its own
  const int32_t top = stack_offset();
  const int32_t depth = TN_scope_depth;
  push_eval(CXW_SCALAR, 1, &resume);
  // The two values stand for a half-finished expression inside the eval. The unwind drops both and
  // pushes one undef, so the stack ends at top + 1.
  TN_argstack_top = argstack_room(TN_argstack_top, 2);
  argstack_push(&TN_sv_yes);
  argstack_push(&TN_sv_yes);
  OP* next = die_unwind("oops %d", 5);
  TN_top_env = &test_catcher_;
  EXPECT_EQ(next, &resume);
  EXPECT_EQ(TN_restartop, &resume);
  EXPECT_EQ(errtext(), "oops 5.\n");
  // This text is kept as formatted, while $@ above has the suffix as well.
  EXPECT_EQ(last_die_message(), "oops 5");
  EXPECT_EQ(TN_eval_state, 0);
  EXPECT_EQ(TN_scope_depth, depth);
  EXPECT_EQ(TN_current_stack_record->context_index, -1);
  ASSERT_EQ(stack_offset(), top + 1);  // a scalar eval yields one undef
  EXPECT_EQ(*TN_argstack_top, &TN_sv_undef);
}

TEST_F(MessageHooks, ListEvalYieldsNothingAndNullFormatKeepsErrorText) {
  OP resume{};
  TN_top_env = &TN_base_jump;
  const int32_t top = stack_offset();
  push_eval(CXW_LIST, 1, &resume);
  // A null format means that $@ already holds the message, so this text must survive the unwind
  // unchanged.
  sv_set_text(errsv(), "prior\n");
  OP* next = die_unwind(nullptr);
  TN_top_env = &test_catcher_;
  EXPECT_EQ(next, &resume);
  EXPECT_EQ(errtext(), "prior\n");
  EXPECT_EQ(stack_offset(), top);
}

TEST_F(MessageHooks, DieUnwindJumpsWhenACatcherIsAboveTheBottom) {
  OP resume{};
  // TN_top_env is left at the fixture's catcher, so this die jumps. The op to resume then has to
  // be read from TN_restartop.
  push_eval(CXW_VOID, 1, &resume);
  try {
    die_unwind("in callback");
    ADD_FAILURE() << "no jump";
  } catch (const tarn_jump& j) {
    EXPECT_EQ(j.code, JUMP_RESUME);
  }
  EXPECT_EQ(TN_restartop, &resume);
  EXPECT_EQ(errtext(), "in callback.\n");
}

TEST_F(MessageHooks, KeepErrorAppendsEachDistinctMessageOnce) {
  OP resume{};
  sv_set_text(errsv(), "");
  TN_top_env = &TN_base_jump;
  const char* texts[] = {"same\n", "same\n", "other\n"};
  // The first "same" is appended to $@, the second just raises its count to 2, and "other" is
  // appended as a new text. A new eval is pushed each time because each die removes one.
  for (const char* t : texts) {
    // The bit 0x4 in the eval state makes the die add to $@ instead of replacing it.
    push_eval(CXW_VOID, 1 | 0x4, &resume);
    die_unwind("%s", t);
  }
  TN_top_env = &test_catcher_;
  EXPECT_EQ(errtext(), "\t(in cleanup) same\n\t(in cleanup) other\n");
  // The counts are kept in a hash keyed by the message, and the five bytes include its newline.
  SV** count = hv_fetch_bytes(gp_->HV, "same\n", 5, false);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(sv_integer_of(*count), 2);
}

TEST_F(MessageHooks, DieHookSeesTheMessageBeforeTheUnwind) {
  OP resume{};
  TN_die_handler = hook_;
  TN_top_env = &TN_base_jump;
  push_eval(CXW_VOID, 1, &resume);
  die_unwind("hooked");
  TN_top_env = &test_catcher_;
  EXPECT_EQ(g_hook.calls, 1);
  EXPECT_EQ(g_hook.level_kind, SR_DIE_HOOK);
  // The hook gets the text with its suffix, the same text that ends up in $@.
  EXPECT_EQ(g_hook.arg, "hooked.\n");
  EXPECT_EQ(errtext(), "hooked.\n");
}

TEST_F(MessageHooks, FatalErrorInsideEvalSetsErrorAndJumps) {
  OP resume{};
  push_eval(CXW_VOID, 1, &resume);
  // TN_top_env is the fixture's catcher here, and fatal_error jumps to it after the eval has been
  // unwound.
  try {
    fatal_error("Can't coerce %s", "ARRAY");
    ADD_FAILURE() << "no jump";
  } catch (const tarn_jump& j) {
    EXPECT_EQ(j.code, JUMP_RESUME);
  }
  EXPECT_EQ(errtext(), "Can't coerce ARRAY.\n");
  EXPECT_EQ(TN_restartop, &resume);
}

TEST_F(MessageHooks, DieFindsTheEvalOnALowerLevel) {
  OP resume{};
  TN_top_env = &TN_base_jump;
  push_eval(CXW_VOID, 1, &resume);
  stack_record* main_level = TN_current_stack_record;
  // The new level has no eval entry of its own, so the search must go down to the main level and
  // make that current again.
  stack_level_push(SR_SIGNAL);
  OP* next = die_unwind("from a handler");
  TN_top_env = &test_catcher_;
  EXPECT_EQ(next, &resume);
  EXPECT_EQ(TN_current_stack_record, main_level);
  EXPECT_EQ(errtext(), "from a handler.\n");
}

TEST_F(MessageHooks, FailedRequireDiesAgainInTheRequiringCode) {
  OP outer{};
  OP after_require{};
  TN_top_env = &TN_base_jump;
  // The outer eval takes slot 0 and the require slot 1. Unwinding the require's entry raises the
  // error again, so the outer eval's op is returned, not after_require, and no entry is left.
  push_eval(CXW_VOID, 1, &outer);
  push_eval(CXW_SCALAR, 1, &after_require, CX_EVAL_BY_REQUIRE);
  OP* next = die_unwind("syntax error");
  EXPECT_EQ(next, &outer);
  EXPECT_EQ(errtext(), "syntax error.\n");
  EXPECT_EQ(TN_current_stack_record->context_index, -1);

  // An empty $@ names the failure itself.
  push_eval(CXW_VOID, 1, &outer);
  push_eval(CXW_VOID, 1, &after_require, CX_EVAL_BY_REQUIRE);
  sv_set_text(errsv(), "");
  // With a null format and an empty $@ there is no text to pass on, so the require supplies its
  // own.
  next = die_unwind(nullptr);
  TN_top_env = &test_catcher_;
  EXPECT_EQ(next, &outer);
  EXPECT_EQ(errtext(), "Compilation failed in require.\n");
  EXPECT_EQ(TN_eval_state, 0);
}

// Both statements run in child processes, so their changes to TN_top_env don't reach this one.
TEST_F(MessageHooksDeathTest, DieAtTheBottomRecordWithoutACatcherIsAPanic) {
  OP resume{};
  // fatal_error always jumps; the bottom record is never jumped to.
  EXPECT_EXIT(
      {
        TN_top_env = &TN_base_jump;
        push_eval(CXW_VOID, 1, &resume);
        fatal_error("caught");
      },
      testing::ExitedWithCode(1), "^panic: top_env\n$");
  // die_unwind jumps too when an eval was active but gave no op to resume.
  EXPECT_EXIT(
      {
        TN_top_env = &TN_base_jump;
        push_eval(CXW_VOID, 1, nullptr);
        die_unwind("caught");
      },
      testing::ExitedWithCode(1), "^panic: top_env\n$");
}

// The state claims an eval, but no context entry exists to unwind to. The die is then handled as
// uncaught, and with errno and $? both 0 the status is 255.
TEST_F(MessageHooksDeathTest, EvalStateWithoutAnEvalEntryEndsTheScript) {
  EXPECT_EXIT(
      {
        TN_top_env = &TN_base_jump;
        TN_eval_state = 1;
        errno = 0;
        TN_child_status = 0;
        fatal_error("lost");
      },
      testing::ExitedWithCode(255), "^lost\\.\n$");
}

TEST_F(MessageSuffix, BufferIsFreedByHand) {
  // Makes sure that there is a buffer to free.
  format_message_static("%s", "something to hold");
  ASSERT_NE(TN_message_buffer, nullptr);
  message_buffer_free();
  EXPECT_EQ(TN_message_buffer, nullptr);
  EXPECT_STREQ(format_message_static("%d", 7), "7");  // made again on next use
}

}  // namespace
