// Words: built-in words and their tokens, labels, CORE:: names, overrides
// and the lock rule, sub calls by prototype, handles, barewords, and the
// keyword actions with their checks, warnings and side effects.
#include <string>
#include <vector>

#include "compiler/keywords.h"
#include "compiler/lex_words.h"
#include "compiler/opcodes.h"
#include "core/startup.h"
#include "tests/unit/toke_fixture.h"
#include "values/gv.h"
#include "values/hv.h"

namespace {

constexpr int32_t O = xp::OPERATOR;
constexpr int32_t T = xp::TERM;
constexpr int32_t R = xp::REF;
constexpr int32_t S = xp::STATE;
constexpr int32_t B = xp::BLOCK;
constexpr int32_t TB = xp::TERMBLOCK;

class TokeWordsTest : public TokeTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, then the globals are saved, and only then replaced, so the
    // saved values are those from before this class touched them.
    TokeTest::SetUp();
    saved_core_global_ = TN_core_global_package;
    saved_inc_ = TN_inc_glob;
    saved_package_name_ = TN_package_name;
    saved_sub_name_ = TN_compiling_sub_name;
    saved_eval_glob_ = TN_eval_error_glob;
    saved_study_ = TN_study_seen;
    saved_vec_ = TN_vec_seen;
    saved_proto_ = TN_bareword_proto;
    // Created if absent, because subs in this package can replace built-in words and the override
    // tests define one there.
    TN_core_global_package = gv_stash_by_name("CORE::GLOBAL", true);
    TN_inc_glob = gv_lookup("INC", LOOKUP_ADD, SVt_PVHV);
    // These two strings belong to the fixture and are released in TearDown. A test that puts
    // another string in either variable must leave one that may be released there.
    TN_package_name = sv_new_bytes("main", 4);
    TN_compiling_sub_name = sv_new_bytes("main", 4);
    TN_eval_error_glob = nullptr;
    TN_bareword_proto = nullptr;
  }
  void TearDown() override {
    // Released while the globals still point to the fixture's own strings; after the restore
    // below, the same calls would free the saved ones.
    sv_release(TN_package_name);
    sv_release(TN_compiling_sub_name);
    TN_core_global_package = saved_core_global_;
    TN_inc_glob = saved_inc_;
    TN_package_name = saved_package_name_;
    TN_compiling_sub_name = saved_sub_name_;
    TN_eval_error_glob = saved_eval_glob_;
    TN_study_seen = saved_study_;
    TN_vec_seen = saved_vec_;
    TN_bareword_proto = saved_proto_;
    TokeTest::TearDown();
  }

  // Starts over with a clean fixture (for the next case of a table).
  void fresh() {
    // A full TearDown and SetUp pair keeps the calls balanced, so the TearDown that the test
    // framework runs at the end still has one SetUp to undo. Check results before calling this,
    // and set up subs, hints and warnings again after it.
    TearDown();
    SetUp();
  }

  // The first token of the text lexed with the expectation.
  int32_t first(const std::string& text, int32_t expect) {
    at(text, expect);
    return yylex();
  }

  // Gives "(none)" for a null op, an op without a value, or a value without the string flag, so a
  // purely numeric constant does not pass as text. The length comes from sv_CUR, which keeps
  // embedded null bytes.
  static std::string const_text(OP* op) {
    SV* sv = op ? static_cast<SVOP*>(op)->sv : nullptr;
    return sv && (sv->FLAGS & POK) ? std::string(sv_PV(sv), sv_CUR(sv)) : "(none)";
  }

  // The import flag is the whole difference from define_sub(): with it the sub replaces a built-in
  // word, without it the built-in wins and a warning is given.
  static void import_sub(const char* name) {
    define_sub(name);
    sv_gv(gv_lookup(name, 0, SVt_PVCV))->FLAGS |= GV_IMPORT_CV;
  }

  HV* saved_core_global_ = nullptr;
  GV* saved_inc_ = nullptr;
  SV* saved_package_name_ = nullptr;
  SV* saved_sub_name_ = nullptr;
  GV* saved_eval_glob_ = nullptr;
  int32_t saved_study_ = 0, saved_vec_ = 0;
  SV* saved_proto_ = nullptr;
};

// ---- the table's tokens ----

TEST_F(TokeWordsTest, BuiltinWordsGiveTheirTableTokens) {
  // The same word gives different tokens by what follows it: "chr 65" is UNIOP, while "chr(65)" is
  // FUNC1 even with blanks before the parenthesis. "print" and "exec" leave a reference expected,
  // "eval" and "do" before a brace leave a block, and a CORE:: prefix changes nothing in the
  // result.
  const struct {
    const char* text;
    int32_t expect;
    int32_t token;
    int32_t value;        // -1: not checked
    int32_t next_expect;  // the expectation the token leaves
  } cases[] = {
      {"chr 65", T, tok::UNIOP, OP_chr, T},
      {"chr(65)", T, tok::FUNC1, OP_chr, T},
      {"chr  (65)", T, tok::FUNC1, OP_chr, T},
      {"join ',', 1", T, tok::LSTOP, OP_join, T},
      {"join(',')", T, tok::FUNC, OP_join, T},
      {"exec 'x'", S, tok::LSTOP, OP_exec, R},
      {"time;", T, tok::FUNC0, OP_time, O},
      {"eq 1", O, tok::EQOP, OP_seq, T},
      {"cmp 1", O, tok::EQOP, OP_scmp, T},
      {"lt 1", O, tok::RELOP, OP_slt, T},
      {"or 1", O, tok::OROP, OP_or, T},
      {"xor 1", O, tok::OROP, OP_xor, T},
      {"and 1", O, tok::ANDOP, -1, T},
      {"not 1", T, tok::NOTOP, -1, T},
      {"x 3", O, tok::MULOP, OP_repeat, T},
      {"x= 3", O, tok::ASSIGNOP, OP_repeat, T},
      {"return 1", S, tok::LSTOP, OP_return, T},
      {"local $x", S, tok::LOCAL, -1, T},
      {"else {", O, tok::ELSE, -1, B},
      {"continue {", O, tok::CONTINUE, -1, B},
      {"if (1)", S, tok::IF, 1, T},
      {"unless (1)", S, tok::UNLESS, 1, T},
      {"while (1)", S, tok::WHILE, 1, T},
      {"until (1)", S, tok::UNTIL, 1, T},
      {"elsif (1)", O, tok::ELSIF, 1, T},
      {"for (1)", S, tok::FOR, 1, T},
      {"foreach my $x (1)", S, tok::FOR, 1, T},
      {"grep(1)", T, tok::FUNC, OP_grepstart, T},
      {"grep {1} 2", T, tok::LSTOP, OP_grepstart, R},
      {"map {1} 2", T, tok::LSTOP, OP_mapstart, R},
      {"eval {1}", S, tok::UNIOP, OP_entereval, TB},
      {"eval(1)", T, tok::FUNC1, OP_entereval, T},
      {"eval $x", T, tok::UNIOP, OP_entereval, T},
      {"do {1}", S, tok::DO, -1, TB},
      {"print $x", S, tok::LSTOP, OP_print, R},
      {"printf(1)", S, tok::FUNC, OP_prtf, R},
      {"umask 022", T, tok::UNIOP, OP_umask, T},
      {"CORE::chr 65", T, tok::UNIOP, OP_chr, T},
      {"CORE::join(1)", T, tok::FUNC, OP_join, T},
      {"CORE::time", T, tok::FUNC0, OP_time, O},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t t = 0;
    TOKE_RUN(t = first(c.text, c.expect));
    // Compared as names, so that a failure prints readable tokens instead of numbers.
    EXPECT_EQ(token_name(t), token_name(c.token));
    if (c.value >= 0) {
      EXPECT_EQ(TN_token_value.ival, c.value);
    }
    EXPECT_EQ(TN_lexer_expect, c.next_expect);
    fresh();
  }
}

TEST_F(TokeWordsTest, NamedUnaryAndListOperatorsAreRecorded) {
  // the position recorded is where the word's token began
  TOKE_RUN({
    at("1, ord $x", T);
    lex_all(3);
  });
  // In "1, ord $x" the 'o' is at 3, but the recorded position is 2, the blank before it: a token
  // begins where the previous one ended.
  EXPECT_EQ(TN_last_uniop_pos, 2);
  EXPECT_EQ(TN_last_op_type, OP_ord);
  fresh();
  TOKE_RUN({
    at("1, push @a, 1", T);
    lex_all(3);
  });
  EXPECT_EQ(TN_last_listop_pos, 2);
  EXPECT_EQ(TN_last_op_type, OP_push);
  fresh();
  // eval records its position but keeps the last operator type
  TOKE_RUN({
    at("eval $x", T);
    TN_last_op_type = OP_print;
    yylex();
  });
  EXPECT_EQ(TN_last_uniop_pos, 0);
  // OP_print was planted just before the call, so finding it here shows that "eval" did not write
  // the type.
  EXPECT_EQ(TN_last_op_type, OP_print);
}

// ---- labels ----

TEST_F(TokeWordsTest, WordAndColonAtStatementStartIsALabel) {
  int32_t t = 0;
  TOKE_RUN(t = first("LOOP : while", S));
  ASSERT_EQ(token_name(t), "LABEL");
  EXPECT_STREQ(TN_token_value.pval, "LOOP");
  // In "LOOP : while" the colon is at 5, so the cursor stands just past it; the blank before the
  // colon does not prevent a label.
  EXPECT_EQ(TN_lexer_cursor, 6);
  // The label text is a separate allocation that the receiver must free. It is freed before the
  // next yylex(), which overwrites TN_token_value and would lose the pointer.
  guarded_free(TN_token_value.pval);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(token_name(t), "WHILE");
}

TEST_F(TokeWordsTest, LabelNeedsAStatementAndASingleColon) {
  // a built-in word before a colon at statement start is a label too
  TOKE_RUN(first("print: 1", S));
  EXPECT_STREQ(TN_token_value.pval, "print");
  guarded_free(TN_token_value.pval);
  fresh();
  // after a term the word is no label
  int32_t t = 0;
  // The same shape as the label above, but with a term expected, so the word keeps its built-in
  // meaning.
  TOKE_RUN(t = first("chr: 1", T));
  EXPECT_EQ(token_name(t), "UNIOP");
}

// ---- fat comma, barewords, package names ----

TEST_F(TokeWordsTest, FatCommaQuotesAnyWord) {
  // The rows cover a built-in word, a quote-like word that would otherwise take "=>" as its
  // delimiter, a missing blank, and a line break before the arrow.
  for (const char* text : {"print => 1", "q => 1", "foo=>1", "if\n=> 1"}) {
    SCOPED_TRACE(text);
    int32_t t = 0;
    TOKE_RUN(t = first(text, T));
    EXPECT_EQ(token_name(t), "WORD");
    // The expected word is the text up to the first blank, '=' or newline, so "foo=>1" gives "foo"
    // and "if\n=> 1" gives "if".
    const std::string word(text, std::string(text).find_first_of(" =\n"));
    EXPECT_EQ(const_text(TN_token_value.opval), word);
    EXPECT_EQ(TN_token_value.opval->private_ & opp::CONST_BARE, opp::CONST_BARE);
    EXPECT_EQ(TN_lexer_expect, O);
    // The lexer looked ahead to find the arrow but consumed only the word, so for "print => 1" the
    // cursor is at 5.
    EXPECT_EQ(TN_lexer_cursor, static_cast<lex_pos>(word.size()));
    fresh();
  }
}

TEST_F(TokeWordsTest, QualifiedAndPackageNames) {
  // The name is normalised on the way: a tick becomes "::", a trailing "::" is dropped, and CORE::
  // is removed even when the rest is not a built-in word. A leading "::" stays. "lock::x" must be
  // taken whole and not as the word "lock".
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"Foo::Bar;", "Foo::Bar"}, {"::foo;", "::foo"},    {"Foo'bar;", "Foo::bar"},
      {"Foo::;", "Foo"},         {"CORE::nosuch;", "nosuch"}, {"lock::x;", "lock::x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t t = 0;
    TOKE_RUN(t = first(c.text, T));
    EXPECT_EQ(token_name(t), "WORD");
    EXPECT_EQ(const_text(TN_token_value.opval), c.name);
    fresh();
  }
}

TEST_F(TokeWordsTest, NonexistentPackageWarnsWithWarningsOn) {
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  TOKE_RUN(first("Nowhere::;", T));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Bareword \"Nowhere::\" refers to nonexistent package"), std::string::npos)
      << err;
  fresh();
  gv_stash_by_name("There", true);
  // Warnings are turned on for this half too, so that silence means the package was found and not
  // that warnings were off.
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  TOKE_RUN(first("There::;", T));
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("nonexistent"), std::string::npos) << err;
}

TEST_F(TokeWordsTest, TickWithoutANameDies) {
  // The tick works as a package separator, so a name has to follow it directly; a blank there is
  // fatal.
  TOKE_DIES(first("Foo' ", T), "Bad name after Foo'");
}

TEST_F(TokeWordsTest, StrictSubsCountsAnUnknownBareword) {
  // This bit turns on the check of barewords that the expected message names.
  TN_hint_bits |= 0x200;
  testing::internal::CaptureStderr();
  TOKE_RUN(first("foo;", T));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Bareword \"foo\" not allowed while \"strict subs\" in use"),
            std::string::npos);
  // The error is counted and lexing goes on, so TOKE_RUN is used here and not TOKE_DIES.
  EXPECT_EQ(TN_compile_error_count, 1);
  fresh();
  // not before ->, not after pipe
  for (const char* text : {"Foo->new", "pipe FOO, BAR"}) {
    SCOPED_TRACE(text);
    TN_hint_bits |= 0x200;
    testing::internal::CaptureStderr();
    TOKE_RUN({
      at(text, T);
      lex_all(3);
    });
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TN_compile_error_count, 0) << err;
    fresh();
  }
}

TEST_F(TokeWordsTest, HandleAfterPrintIsAWordExpectingATerm) {
  // After "print" a reference is expected, and the word followed by "$x" is taken as the handle.
  // The next thing is therefore a term, not an operator as after an ordinary bareword.
  TOKE_RUN({
    at("print STDERR $x", S);
    EXPECT_EQ(token_name(yylex()), "LSTOP");
    EXPECT_EQ(token_name(yylex()), "WORD");
  });
  EXPECT_EQ(const_text(TN_token_value.opval), "STDERR");
  EXPECT_EQ(TN_lexer_expect, T);
}

TEST_F(TokeWordsTest, BarewordWithUnknownNameBeforeDollarIsAMethod) {
  // No sub called "new" is defined and a '$' follows, so the word is read as a method with its
  // object after it, and the token is METHOD instead of WORD.
  TOKE_RUN({
    at("new $class", T);
    EXPECT_EQ(token_name(yylex()), "METHOD");
  });
  EXPECT_EQ(TN_last_op_type, OP_method);
  EXPECT_EQ(TN_lexer_expect, B);
}

// ---- overrides ----

TEST_F(TokeWordsTest, ImportedSubOverridesTheBuiltin) {
  // The import flag set here is needed: LocalSubOfABuiltinsNameIsAnAmbiguousRival defines the same
  // sub without it and still gets the built-in.
  import_sub("open");
  int32_t t = 0;
  TOKE_RUN(t = first("open F", S));
  EXPECT_EQ(token_name(t), "NOAMP");
}

TEST_F(TokeWordsTest, CoreGlobalSubOverridesTheBuiltin) {
  import_sub("CORE::GLOBAL::open");
  int32_t t = 0;
  // With a parenthesis the call comes as '&' and then a WORD, which carries the full name of the
  // replacing sub and not the "open" of the source.
  TOKE_RUN({
    at("open(F)", S);
    t = yylex();
    EXPECT_EQ(token_name(t), "'&'");
    EXPECT_EQ(token_name(yylex()), "WORD");
  });
  EXPECT_EQ(const_text(TN_token_value.opval), "CORE::GLOBAL::open");
}

TEST_F(TokeWordsTest, LocalSubOfABuiltinsNameIsAnAmbiguousRival) {
  // Defined but not imported, so the built-in keeps the word and the clash is only reported.
  define_sub("open");
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  int32_t t = 0;
  TOKE_RUN(t = first("open F", S));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(token_name(t), "LSTOP");
  EXPECT_EQ(TN_token_value.ival, OP_open);
  EXPECT_NE(err.find("Ambiguous call resolved as CORE::open(), qualify as such or use &"),
            std::string::npos)
      << err;
}

TEST_F(TokeWordsTest, CoreNameIsNeverOverridden) {
  // The override is in place on purpose: getting the built-in FUNC in spite of it shows that the
  // prefix skips the override.
  import_sub("open");
  int32_t t = 0;
  TOKE_RUN(t = first("CORE::open(F)", S));
  EXPECT_EQ(token_name(t), "FUNC");
  EXPECT_EQ(TN_token_value.ival, OP_open);
}

TEST_F(TokeWordsTest, LockIsASubUnlessThreadModuleIsLoaded) {
  int32_t t = 0;
  // With no sub of that name the word is the built-in.
  TOKE_RUN(t = first("lock $x", T));
  EXPECT_EQ(token_name(t), "UNIOP");
  EXPECT_EQ(TN_token_value.ival, OP_lock);
  fresh();

  define_sub("lock");
  // Makes sure the glob has a hash, because the next line reads the HV pointer without a check.
  gv_ensure_hash(TN_inc_glob);
  // The 9 is the length of "Thread.tm" without its terminator. This entry alone lets the built-in
  // win over the sub defined above.
  hv_store_bytes(sv_gv(TN_inc_glob)->GP->HV, "Thread.tm", 9, sv_new_bytes("x", 1), 0);
  TOKE_RUN(t = first("lock $x", T));
  EXPECT_EQ(token_name(t), "UNIOP");
  fresh();

  // The sub is defined again but the module entry is not, so this stage depends on fresh() having
  // brought back an %INC without it. The word is now a call of the sub.
  define_sub("lock");
  TOKE_RUN(t = first("lock $x", T));
  EXPECT_EQ(token_name(t), "NOAMP");
}

// ---- sub calls by prototype ----

TEST_F(TokeWordsTest, PrototypeSelectsTheCallToken) {
  // A prototype of one '$' makes the sub a unary operator, and "$$" leaves it an ordinary list
  // call. "&@" matters only when a brace follows: "foo {1} 2" expects a block, and "foo 1" falls
  // back to NOAMP. A parenthesis gives '&' instead.
  const struct {
    const char* proto;  // nullptr: none
    const char* text;
    const char* token;
    int32_t next_expect;
  } cases[] = {
      {nullptr, "foo 1", "NOAMP", T},      {"$", "foo 1", "UNIOPSUB", T},
      {"$$", "foo 1", "NOAMP", T},          {"&@", "foo {1} 2", "LSTOPSUB", B},
      {"&@", "foo 1", "NOAMP", T},          {nullptr, "foo(1)", "'&'", O},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CV* cv = define_sub("foo");
    // The prototype is stored as the text of the sub value itself; a row with nullptr leaves the
    // sub as define_sub() made it.
    if (c.proto) sv_set_text(cv, c.proto);
    int32_t t = 0;
    TOKE_RUN(t = first(c.text, T));
    EXPECT_EQ(token_name(t), c.token);
    EXPECT_EQ(TN_lexer_expect, c.next_expect);
    if (std::string(c.token) == "LSTOPSUB") {
      // The brace opens the body of an anonymous sub, so the name of the sub being compiled
      // changes already at this token.
      EXPECT_STREQ(sv_PV(TN_compiling_sub_name), "__ANON__");
    }
    fresh();
  }
}

TEST_F(TokeWordsTest, WarningsOfTheBarewordResolution) {
  // The clash warning goes to "foo" and not to "Foo". Two rows share the text "$x *foo;" because
  // one run gives two messages. The star is questioned only when it touches the word; "$x * foo;"
  // stays silent.
  const struct {
    const char* text;
    int32_t expect;
    bool warnings;
    // How far to lex before the message is due: in "$x *foo;" the word is the fourth token, after
    // '$', WORD and the star.
    int tokens;
    const char* warning;  // nullptr: none at all
  } cases[] = {
      {"foo;", T, true, 1, "Unquoted string \"foo\" may clash with future reserved word"},
      {"Foo;", T, true, 1, nullptr},
      {"foo;", T, false, 1, nullptr},
      {"$x *foo;", T, false, 4, "Operator or semicolon missing before *foo"},
      {"$x *foo;", T, false, 4, "Ambiguous use of * resolved as operator *"},
      {"$x * foo;", T, false, 4, nullptr},
      {"bar", O, false, 1, "Semicolon seems to be missing"},
      {"1 bar", O, false, 2, "Bareword found where operator expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TN_warnings_on = c.warnings;
    testing::internal::CaptureStderr();
    TOKE_RUN({
      at(c.text, c.expect);
      lex_all(c.tokens);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.warning) {
      EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    fresh();
  }
}

TEST_F(TokeWordsTest, MinusBeforeASubIsAmbiguous) {
  define_sub("foo");
  testing::internal::CaptureStderr();
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN({
    at("-foo;", T);
    toks = lex_all(2);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  // The minus stays a token of its own and the sub is called, so "-foo" is not split into a file
  // test "-f" and a rest.
  EXPECT_EQ(token_names(toks), "'-' NOAMP");
  EXPECT_NE(err.find("Ambiguous use of -foo resolved as -&foo()"), std::string::npos) << err;
}

TEST_F(TokeWordsTest, EmptyPrototypeGivesFunc0Sub) {
  CV* cv = define_sub("pi");
  sv_set_text(cv, "");
  int32_t t = 0;
  TOKE_RUN(t = first("pi + 1", T));
  EXPECT_EQ(token_name(t), "FUNC0SUB");
  // An operator is expected right after the name, so "+ 1" continues the expression and is not
  // taken as an argument.
  EXPECT_EQ(TN_lexer_expect, O);
}

// ---- declarations ----

TEST_F(TokeWordsTest, SubWithPrototypeQueuesNameThenPrototype) {
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN({
    at("sub foo ($ $) {1}", S);
    toks = lex_all(5);
  });
  // Guards the indexing below; if lexing stopped early, toks[3] would be read past the end.
  ASSERT_GE(toks.size(), 4u);
  EXPECT_EQ(token_name(toks[0].first), "SUB");
  EXPECT_EQ(token_name(toks[1].first), "WORD");
  EXPECT_EQ(const_text(toks[1].second.opval), "foo");
  EXPECT_EQ(token_name(toks[2].first), "THING");
  // Blanks inside the prototype are removed, so "($ $)" arrives as "$$". It comes as a THING
  // between the name and the brace.
  EXPECT_EQ(const_text(toks[2].second.opval), "$$");
  EXPECT_EQ(token_name(toks[3].first), "'{'");
  // The plain name has been qualified with the package that SetUp() put in TN_package_name.
  EXPECT_STREQ(sv_PV(TN_compiling_sub_name), "main::foo");
}

TEST_F(TokeWordsTest, AnonymousSubAndSpecialBlocks) {
  int32_t t = 0;
  TOKE_RUN(t = first("sub {1}", T));
  EXPECT_EQ(token_name(t), "ANONSUB");
  EXPECT_EQ(TN_lexer_expect, TB);
  EXPECT_STREQ(sv_PV(TN_compiling_sub_name), "__ANON__");
  fresh();
  // A special block needs no "sub" in front: the word alone gives SUB and is named like an
  // ordinary sub.
  TOKE_RUN(t = first("BEGIN {1}", S));
  EXPECT_EQ(token_name(t), "SUB");
  EXPECT_STREQ(sv_PV(TN_compiling_sub_name), "main::BEGIN");
  fresh();
  TOKE_RUN(t = first("sub Other::f {1}", S));
  // A name that already has a package keeps it and gets no "main::" in front.
  EXPECT_STREQ(sv_PV(TN_compiling_sub_name), "Other::f");
}

TEST_F(TokeWordsTest, UnterminatedPrototypeDies) {
  TOKE_DIES(first("sub ($$", T), "Prototype not terminated");
}

TEST_F(TokeWordsTest, FormatWithEqualsOpensItsBody) {
  int32_t t = 0;
  TOKE_RUN(t = first("format STDOUT =\n", S));
  EXPECT_EQ(token_name(t), "FORMAT");
  // Only FORMAT has been returned, so the flag is set by looking ahead to the "=" and the line end
  // behind the name.
  EXPECT_EQ(TN_format_bracket, 1);
  EXPECT_EQ(TN_lexer_expect, T);
}

TEST_F(TokeWordsTest, UseQueuesVersionAndModule) {
  std::vector<std::pair<int32_t, parse_cell>> toks;
  // Two WORDs follow USE, the version and then the module. With a bare version number the first is
  // null and the number stands in the module's place; "no Foo" below has a null version and then
  // the name.
  TOKE_RUN({
    at("use 5.004;", S);
    toks = lex_all(4);
  });
  ASSERT_GE(toks.size(), 3u);
  EXPECT_EQ(token_name(toks[0].first), "USE");
  // "use" and "no" share one token; the value tells them apart, 1 for "use" and 0 for "no".
  EXPECT_EQ(toks[0].second.ival, 1);
  EXPECT_EQ(token_name(toks[1].first), "WORD");
  EXPECT_EQ(toks[1].second.opval, nullptr);
  EXPECT_EQ(token_name(toks[2].first), "WORD");
  EXPECT_NE(toks[2].second.opval, nullptr);
  fresh();
  TOKE_RUN({
    at("no Foo qw(a);", S);
    toks = lex_all(3);
  });
  ASSERT_GE(toks.size(), 3u);
  EXPECT_EQ(token_name(toks[0].first), "USE");
  EXPECT_EQ(toks[0].second.ival, 0);
  EXPECT_EQ(toks[1].second.opval, nullptr);  // no version
  EXPECT_EQ(const_text(toks[2].second.opval), "Foo");
}

TEST_F(TokeWordsTest, CompileErrorsOfDeclarations) {
  // These mistakes are reported and counted while lexing goes on, unlike those in FatalChecks. The
  // last row depends on the expectation: "use" is refused because a term is expected, not a
  // statement.
  const struct {
    const char* text;
    int32_t expect;
    const char* message;
  } cases[] = {
      {"my Nothing $x", S, "No such class Nothing"},
      {"require <x>", T, "<> should be quotes"},
      {"use Foo;", T, "\"use\" not allowed in expression"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    TOKE_RUN(first(c.text, c.expect));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(TN_compile_error_count, 1);
    fresh();
  }
}

TEST_F(TokeWordsTest, MyNamesAnExistingClass) {
  // The class must exist before the text is lexed, or "my Dog" would be reported as an unknown
  // class.
  HV* dog = gv_stash_by_name("Dog", true);
  int32_t t = 0;
  TOKE_RUN(t = first("my Dog $spot", S));
  EXPECT_EQ(token_name(t), "MY");
  EXPECT_EQ(TN_in_my_declaration, 1);
  EXPECT_EQ(TN_my_class_stash, dog);
  // The class name is consumed here, but the variable is not: the cursor rests on the blank before
  // "$spot".
  EXPECT_EQ(lex_byte(TN_lexer_cursor), ' ');
  // This fixture neither saves nor restores the variable, so it is cleared by hand to keep the
  // class from a later "my".
  TN_my_class_stash = nullptr;
}

TEST_F(TokeWordsTest, RequireCreatesThePackage) {
  TOKE_RUN(first("require Foo::Bar;", T));
  // The second argument is false, so this call creates nothing; the package found was made when
  // "require" was lexed.
  EXPECT_NE(gv_stash_by_name("Foo::Bar", false), nullptr);
}

// ---- quote-like words ----

TEST_F(TokeWordsTest, QwIsASplitOfItsText) {
  std::vector<std::pair<int32_t, parse_cell>> toks;
  // The list is turned into a call of split: "qw(a b)" gives the tokens of split(" ", "a b"), and
  // the words are still one string at this point.
  TOKE_RUN({
    at("qw(a b)", T);
    toks = lex_all(6);
  });
  EXPECT_EQ(token_names(toks), "FUNC '(' THING ',' THING ')'");
  ASSERT_EQ(toks.size(), 6u);
  EXPECT_EQ(toks[0].second.ival, OP_split);
  EXPECT_EQ(const_text(toks[2].second.opval), " ");
  EXPECT_EQ(const_text(toks[4].second.opval), "a b");
  // The whole list counts as a finished term, so an operator may follow it.
  EXPECT_EQ(TN_lexer_expect, O);
}

TEST_F(TokeWordsTest, QwWarnsAboutCommasAndComments) {
  // Commas and '#' are ordinary text inside the list, so they bring a warning and not an error;
  // words parted by blanks alone are accepted quietly.
  const struct {
    const char* text;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"qw(a,b)", "Possible attempt to separate words with commas"},
      {"qw(a #b)", "Possible attempt to put comments in qw() list"},
      {"qw(a b)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TN_warnings_on = true;
    testing::internal::CaptureStderr();
    // One token is enough, because the whole list is scanned before the first token is returned.
    TOKE_RUN(first(c.text, T));
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.warning) {
      EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    fresh();
  }
}

TEST_F(TokeWordsTest, UnterminatedQuoteDies) {
  // The message names the closing partner of the delimiter, so '(' is reported as ")" and '[' as
  // "]".
  TOKE_DIES(first("q(abc", T), "Can't find string terminator \")\" anywhere before EOF");
  fresh();
  TOKE_DIES(first("qw[abc", T), "Can't find string terminator \"]\" anywhere before EOF");
}

// ---- checks ----

TEST_F(TokeWordsTest, FatalChecks) {
  // These end the lexing at once. "sort" fails when nothing sortable follows it, and a loop word
  // fails when its variable lacks the '$', with or without "my" and with extra blanks.
  const struct {
    const char* text;
    int32_t expect;
    const char* message;
  } cases[] = {
      {"sort;", T, "sort is now a reserved word"},
      {"sort )", T, "sort is now a reserved word"},
      {"foreach x (1) {}", S, "Missing $ on loop variable"},
      {"foreach my x (1) {}", S, "Missing $ on loop variable"},
      {"for  x (1) {}", S, "Missing $ on loop variable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TOKE_DIES(first(c.text, c.expect), c.message);
    fresh();
  }
}

TEST_F(TokeWordsTest, OpenPrecedenceWarnsAlways) {
  testing::internal::CaptureStderr();
  int32_t t = 0;
  // TN_warnings_on is not set in this test. Without parentheses "||" binds tighter than the list
  // operator, so "die" would belong to FOO and not to the result of open.
  TOKE_RUN(t = first("open FOO || die", S));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(token_name(t), "LSTOP");
  EXPECT_NE(err.find("Precedence problem: open FOO should be open(FOO)"), std::string::npos)
      << err;
  fresh();
  testing::internal::CaptureStderr();
  TOKE_RUN(first("open(FOO) || die", S));
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Precedence"), std::string::npos) << err;
}

TEST_F(TokeWordsTest, ModeArgumentsWithoutLeadingZeroWarn) {
  // Modes are meant in octal, but 755 without a leading zero is decimal, which is 01363 in octal;
  // likewise 22 is 026. The check also looks behind an opening parenthesis.
  const struct {
    const char* text;
    bool warns;
  } cases[] = {
      {"chmod 755, $f", true}, {"chmod 0755, $f", false}, {"chmod (644, $f)", true},
      {"umask 22", true},      {"umask 022", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TN_warnings_on = true;
    testing::internal::CaptureStderr();
    TOKE_RUN(first(c.text, T));
    const std::string err = testing::internal::GetCapturedStderr();
    // Comparing the two booleans covers both directions: a missing warning and an unwanted one
    // each fail.
    EXPECT_EQ(err.find("missing initial 0") != std::string::npos, c.warns) << err;
    EXPECT_EQ(TN_compile_error_count, 0);
    fresh();
  }
}

TEST_F(TokeWordsTest, SideEffectsOfWords) {
  TOKE_RUN(first("die 1", T));
  EXPECT_EQ(TN_hint_bits & 0x100, 0x100u);
  fresh();
  // The counter is read first and a rise of one is checked, so the test does not depend on its
  // starting value. For "vec" the counter is set to 0 instead.
  const int32_t study = TN_study_seen;
  TOKE_RUN(first("study $x", T));
  EXPECT_EQ(TN_study_seen, study + 1);
  fresh();
  TN_vec_seen = 0;
  TOKE_RUN(first("vec($x, 1, 1)", T));
  EXPECT_EQ(TN_vec_seen, 1);
  fresh();
  TOKE_RUN(first("chdir $d", T));
  // Looked up without LOOKUP_ADD, so the glob and its hash must come from lexing "chdir", which
  // leaves %ENV in place.
  GV* env = gv_lookup("ENV", 0, SVt_PVHV);
  ASSERT_NE(env, nullptr);
  EXPECT_NE(sv_gv(env)->GP->HV, nullptr);
}

TEST_F(TokeWordsTest, DbmopenCreatesTheIsaArrayOfAnyDbmFile) {
  TOKE_RUN(first("dbmopen %h", T));
  // Lexing the word alone prepares this array; nothing has been run yet. The flags of 0 keep the
  // lookup from creating the glob itself.
  GV* isa = gv_lookup("AnyDBM_File::ISA", 0, SVt_PVAV);
  ASSERT_NE(isa, nullptr);
  EXPECT_NE(sv_gv(isa)->GP->AV, nullptr);
}

TEST_F(TokeWordsTest, LoopExitsQueueTheirLabel) {
  std::vector<std::pair<int32_t, parse_cell>> toks;
  // The label after "next" comes as a plain WORD and is not treated as a bareword that might name
  // a sub. Which loop exit is meant is carried in the value of LOOPEX.
  TOKE_RUN({
    at("next LINE;", S);
    toks = lex_all(3);
  });
  EXPECT_EQ(token_names(toks), "LOOPEX WORD ';'");
  ASSERT_GE(toks.size(), 2u);
  EXPECT_EQ(toks[0].second.ival, OP_next);
  EXPECT_EQ(const_text(toks[1].second.opval), "LINE");
}

TEST_F(TokeWordsTest, BuiltinConstants) {
  // Set before lexing, because the line number is fixed into the constant when the word is read.
  TN_compiling_stmt.line = 42;
  int32_t t = 0;
  TOKE_RUN(t = first("__LINE__", T));
  EXPECT_EQ(token_name(t), "THING");
  // The number is held as text: const_text() would give "(none)" for a value without the string
  // flag.
  EXPECT_EQ(const_text(TN_token_value.opval), "42");
  EXPECT_EQ(TN_lexer_expect, O);
  fresh();
  TOKE_RUN(t = first("__PACKAGE__", T));
  // This is the name that SetUp() stored in TN_package_name, set anew by the fresh() above.
  EXPECT_EQ(const_text(TN_token_value.opval), "main");
}

}  // namespace
