// Installing subs and formats: redefinition and prototype warnings, stubs,
// the BEGIN/INIT/END lists, placeholders, and constant subs.
#include <gtest/gtest.h>

#include <string>

#include "compiler/op_build.h"
#include "compiler/op_sub.h"
#include "compiler/parser.h"
#include "compiler/peep.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/switches.h"
#include "tests/unit/op_build_fixture.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// Compiles small subs and formats through begin_subroutine_compile and define_subroutine or
// format_define, then reads back the CVs, pads, globs and warning text they leave. The fixture
// gives each test empty BEGIN, INIT and END lists and afterwards restores the interpreter's own
// lists and error glob, which are globals that outlive a test. Most tests go through define(),
// which opens and closes one compile, and find the result with sub_of(); those that need the CV or
// its pad during the compile open it by hand. The second fixture calls the prototype comparison
// and the constant detection directly, mostly on hand-built op trees that must be linked and
// optimised first.
class SubDefineTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    saved_begin_ = TN_begin_subs;
    saved_init_ = TN_init_subs;
    saved_end_ = TN_end_subs;
    saved_errgv_ = TN_eval_error_glob;
    // Null lists let a test check exact positions, and let a list that is still null show that
    // nothing was queued.
    TN_begin_subs = TN_init_subs = TN_end_subs = nullptr;
  }
  void TearDown() override {
    // The lists built by the test go before the saved pointers are put back; the other order would
    // release the saved lists and leak the new ones. A test that queued nothing passes null here.
    sv_release(TN_begin_subs);
    sv_release(TN_init_subs);
    sv_release(TN_end_subs);
    TN_begin_subs = saved_begin_;
    TN_init_subs = saved_init_;
    TN_end_subs = saved_end_;
    // SetUp leaves this glob as it was, so the restore matters only after the error test, which
    // points it elsewhere and may return early from a failed assertion.
    TN_eval_error_glob = saved_errgv_;
    OpBuildFixture::TearDown();
  }

  // sub NAME (PROTO) BODY, as the parser hands it over; proto and body may
  // be null, name null for an anonymous sub.
  static CV* define(const char* name, const char* proto, OP* body) {
    // The floor returned here has to reach define_subroutine, which closes the compile. The body
    // argument was built before this line opened the new sub, so tests that need slots in the new
    // sub's pad call begin_subroutine_compile themselves.
    const int32_t floor = begin_subroutine_compile(0, name ? 0 : CV_ANON);
    return define_subroutine(floor, name ? k_pv(name) : nullptr, proto ? k_pv(proto) : nullptr,
                             body);
  }
  static CV* sub_of(const char* name) {
    // Without LOOKUP_ADD a missing name is not created. Null therefore means either that there is
    // no glob or that its sub slot is empty.
    GV* gv = gv_lookup(name, 0, SVt_PVCV);
    return gv ? sv_gv(gv)->GP->CV : nullptr;
  }
  // A prototype is the CV's own string value. POK tells an empty prototype, "", from none at all.
  static std::string proto_of(CV* cv) { return (cv->FLAGS & POK) ? sv_PV(cv) : "<none>"; }

  // Runs f, which must die before the save stack is back at its floor.
  std::string death_unwound(const std::function<void()>& f) {
    // Taken before f runs, because the jump out of f skips the unwinding at the end of the
    // compile. leave_scope then restores what the compile had saved, so later definitions do not
    // land in the half-made sub.
    const int32_t top = TN_save_top;
    std::string msg = death_of(f);
    leave_scope(top);
    return msg;
  }

 private:
  AV* saved_begin_ = nullptr;
  AV* saved_init_ = nullptr;
  AV* saved_end_ = nullptr;
  GV* saved_errgv_ = nullptr;
};

TEST_F(SubDefineTest, ANamedSubIsInstalledLinkedAndOptimised) {
  CV* cv = define("f", nullptr, k_iv(3));
  ASSERT_NE(cv, nullptr);
  EXPECT_EQ(sub_of("f"), cv);
  cv_body* b = sv_cv(cv);
  ASSERT_NE(b->ROOT, nullptr);
  EXPECT_EQ(b->ROOT->type, OP_leavesub);
  // leavesub is the last op to run, so the execution chain ends at the root.
  EXPECT_EQ(b->ROOT->next, nullptr);
  ASSERT_NE(b->START, nullptr);
  // Kids run before their parent, so a body of one constant starts at that constant and goes on to
  // leavesub.
  EXPECT_EQ(b->START->type, OP_const);
  EXPECT_NE(b->START->seq, 0);  // the optimiser ran
  EXPECT_EQ(b->GV, gv_lookup("f", 0, SVt_PVCV));
  EXPECT_EQ(b->CVSTASH, TN_current_package);
  EXPECT_EQ(b->FILEGV, TN_compiling_stmt.filegv);
  // The @_ of depth 1 is an array that takes counts only when changed.
  AV* pad = pad_of(cv);
  SV* args = sv_av(pad)->ARRAY[0];
  ASSERT_EQ(sv_kind(args), SVt_PVAV);
  EXPECT_EQ(sv_av(args)->FLAGS & (AV_REAL | AV_REIFY), AV_REIFY);
  // The compile state of the enclosing code is back.
  EXPECT_EQ(TN_compiling_sub, main_);
  EXPECT_EQ(TN_construct_line, NO_LINE);
}

TEST_F(SubDefineTest, ADeclaredStubTakesOverTheBodyAndWarnsAMismatch) {
  define("g", "$", nullptr);
  // The declaration alone leaves a placeholder in the package, as the p1 case further down shows.
  // Looking the name up as a sub is what yields a glob with a stub CV that carries the prototype.
  CV* stub = sub_of("g");
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(proto_of(stub), "$");
  EXPECT_EQ(sv_cv(stub)->ROOT, nullptr);
  std::string err = stderr_of([&] { define("g", "$$", k_iv(1)); });
  EXPECT_EQ(err, "Prototype mismatch: sub main::g ($) vs ($$) at -e line 7.\n");
  EXPECT_EQ(sub_of("g"), stub);  // the same value, now with a body
  EXPECT_NE(sv_cv(stub)->ROOT, nullptr);
  EXPECT_EQ(proto_of(stub), "$$");
  EXPECT_NE(sv_cv(stub)->PADLIST, nullptr);

  // No lookup comes between these two definitions, so the one with a body meets the placeholder
  // itself. It still warns with the full sub name, unlike a repeated bare declaration.
  define("h", "$", nullptr);
  err = stderr_of([&] { define("h", nullptr, k_iv(1)); });
  EXPECT_EQ(err, "Prototype mismatch: sub main::h ($) vs none at -e line 7.\n");
}

TEST_F(SubDefineTest, ANestedSubFindsItsOuterVariablesThroughTheStub) {
  define("n", nullptr, nullptr);
  CV* stub = sub_of("n");
  // Opened by hand to get hold of the CV under compilation, whose contents are about to move into
  // the stub.
  const int32_t floor = begin_subroutine_compile(0, 0);
  CV* compiled = TN_compiling_sub;
  AV* padlist = padlist_of(compiled);
  // Without this extra count the compiled CV could be freed once its contents have moved, and the
  // checks below would read freed memory.
  ++compiled->REFCNT;  // a nested sub's outer link
  define_subroutine(floor, k_pv("n"), nullptr, k_iv(1));
  EXPECT_EQ(sub_of("n"), stub);
  EXPECT_EQ(padlist_of(stub), padlist);
  EXPECT_EQ(sv_cv(stub)->OUTSIDE, main_);
  // The emptied CV now has the stub as its outer sub. A nested sub that still links to the emptied
  // CV gets from there to the stub, which owns the pads now.
  EXPECT_EQ(sv_cv(compiled)->OUTSIDE, stub);
  EXPECT_EQ(sv_cv(compiled)->PADLIST, nullptr);
  EXPECT_EQ(compiled->REFCNT, 1u);
  // Drops the count taken above, which by now is the last one.
  sv_release(compiled);
}

TEST_F(SubDefineTest, PadValuesArePreparedForRunningOrCloning) {
  // A plain sub: targets become busy temporaries, lexicals stay as they are.
  int32_t floor = begin_subroutine_compile(0, 0);
  CV* cv = TN_compiling_sub;
  const int32_t my = declare("$m");
  const int32_t tmp = pad_alloc(OP_add, PADTMP);
  // pad_alloc may have set these flags already; clearing them shows that define_subroutine sets
  // them itself.
  TN_pad_slots[tmp]->FLAGS &= ~(PADTMP | PADBUSY);
  define_subroutine(floor, k_pv("plain"), nullptr, k_iv(1));
  // No stub exists for this name, so the pads stay with the CV that was compiled.
  SV** slots = sv_av(pad_of(cv))->ARRAY;
  EXPECT_EQ(slots[my]->FLAGS & (PADTMP | PADMY), PADMY);
  EXPECT_EQ(slots[tmp]->FLAGS & (PADTMP | PADBUSY), PADTMP | PADBUSY);

  // A closure prototype keeps only its captures and inner subs.
  floor = begin_subroutine_compile(0, CV_ANON | CV_CLONE);
  CV* proto = TN_compiling_sub;
  const int32_t own = declare("$own");
  const int32_t target = pad_alloc(OP_add, PADTMP);
  // The next lines build a captured variable by hand: a slot whose name entry carries FAKE, the
  // mark that tells a capture from the sub's own lexicals.
  const int32_t fake = pad_alloc(OP_padsv, PADMY);
  SV* entry = pad_name_create("$far", 0, PAD_NAME_IN_SCOPE);
  entry->FLAGS |= FAKE;
  av_store_index(TN_pad_names, fake, entry);
  // Kept for comparison, since a capture must come through with the very same value.
  SV* far = TN_pad_slots[fake];
  CV* made = define_subroutine(floor, nullptr, nullptr, k_iv(1));
  ASSERT_EQ(made, proto);
  slots = sv_av(pad_of(proto))->ARRAY;
  // Every closure gets its own lexicals and targets when it is cloned, so the prototype's slots
  // hold the shared undef instead.
  EXPECT_EQ(slots[own], &TN_sv_undef);
  EXPECT_EQ(slots[target], &TN_sv_undef);
  EXPECT_EQ(slots[fake], far);
  // The name list covers the whole pad.
  EXPECT_GE(av_last_index(names_of(proto)), av_last_index(pad_of(proto)));
  // No glob holds an anonymous sub, so the test gives back its count.
  sv_release(proto);
}

TEST_F(SubDefineTest, RedefinitionWarnings) {
  // Each row defines one name twice and expects the text from the second definition. An empty
  // prototype makes a constant sub: going from 5 to 6 warns even with warnings off (c1), 5 to 5 is
  // silent (c2), and 5 to 5 with warnings on gives the ordinary text (c3).
  struct row {
    const char* name;
    const char* old_proto;
    IV old_value;
    const char* new_proto;
    IV new_value;
    bool warnings;
    const char* expect;
  };
  const row rows[] = {
      {"r1", nullptr, 1, nullptr, 2, false, ""},
      {"r2", nullptr, 1, nullptr, 2, true, "Subroutine r2 redefined at -e line 7.\n"},
      {"c1", "", 5, "", 6, false, "Constant subroutine c1 redefined at -e line 7.\n"},
      {"c2", "", 5, "", 5, false, ""},
      {"c3", "", 5, "", 5, true, "Subroutine c3 redefined at -e line 7.\n"},
  };
  for (const row& r : rows) {
    define(r.name, r.old_proto, k_iv(r.old_value));
    CV* old = sub_of(r.name);
    ++old->REFCNT;  // kept to see that the glob let it go
    TN_warnings_on = r.warnings;
    const std::string err = stderr_of([&] { define(r.name, r.new_proto, k_iv(r.new_value)); });
    TN_warnings_on = false;
    EXPECT_EQ(err, r.expect) << r.name;
    EXPECT_NE(sub_of(r.name), old) << r.name;
    EXPECT_EQ(old->REFCNT, 1u) << r.name;
    sv_release(old);
  }
  // A non-constant body redefining a constant sub counts as different.
  define("c4", "", k_iv(5));
  const std::string err = stderr_of([&] {
    // One operand is the variable $q, so the addition cannot be folded into a constant.
    define("c4", "", op_make_binary(OP_add, 0, k_iv(1), scalar_var("q")));
  });
  EXPECT_EQ(err, "Constant subroutine c4 redefined at -e line 7.\n");
}

TEST_F(SubDefineTest, RedefinitionWarningsUseTheConstructLineAndSpareAutouse) {
  TN_warnings_on = true;
  define("w", nullptr, k_iv(1));
  // When set, this line takes the place of the current line, 7, in the warning.
  TN_construct_line = 12;
  EXPECT_EQ(stderr_of([&] { define("w", nullptr, k_iv(2)); }),
            "Subroutine w redefined at -e line 12.\n");
  // The definition uses up the construct line. The current line is back at 7, so 12 was only
  // borrowed for the message.
  EXPECT_EQ(TN_construct_line, NO_LINE);
  EXPECT_EQ(TN_compiling_stmt.line, 7u);
  // Redefining a sub in package autouse stays silent even with warnings on.
  define("autouse::f", nullptr, k_iv(1));
  EXPECT_EQ(stderr_of([&] { define("autouse::f", nullptr, k_iv(2)); }), "");
}

TEST_F(SubDefineTest, TheRunningSortComparisonCannotBeRedefined) {
  CV* cv = define("by", nullptr, k_iv(1));
  stack_record* rec = TN_current_stack_record;
  const int32_t kind = rec->kind;
  OP* saved_sort = TN_active_sort_sub;
  // Makes the current stack record look like a running sort. The active comparison is known by its
  // first op, not by its CV, hence START on the next line.
  rec->kind = SR_SORT;
  TN_active_sort_sub = sv_cv(cv)->START;
  EXPECT_EQ(death_unwound([&] { define("by", nullptr, k_iv(2)); }),
            "Can't redefine active sort subroutine by");
  // The definition dies before it touches the glob, so the old comparison is still installed.
  EXPECT_EQ(sub_of("by"), cv);
  // Another sub may be redefined while the sort runs.
  define("other", nullptr, k_iv(1));
  define("other", nullptr, k_iv(2));
  // The record is live interpreter state, so its kind has to be put back.
  rec->kind = kind;
  TN_active_sort_sub = saved_sort;
}

TEST_F(SubDefineTest, ARunningSubCannotBeEmptied) {
  CV* cv = define("busy", nullptr, k_iv(1));
  // A nonzero depth stands for a running call. The check comes before anything is freed, so the
  // same CV can be emptied once the depth is 0 again.
  sv_cv(cv)->DEPTH = 1;
  EXPECT_EQ(death_unwound([&] { cv_destroy_body(cv); }), "Can't undef active subroutine");
  sv_cv(cv)->DEPTH = 0;
  cv_destroy_body(cv);
  EXPECT_EQ(sv_cv(cv)->ROOT, nullptr);
  EXPECT_EQ(sv_cv(cv)->PADLIST, nullptr);
}

TEST_F(SubDefineTest, TheDebuggerLearnsWhereEachSubIs) {
  GV* saved_db = TN_db_sub_glob;
  // Looked up as a hash because the positions are stored in %DB::sub, keyed by full sub name.
  TN_db_sub_glob = gv_lookup("DB::sub", LOOKUP_ADD, SVt_PVHV);
  TN_debugger_flags = 0x10;
  const int32_t floor = begin_subroutine_compile(0, 0);
  TN_compiling_stmt.line = 9;
  define_subroutine(floor, k_pv("Dbg::where"), nullptr, k_iv(1));
  // Subs in package DB itself get no entry.
  define("DB::hidden", nullptr, k_iv(1));
  HV* table = sv_gv(TN_db_sub_glob)->GP->HV;
  SV** entry = hv_fetch_bytes(table, "Dbg::where", 10, false);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(sv_string_of(*entry, nullptr)), "-e:7-9");
  EXPECT_EQ(hv_fetch_bytes(table, "DB::hidden", 10, false), nullptr);
  TN_debugger_flags = 0;
  TN_db_sub_glob = saved_db;
}

TEST_F(SubDefineTest, ADeclarationOfADefinedSubChangesNothing) {
  CV* cv = define("d", "$", k_iv(1));
  // Repeating "$" keeps the prototype comparison quiet. With no body to install, the existing CV
  // is returned and the compile that was opened is closed again.
  const std::string err = stderr_of([&] { EXPECT_EQ(define("d", "$", nullptr), cv); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(sub_of("d"), cv);
  EXPECT_NE(sv_cv(cv)->ROOT, nullptr);
  EXPECT_EQ(TN_compiling_sub, main_);
}

TEST_F(SubDefineTest, EndBlocksRunNewestFirstAndInitBlocksInOrder) {
  CV* e1 = define("END", nullptr, k_iv(1));
  CV* e2 = define("END", nullptr, k_iv(2));
  CV* i1 = define("INIT", nullptr, k_iv(3));
  // Only the last part of the name counts: an INIT in another package joins the same list.
  CV* i2 = define("Pkg::INIT", nullptr, k_iv(4));
  ASSERT_NE(TN_end_subs, nullptr);
  ASSERT_EQ(av_last_index(TN_end_subs), 1);
  // Each END goes to the front of the list, so the second one is at index 0. INIT blocks are
  // appended and keep their order.
  EXPECT_EQ(sv_av(TN_end_subs)->ARRAY[0], e2);
  EXPECT_EQ(sv_av(TN_end_subs)->ARRAY[1], e1);
  ASSERT_EQ(av_last_index(TN_init_subs), 1);
  EXPECT_EQ(sv_av(TN_init_subs)->ARRAY[0], i1);
  EXPECT_EQ(sv_av(TN_init_subs)->ARRAY[1], i2);
  // Only the lists hold them.
  EXPECT_EQ(sub_of("END"), nullptr);
  EXPECT_EQ(sub_of("Pkg::INIT"), nullptr);
  EXPECT_EQ(e1->REFCNT, 1u);
}

TEST_F(SubDefineTest, ErrorsDropTheBodyAndStopAtBegin) {
  // Stands for an earlier syntax error. A sub defined after it is still returned, but without its
  // body.
  TN_compile_error_count = 1;
  CV* cv = define("late", nullptr, k_iv(1));
  ASSERT_NE(cv, nullptr);
  EXPECT_EQ(sv_cv(cv)->ROOT, nullptr);
  define("END", nullptr, k_iv(1));
  EXPECT_EQ(TN_end_subs, nullptr);  // not queued after errors

  // In this state the message stands alone. With 0, as set below, the text collected in $@ is put
  // in front of it.
  TN_eval_state = 0x4;
  EXPECT_EQ(death_unwound([&] { define("BEGIN", nullptr, k_iv(1)); }),
            "BEGIN not safe after errors--compilation aborted");
  TN_eval_state = 0;
  TN_eval_error_glob = gv_lookup("@", LOOKUP_ADD, SVt_PV);
  SV* errors = sv_gv(TN_eval_error_glob)->GP->SV;
  sv_set_text(errors, "syntax error at -e line 1, near \"+;\"\n");
  EXPECT_EQ(death_unwound([&] { define("BEGIN", nullptr, k_iv(1)); }),
            "syntax error at -e line 1, near \"+;\"\n"
            "BEGIN not safe after errors--compilation aborted");
  // A count left above zero would make later definitions lose their bodies as well.
  TN_compile_error_count = 0;
}

TEST_F(SubDefineTest, ADeclarationWithoutAGlobLeavesAPlaceholder) {
  // No CV is made, so the result is null. The package entry is a plain scalar whose string is the
  // prototype.
  EXPECT_EQ(define("p1", "$;$", nullptr), nullptr);
  SV** entry = hv_fetch_bytes(TN_main_package, "p1", 2, false);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(sv_kind(*entry), SVt_PVGV);
  EXPECT_EQ(std::string(sv_PV(*entry)), "$;$");
  EXPECT_EQ(TN_compiling_sub, main_);

  EXPECT_EQ(define("p2", nullptr, nullptr), nullptr);
  entry = hv_fetch_bytes(TN_main_package, "p2", 2, false);
  ASSERT_NE(entry, nullptr);
  // A declaration without a prototype stores the integer -1, which cannot be taken for prototype
  // text.
  EXPECT_EQ(sv_integer_of(*entry), -1);

  // A second declaration compares the prototypes, without a glob name.
  EXPECT_EQ(stderr_of([&] { define("p1", "$", nullptr); }),
            "Prototype mismatch: ($;$) vs ($) at -e line 7.\n");
  // The later declaration wins: "$" has replaced "$;$".
  EXPECT_EQ(std::string(sv_PV(*hv_fetch_bytes(TN_main_package, "p1", 2, false))), "$");
  EXPECT_EQ(stderr_of([&] { define("p2", nullptr, nullptr); }), "");

  // Anything else in the entry is a runaway.
  hv_store_bytes(TN_main_package, "p3", 2, sv_new_integer(7), 0);
  // The entry holds 7, which is neither prototype text nor the -1 of a bare declaration.
  EXPECT_EQ(stderr_of([&] { define("p3", nullptr, nullptr); }), "Runaway prototype at -e line 7.\n");
}

TEST_F(SubDefineTest, AnAnonymousSubStaysOutOfItsGlob) {
  CV* cv = define(nullptr, nullptr, k_iv(1));
  ASSERT_NE(cv, nullptr);
  EXPECT_TRUE(sv_cv(cv)->FLAGS & CV_ANON);
  EXPECT_EQ(sub_of("__ANON__"), nullptr);
  // The link goes one way: the CV names the __ANON__ glob for messages and the like, but the
  // glob's sub slot stays empty.
  EXPECT_EQ(sv_cv(cv)->GV, gv_lookup("__ANON__", 0, SVt_PVCV));
  sv_release(cv);  // the anoncode op would own it
}

TEST_F(SubDefineTest, FormatsGoIntoTheFormatSlot) {
  auto define_format = [](const char* name) {
    // The first argument is 1 for a format and 0 for a sub.
    const int32_t floor = begin_subroutine_compile(1, 0);
    CV* fm = TN_compiling_sub;
    format_define(floor, name ? k_pv(name) : nullptr, k_iv(1));
    return fm;
  };
  // A format without a name goes to STDOUT.
  CV* f1 = define_format(nullptr);
  GV* out = gv_lookup("STDOUT", 0, SVt_PVFM);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(sv_gv(out)->GP->FORM, f1);
  EXPECT_EQ(sv_fm(f1)->ROOT->type, OP_leavewrite);
  EXPECT_EQ(sv_fm(f1)->GV, out);
  TN_warnings_on = true;
  CV* f2 = nullptr;
  // The new format replaces the old one in the slot; the warning appears because warnings are on.
  EXPECT_EQ(stderr_of([&] { f2 = define_format("STDOUT"); }),
            "Format STDOUT redefined at -e line 7.\n");
  EXPECT_EQ(sv_gv(out)->GP->FORM, f2);
  EXPECT_EQ(TN_compiling_sub, main_);
}

// ---- prototypes and constants ----

// Bodies are linked and optimised, as a sub's are before anything reads them.
class SubProtoTest : public OpBuildFixture {};

TEST_F(SubProtoTest, MismatchTexts) {
  // old_proto is what the CV carries and new_proto what it is compared with; null means no
  // prototype, while "" is a real one, printed as ().
  struct row {
    const char* old_proto;
    const char* new_proto;
    bool with_glob;
    const char* expect;
  };
  const row rows[] = {
      {"$", "$$", true, "Prototype mismatch: sub main::m ($) vs ($$) at -e line 7.\n"},
      {"$", nullptr, true, "Prototype mismatch: sub main::m ($) vs none at -e line 7.\n"},
      {nullptr, "@", true, "Prototype mismatch: sub main::m vs (@) at -e line 7.\n"},
      {"", nullptr, false, "Prototype mismatch: () vs none at -e line 7.\n"},
      {"$", "$", true, ""},
      {nullptr, nullptr, true, ""},
  };
  GV* gv = gv_lookup("m", LOOKUP_ADD, SVt_PVCV);
  for (const row& r : rows) {
    SV* cv = sv_create(0);
    sv_raise_type(cv, SVt_PVCV);
    // Setting the string turns on POK, so a row with null leaves the CV without a prototype.
    if (r.old_proto) sv_set_text(cv, r.old_proto);
    const std::string err = stderr_of([&] {
      // The glob only supplies the name. Without it the message leaves out "sub main::m".
      cv_compare_proto(static_cast<CV*>(cv), r.with_glob ? gv : nullptr, r.new_proto);
    });
    EXPECT_EQ(err, r.expect);
    sv_release(cv);
  }
}

TEST_F(SubProtoTest, ConstantResultOfABody) {
  // nextstate const leavesub
  OP* c = k_iv(9);
  OP* root = unop(OP_leavesub, listop(OP_lineseq, {statement(1), c}));
  OP* start = op_link_exec(root);
  // Cuts the chain after leavesub, so that the optimiser and the constant search both stop there.
  root->next = nullptr;
  op_peephole(start);
  SV* sv = op_tree_constant_result(start, nullptr);
  // The result is the constant op's own value, not a copy, and it has been made read-only. It must
  // be examined before the tree is freed.
  ASSERT_EQ(sv, static_cast<SVOP*>(c)->sv);
  EXPECT_TRUE(sv->FLAGS & READONLY);
  op_tree_free(root);

  // Two values, or an operation, are not a constant.
  OP* two = unop(OP_leavesub, listop(OP_lineseq, {statement(1), k_iv(1), statement(2), k_iv(2)}));
  start = op_link_exec(two);
  two->next = nullptr;
  op_peephole(start);
  EXPECT_EQ(op_tree_constant_result(start, nullptr), nullptr);
  op_tree_free(two);
  // Built with the plain tree helper, so the addition stays an op although both operands are
  // constants.
  OP* sum = unop(OP_leavesub, binop(OP_add, k_iv(1), k_iv(2)));
  start = op_link_exec(sum);
  sum->next = nullptr;
  op_peephole(start);
  EXPECT_EQ(op_tree_constant_result(start, nullptr), nullptr);
  op_tree_free(sum);

  // An unlinked block: the statement after its first kid.
  OP* block = listop(OP_lineseq, {statement(1), k_pv("k")});
  SV* k = op_tree_constant_result(block, nullptr);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(std::string(sv_PV(k)), "k");
  op_tree_free(block);
  EXPECT_EQ(op_tree_constant_result(nullptr, nullptr), nullptr);
}

TEST_F(SubProtoTest, ALexicalIsConstantOnlyWhenNothingElseHoldsIt) {
  CV* cv = new_sub(main_, 0);
  compile_sub(cv);
  const int32_t slot = declare("$v");
  SV* value = sv_av(pad_of(cv))->ARRAY[slot];
  // Builds the body "$v" afresh, linked and optimised. The root is returned for freeing and the
  // start for searching.
  auto body = [&] {
    OP* root = unop(OP_leavesub, listop(OP_lineseq, {statement(1), pad_op(OP_padsv, slot)}));
    OP* start = op_link_exec(root);
    root->next = nullptr;
    op_peephole(start);
    return std::pair<OP*, OP*>(root, start);
  };
  auto [root, start] = body();
  EXPECT_EQ(op_tree_constant_result(start, nullptr), nullptr);  // no sub: no pad
  // With its pad known and no other holder, the lexical's value counts as a constant.
  EXPECT_EQ(op_tree_constant_result(start, cv), value);
  // Read-only alone is enough to pass, as shown below, so the flag is cleared to let only the
  // count decide.
  value->FLAGS &= ~READONLY;
  ++value->REFCNT;  // a closure holds it too
  EXPECT_EQ(op_tree_constant_result(start, cv), nullptr);
  // A read-only value cannot change, so it is a constant even with a second holder.
  value->FLAGS |= READONLY;
  EXPECT_EQ(op_tree_constant_result(start, cv), value);
  // Takes back the extra count and the flag before the pad is torn down.
  --value->REFCNT;
  value->FLAGS &= ~READONLY;
  op_tree_free(root);
  compile_sub(main_);
}

TEST_F(SubProtoTest, ConstantSubsNeedAnEmptyPrototype) {
  CV* cv = new_sub(nullptr, 0);
  OP* root = unop(OP_leavesub, listop(OP_lineseq, {statement(1), k_iv(4)}));
  sv_cv(cv)->START = op_link_exec(root);
  sv_cv(cv)->ROOT = root;
  root->next = nullptr;
  op_peephole(sv_cv(cv)->START);
  // Neither a missing prototype nor "$" will do, though the body is the constant 4 each time; only
  // "" makes the sub constant.
  EXPECT_EQ(cv_constant_result(cv), nullptr);
  sv_set_text(cv, "$");
  EXPECT_EQ(cv_constant_result(cv), nullptr);
  sv_set_text(cv, "");
  SV* sv = cv_constant_result(cv);
  ASSERT_NE(sv, nullptr);
  EXPECT_EQ(sv_IV(sv), 4);
  // Detached first, so that freeing the CV later does not free the same tree again.
  sv_cv(cv)->ROOT = nullptr;
  sv_cv(cv)->START = nullptr;
  op_tree_free(root);
}

}  // namespace
