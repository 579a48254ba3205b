// The pattern handlers called directly on hand-built pattern ops: match in
// its context and g forms, substitution in its three strategies, split and
// its fast paths, run-time compile, qr, wantarray and the saved match state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "core/strsearch.h"
#include "ops/pp.h"
#include "ops/pp_regex.h"
#include "pad_ops_fixture.h"
#include "regex/regexp.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

constexpr uint8_t LIST = opf::WANT_LIST;
constexpr uint8_t SCALAR = opf::WANT_SCALAR;
// Pattern ops built here carry this flag because match() and subst() hand the target over on the
// argument stack.
constexpr uint8_t STACKED = opf::STACKED;

// Keeps its own lists of pattern ops and variables, so a test can drop its pointers and TearDown
// still frees what they refer to. The last successful pattern and the match-variable flag are
// globals, so they are put aside for each test and put back afterwards.
class PpMatchTest : public PadOpsFixture {
 protected:
  PpMatchTest() : PadOpsFixture({.last_slot = kPadSlots, .op_targ = 0}) {}

  // Clearing TN_current_match matters for the empty pattern, which repeats the last successful
  // one: a leftover from another test would change what it matches.
  void SetUp() override {
    PadOpsFixture::SetUp();
    saved_match_ = TN_current_match;
    saved_vars_seen_ = TN_match_vars_seen;
    TN_current_match = nullptr;
    TN_match_vars_seen = false;
    TN_multiline_match = 0;
  }

  // Patterns are freed through pm->pmrx as it stands now, so a pattern that a test compiled later
  // into a registered op is covered too. The base teardown comes last, after the values and
  // patterns made on top of it are gone.
  void TearDown() override {
    for (PMOP* pm : patterns_) regfree(pm->pmrx);
    for (SV* sv : vars_) sv_release(sv);
    TN_current_match = saved_match_;
    TN_match_vars_seen = saved_vars_seen_;
    TN_multiline_match = 0;
    PadOpsFixture::TearDown();
  }

  // A pattern op of the type with its pattern compiled from text.
  PMOP* pattern(uint16_t type, const std::string& text, uint16_t pmflags = 0,
                uint8_t flags = STACKED | SCALAR) {
    // The compile hook takes writable char pointers, hence the local copy of the text. It also
    // receives the op and can set flags on it, as SPACE_ONLY for \s+ shows, so the requested flags
    // are or-ed in again afterwards rather than assigned.
    auto* pm = make<PMOP>(type, flags);
    pm->pmflags = pm->pmpermflags = pmflags;
    std::string copy = text;
    pm->pmrx = TN_regex_compile_hook(copy.data(), copy.data() + copy.size(), pm);
    pm->pmflags |= pmflags;
    patterns_.push_back(pm);
    return pm;
  }

  // A temporary that no list here tracks, good for a target used once. A test that looks at the
  // target after the match uses var() instead.
  static SV* text(const std::string& s) {
    SV* sv = sv_new_temp();
    sv_set_bytes(sv, s.data(), s.size());
    return sv;
  }
  // A variable: not temporary, released at teardown with the pad.
  SV* var(const std::string& s) {
    SV* sv = new_value();
    vars_.push_back(sv);
    sv_set_bytes(sv, s.data(), s.size());
    return sv;
  }
  // Takes the length from the conversion rather than from a terminator, so embedded zero bytes
  // survive. A null pointer from the conversion becomes the same marker that take() uses for
  // undefined items.
  static std::string str(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return p ? std::string(p, static_cast<size_t>(len)) : std::string("<undef>");
  }
  // A value counts as defined when it holds a string, an integer, a double or a reference.
  static bool defined(SV* sv) { return (sv->FLAGS & (POK | IOK | NOK | ROK)) != 0; }

  // Writes through the pointer that argstack_room returns, not the old top, and stores the new top
  // only after the slot is filled.
  static void push(SV* sv) {
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = sv;
    TN_argstack_top = top;
  }
  // Runs one handler on op; returns what it returned.
  static OP* call(OP* op) {
    // The current op is set as well as passed, because a handler can also be called without an
    // argument, as the substitution loop test does, and then has only the global to go by.
    TN_current_op = op;
    return op->ppaddr(op);
  }
  // Runs from op through the run loop until a handler returns null.
  static void run(OP* op) {
    // The loop takes no argument and starts at TN_current_op. The chain must end in a null next,
    // or it would run on past the ops under test.
    TN_current_op = op;
    op_dispatch_loop();
  }
  // The items above base as strings, removed from the stack.
  static std::vector<std::string> take(SV** base) {
    // base points at the last item below the results, so reading starts at base + 1, and a top
    // equal to base gives an empty list. The items are copied to strings before the top is
    // lowered.
    std::vector<std::string> out;
    for (SV** p = base + 1; p <= TN_argstack_top; ++p) out.push_back(defined(*p) ? str(*p) : "<undef>");
    TN_argstack_top = base;
    return out;
  }
  // Runs the match op on target in its context and gives the results.
  std::vector<std::string> match(PMOP* pm, SV* target) {
    // The base is taken before the target is pushed. The handler replaces the target with its
    // results, so whatever lies above base afterwards is the answer alone: nothing for a failed
    // list match, one item in scalar context.
    SV** base = TN_argstack_top;
    push(target);
    call(pm);
    return take(base);
  }
  // The match position lives in the LEN of the value's 'g' magic. Kinds below SVt_PVMG are turned
  // away before the lookup, so -1 stands both for a value without such magic and for a position
  // that has been reset.
  static int32_t pos_of(SV* sv) {
    if (sv_kind(sv) < SVt_PVMG) return -1;
    magic_record* mg = mg_lookup(sv, 'g');
    return mg ? mg->LEN : -1;
  }
  // Runs s/// with a known replacement on target: its answer.
  std::string subst(PMOP* pm, SV* target, SV* repl) {
    // The target goes below the replacement. Exactly one result is expected, the number of
    // replacements or the empty string when nothing matched; the changed text has to be read from
    // the target itself.
    SV** base = TN_argstack_top;
    push(target);
    push(repl);
    call(pm);
    std::vector<std::string> out = take(base);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? "" : out[0];
  }
  // Runs split on the string with the limit.
  std::vector<std::string> split(PMOP* pm, const std::string& s, IV limit = 0,
                                 uint8_t flags = LIST) {
    // Builds by hand the three operands split expects, in this order: the pattern carrier, the
    // string and the limit. The carrier is a PVLV with type '/' whose TARGOFF holds the address of
    // the pattern op, so the op must outlive the call. The targ names the last pad slot, which the
    // constructor reserved.
    OP* op = make(OP_split, flags);
    op->targ = kPadSlots;
    SV** base = TN_argstack_top;
    SV* carrier = sv_new_temp();
    sv_raise_type(carrier, SVt_PVLV);
    sv_lv(carrier)->TYPE = '/';
    sv_lv(carrier)->TARGOFF = reinterpret_cast<intptr_t>(pm);
    push(carrier);
    push(text(s));
    push(sv_make_temp(sv_new_integer(limit)));
    call(op);
    return take(base);
  }
  // FILL is the last index, not the count, so an empty array has -1 and the loop does not run.
  // Each entry up to FILL must be non-null, since its flags are read directly.
  static std::vector<std::string> elements(AV* av) {
    std::vector<std::string> out;
    for (int32_t i = 0; i <= sv_av(av)->FILL; ++i) {
      SV* e = sv_av(av)->ARRAY[i];
      out.push_back(defined(e) ? str(e) : "<undef>");
    }
    return out;
  }

  // Serves both as the last slot of the fixture's pad and as the targ of the split op, so the two
  // must stay equal.
  static constexpr int32_t kPadSlots = 12;
  // Values from var(), each holding one count that TearDown releases.
  std::vector<SV*> vars_;
  PMOP* saved_match_ = nullptr;
  bool saved_vars_seen_ = false;
  // Ops, not compiled patterns: a test may register an op before it has a pattern, as the regcomp
  // tests do, and TearDown frees whichever one it ends up with.
  std::vector<PMOP*> patterns_;
};

using V = std::vector<std::string>;

// ---- match ----

TEST_F(PpMatchTest, ListContextGivesMatchesCapturesOrOne) {
  struct row {
    const char* pattern;
    uint16_t pmflags;
    const char* subject;
    V expected;
  };
  // Without groups a plain match gives "1", and a g match gives each matched text. With groups the
  // captures take their place, and a group that took no part is undefined: (x)?(b) on "abc" gives
  // undef and "b". x* on "ab" matches empty at 0, 1 and 2, hence three empty strings. Failure
  // gives an empty list, not an empty string.
  const row rows[] = {
      {"a", pmf::GLOBAL, "aaa", {"a", "a", "a"}},
      {"(a)", pmf::GLOBAL, "aaa", {"a", "a", "a"}},
      {"a", 0, "aaa", {"1"}},
      {"(x)?(b)", 0, "abc", {"<undef>", "b"}},
      {"(\\d+)-(\\d+)", 0, "tel 12-345", {"12", "345"}},
      {"z", pmf::GLOBAL, "aaa", {}},
      {"z", 0, "aaa", {}},
      {"x*", pmf::GLOBAL, "ab", {"", "", ""}},
      {"(\\w)(\\d)", pmf::GLOBAL, "a1b2c", {"a", "1", "b", "2"}},
  };
  for (const row& r : rows) {
    // The LIST flag replaces the scalar default of pattern(), so the handler returns the whole
    // list in one call.
    PMOP* pm = pattern(OP_match, r.pattern, r.pmflags, STACKED | LIST);
    EXPECT_EQ(match(pm, text(r.subject)), r.expected) << r.pattern << " on " << r.subject;
  }
}

// The position is the offset just after the match: the X at offset 1 gives 2 and the X at 3 gives
// 4. The third call finds nothing after 4 and drops the position, so the fourth begins at the
// front again. The same variable has to be passed each time because the position is stored on it.
TEST_F(PpMatchTest, ScalarGlobalWalksThePositionAndForgetsItOnFailure) {
  PMOP* pm = pattern(OP_match, "X", pmf::GLOBAL);
  SV* s = var("aXbXc");
  EXPECT_EQ(match(pm, s), V{"1"});
  EXPECT_EQ(pos_of(s), 2);
  EXPECT_EQ(match(pm, s), V{"1"});
  EXPECT_EQ(pos_of(s), 4);
  EXPECT_EQ(match(pm, s), V{""});
  EXPECT_EQ(pos_of(s), -1);
  EXPECT_EQ(match(pm, s), V{"1"});  // starts over
  EXPECT_EQ(pos_of(s), 2);
}

// CONTINUE changes only what failure does: the position stays at 4. The position belongs to the
// value and not to the pattern, so the second op starts from 4 too and cannot see the b at offset
// 2.
TEST_F(PpMatchTest, ContinueKeepsThePositionAfterFailure) {
  PMOP* x = pattern(OP_match, "X", pmf::GLOBAL | pmf::CONTINUE);
  PMOP* b = pattern(OP_match, "b", pmf::GLOBAL | pmf::CONTINUE);
  SV* s = var("aXbXc");
  EXPECT_EQ(match(x, s), V{"1"});
  EXPECT_EQ(match(x, s), V{"1"});
  EXPECT_EQ(match(x, s), V{""});
  EXPECT_EQ(pos_of(s), 4);
  EXPECT_EQ(match(b, s), V{""});  // the b lies before the position
  EXPECT_EQ(pos_of(s), 4);
}

TEST_F(PpMatchTest, ScalarEmptyMatchesAdvanceThroughEmptyMatchFlag) {
  PMOP* pm = pattern(OP_match, "x*", pmf::GLOBAL);
  SV* s = var("ab");
  // On "ab" the pattern can only match empty, at 0, 1 and 2. If an empty match did not push the
  // next one forward, the position would stay at 0 and the list would fill with zeros; the bound
  // of five calls stops the test in that case.
  std::vector<int32_t> positions;
  for (int i = 0; i < 5; ++i) {
    if (match(pm, s) != V{"1"}) break;
    positions.push_back(pos_of(s));
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(pos_of(s), -1);
}

// After an empty match at 0 a second empty one there is refused, so the search moves on to "aa"
// from 1 to 3. An empty match at 3 is then allowed, because the match that ended there was not
// empty. The fourth call would have to repeat it and fails.
TEST_F(PpMatchTest, EmptyMatchInScalarGlobalNeedsALongerMatchAtThatPosition) {
  PMOP* pm = pattern(OP_match, "a*", pmf::GLOBAL);
  SV* s = var("baa");
  EXPECT_EQ(match(pm, s), V{"1"});  // empty at 0
  EXPECT_EQ(pos_of(s), 0);
  EXPECT_EQ(match(pm, s), V{"1"});  // "aa" at 1
  EXPECT_EQ(pos_of(s), 3);
  EXPECT_EQ(match(pm, s), V{"1"});  // empty at the end after a non-empty match
  EXPECT_EQ(pos_of(s), 3);
  EXPECT_EQ(match(pm, s), V{""});
}

TEST_F(PpMatchTest, OnceFormMatchesOnceUntilReset) {
  // GLOBAL is added so that a position exists, which lets the test tell a refusal through USED
  // from an ordinary failed match, as the latter would drop it.
  PMOP* pm = pattern(OP_match, "a", pmf::ONCE | pmf::GLOBAL);
  SV* s = var("aaa");
  EXPECT_EQ(match(pm, s), V{"1"});
  EXPECT_TRUE(pm->pmrunflags & pmr::USED);
  const int32_t pos = pos_of(s);
  EXPECT_EQ(match(pm, s), V{""});
  EXPECT_EQ(pos_of(s), pos);  // failing through USED leaves the position alone
  // Clearing the run flags makes the op ready to match again. The position is still 1, so this
  // match finds the second a.
  pm->pmrunflags = 0;
  EXPECT_EQ(match(pm, s), V{"1"});
}

TEST_F(PpMatchTest, EmptyPatternRepeatsTheLastSuccessfulOne) {
  PMOP* digits = pattern(OP_match, "(\\d+)", 0, STACKED | LIST);
  PMOP* empty = pattern(OP_match, "", 0, STACKED | LIST);
  EXPECT_EQ(match(empty, text("x")), V{"1"});  // no last pattern: matches the empty string
  // The "1" here is the captured digit, not the truth value that the line above gives for a match
  // without groups.
  EXPECT_EQ(match(digits, text("a1")), V{"1"});
  EXPECT_EQ(TN_current_match, digits);
  // Borrows the digits pattern together with its group, so the answer is the capture "42" and not
  // an empty match.
  EXPECT_EQ(match(empty, text("ab 42")), V{"42"});
  EXPECT_EQ(match(empty, text("none")), V{});
}

// The target has three characters and the pattern needs six, so it is refused on length alone. An
// unchanged USEFUL count shows that the check string was not tried, and the null TN_current_match
// shows that a failure is not remembered as the last pattern.
TEST_F(PpMatchTest, ShortTargetFailsBeforeTheExecutorAndKeepsUseful) {
  PMOP* pm = pattern(OP_match, "abcdef");
  SV* check = pp_regex_check_string(pm->pmrx);
  ASSERT_NE(check, nullptr);
  const int32_t useful = sv_bm(check)->USEFUL;
  EXPECT_EQ(match(pm, text("abc")), V{""});
  EXPECT_EQ(sv_bm(check)->USEFUL, useful);
  EXPECT_EQ(TN_current_match, nullptr);
}

TEST_F(PpMatchTest, LiteralPatternIsConfirmedByTheCheckString) {
  PMOP* pm = pattern(OP_match, "needle", pmf::GLOBAL, STACKED | LIST);
  EXPECT_EQ(match(pm, text("a needle, two needles")), (V{"needle", "needle"}));
  PMOP* scalar = pattern(OP_match, "needle", pmf::GLOBAL);
  SV* s = var("hay needle hay");
  EXPECT_EQ(match(scalar, s), V{"1"});
  // The word starts at offset 4 and has six characters, so the position is 10.
  EXPECT_EQ(pos_of(s), 10);
}

TEST_F(PpMatchTest, TaintedPatternTaintsTheResult) {
  PMOP* pm = pattern(OP_match, "a");
  // The run flag makes the handler mark both the compiled pattern and the current expression as
  // tainted.
  pm->pmrunflags |= pmr::TAINTED;
  EXPECT_EQ(match(pm, text("cat")), V{"1"});
  EXPECT_TRUE(pm->pmrx->rx_flags & rxf::LOCALE_USED);
  EXPECT_TRUE(TN_expr_tainted);
  PMOP* retaint = pattern(OP_match, "b", pmf::RETAINT);
  // Set before the call on purpose: with RETAINT the taint that was there before the match is
  // still there after it.
  TN_expr_tainted = true;
  EXPECT_EQ(match(retaint, text("cab")), V{"1"});
  EXPECT_TRUE(TN_expr_tainted);
  PMOP* plain = pattern(OP_match, "c");
  TN_expr_tainted = true;
  EXPECT_EQ(match(plain, text("cab")), V{"1"});
  EXPECT_FALSE(TN_expr_tainted);  // cleared at the start, not set again
}

// ^b can match in the second line only while the modifier is in force, so the first check proves
// it was switched on and the second that the global was put back to zero.
TEST_F(PpMatchTest, MultilineModifierLastsOnlyForTheMatch) {
  PMOP* pm = pattern(OP_match, "^b", pmf::MOD_m);
  EXPECT_EQ(match(pm, text("a\nb")), V{"1"});
  EXPECT_EQ(TN_multiline_match, 0);
}

TEST_F(PpMatchTest, CapturesOutliveTheTarget) {
  PMOP* pm = pattern(OP_match, "(b+)");
  SV* s = var("abbc");
  EXPECT_EQ(match(pm, s), V{"1"});
  // Overwrites the target after the match. The group pointers still read "bb" because they point
  // into the pattern's own copy of the subject, not into the target's buffer.
  sv_set_bytes(s, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", 44);
  regexp* rx = pm->pmrx;
  EXPECT_EQ(std::string(rx->group_start[1], rx->group_end[1]), "bb");
}

// ---- substitution with a known replacement ----

TEST_F(PpMatchTest, KnownReplacementCases) {
  struct row {
    const char* pattern;
    uint16_t pmflags;
    const char* subject;
    const char* repl;
    const char* answer;
    const char* result;
  };
  // The rows are picked by how the result can be built: in place, by cutting bytes out, or as a
  // new string. a* on "baaac" replaces four times: empty at 0, "aa" at 1, empty at 3 before the c,
  // and empty at the end, which gives "-b--c-".
  const row rows[] = {
      {"x", 0, "abc", "yy", "", "abc"},
      {"a", pmf::GLOBAL, "aaa", "b", "3", "bbb"},
      {"a*", pmf::GLOBAL, "baaac", "-", "4", "-b--c-"},
      {"b", 0, "abc", "X", "1", "aXc"},            // in place, bytes moved at the front
      {"a", 0, "abc", "X", "1", "Xbc"},            // in place at the start
      {"e", 0, "abcdef", "X", "1", "abcdXf"},      // in place, the tail moved
      {"bc", 0, "abcdef", "", "1", "adef"},        // dropped, front moved
      {"ab", 0, "abcdef", "", "1", "cdef"},        // front cut only
      {"cd", 0, "abcdef", "Z", "1", "abZef"},
      {"o", pmf::GLOBAL, "foo boo", "0", "4", "f00 b00"},
      {"oo", pmf::GLOBAL, "foo boo", "", "2", "f b"},
      {"o", pmf::GLOBAL, "foo", "<>", "2", "f<><>"},  // longer: new string
      {"(o)", pmf::GLOBAL, "foo", "0", "2", "f00"},     // groups: new string
      {"(o)", 0, "foo", "0", "1", "f0o"},               // groups, once: in place
      {"^", pmf::GLOBAL, "ab", ">", "1", ">ab"},
      {"$", 0, "ab", "!", "1", "ab!"},
      {"", pmf::GLOBAL, "ab", "-", "3", "-a-b-"},
  };
  for (const row& r : rows) {
    // Needed for the row with the empty pattern: it would otherwise repeat the $ pattern of the
    // row before it and not reach three replacements.
    TN_current_match = nullptr;
    // CONST tells the handler that the replacement is a ready value on the stack, so no
    // replacement ops are run.
    PMOP* pm = pattern(OP_subst, r.pattern, r.pmflags | pmf::CONST);
    SV* s = var(r.subject);
    EXPECT_EQ(subst(pm, s, text(r.repl)), r.answer) << "s/" << r.pattern << "/" << r.repl << "/";
    EXPECT_EQ(str(s), r.result) << "s/" << r.pattern << "/" << r.repl << "/ on " << r.subject;
  }
}

// The number is matched as the text "12345". After a change the numeric flags must go, or the
// value would still read as 12345 in arithmetic while its string says "12x45". When nothing
// matches, the integer flag stays.
TEST_F(PpMatchTest, SubstOnANumberForcesAStringAndKeepsOnlyIt) {
  PMOP* pm = pattern(OP_subst, "3", pmf::CONST);
  SV* n = TN_pad_slots[1];
  sv_set_integer(n, 12345);
  EXPECT_EQ(subst(pm, n, text("x")), "1");
  EXPECT_EQ(str(n), "12x45");
  EXPECT_EQ(n->FLAGS & (IOK | NOK | pIOK | pNOK), 0u);
  EXPECT_TRUE(n->FLAGS & POK);

  PMOP* miss = pattern(OP_subst, "9", pmf::CONST);
  SV* m = TN_pad_slots[2];
  sv_set_integer(m, 777);
  EXPECT_EQ(subst(miss, m, text("x")), "");
  EXPECT_TRUE(m->FLAGS & IOK);  // untouched without a match
}

TEST_F(PpMatchTest, SubstOnAReadOnlyValueDies) {
  PMOP* pm = pattern(OP_subst, "a", pmf::CONST);
  SV* s = var("abc");
  s->FLAGS |= READONLY;
  push(s);
  push(text("x"));
  EXPECT_THROW(call(pm), tarn_jump);
  EXPECT_EQ(last_die_message(), "Modification of a read-only value attempted");
  // The flag is taken off again so that the variable is ordinary when it is released.
  s->FLAGS &= ~READONLY;
  EXPECT_EQ(str(s), "abc");
}

// Each a in "aba" becomes the original "aba", giving aba, b, aba. This holds only if the
// replacement text is not read from the target after it has begun to change.
TEST_F(PpMatchTest, SubstReplacementThatIsTheTargetItself) {
  PMOP* pm = pattern(OP_subst, "a", pmf::CONST | pmf::GLOBAL);
  SV* s = var("aba");
  EXPECT_EQ(subst(pm, s, s), "2");
  EXPECT_EQ(str(s), "abababa");
}

// ---- substitution with a computed replacement ----

class PpSubstComputedTest : public PpMatchTest {
 protected:
  // s/pattern/<the const op's value>/ with its replacement ops built by
  // hand: substcont after the const, the pattern op ending the chain.
  PMOP* computed(const char* text_, uint16_t pmflags, SV* repl) {
    // Control goes from the pattern op to substcont, which sends it to the const op for each
    // match; the const pushes its value and leads back to substcont. Once no match is left,
    // control passes to the pattern op's next, which is null here and ends the run loop.
    PMOP* pm = pattern(OP_subst, text_, pmflags);
    auto* sc = make<LOGOP>(OP_substcont);
    sc->other = pm;
    auto* k = make<SVOP>(OP_const);
    k->sv = repl;
    k->next = sc;
    pm->pmreplroot = sc;
    pm->pmreplstart = k;
    pm->next = nullptr;
    return pm;
  }
  // Goes through run() and not call(), because the subst handler only starts the work and the
  // replacement ops finish it.
  std::string run_subst(PMOP* pm, SV* target) {
    SV** base = TN_argstack_top;
    push(target);
    run(pm);
    V out = take(base);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? "" : out[0];
  }
};

// The replacement is a constant, so "$1" is copied as plain text and not filled in from the group.
// The three a's of "banana" give the count 3.
TEST_F(PpSubstComputedTest, CountsAndBuildsTheNewString) {
  SV* repl = text("<$1>");
  PMOP* pm = computed("(a)", pmf::GLOBAL, repl);
  SV* s = var("banana");
  const int32_t depth = TN_current_stack_record->context_index;
  EXPECT_EQ(run_subst(pm, s), "3");
  EXPECT_EQ(str(s), "b<$1>n<$1>n<$1>");
  EXPECT_EQ(TN_current_stack_record->context_index, depth);  // the SUBST entry is gone
}

TEST_F(PpSubstComputedTest, OnceAndNoMatch) {
  PMOP* once = computed("n", 0, text("N"));
  SV* s = var("banana");
  EXPECT_EQ(run_subst(once, s), "1");
  EXPECT_EQ(str(s), "baNana");
  // Without a match the replacement ops are never needed: the answer is the empty string and the
  // target keeps its text.
  PMOP* none = computed("z", pmf::GLOBAL, text("N"));
  SV* t = var("banana");
  EXPECT_EQ(run_subst(none, t), "");
  EXPECT_EQ(str(t), "banana");
}

TEST_F(PpSubstComputedTest, EmptyMatchesEndTheLoop) {
  PMOP* pm = computed("x*", pmf::GLOBAL, text("-"));
  SV* s = var("ab");
  EXPECT_EQ(run_subst(pm, s), "3");
  EXPECT_EQ(str(s), "-a-b-");
}

// Steps through the loop by hand to reach its limit quickly. With the limit lowered to 2 the first
// two substcont calls return the replacement start and the third dies. Each call after the first
// needs a replacement pushed, as the const op would do.
TEST_F(PpSubstComputedTest, TooManyStepsDieWithSubstitutionLoop) {
  PMOP* pm = computed("a", pmf::GLOBAL, text("x"));
  SV* s = var("aaaa");
  push(s);
  TN_current_op = pm;
  EXPECT_EQ(pp_subst(), pm->pmreplroot);  // pushes the SUBST entry, saves the state
  stack_record* rec = TN_current_stack_record;
  rec->contexts[rec->context_index].subst.max_iterations = 2;
  TN_current_op = pm->pmreplroot;
  EXPECT_EQ(pp_substcont(), pm->pmreplstart);  // the first step: no replacement yet
  push(text("x"));
  TN_current_op = pm->pmreplroot;
  EXPECT_EQ(pp_substcont(), pm->pmreplstart);
  push(text("x"));
  TN_current_op = pm->pmreplroot;
  EXPECT_THROW(pp_substcont(), tarn_jump);
  EXPECT_EQ(last_die_message(), "Substitution loop");
  // The die leaves the SUBST entry on the context stack, so the test itself releases the
  // half-built string and the saved state and then drops the entry.
  subst_context& sc = rec->contexts[rec->context_index].subst;
  sv_release(sc.new_string);
  subst_state_free(&sc.saved_state);
  rec->context_index--;
  EXPECT_EQ(str(s), "aaaa");  // a die leaves the target unchanged
}

TEST_F(PpMatchTest, SavedMatchStateRoundTrip) {
  // The optional group takes no part in matching "xacy", so the round trip also covers a group
  // that is not set.
  PMOP* pm = pattern(OP_match, "(a)(b)?(c)");
  EXPECT_EQ(match(pm, text("xacy")), V{"1"});
  regexp* rx = pm->pmrx;
  ASSERT_NE(rx->subject_copy, nullptr);
  char* copy = rx->subject_copy;
  // Four pairs: the whole match at index 0 and the three groups after it.
  std::vector<char*> starts(rx->group_start, rx->group_start + 4);
  std::vector<char*> ends(rx->group_end, rx->group_end + 4);
  saved_match_state* st = nullptr;
  // Saving moves the subject copy into the record instead of duplicating it. The pattern is left
  // without one, so its next match has to make its own and cannot disturb the saved pointers.
  subst_state_save(&st, rx);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(rx->subject_copy, nullptr);  // taken over by the record
  EXPECT_EQ(st->group_count, 3u);
  // Another match of the same pattern replaces its state...
  EXPECT_EQ(match(pm, text("ABC abc")), V{"1"});
  EXPECT_NE(rx->group_start[1], starts[1]);
  // ...and the record puts it back.
  subst_state_restore(&st, rx);
  EXPECT_EQ(rx->subject_copy, copy);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(rx->group_start[p], starts[p]) << p;
    EXPECT_EQ(rx->group_end[p], ends[p]) << p;
  }
  EXPECT_EQ(std::string(rx->group_start[3], rx->group_end[3]), "c");
  subst_state_free(&st);
  EXPECT_EQ(st, nullptr);
  // Freeing sets the slot to null, which is why a second call on it does nothing.
  subst_state_free(&st);  // an empty slot is left alone
}

TEST_F(PpMatchTest, SavedMatchStateGrowsForMoreGroups) {
  PMOP* small = pattern(OP_match, "(a)");
  PMOP* big = pattern(OP_match, "(a)(b)(c)(d)(e)");
  EXPECT_EQ(match(small, text("a")), V{"1"});
  saved_match_state* st = nullptr;
  subst_state_save(&st, small->pmrx);
  EXPECT_EQ(match(big, text("abcde")), V{"1"});
  // The slot already holds a record made for one group, and the same slot must now take five.
  subst_state_save(&st, big->pmrx);
  EXPECT_EQ(st->group_count, 5u);
  char** pairs = match_state_pairs(st);
  // The pairs lie as start and end in turn, with the whole match first, so group 5 is at 2 * 5 =
  // 10 and 11.
  EXPECT_EQ(std::string(pairs[10], pairs[11]), "e");
  subst_state_free(&st);
}

// ---- split ----

TEST_F(PpMatchTest, SplitCases) {
  struct row {
    const char* pattern;
    uint16_t pmflags;
    const char* subject;
    IV limit;
    V expected;
  };
  const uint16_t awk = pmf::SKIPWHITE | pmf::SPACE_ONLY;
  // Limit 0 drops trailing empty fields, -1 keeps them and a positive limit caps the count:
  // "a,b,,," gives two fields, five fields, or "a" and "b,,," for 2. A leading empty field stays
  // unless SKIPWHITE is set. Groups add their captures between the fields, undefined when unused,
  // and an empty subject gives no fields at all.
  const row rows[] = {
      {"\\s+", awk, "  a b  ", 0, {"a", "b"}},
      {"\\s+", awk, " a\t\nb c ", 2, {"a", "b c "}},
      {"\\s+", pmf::SPACE_ONLY, " a b", 0, {"", "a", "b"}},
      {",", 0, "a,b,,,", 0, {"a", "b"}},
      {",", 0, "a,b,,,", -1, {"a", "b", "", "", ""}},
      {",", 0, "a,b,,,", 2, {"a", "b,,,"}},
      {",", 0, ",a", 0, {"", "a"}},
      {"", 0, "abc", 0, {"a", "b", "c"}},
      {"", 0, "abc", 2, {"a", "bc"}},
      {"(,)", 0, "a,b", 0, {"a", ",", "b"}},
      {"(,)|(;)", 0, "a,b", 0, {"a", ",", "<undef>", "b"}},
      {"^", 0, "x\ny\n", 0, {"x\n", "y\n"}},
      {"^", 0, "x\ny", 0, {"x\n", "y"}},
      {"ab", 0, "xabyabz", 0, {"x", "y", "z"}},
      {"ab", 0, "xabyab", 0, {"x", "y"}},
      {"-+", 0, "a--b-c", 0, {"a", "b", "c"}},
      {",", 0, "", 0, {}},
      {",", 0, "abc", 0, {"abc"}},
  };
  for (const row& r : rows) {
    PMOP* pm = pattern(OP_pushre, r.pattern, r.pmflags);
    EXPECT_EQ(split(pm, r.subject, r.limit), r.expected)
        << "split /" << r.pattern << "/, '" << r.subject << "', " << r.limit;
  }
}

TEST_F(PpMatchTest, SplitIntoAnArrayTarget) {
  GV* gv = glob_with_array();
  AV* av = sv_gv(gv)->GP->AV;
  // Stores at 0 and 5 make the array longer than the three fields to come, so any old element left
  // behind would show up in elements().
  av_store_index(av, 0, sv_new_bytes("old", 3));
  av_store_index(av, 5, sv_new_bytes("older", 5));
  PMOP* pm = pattern(OP_pushre, ",");
  // For a split pattern this op pointer carries the glob whose array receives the fields, hence
  // the cast.
  pm->pmreplroot = reinterpret_cast<OP*>(gv);
  EXPECT_EQ(split(pm, "a,b,c", 0, SCALAR), V{"3"});
  EXPECT_EQ(elements(av), (V{"a", "b", "c"}));
  EXPECT_EQ(split(pm, "", 0, SCALAR), V{"<undef>"});  // nothing: undef with an array target
  EXPECT_EQ(elements(av), V{});
  // With ONCE added and list context, the fields are returned on the stack and stored in the array
  // as well.
  pm->pmflags |= pmf::ONCE;
  EXPECT_EQ(split(pm, "x,y", 0, LIST), (V{"x", "y"}));
  EXPECT_EQ(elements(av), (V{"x", "y"}));
}

TEST_F(PpMatchTest, SplitScalarWithoutArrayFillsTheArgs) {
  GV* saved = TN_underscore_glob;
  // Scalar split without a target array fills the array of this glob. A fresh glob stands in for
  // it, so the shared one is not changed, and it is put back at the end.
  TN_underscore_glob = glob_with_array();
  PMOP* pm = pattern(OP_pushre, ",");
  EXPECT_EQ(split(pm, "p,q", 0, SCALAR), V{"2"});
  EXPECT_EQ(elements(sv_gv(TN_underscore_glob)->GP->AV), (V{"p", "q"}));
  TN_underscore_glob = saved;
}

TEST_F(PpMatchTest, SplitLoopGuard) {
  // Fields beyond length + 10 (plus the groups' share) are refused; an
  // ordinary split of a long string of separators stays well inside.
  PMOP* pm = pattern(OP_pushre, ",");
  std::string commas(50, ',');
  // Fifty separators make 51 empty fields, below the bound of 50 + 10. The limit of -1 is needed
  // to see them, since 0 would drop them all.
  EXPECT_EQ(split(pm, commas, -1).size(), 51u);
}

// ---- lock, threadsv, wantarray ----

TEST_F(PpMatchTest, LockReferencesAggregatesOnly) {
  OP* lock = make(OP_lock);
  AV* av = av_create();
  push(av);
  call(lock);
  // An array comes back as a reference to itself, while the plain scalar below comes back
  // unchanged.
  SV* ref = *TN_argstack_top--;
  ASSERT_TRUE(ref->FLAGS & ROK);
  EXPECT_EQ(sv_RV(ref), av);
  SV* s = var("x");
  push(s);
  call(lock);
  EXPECT_EQ(*TN_argstack_top--, s);
  sv_release(av);
}

TEST_F(PpMatchTest, ThreadsvDies) {
  OP* op = make(OP_threadsv);
  EXPECT_THROW(call(op), tarn_jump);
  EXPECT_EQ(last_die_message(), "tried to access per-thread data in non-threaded tarn");
}

TEST_F(PpMatchTest, WantarrayFollowsTheInnermostCall) {
  // The contexts are written by hand. The inner block entry wants a list in each round, so a
  // handler that looked at the block would answer yes three times; the answers have to follow the
  // sub entry beneath it.
  OP* op = make(OP_wantarray);
  auto answer = [&]() {
    call(op);
    return *TN_argstack_top--;
  };
  EXPECT_EQ(answer(), &TN_sv_undef);  // file level
  stack_record* rec = TN_current_stack_record;
  const struct {
    uint8_t want;
    SV* expected;
  } rows[] = {{CXW_LIST, &TN_sv_yes}, {CXW_SCALAR, &TN_sv_no}, {CXW_VOID, &TN_sv_undef}};
  for (const auto& r : rows) {
    rec->context_index = 1;
    rec->contexts[0] = context_entry{};
    rec->contexts[0].type = CXT_SUB;
    rec->contexts[0].want = r.want;
    rec->contexts[1] = context_entry{};
    rec->contexts[1].type = CXT_BLOCK;  // blocks do not count
    rec->contexts[1].want = CXW_LIST;
    EXPECT_EQ(answer(), r.expected);
  }
  // Back to -1, the empty context stack on which the file-level check above relied.
  rec->context_index = -1;
}

// ---- run-time compile and qr ----

TEST_F(PpMatchTest, RegcompCompilesOnlyWhenTheTextChanges) {
  PMOP* pm = make<PMOP>(OP_match, STACKED | SCALAR);
  patterns_.push_back(pm);
  // The regcomp op finds the op to compile for through its other pointer and takes the pattern
  // text from the stack.
  auto* rc = make<LOGOP>(OP_regcomp);
  rc->other = pm;
  rc->first = make(OP_null);
  SV* src = var("b+");
  push(src);
  EXPECT_EQ(call(rc), rc->next);
  regexp* first = pm->pmrx;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->precomp, static_cast<size_t>(first->precomp_len)), "b+");
  push(src);
  call(rc);
  // The same pointer shows that the pattern was kept. The comparison is by text, so a variable
  // with new contents, as below, leads to a new compile.
  EXPECT_EQ(pm->pmrx, first);  // same text: not compiled again
  EXPECT_EQ(match(pm, text("abbc")), V{"1"});
  sv_set_bytes(src, "\\s+", 3);
  push(src);
  call(rc);
  EXPECT_NE(pm->pmrx, nullptr);
  // The op's flags are worked out again from the new text, and \s+ is recognised as matching only
  // white space.
  EXPECT_TRUE(pm->pmflags & pmf::SPACE_ONLY);
}

TEST_F(PpMatchTest, RegcompWithKeepRunsOnce) {
  PMOP* pm = make<PMOP>(OP_match, STACKED | SCALAR);
  patterns_.push_back(pm);
  pm->pmflags = pm->pmpermflags = pmf::KEEP;
  pm->private_ = opp::MATCH_RUNTIME;
  auto* rc = make<LOGOP>(OP_regcomp);
  OP* wrapper = make(OP_regcreset);
  OP* after = make(OP_null);
  rc->other = pm;
  rc->first = wrapper;
  rc->next = after;
  push(var("x"));
  call(rc);
  // With KEEP the op before regcomp is linked straight to the op after it, so a later pass skips
  // the compile. The runtime bit is cleared for the same reason.
  EXPECT_EQ(wrapper->next, after);
  EXPECT_FALSE(pm->private_ & opp::MATCH_RUNTIME);
}

TEST_F(PpMatchTest, PatternObjectIsUsedWithoutRecompiling) {
  // A pattern object as qr makes one: a reference to a value whose 'r'
  // magic holds the pattern with one count of its own.
  PMOP* q = pattern(OP_qr, "a(b)c", 0, 0);
  SV* inner = new_value();
  // The magic's pointer is a second owner of the pattern besides the qr op, so it gets its own
  // count before it is stored.
  ++q->pmrx->refcnt;
  magic_record* mg = sv_attach_magic(inner, reinterpret_cast<SV*>(q->pmrx), 'r', nullptr, 0);
  SV* obj = sv_make_temp(sv_reference_taking(inner));

  PMOP* pm = make<PMOP>(OP_match, STACKED | LIST);
  patterns_.push_back(pm);
  auto* rc = make<LOGOP>(OP_regcomp);
  rc->other = pm;
  rc->first = make(OP_null);
  push(obj);
  call(rc);
  EXPECT_EQ(pm->pmrx, q->pmrx);
  // One count each for the qr op, the object's magic and the match op. TearDown drops the first
  // and the third through patterns_.
  EXPECT_EQ(q->pmrx->refcnt, 3u);
  EXPECT_EQ(match(pm, text("xabcx")), V{"b"});
  // The object's count goes with it here; its free hook is not ours to run.
  mg->HOOKS = nullptr;
  regfree(q->pmrx);
}

}  // namespace
