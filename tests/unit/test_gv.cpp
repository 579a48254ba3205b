// Globs and packages: name resolution, packages, the special names, glob
// records and their sharing, qualified names, the used-once check, file
// globs, unique globs and new I/O handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/glob_test_support.h"
#include "values/av.h"
#include "values/mg_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Drives glob and package lookup and then inspects the globs, their records and the symbol tables
// directly. A lookup either finds or creates, depending on its flag word, and compile_in and
// run_in decide which package an unqualified name belongs to; stderr_of and die_text capture what
// was reported. Order matters within a test, because special setup happens when a glob is first
// made and a repeated creating lookup marks it as used again. Globs may share one counted record,
// so tests that share or fake slots adjust REFCNT by hand. text_of reads a scalar as a string, or
// gives <undef> when it holds none.
std::string text_of(SV* sv) {
  // The private flag: a value with get magic keeps its string there.
  return (sv->FLAGS & pPOK) ? std::string(sv_PV(sv), static_cast<size_t>(sv_CUR(sv))) : "<undef>";
}

}  // namespace

class Globs : public GlobFixture {};

// ---- Resolving names ----

TEST_F(Globs, SpellingsOfOneNameReachOneGlob) {
  // The name is created under one spelling and looked up under another; full is the name the glob
  // then reports.
  struct Case {
    const char* made;
    const char* looked_up;
    const char* full;
  };
  const Case cases[] = {
      {"P::x", "P'x", "P::x"},
      {"::x", "main::x", "main::x"},
      {"main::y", "*main::y", "main::y"},
      {"z", "main::main::z", "main::z"},
      {"Outer::Inner::v", "Outer'Inner::v", "Outer::Inner::v"},
      {"main::Deep::w", "Deep::w", "main::Deep::w"},  // named as first written
  };
  for (const Case& c : cases) {
    GV* made = gv_lookup(c.made, LOOKUP_ADD, SVt_PV);
    ASSERT_NE(made, nullptr) << c.made;
    // Flags of 0 cannot create, so getting the same pointer back proves that both spellings
    // resolve to one symbol table entry.
    EXPECT_EQ(gv_lookup(c.looked_up, 0, SVt_PV), made) << c.looked_up;
    EXPECT_EQ(full_name(made), c.full) << c.made;
  }
}

TEST_F(Globs, PackagesAreNamedAsWrittenUpToTheSeparator) {
  GV* gv = gv_lookup("Q'R::s", LOOKUP_ADD, SVt_PV);
  ASSERT_NE(gv, nullptr);
  HV* q = gv_stash_by_name("Q", false);
  // The package was created through the apostrophe spelling but is found through double colons;
  // both separators lead to the same nested entry.
  HV* r = gv_stash_by_name("Q::R", false);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(sv_hv(q)->NAME, "Q");
  // NAME keeps the spelling used when the package was created, and the full name of a glob inside
  // it is built from that spelling.
  EXPECT_STREQ(sv_hv(r)->NAME, "Q'R");
  EXPECT_EQ(sv_gv(gv)->GVSTASH, r);
  EXPECT_EQ(full_name(gv), "Q'R::s");
  // An apostrophe at the very end is part of the name.
  GV* tick = gv_lookup("t'", LOOKUP_ADD, SVt_PV);
  EXPECT_EQ(sv_gv(tick)->GVSTASH, TN_main_package);
  EXPECT_STREQ(sv_gv(tick)->NAME, "t'");
}

TEST_F(Globs, PackagesNestThroughEntriesEndingInColons) {
  // Creating the inner package also creates Outer on the way, which the checks below rely on.
  HV* inner = gv_stash_by_name("Outer::Inner", true);
  ASSERT_NE(inner, nullptr);
  EXPECT_STREQ(sv_hv(inner)->NAME, "Outer::Inner");

  // The symbol table key of a package carries the trailing colons, and so does its glob's NAME,
  // while the NAME of the package itself does not.
  SV* outer_glob = entry(TN_main_package, "Outer::");
  ASSERT_NE(outer_glob, nullptr);
  ASSERT_EQ(sv_kind(outer_glob), SVt_PVGV);
  HV* outer = sv_gv(outer_glob)->GP->HV;
  EXPECT_STREQ(sv_hv(outer)->NAME, "Outer");
  EXPECT_STREQ(sv_gv(outer_glob)->NAME, "Outer::");

  SV* inner_glob = entry(outer, "Inner::");
  ASSERT_NE(inner_glob, nullptr);
  EXPECT_EQ(sv_gv(inner_glob)->GP->HV, inner);
  // A name that ends in double colons stands for the package's own glob, not for a symbol inside
  // the package.
  EXPECT_EQ(gv_lookup("Outer::Inner::", 0, SVt_PVHV), inner_glob);
  EXPECT_EQ(full_name(static_cast<GV*>(inner_glob)), "Outer::Inner::");

  // The root is its own entry "main::"; "::" alone names that entry.
  GV* root = gv_lookup("::", 0, SVt_PVHV);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(sv_gv(root)->GP->HV, TN_main_package);
  EXPECT_EQ(gv_stash_by_name("main", false), TN_main_package);
  EXPECT_EQ(gv_stash_by_name("main::Outer", false), outer);
  // Repeated leading main:: parts lead back to the root, so they do not change which package is
  // reached.
  EXPECT_EQ(gv_stash_by_name("main::main::Outer::Inner", false), inner);

  SV* name = sv_new_bytes("Outer", 0);
  EXPECT_EQ(gv_stash_by_value(name, false), outer);
  sv_release(name);
}

TEST_F(Globs, LookingUpWithoutCreatingMakesNothing) {
  EXPECT_EQ(gv_lookup("nothing", 0, SVt_PV), nullptr);
  EXPECT_EQ(entry(TN_main_package, "nothing"), nullptr);
  EXPECT_EQ(gv_lookup("Nowhere::x", 0, SVt_PV), nullptr);
  // The missing symbol must not leave its package behind either, so the table is checked for the
  // package glob after both kinds of lookup.
  EXPECT_EQ(entry(TN_main_package, "Nowhere::"), nullptr);
  EXPECT_EQ(gv_stash_by_name("Nowhere", false), nullptr);
  EXPECT_EQ(entry(TN_main_package, "Nowhere::"), nullptr);
}

TEST_F(Globs, ALongPackageNameWorksLikeAShortOne) {
  // The name is created from bytes with a count and then found through a NUL-terminated string and
  // as a symbol's qualifier; all three have to agree at 300 characters.
  const std::string name(300, 'p');
  HV* made = gv_stash_by_bytes(name.data(), static_cast<int32_t>(name.size()), true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(sv_hv(made)->NAME, name);
  EXPECT_EQ(gv_stash_by_name(name.c_str(), false), made);
  GV* gv = gv_lookup((name + "::v").c_str(), LOOKUP_ADD, SVt_PV);
  EXPECT_EQ(sv_gv(gv)->GVSTASH, made);
}

TEST_F(Globs, SomeNamesAlwaysLiveInMain) {
  HV* foo = gv_stash_by_name("Foo", true);
  // With Foo as the package being compiled, an unqualified name would land there by default, so
  // finding it in main shows that the name itself made the choice.
  compile_in(foo);
  const char* const to_main[] = {"STDIN", "STDOUT", "STDERR", "INC", "ARGV", "ARGVOUT",
                                 "ENV",   "_",      "/",      "1",   "\027"};
  for (const char* name : to_main) {
    GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVGV);
    ASSERT_NE(gv, nullptr) << name;
    EXPECT_EQ(sv_gv(gv)->GVSTASH, TN_main_package) << name;
  }
  // The match is on the whole name and its case: stderr, INCX and _x stay in Foo although STDERR,
  // INC and _ go to main.
  const char* const to_foo[] = {"stderr", "Stdin", "INCX", "_x", "ENVY", "SIGNAL", "ARGVX"};
  for (const char* name : to_foo) {
    GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVGV);
    ASSERT_NE(gv, nullptr) << name;
    EXPECT_EQ(sv_gv(gv)->GVSTASH, foo) << name;
  }

  // SIG too (made here by hand: creating %SIG sets up the signal tables).
  SV* sig = sv_create(0);
  // A bare scalar is turned into a glob first and then stored under its name, so the final lookup
  // only has to find it. That lookup still runs with Foo as the current package.
  gv_setup(sig, TN_main_package, "SIG", 3, false);
  hv_store_bytes(TN_main_package, "SIG", 3, sig, 0);
  EXPECT_EQ(gv_lookup("SIG", 0, SVt_PVHV), sig);
}

TEST_F(Globs, AtRunTimeUnqualifiedNamesUseTheStatementsPackage) {
  HV* bar = gv_stash_by_name("Bar", true);
  HV* elsewhere = gv_stash_by_name("Elsewhere", true);
  // A decoy: if the run-time lookup consulted this package instead of the running statement's, x
  // would land in Elsewhere and the first check would fail.
  TN_current_package = elsewhere;  // only what compiling uses
  run_in(bar);
  EXPECT_EQ(sv_gv(gv_lookup("x", LOOKUP_ADD, SVt_PV))->GVSTASH, bar);
  EXPECT_EQ(sv_gv(gv_lookup("STDERR", LOOKUP_ADD, SVt_PVGV))->GVSTASH, TN_main_package);
  // A qualified name ignores the running statement's package.
  EXPECT_EQ(sv_gv(gv_lookup("Elsewhere::y", LOOKUP_ADD, SVt_PV))->GVSTASH, elsewhere);
}

// ---- Lookup flags ----

TEST_F(Globs, MultiMarksNewGlobsOnlyWhenAskedAndSeenGlobsAlways) {
  GV* gv = gv_lookup("Pn::v", LOOKUP_ADD, SVt_PV);
  SV* package_glob = entry(TN_main_package, "Pn::");
  EXPECT_EQ(sv_gv(gv)->FLAGS & GV_MULTI, 0);
  EXPECT_EQ(sv_gv(package_glob)->FLAGS & GV_MULTI, 0);

  // Passing through an existing package glob marks it, even when only looking.
  EXPECT_EQ(gv_lookup("Pn::v", 0, SVt_PV), gv);
  EXPECT_NE(sv_gv(package_glob)->FLAGS & GV_MULTI, 0);
  EXPECT_EQ(sv_gv(gv)->FLAGS & GV_MULTI, 0);
  // A second creating lookup marks the symbol.
  gv_lookup("Pn::v", LOOKUP_ADD, SVt_PV);
  EXPECT_NE(sv_gv(gv)->FLAGS & GV_MULTI, 0);

  // This flag works without LOOKUP_ADD: it creates the symbol and marks both it and the new
  // package glob at once.
  GV* multi = gv_lookup("Pm::w", LOOKUP_MULTI, SVt_PV);
  EXPECT_NE(sv_gv(multi)->FLAGS & GV_MULTI, 0);
  EXPECT_NE(sv_gv(entry(TN_main_package, "Pm::"))->FLAGS & GV_MULTI, 0);
}

TEST_F(Globs, EveryNonZeroFlagWordCreates) {
  for (int32_t flags : {LOOKUP_ADD, LOOKUP_MULTI, LOOKUP_LEXER, LOOKUP_LEXER | LOOKUP_MULTI}) {
    // The flag value is part of the name, so each round starts from a glob that does not exist
    // yet.
    const std::string name = "made_" + std::to_string(flags);
    GV* gv = gv_lookup(name.c_str(), flags, SVt_PV);
    ASSERT_NE(gv, nullptr) << flags;
    EXPECT_EQ(sv_kind(gv), SVt_PVGV);
    EXPECT_EQ(entry(TN_main_package, name.c_str()), gv);
  }
}

TEST_F(Globs, WarnFlagReportsOnlyAGlobThatHadToBeMade) {
  // The report quotes the name as it was passed, including the leading star. The second lookup
  // finds the glob just made and stays silent.
  const std::string first = stderr_of([] { gv_lookup("*main::late", LOOKUP_WARN, SVt_PV); });
  EXPECT_TRUE(starts_with(first, "Had to create *main::late unexpectedly")) << first;
  EXPECT_EQ(stderr_of([] { gv_lookup("late", LOOKUP_WARN, SVt_PV); }), "");
}

TEST_F(Globs, NoSetupLeavesAPlaceholderAsItIs) {
  // A plain integer sits in the symbol table where a glob is expected. With LOOKUP_NO_SETUP the
  // lookup hands it back unconverted, so a caller using that flag has to check the kind before
  // treating the result as a glob.
  SV* placeholder = sv_new_integer(-1);
  hv_store_bytes(TN_main_package, "declared", 8, placeholder, 0);
  GV* got = gv_lookup("declared", LOOKUP_NO_SETUP, SVt_PVCV);
  EXPECT_EQ(static_cast<SV*>(got), placeholder);
  EXPECT_EQ(sv_kind(placeholder), SVt_IV);
  EXPECT_EQ(sv_IV(placeholder), -1);
}

TEST_F(Globs, CreatingLookupsAddTheSlotOfTheirKind) {
  GV* gv = gv_lookup("slots", LOOKUP_ADD, SVt_PV);
  // Later lookups add slots to this same record, so the pointer can be read again after each of
  // them.
  GP* gp = record(gv);
  // The scalar slot comes with the new glob, while arrays, hashes and I/O slots wait for a
  // creating lookup of their own kind.
  EXPECT_NE(gp->SV, nullptr);
  EXPECT_EQ(gp->AV, nullptr);
  gv_lookup("slots", 0, SVt_PVAV);  // looking creates nothing
  EXPECT_EQ(gp->AV, nullptr);
  gv_lookup("slots", LOOKUP_ADD, SVt_PVAV);
  EXPECT_NE(gp->AV, nullptr);
  gv_lookup("slots", LOOKUP_ADD, SVt_PVHV);
  EXPECT_NE(gp->HV, nullptr);
  EXPECT_EQ(gp->IO, nullptr);
  gv_lookup("slots", LOOKUP_ADD, SVt_PVIO);
  ASSERT_NE(gp->IO, nullptr);
  EXPECT_EQ(sv_kind(gp->IO), SVt_PVIO);
  gv_lookup("slots", LOOKUP_ADD, SVt_PVCV);  // code and formats are not made here
  EXPECT_EQ(gp->CV, nullptr);
  EXPECT_EQ(gp->FORM, nullptr);
}

TEST_F(Globs, ANewGlobRecordsWhereItWasMade) {
  GV* file = gv_fetch_source_file("t/made.t");
  // A new glob copies its line and file from the statement being compiled, so both are set before
  // the lookup.
  TN_compiling_stmt.line = 17;
  TN_compiling_stmt.filegv = file;
  // Taken before the lookup, because the new glob adds one reference to its package.
  const uint32_t package_count = TN_main_package->REFCNT;
  GV* gv = gv_lookup("fresh", LOOKUP_ADD, SVt_PV);
  GP* gp = record(gv);
  EXPECT_EQ(gp->REFCNT, 1u);
  ASSERT_NE(gp->SV, nullptr);
  EXPECT_FALSE(sv_defined_bits(gp->SV));
  EXPECT_EQ(gp->LINE, 17u);
  EXPECT_EQ(gp->FILEGV, file);
  EXPECT_EQ(gp->EGV, gv);
  EXPECT_EQ(gp->CVGEN, 0u);
  EXPECT_EQ(gp->LASTEXPR, 0);
  EXPECT_EQ(sv_gv(gv)->NAMELEN, 5);
  EXPECT_EQ(TN_main_package->REFCNT, package_count + 1);
  // The star magic hangs on the glob itself and names that same glob as its object.
  magic_record* mg = mg_lookup(gv, '*');
  ASSERT_NE(mg, nullptr);
  EXPECT_EQ(mg->OBJ, gv);
  EXPECT_STREQ(mg->PTR, "fresh");
  EXPECT_EQ(gv->REFCNT, 1u);  // the magic does not count the glob itself
  // The statement is global state, so the file glob set above is taken out again.
  TN_compiling_stmt.filegv = nullptr;
}

TEST_F(Globs, SlotsAreRefusedForNonGlobs) {
  SV* plain = sv_new_integer(3);
  struct Case {
    GV* (*ensure)(GV*);
    const char* message;
  };
  const Case cases[] = {
      {gv_ensure_array, "Bad symbol for array"},
      {gv_ensure_hash, "Bad symbol for hash"},
      {gv_ensure_io, "Bad symbol for filehandle"},
  };
  for (const Case& c : cases) {
    // A null pointer and a value that is not a glob are refused with the same message; neither is
    // turned into a glob.
    EXPECT_EQ(die_text([&] { c.ensure(nullptr); }), c.message);
    EXPECT_EQ(die_text([&] { c.ensure(static_cast<GV*>(plain)); }), c.message);
  }
  sv_release(plain);
}

// ---- Strict variables ----

class StrictVars : public GlobFixture {
 protected:
  // After the base setup, Foo becomes the package being compiled and strict variables are switched
  // on, so an unqualified variable in these tests is an undeclared name in Foo.
  void SetUp() override {
    GlobFixture::SetUp();
    foo_ = gv_stash_by_name("Foo", true);
    compile_in(foo_);
    TN_hint_bits = HINT_STRICT_VARS;
  }
  HV* foo_ = nullptr;
};

TEST_F(StrictVars, AnUndeclaredVariableIsReportedOnceAndCreated) {
  struct Case {
    const char* name;
    uint32_t kind;
    const char* message;
    uint8_t import_flag;
  };
  // The scalar $a is exempt from the check, but @a is not, hence its row here. The SVt_PVNV row
  // has no sigil in its message and no import flag, so it is left out of the repeat check below.
  const Case cases[] = {
      {"x", SVt_PV, "Global symbol \"$x\" requires explicit package name", GV_IMPORT_SV},
      {"y", SVt_PVAV, "Global symbol \"@y\" requires explicit package name", GV_IMPORT_AV},
      {"z", SVt_PVHV, "Global symbol \"%z\" requires explicit package name", GV_IMPORT_HV},
      {"a", SVt_PVAV, "Global symbol \"@a\" requires explicit package name", GV_IMPORT_AV},
      {"q", SVt_PVNV, "Global symbol \"q\" requires explicit package name", 0},
  };
  int32_t errors = 0;
  for (const Case& c : cases) {
    GV* gv = nullptr;
    // The error does not stop the lookup: it prints the message, raises the error count by one and
    // still creates the glob in Foo.
    const std::string first = stderr_of([&] { gv = gv_lookup(c.name, LOOKUP_ADD, c.kind); });
    EXPECT_TRUE(starts_with(first, c.message)) << first;
    EXPECT_EQ(TN_compile_error_count, ++errors) << c.name;
    ASSERT_NE(gv, nullptr);
    EXPECT_EQ(sv_gv(gv)->GVSTASH, foo_);
    EXPECT_EQ(sv_gv(gv)->FLAGS & c.import_flag, c.import_flag) << c.name;
    if (c.import_flag) {
      // The import flag set by the first failure lets the same variable through now, so one
      // undeclared name is reported once and not at each use.
      EXPECT_EQ(stderr_of([&] { gv_lookup(c.name, LOOKUP_ADD, c.kind); }), "") << c.name;
      EXPECT_EQ(TN_compile_error_count, errors) << c.name;
    }
  }
}

TEST_F(StrictVars, NamesThatNeverFail) {
  struct Case {
    const char* name;
    uint32_t kind;
  };
  // The exemptions are the scalars a and b, kinds that are not plain variables, qualified names,
  // and names that belong to main anyway.
  const Case cases[] = {
      {"a", SVt_PV},         {"b", SVt_PV},           {"f", SVt_PVCV},     {"g", SVt_PVGV},
      {"fmt", SVt_PVFM},     {"FH", SVt_PVIO},        {"Foo::q", SVt_PV},  {"main::r", SVt_PVAV},
      {"ENV", SVt_PVHV},     {"INC", SVt_PVAV},       {"/", SVt_PV},       {"0", SVt_PV},
  };
  for (const Case& c : cases) {
    GV* gv = nullptr;
    EXPECT_EQ(stderr_of([&] { gv = gv_lookup(c.name, LOOKUP_ADD, c.kind); }), "") << c.name;
    EXPECT_NE(gv, nullptr) << c.name;
  }
  EXPECT_EQ(TN_compile_error_count, 0);
  // Only looking never reports; neither does running.
  EXPECT_EQ(stderr_of([] { EXPECT_EQ(gv_lookup("absent", 0, SVt_PV), nullptr); }), "");
  run_in(foo_);
  EXPECT_EQ(stderr_of([] { gv_lookup("at_run_time", LOOKUP_ADD, SVt_PV); }), "");
  EXPECT_EQ(TN_compile_error_count, 0);
}

TEST_F(StrictVars, AVariableThatExistsButWasNotImported) {
  // Strictness is lifted while v and the sub s are made, so both globs exist without an import
  // flag when it is switched back on.
  TN_hint_bits = 0;
  GV* v = gv_lookup("v", LOOKUP_ADD, SVt_PV);
  define_sub("Foo::s");
  TN_hint_bits = HINT_STRICT_VARS;

  // One failed lookup prints two messages here, the hint about importing and the error itself, but
  // raises the count by only one.
  const std::string out = stderr_of([] { gv_lookup("v", LOOKUP_ADD, SVt_PV); });
  EXPECT_TRUE(starts_with(out, "Variable \"$v\" is not imported")) << out;
  EXPECT_EQ(count_of(out, "Global symbol \"$v\" requires explicit package name"), 1) << out;
  EXPECT_EQ(count_of(out, "Did you mean"), 0) << out;
  EXPECT_EQ(TN_compile_error_count, 1);
  EXPECT_EQ(sv_gv(v)->FLAGS & GV_IMPORT_SV, 0);  // an existing glob gets no import flag

  // Foo::s exists only as a sub, so asking for @s adds the suggestion of &s. The variable v above
  // has no sub of its name and gets none.
  const std::string with_sub = stderr_of([] { gv_lookup("s", LOOKUP_ADD, SVt_PVAV); });
  EXPECT_TRUE(starts_with(with_sub, "Variable \"@s\" is not imported")) << with_sub;
  EXPECT_EQ(count_of(with_sub, "(Did you mean &s instead?)\n"), 1) << with_sub;
  EXPECT_EQ(count_of(with_sub, "Global symbol \"@s\""), 1) << with_sub;
  EXPECT_EQ(TN_compile_error_count, 2);
}

TEST_F(StrictVars, AnImportedVariablePassesForItsOwnKindOnly) {
  TN_hint_bits = 0;
  GV* v = gv_lookup("imp", LOOKUP_ADD, SVt_PV);
  // Sets by hand the flag that marks the scalar as imported. It covers that kind alone, so %imp
  // below is still an error.
  sv_gv(v)->FLAGS |= GV_IMPORT_SV;
  TN_hint_bits = HINT_STRICT_VARS;
  EXPECT_EQ(stderr_of([] { gv_lookup("imp", LOOKUP_ADD, SVt_PV); }), "");
  EXPECT_EQ(TN_compile_error_count, 0);
  const std::string out = stderr_of([] { gv_lookup("imp", LOOKUP_ADD, SVt_PVHV); });
  EXPECT_TRUE(starts_with(out, "Variable \"%imp\" is not imported")) << out;
  EXPECT_EQ(TN_compile_error_count, 1);
}

TEST_F(StrictVars, TheMultiFlagAloneCountsTheErrorSilently) {
  GV* gv = nullptr;
  // With LOOKUP_MULTI by itself the error is counted but not printed. Adding LOOKUP_LEXER, as the
  // second lookup does, brings the message back.
  EXPECT_EQ(stderr_of([&] { gv = gv_lookup("quiet", LOOKUP_MULTI, SVt_PV); }), "");
  EXPECT_EQ(TN_compile_error_count, 1);
  ASSERT_NE(gv, nullptr);
  EXPECT_EQ(sv_gv(gv)->GVSTASH, foo_);
  const std::string out =
      stderr_of([&] { gv_lookup("loud", LOOKUP_MULTI | LOOKUP_LEXER, SVt_PV); });
  EXPECT_TRUE(starts_with(out, "Global symbol \"$loud\"")) << out;
  EXPECT_EQ(TN_compile_error_count, 2);
}

// ---- Special names ----

TEST_F(Globs, PunctuationAndDigitVariablesGetTheirMagic) {
  HV* foo = gv_stash_by_name("Foo", true);
  compile_in(foo);
  struct Case {
    const char* name;
    bool readonly;
    bool magic;
  };
  // Names longer than one character can behave differently from their first character: // gets no
  // magic although / has it, while +x is treated like +. All rows end up in main even though Foo
  // is being compiled.
  const Case cases[] = {
      {"1", true, true},     {"10", true, true},    {"+", true, true},   {"\023", true, true},
      {"&", true, true},     {"`", true, true},     {"'", true, true},   {"?", false, true},
      {"/", false, true},    {"\027", false, true}, {"^", false, true},  {"\\", false, true},
      {"~", false, true},    {"\001", false, true}, {"!", false, true},  {"0", false, false},
      {"@", false, false},   {"\"", false, false},  {"+x", true, true},  {"//", false, false},
  };
  for (const Case& c : cases) {
    // Cleared in every round so that the check at the end sees only what this row's lookup did.
    TN_match_vars_seen = false;
    GV* gv = gv_lookup(c.name, LOOKUP_ADD, SVt_PV);
    ASSERT_NE(gv, nullptr) << c.name;
    EXPECT_EQ(sv_gv(gv)->GVSTASH, TN_main_package) << c.name;
    SV* sv = record(gv)->SV;
    EXPECT_EQ((sv->FLAGS & READONLY) != 0, c.readonly) << c.name;
    magic_record* mg = mg_lookup(sv, '\0');
    EXPECT_EQ(mg != nullptr, c.magic) << c.name;
    if (mg) {
      // The magic carries the glob and the name, which is compared by length because LEN, not a
      // terminator, gives its extent.
      EXPECT_EQ(mg->OBJ, gv) << c.name;
      EXPECT_EQ(std::string(mg->PTR, static_cast<size_t>(mg->LEN)), c.name);
    }
    // The flag is raised for exactly three one-character names: &, ` and '.
    const bool match_var = std::strlen(c.name) == 1 && std::strchr("&`'", c.name[0]);
    EXPECT_EQ(TN_match_vars_seen, match_var) << c.name;
  }
}

TEST_F(Globs, SpecialNamesApplyInEveryPackage) {
  GV* gv = gv_lookup("Foo::1", LOOKUP_ADD, SVt_PV);
  // Unlike the unqualified digit variables, a qualified one stays in the package it names, yet it
  // gets the same read-only value and magic.
  EXPECT_EQ(sv_gv(gv)->GVSTASH, gv_stash_by_name("Foo", false));
  EXPECT_NE(record(gv)->SV->FLAGS & READONLY, 0u);
  EXPECT_NE(mg_lookup(record(gv)->SV, '\0'), nullptr);
  // Only when the glob is made: an existing glob keeps what it has.
  GV* plain = gv_lookup("Foo::x", LOOKUP_ADD, SVt_PV);
  EXPECT_EQ(mg_lookup(record(plain)->SV, '\0'), nullptr);
}

TEST_F(Globs, VariablesWithFixedValues) {
  SV* semicolon = record(gv_lookup(";", LOOKUP_ADD, SVt_PV))->SV;
  EXPECT_EQ(text_of(semicolon), "\034");
  EXPECT_EQ(mg_lookup(semicolon, '\0'), nullptr);

  SV* formfeed = record(gv_lookup("\014", LOOKUP_ADD, SVt_PV))->SV;
  EXPECT_EQ(text_of(formfeed), "\f");
  // The scalar is also remembered in a global, which must point at this very value.
  EXPECT_EQ(TN_formfeed_sv, formfeed);
  EXPECT_EQ(mg_lookup(formfeed, '\0'), nullptr);

  SV* colon = record(gv_lookup(":", LOOKUP_ADD, SVt_PV))->SV;
  // This one has both a starting value and magic, unlike the two before it.
  EXPECT_EQ(text_of(colon), " \n-");
  EXPECT_NE(mg_lookup(colon, '\0'), nullptr);

  SV* version = record(gv_lookup("]", LOOKUP_ADD, SVt_PV))->SV;
  // The version is a string and a number at once, so the kind has room for both and each form is
  // checked separately.
  EXPECT_EQ(sv_kind(version), SVt_PVNV);
  EXPECT_EQ(text_of(version), "5.00501");
  EXPECT_NE(version->FLAGS & NOK, 0u);
  EXPECT_DOUBLE_EQ(sv_NV(version), 5.00501);
  EXPECT_NE(version->FLAGS & READONLY, 0u);
  EXPECT_EQ(mg_lookup(version, '\0'), nullptr);
}

TEST_F(Globs, DeprecatedVariablesWarnAsScalarsUnderWarnings) {
  // Silent because warnings are off, but it still creates the glob. That is why the later lookup
  // of main::# is silent too, even with warnings on.
  EXPECT_EQ(stderr_of([] { gv_lookup("#", LOOKUP_ADD, SVt_PV); }), "");
  TN_warnings_on = true;
  const std::string star = stderr_of([] { gv_lookup("*", LOOKUP_ADD, SVt_PV); });
  EXPECT_TRUE(starts_with(star, "Use of $* is deprecated")) << star;
  // A lookup that only finds gives no warning and shows that the deprecated variable still got its
  // magic.
  EXPECT_NE(mg_lookup(record(gv_lookup("*", 0, SVt_PV))->SV, '\0'), nullptr);
  EXPECT_EQ(stderr_of([] { gv_lookup("main::#", LOOKUP_ADD, SVt_PV); }), "");  // exists now
  // A new glob, but asked for as an array, and the warning concerns the scalar use only.
  EXPECT_EQ(stderr_of([] { gv_lookup("Other::*", LOOKUP_ADD, SVt_PVAV); }), "");
}

TEST_F(Globs, NamedSpecialGlobs) {
  GV* argv = gv_lookup("ARGV", LOOKUP_ADD, SVt_PVAV);
  ASSERT_NE(record(argv)->IO, nullptr);
  EXPECT_EQ(sv_io(record(argv)->IO)->FLAGS, IO_ARGV_HANDLE | IO_ARGV_AT_START);
  EXPECT_NE(record(argv)->AV, nullptr);

  // Asked for as a scalar, yet the name alone makes the lookup add the array, mark the glob as
  // used and attach the magic. OVERLOAD below does the same with a hash.
  GV* isa = gv_lookup("Cls::ISA", LOOKUP_ADD, SVt_PV);
  ASSERT_NE(record(isa)->AV, nullptr);
  EXPECT_NE(sv_gv(isa)->FLAGS & GV_MULTI, 0);
  magic_record* isa_magic = mg_lookup(record(isa)->AV, 'I');
  ASSERT_NE(isa_magic, nullptr);
  EXPECT_EQ(isa_magic->OBJ, isa);

  GV* overload = gv_lookup("Cls::OVERLOAD", LOOKUP_ADD, SVt_PV);
  ASSERT_NE(record(overload)->HV, nullptr);
  EXPECT_NE(sv_gv(overload)->FLAGS & GV_MULTI, 0);
  EXPECT_NE(mg_lookup(record(overload)->HV, 'A'), nullptr);

  struct Case {
    const char* name;
    bool multi;
  };
  // Whole names are compared: a and b are marked but ab is not, and neither a shortened EXPO nor a
  // lengthened ISAX counts.
  const Case cases[] = {{"Cls::a", true},       {"Cls::b", true},   {"Cls::ab", false},
                        {"Cls::EXPORT", true},  {"Cls::EXPORT_OK", true},
                        {"Cls::EXPO", false},   {"Cls::ISAX", false}};
  for (const Case& c : cases) {
    GV* gv = gv_lookup(c.name, LOOKUP_ADD, SVt_PV);
    EXPECT_EQ((sv_gv(gv)->FLAGS & GV_MULTI) != 0, c.multi) << c.name;
  }
}

TEST_F(Globs, TheAnyDbmBasesAreFilledInOnlyForAMultiLookup) {
  GV* plain = gv_lookup("AnyDBM_File::ISA", LOOKUP_ADD, SVt_PVAV);
  // A last index of -1 means an empty array: plain LOOKUP_ADD neither pushes the bases nor creates
  // their packages.
  EXPECT_EQ(av_last_index(record(plain)->AV), -1);
  EXPECT_EQ(gv_stash_by_name("NDBM_File", false), nullptr);
}

TEST_F(Globs, TheAnyDbmBasesInOrder) {
  // The pushes run the set hook of @ISA, which another part provides.
  AV* probe = record(gv_lookup("Probe::ISA", LOOKUP_ADD, SVt_PVAV))->AV;
  const std::string hook = die_text([&] { magic_isa_changed(probe, mg_lookup(probe, 'I')); });
  if (hook == "panic: magic_isa_changed") GTEST_SKIP() << "the @ISA set hook is not built yet";

  GV* gv = gv_lookup("AnyDBM_File::ISA", LOOKUP_MULTI, SVt_PVAV);
  AV* isa = record(gv)->AV;
  const char* const bases[] = {"NDBM_File", "DB_File", "GDBM_File", "SDBM_File", "ODBM_File"};
  // Five bases give a last index of 4. The assertion stops the test before the loop would
  // dereference a missing element.
  ASSERT_EQ(av_last_index(isa), 4);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(text_of(*av_fetch_index(isa, i, false)), bases[i]);
    EXPECT_NE(gv_stash_by_name(bases[i], false), nullptr) << bases[i];
  }
}

TEST_F(Globs, ErrnoHashNeedsNoLoadWhileCompilingOrWhenTheTieClassExists) {
  GV* at_compile = gv_lookup("!", LOOKUP_ADD, SVt_PVHV);
  EXPECT_NE(mg_lookup(record(at_compile)->SV, '\0'), nullptr);

  // The tie method has to exist before the run-time lookup, since a sub found there is what spares
  // the load. The lookup then uses another package, because special setup happens only for a newly
  // made glob.
  define_sub("Errno::TIEHASH");
  run_in(TN_main_package);
  GV* at_run = gv_lookup("Other::!", LOOKUP_ADD, SVt_PVAV);
  EXPECT_NE(mg_lookup(record(at_run)->SV, '\0'), nullptr);
}

// ---- Glob records ----

TEST_F(Globs, SharingCountsAndDropsACachedMethod) {
  GV* gv = gv_lookup("shared", LOOKUP_ADD, SVt_PV);
  GP* gp = record(gv);
  // Sharing returns the record it was given with one more reference, so the result can be assigned
  // straight to another glob.
  EXPECT_EQ(gp_share(gp), gp);
  EXPECT_EQ(gp->REFCNT, 2u);

  SV* cached = sv_create(0);
  sv_raise_type(cached, SVt_PVCV);
  // The extra reference keeps the value alive after the record drops its own, so the count can
  // still be read.
  ++cached->REFCNT;  // held here too
  gp->CV = static_cast<CV*>(cached);
  // A non-zero CVGEN marks the sub in the slot as a cached method and not a definition.
  gp->CVGEN = 5;
  const uint32_t generation = TN_method_generation;
  gp_share(gp);
  EXPECT_EQ(gp->CV, nullptr);
  EXPECT_EQ(gp->CVGEN, 0u);
  EXPECT_EQ(cached->REFCNT, 1u);
  // Dropping a cached method changes no definition, so other cached methods remain valid and the
  // generation stays put.
  EXPECT_EQ(TN_method_generation, generation);

  // A real sub stays, and a new name for it moves the generation on.
  gp->CV = static_cast<CV*>(cached);
  // The record gave up its reference with the cached entry, so putting the sub back needs a new
  // one.
  ++cached->REFCNT;
  gp_share(gp);
  EXPECT_EQ(gp->CV, cached);
  EXPECT_EQ(TN_method_generation, generation + 1);
  // The first reference plus three calls to gp_share.
  EXPECT_EQ(gp->REFCNT, 4u);
}

TEST_F(Globs, TheLastReleaseFreesTheSlots) {
  GV* gv = gv_lookup("gone", LOOKUP_ADD, SVt_PVAV);
  GP* gp = record(gv);
  SV* scalar = gp->SV;
  SV* array = gp->AV;
  // References held by the test keep both slots readable after the record is gone. A count of 1
  // then shows that the release gave up exactly one reference each.
  ++scalar->REFCNT;
  ++array->REFCNT;
  const uint32_t generation = TN_method_generation;
  // Takes the glob and not the record, because it also has to clear the glob's pointer.
  gp_release(gv);
  EXPECT_EQ(sv_gv(gv)->GP, nullptr);
  EXPECT_EQ(scalar->REFCNT, 1u);
  EXPECT_EQ(array->REFCNT, 1u);
  EXPECT_EQ(TN_method_generation, generation);  // no sub: nothing to invalidate
  gp_release(gv);                               // no record: nothing
  EXPECT_EQ(sv_gv(gv)->GP, nullptr);
}

TEST_F(Globs, ReleasingOneOfSeveralSharesKeepsTheRecord) {
  GV* a = gv_lookup("alias_a", LOOKUP_ADD, SVt_PV);
  GV* b = gv_lookup("alias_b", LOOKUP_ADD, SVt_PV);
  GP* gp = record(a);
  // The glob's own record goes first; overwriting the pointer would lose that record without
  // releasing it.
  gp_release(b);
  sv_gv(b)->GP = gp_share(gp);
  ASSERT_EQ(gp->REFCNT, 2u);

  gp_release(b);  // b did not make the record: EGV stays
  EXPECT_EQ(gp->REFCNT, 1u);
  // EGV points at the glob that made the record and is not counted as a user, so it has to be
  // cleared when that glob leaves while others still share the record.
  EXPECT_EQ(gp->EGV, a);
  EXPECT_NE(gp->SV, nullptr);

  sv_gv(b)->GP = gp_share(gp);
  gp_release(a);  // a made it: EGV is cleared
  EXPECT_EQ(gp->REFCNT, 1u);
  EXPECT_EQ(gp->EGV, nullptr);
  EXPECT_EQ(record(b), gp);
}

TEST_F(Globs, ReleasingARecordWithASubInvalidatesMethods) {
  CV* cv = define_sub("holder");
  ++cv->REFCNT;  // kept alive here: freeing subs is not this test's business
  GV* gv = gv_lookup("holder", 0, SVt_PVCV);
  const uint32_t generation = TN_method_generation;
  gp_release(gv);
  // Cached methods may refer to the sub that went away, so releasing its record moves the
  // generation on.
  EXPECT_EQ(TN_method_generation, generation + 1);
  EXPECT_EQ(cv->REFCNT, 1u);
}

TEST_F(Globs, AnUnreferencedRecordIsReportedAndLeftAlone) {
  GV* gv = gv_lookup("odd", LOOKUP_ADD, SVt_PV);
  GP* gp = record(gv);
  // Forces an impossible count: a release now must report it and leave the glob, the record and
  // its slots untouched instead of counting below zero.
  gp->REFCNT = 0;
  const std::string out = stderr_of([&] { gp_release(gv); });
  EXPECT_TRUE(starts_with(out, "Attempt to free unreferenced glob pointers")) << out;
  EXPECT_EQ(record(gv), gp);
  EXPECT_NE(gp->SV, nullptr);
  // Gives the record a valid count again for cleanup.
  gp->REFCNT = 1;
}

TEST_F(Globs, ARecordHoldsAnObjectWhenASlotIsBlessed) {
  GV* gv = gv_lookup("objects", LOOKUP_ADD, SVt_PVAV);
  GP* gp = record(gv);
  EXPECT_FALSE(gp_holds_object(gp));
  // The flag is set without blessing the array into a package. Removing it again makes the next
  // check depend on the scalar alone and leaves no value marked as an object at the end.
  gp->AV->FLAGS |= OBJECT;
  EXPECT_TRUE(gp_holds_object(gp));
  gp->AV->FLAGS &= ~OBJECT;
  gp->SV->FLAGS |= OBJECT;
  EXPECT_TRUE(gp_holds_object(gp));
  gp->SV->FLAGS &= ~OBJECT;
}

// ---- Names ----

TEST_F(Globs, QualifiedNameForms) {
  GV* x = gv_lookup("Some::Pkg::x", LOOKUP_ADD, SVt_PV);
  SV* target = sv_new_bytes("old text", 0);
  // Each call replaces the target's whole text, so the old content and the earlier names do not
  // build up. A null prefix adds nothing in front.
  gv_qualified_name(target, x, nullptr);
  EXPECT_EQ(text_of(target), "Some::Pkg::x");
  gv_qualified_name(target, x, "*");
  EXPECT_EQ(text_of(target), "*Some::Pkg::x");
  // A package glob is itself an entry in its parent, so Some:: is reported under main.
  gv_qualified_name(target, static_cast<GV*>(entry(TN_main_package, "Some::")), nullptr);
  EXPECT_EQ(text_of(target), "main::Some::");

  // A glob without a package leaves the target undefined.
  SV* orphan = sv_create(0);
  sv_raise_type(orphan, SVt_PVGV);
  // The glob is assembled by hand: raising the type gives it a body, then NAME and the matching
  // length of 6 are filled in, while its package stays unset.
  sv_gv(orphan)->NAME = dup_string("orphan");
  sv_gv(orphan)->NAMELEN = 6;
  gv_qualified_name(target, static_cast<GV*>(orphan), "*");
  EXPECT_FALSE(sv_defined_bits(target));
  sv_release(target);
}

TEST_F(Globs, TheEffectiveNameIsThatOfTheGlobThatMadeTheRecord) {
  GV* a = gv_lookup("maker", LOOKUP_ADD, SVt_PV);
  GV* b = gv_lookup("Other::alias", LOOKUP_ADD, SVt_PV);
  gp_release(b);
  sv_gv(b)->GP = gp_share(record(a));
  SV* target = sv_create(0);
  // The effective name follows EGV in the shared record to the glob that made it, whereas the
  // plain qualified name below uses the glob that was passed.
  gv_effective_qualified_name(target, b, "*");
  EXPECT_EQ(text_of(target), "*main::maker");
  gv_qualified_name(target, b, "*");
  EXPECT_EQ(text_of(target), "*Other::alias");
  gp_release(a);  // the maker lets go: b names itself again
  gv_effective_qualified_name(target, b, nullptr);
  EXPECT_EQ(text_of(target), "Other::alias");
  sv_release(target);
}

TEST_F(Globs, UniqueGlobsCountUp) {
  // Both requests give the same package, so only the running number tells the results apart; the
  // global counter is left at the next unused number.
  GV* first = gv_new_unique("Sym");
  GV* second = gv_new_unique("Sym");
  EXPECT_EQ(full_name(first), "Sym::_GEN_0");
  EXPECT_EQ(full_name(second), "Sym::_GEN_1");
  EXPECT_EQ(TN_unique_glob_count, 2u);
}

// ---- File globs and the used-once check ----

TEST_F(Globs, FileGlobsHoldTheirFileName) {
  struct Case {
    const char* file;
    bool library;
  };
  // A file counts as a library when its name ends in .tm or contains /lib/ with both slashes, so
  // lib/x.t and /lib do not. Library files get their glob marked GV_MULTI.
  const Case cases[] = {
      {"/usr/lib/tarn5/strict.tm", true}, {"/home/u/lib/x.t", true}, {"Mod.tm", true},
      {"lib/x.t", false},                 {"script.t", false},       {"/tmp/a.t", false},
      {"/lib", false},
  };
  for (const Case& c : cases) {
    GV* gv = gv_fetch_source_file(c.file);
    ASSERT_NE(gv, nullptr) << c.file;
    // The entry's key is the file name behind the prefix _<, which keeps file globs apart from
    // ordinary symbols.
    EXPECT_EQ(entry(TN_main_package, (std::string("_<") + c.file).c_str()), gv) << c.file;
    EXPECT_EQ(text_of(record(gv)->SV), c.file);
    EXPECT_EQ((sv_gv(gv)->FLAGS & GV_MULTI) != 0, c.library) << c.file;
    EXPECT_EQ(record(gv)->AV, nullptr);
    EXPECT_EQ(gv_fetch_source_file(c.file), gv) << c.file;
  }
  const std::string long_name = "/src/" + std::string(300, 'f') + ".t";
  GV* long_glob = gv_fetch_source_file(long_name.c_str());
  EXPECT_EQ(text_of(record(long_glob)->SV), long_name);
  // Two more than the file name, for the prefix.
  EXPECT_EQ(sv_gv(long_glob)->NAMELEN, static_cast<int32_t>(long_name.size() + 2));

  COP stmt{};
  stmt.filegv = long_glob;
  EXPECT_EQ(gv_file_name_of_stmt(&stmt), long_name);
  // A statement without a file glob gives a null pointer, so callers have to check before using
  // the result as a string.
  stmt.filegv = nullptr;
  EXPECT_EQ(gv_file_name_of_stmt(&stmt), nullptr);
}

TEST_F(Globs, UnderTheDebuggerFileGlobsGetLinesAndBreakpoints) {
  // With this debugger bit set before the fetch, the file glob also gets an array and a hash,
  // which it lacks in the test above.
  TN_debugger_flags = 0x2;
  GV* gv = gv_fetch_source_file("debugged.t");
  ASSERT_NE(record(gv)->AV, nullptr);
  ASSERT_NE(record(gv)->HV, nullptr);
  magic_record* mg = mg_lookup(record(gv)->HV, 'L');
  ASSERT_NE(mg, nullptr);
  EXPECT_EQ(mg->OBJ, gv);
}

TEST_F(Globs, NamesUsedOnceAreReported) {
  // The glob remembers the line it was made on. The line is changed before the other names are
  // made, so seeing 12 again at the end proves that the check restored it from the glob.
  TN_compiling_stmt.line = 12;
  gv_lookup("lonely", LOOKUP_ADD, SVt_PV);
  TN_compiling_stmt.line = 1;
  gv_lookup("twice", LOOKUP_ADD, SVt_PV);
  // The second creating lookup marks the name as used again, which takes it off the report.
  gv_lookup("twice", LOOKUP_ADD, SVt_PV);
  gv_lookup("declared", LOOKUP_MULTI, SVt_PV);
  gv_lookup("_private", LOOKUP_ADD, SVt_PV);
  gv_lookup("Outer::Inner::deep", LOOKUP_MULTI, SVt_PV);

  const std::string out = stderr_of([] { gv_check_once(TN_main_package); });
  EXPECT_TRUE(starts_with(out, "Name \"main::lonely\" used only once: possible typo")) << out;
  EXPECT_EQ(count_of(out, "used only once"), 1) << out;
  // The check moves the compiling statement to the reported glob's line so that the warning points
  // there, and it does not put the old line back.
  EXPECT_EQ(TN_compiling_stmt.line, 12);

  gv_lookup("Outer::Inner::stray", LOOKUP_ADD, SVt_PV);
  const std::string nested = stderr_of([] { gv_check_once(TN_main_package); });
  EXPECT_EQ(count_of(nested, "Name \"Outer::Inner::stray\" used only once"), 1) << nested;
  // One for the nested stray and one for lonely, which is reported again because reporting a name
  // does not mark it.
  EXPECT_EQ(count_of(nested, "used only once"), 2) << nested;
}

TEST_F(Globs, NamesFirstUsedInALibraryAreNotReported) {
  GV* library = gv_fetch_source_file("/opt/tarn/lib/Helper.tm");
  GV* script = gv_fetch_source_file("script.t");
  // Each glob records the file current when it is made. Both names go into the same package, so
  // the differing outcome comes from the file and not from where the symbol lives.
  TN_compiling_stmt.filegv = library;
  gv_lookup("Helper::internal", LOOKUP_ADD, SVt_PV);
  TN_compiling_stmt.filegv = script;
  gv_lookup("Helper::typo", LOOKUP_ADD, SVt_PV);

  const std::string out = stderr_of([] { gv_check_once(TN_main_package); });
  EXPECT_EQ(count_of(out, "used only once"), 1) << out;
  EXPECT_EQ(count_of(out, "Name \"Helper::typo\" used only once"), 1) << out;
  TN_compiling_stmt.filegv = nullptr;
}

// ---- I/O handles ----

TEST_F(Globs, NewHandlesAreBlessedIntoTheHandleClass) {
  EXPECT_EQ(gv_stash_by_name("IO::Handle", false), nullptr);
  IO* io = io_create();
  // Looked up without creating, so finding it shows that making the first handle also made its
  // class.
  HV* handle_class = gv_stash_by_name("IO::Handle", false);
  ASSERT_NE(handle_class, nullptr);
  EXPECT_EQ(sv_kind(io), SVt_PVIO);
  EXPECT_EQ(io->REFCNT, 1u);
  EXPECT_NE(io->FLAGS & OBJECT, 0u);
  EXPECT_EQ(sv_STASH(io), handle_class);
  // Taken between the two handles, because each blessed handle holds one reference to its class.
  const uint32_t count = handle_class->REFCNT;
  IO* second = io_create();
  EXPECT_EQ(handle_class->REFCNT, count + 1);
  EXPECT_EQ(sv_STASH(second), handle_class);

  HV* file_handle = gv_stash_by_name("FileHandle", true);
  // Once a FileHandle package exists, new handles are blessed into it even though IO::Handle is
  // there too.
  EXPECT_EQ(sv_STASH(io_create()), file_handle);
}
