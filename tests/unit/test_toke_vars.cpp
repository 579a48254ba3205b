// Sigils and the deferred resolution of variable names: PRIVATEREF for a
// lexical, WORD for a package variable; $#, $[, the subscript warnings and
// the file-handle expectation after a list operator.
#include <string>
#include <vector>

#include "compiler/pad.h"
#include "compiler/parser.h"
#include "core/callsub.h"
#include "tests/unit/toke_fixture.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_new.h"

namespace {

constexpr int32_t O = xp::OPERATOR;
constexpr int32_t T = xp::TERM;

// A fresh pad of the unit's own, as the start of a sub compile makes it.
class TokeVarsTest : public TokeTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the pad globals are saved, and TearDown undoes this in the
    // opposite order.
    TokeTest::SetUp();
    saved_names_ = TN_pad_names;
    saved_pad_ = TN_current_pad;
    saved_slots_ = TN_pad_slots;
    saved_sub_ = TN_compiling_sub;
    saved_intro_first_ = TN_pad_intro_first;
    saved_intro_last_ = TN_pad_intro_last;
    saved_fill_ = TN_pad_name_fill;
    saved_floor_ = TN_pad_name_floor;
    TN_compiling_sub = nullptr;
    TN_pad_names = av_create();
    TN_current_pad = av_create();
    // Creates element 0 first, so that the array has storage when its address is taken on the next
    // line. It also occupies slot 0, so a declared name gets a slot above 0.
    av_fetch_index(TN_current_pad, 0, true);
    // This is a raw pointer into the pad's storage and must match TN_current_pad; whoever swaps
    // one has to swap the other.
    TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
    // The name list is new and empty, so bounds left from another pad would point at names that
    // are not in it.
    TN_pad_intro_first = TN_pad_intro_last = TN_pad_name_fill = TN_pad_name_floor = 0;
  }
  void TearDown() override {
    TN_pad_names = saved_names_;
    TN_current_pad = saved_pad_;
    TN_pad_slots = saved_slots_;
    TN_compiling_sub = saved_sub_;
    TN_pad_intro_first = saved_intro_first_;
    TN_pad_intro_last = saved_intro_last_;
    TN_pad_name_fill = saved_fill_;
    TN_pad_name_floor = saved_floor_;
    TokeTest::TearDown();
  }

  // Declares the lexical (as "my NAME" would) and brings it into scope.
  int32_t declare(const char* name) {
    char buf[TOKEN_TEXT_SIZE];
    // snprintf cuts a name longer than TOKEN_TEXT_SIZE - 1 characters and still ends the buffer
    // with a null.
    std::snprintf(buf, sizeof buf, "%s", name);
    const int32_t slot = pad_add_my_name(buf);
    // A name just added is still pending; this step makes it visible to lookups. The slot returned
    // is what the tests compare with the targ of a PRIVATEREF.
    pad_intro_pending();
    return slot;
  }

  // The cast is unchecked, so pass the value of a token that carries a constant, such as WORD. A
  // null op gives "(null)", which makes a comparison fail readably instead of crashing.
  static std::string const_text(const parse_cell& c) {
    return c.opval ? std::string(sv_PV(static_cast<SVOP*>(c.opval)->sv)) : "(null)";
  }

  AV* saved_names_ = nullptr;
  AV* saved_pad_ = nullptr;
  SV** saved_slots_ = nullptr;
  CV* saved_sub_ = nullptr;
  int32_t saved_intro_first_ = 0, saved_intro_last_ = 0, saved_fill_ = 0, saved_floor_ = 0;
};

// A name with no lexical in the pad falls back to the package. The sigil and the name arrive as
// two tokens, and the WORD holds the name without its sigil.
TEST_F(TokeVarsTest, PackageVariablesResolveToNamedWords) {
  const struct {
    const char* text;
    int32_t sigil;
    const char* name;
    uint32_t kind;  // the slot the glob gets
  } cases[] = {
      {"$main::x;", '$', "main::x", SVt_PV},
      {"@main::ary;", '@', "main::ary", SVt_PVAV},
      {"%main::hash;", '%', "main::hash", SVt_PVHV},
      {"$y;", '$', "y", SVt_PV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, T);
    std::vector<std::pair<int32_t, parse_cell>> toks;
    TOKE_RUN(toks = lex_all(2));
    ASSERT_EQ(toks.size(), 2u);
    EXPECT_EQ(toks[0].first, c.sigil);
    EXPECT_EQ(toks[1].first, tok::WORD);
    EXPECT_EQ(const_text(toks[1].second), c.name);
    EXPECT_EQ(toks[1].second.opval->private_, opp::CONST_VARNAME);
    EXPECT_EQ(TN_lexer_expect, O);
    // The flags are 0 and not LOOKUP_ADD, so this lookup creates nothing itself; a glob found here
    // was already made when the name was lexed.
    GV* gv = gv_lookup(c.name, 0, c.kind);
    ASSERT_NE(gv, nullptr);
    if (c.kind == SVt_PVAV) {
      EXPECT_NE(sv_gv(gv)->GP->AV, nullptr);
    }
    if (c.kind == SVt_PVHV) {
      EXPECT_NE(sv_gv(gv)->GP->HV, nullptr);
    }
  }
}

TEST_F(TokeVarsTest, MyDeclaresAndLaterUsesFindTheSlot) {
  at("$x $x", T);
  TN_in_my_declaration = 1;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '$');
  TOKE_RUN(t = yylex());
  ASSERT_EQ(t, tok::PRIVATEREF);
  // Copied now because TN_token_value is shared and the next yylex() overwrites it.
  const uint32_t slot = TN_token_value.opval->targ;
  EXPECT_EQ(TN_token_value.opval->type, OP_padany);
  EXPECT_GT(slot, 0u);
  TN_in_my_declaration = 0;
  // Ends the pending state of the new name, as declare() does, so that the second "$x" can find
  // it.
  pad_intro_pending();

  // After a variable the lexer expects an operator. The second "$x" would then be reported as out
  // of place, so the expectation is put back to a term.
  TN_lexer_expect = T;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '$');
  TOKE_RUN(t = yylex());
  ASSERT_EQ(t, tok::PRIVATEREF);
  EXPECT_EQ(TN_token_value.opval->targ, slot);
}

TEST_F(TokeVarsTest, MyVariableCannotBeQualified) {
  at("$a::b;", T);
  TN_in_my_declaration = 1;
  // The first call gives the sigil without complaint; the error comes with the second, when the
  // name is resolved.
  TOKE_RUN(yylex());
  TOKE_DIES(yylex(), "\"my\" variable $a::b can't be in a package");
}

// The subscript, not the sigil, decides which variable is meant: "$a[0]" and "$#a" look up "@a",
// while "$h{k}" and the slice "@h{1,2}" look up "%h".
TEST_F(TokeVarsTest, ElementsLookUpTheAggregate) {
  const int32_t ary = declare("@a");
  const int32_t hash = declare("%h");
  const struct {
    const char* text;
    int32_t slot;
  } cases[] = {{"$a[0]", ary}, {"$h{k}", hash}, {"$#a", ary}, {"@h{1,2}", hash}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, T);
    int32_t t = 0;
    // The first token is the sigil, or DOLSHARP for "$#a"; the slot comes with the second.
    TOKE_RUN(t = yylex());
    TOKE_RUN(t = yylex());
    ASSERT_EQ(t, tok::PRIVATEREF);
    EXPECT_EQ(TN_token_value.opval->targ, static_cast<uint32_t>(c.slot));
  }
}

TEST_F(TokeVarsTest, SortBlockRefusesLexicalOperands) {
  declare("$a");
  at("$a <=> $b", T);
  // Set after at() and before lexing, to place the text inside a sort block. The refusal needs
  // both this and a comparison on the line, as the second half shows.
  TN_last_op_type = OP_sort;
  TOKE_RUN(yylex());
  TOKE_DIES(yylex(), "Can't use \"my $a\" in sort comparison");

  // without a comparison on the line the lexical is fine
  at("$a + 1", T);
  TN_last_op_type = OP_sort;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::PRIVATEREF);
}

TEST_F(TokeVarsTest, ArrayLength) {
  at("$#main::a;", T);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(2));
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(toks[0].first, tok::DOLSHARP);
  EXPECT_EQ(toks[1].first, tok::WORD);
  EXPECT_EQ(const_text(toks[1].second), "main::a");
  GV* gv = gv_lookup("main::a", 0, SVt_PVAV);
  ASSERT_NE(gv, nullptr);
  EXPECT_NE(sv_gv(gv)->GP->AV, nullptr);

  // When a block or another sigil follows "$#" there is no name to resolve, so nothing is left
  // pending and a reference is expected.
  for (const char* text : {"$#{$r}", "$#$r"}) {
    SCOPED_TRACE(text);
    at(text, T);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, tok::DOLSHARP);
    EXPECT_EQ(TN_lexer_expect, xp::REF);
    EXPECT_EQ(TN_pending_ident, 0);
  }
}

TEST_F(TokeVarsTest, ArrayBaseIsAConstant) {
  at("$[;", T);
  TN_compiling_stmt.arybase = 1;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  // Put back before the ASSERT, which could leave the test early and let a base of 1 reach later
  // tests.
  TN_compiling_stmt.arybase = 0;
  ASSERT_EQ(t, tok::THING);
  OP* o = TN_token_value.opval;
  EXPECT_EQ(o->type, OP_const);
  // The flag tells this constant from a plain literal 1, which would otherwise look the same.
  EXPECT_EQ(o->private_, opp::CONST_ARYBASE);
  EXPECT_EQ(sv_IV(static_cast<SVOP*>(o)->sv), 1);
  EXPECT_EQ(TN_lexer_expect, O);
}

TEST_F(TokeVarsTest, SigilAtTheEndIsReported) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"$;", "Final $ should be \\$ or $name"},
      {"@;", "Final @ should be \\@ or @name"},
      {"%;", "Final % should be \\% or %name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, T);
    // With the ';' in view, "$;" could be read as a variable of that name, so the buffer is cut to
    // one byte.
    TN_lex_buf_end = 1;  // the sigil is the last byte of the text
    // An error may be counted in either variable, so the sum is compared and only a rise is
    // required.
    const int32_t errors = TN_parse_syntax_errors + TN_compile_error_count;
    int32_t t = 0;
    std::string err;
    TOKE_RUN_ERR(t = yylex(), err);
    // The sigil is still returned after the error, so lexing goes on.
    EXPECT_EQ(t, c.text[0]);
    EXPECT_EQ(TN_lexer_expect, xp::REF);
    EXPECT_GT(TN_parse_syntax_errors + TN_compile_error_count, errors);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// Here the name is not known while lexing. Nothing may be pending or queued, because what follows
// is lexed as an expression of its own.
TEST_F(TokeVarsTest, SigilBeforeABlockDereferences) {
  for (const char* text : {"${ $r }", "@{$r}", "%{$r}", "&$code", "*{\"x\"}"}) {
    SCOPED_TRACE(text);
    at(text, T);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, text[0]);
    EXPECT_EQ(TN_lexer_expect, xp::REF);
    EXPECT_EQ(TN_pending_ident, 0);
    EXPECT_EQ(TN_queue_count, 0);
  }
}

// Like the other sigils, these give the sigil first and then a WORD holding the bare name. The
// last check shows that lexing "*main::fh" also leaves the glob behind.
TEST_F(TokeVarsTest, AmpersandAndStarQueueTheName) {
  at("&main::foo;", T);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(2));
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(toks[0].first, '&');
  EXPECT_EQ(toks[0].second.ival, 0x800);
  EXPECT_EQ(toks[1].first, tok::WORD);
  EXPECT_EQ(const_text(toks[1].second), "main::foo");
  EXPECT_EQ(TN_lexer_expect, O);

  at("*main::fh;", T);
  TOKE_RUN(toks = lex_all(2));
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(toks[0].first, '*');
  EXPECT_EQ(toks[1].first, tok::WORD);
  EXPECT_EQ(const_text(toks[1].second), "main::fh");
  EXPECT_NE(gv_lookup("main::fh", 0, SVt_PVGV), nullptr);
}

TEST_F(TokeVarsTest, MultidimensionalSubscriptWarns) {
  TN_warnings_on = true;
  at("$main::x[1,2];", T);
  std::string err;
  TOKE_RUN_ERR(yylex(), err);
  EXPECT_NE(err.find("Multidimensional syntax $main::x[1,2] not supported"), std::string::npos)
      << err;
  // The subscript has turned the lookup to the array, so the saved text starts with '@' although
  // the source has '$'.
  EXPECT_EQ(TN_token_text[0], '@');
}

TEST_F(TokeVarsTest, OneElementSliceWarns) {
  TN_warnings_on = true;
  at("@main::x[0];", T);
  std::string err;
  TOKE_RUN_ERR(yylex(), err);
  EXPECT_NE(err.find("Scalar value @main::x[0] better written as $main::x[0]"), std::string::npos)
      << err;

  at("@main::x{a};", T);
  // A second string keeps the array warning from satisfying the check of the hash warning.
  std::string err2;
  TOKE_RUN_ERR(yylex(), err2);
  // The braces switch the looked-up name from '@' to '%', while the warning still quotes the
  // source as written.
  EXPECT_EQ(TN_token_text[0], '%');
  EXPECT_NE(err2.find("Scalar value @main::x{a} better written as $main::x{a}"),
            std::string::npos)
      << err2;
}

TEST_F(TokeVarsTest, ArrayInAStringMustExist) {
  at("@main::never;", T);
  // The error applies to text inside a string, so the state is set by hand. The name must stay
  // unused by other tests, since an existing array would not be reported.
  TN_lexer_state = lxs::INTERPCODE;
  TOKE_RUN(yylex());
  // Counted after the sigil has been taken, so that a rise can come only from resolving the name.
  const int32_t errors = TN_parse_syntax_errors + TN_compile_error_count;
  int32_t t = 0;
  std::string err;
  TOKE_RUN_ERR(t = yylex(), err);
  EXPECT_EQ(t, tok::WORD);
  EXPECT_GT(TN_parse_syntax_errors + TN_compile_error_count, errors);
  EXPECT_NE(err.find("In string, @main::never now must be written as \\@main::never"),
            std::string::npos)
      << err;
}

// After a list operator, `$fh ` followed by a term makes $fh a handle.
TEST_F(TokeVarsTest, HandleAfterListOperatorExpectsTerm) {
  // Blanks decide the ambiguous characters: "-1" starts a term but "- 1" is a subtraction, and
  // "%h", "<F>" and "/x/" differ in the same way from "% 2", "< 2" and "/ 2". Among words, the
  // built-in "length" starts a term, "eq", "x" and "cmp" are operators, and an unknown word counts
  // as no term.
  const struct {
    const char* rest;
    int32_t expect;
  } cases[] = {
      {"\"x\"", T}, {"'x'", T},   {"$y", T},    {"@y", T},   {"`y`", T},  {"qq(x)", T},
      {"&f", T},    {"*F", T},    {"<F>", T},   {"%h", T},   {"1", T},    {".5", T},
      {"-1", T},    {"+1", T},    {"/x/", T},   {"<<EOF", T}, {"length", T},
      {"eq 1", O},  {"x 3", O},   {"cmp 1", O}, {"- 1", O},  {"/ 2", O},  {"< 2", O},
      {"% 2", O},   {"= 2", O},   {";", O},     {"nosuchsub", O},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("print $main::fh ") + c.rest + ";";
    SCOPED_TRACE(text);
    at(text, T);
    // These lines imitate the state after "print" was lexed: the operator began at 0, and the
    // cursor is at 6, past its five letters and the blank.
    TN_lexer_prev_token_start = 0;
    TN_lexer_token_start = 0;
    TN_last_listop_pos = 0;
    TN_last_op_type = OP_print;
    TN_lexer_cursor = 6;
    // One call is enough, because the expectation is settled when the sigil is returned.
    TOKE_RUN(yylex());
    EXPECT_EQ(TN_lexer_expect, c.expect);
  }
}

TEST_F(TokeVarsTest, NoHandleGuessWithoutBlankOrAfterGrep) {
  // Nothing separates the name from the string, and that alone turns off the guess that the same
  // words with a blank would get.
  at("print $main::fh\"x\";", T);
  TN_lexer_token_start = 0;
  TN_last_listop_pos = 0;
  TN_last_op_type = OP_print;
  TN_lexer_cursor = 6;
  TOKE_RUN(yylex());
  EXPECT_EQ(TN_lexer_expect, O);

  at("grep $main::fh \"x\";", T);
  TN_lexer_token_start = 0;
  TN_last_listop_pos = 0;
  TN_last_op_type = OP_grepstart;
  // "grep " is five bytes long, so the variable starts at 5. The blank before the string is there
  // this time, and the operator type is what prevents the guess.
  TN_lexer_cursor = 5;
  TOKE_RUN(yylex());
  EXPECT_EQ(TN_lexer_expect, O);
}

TEST_F(TokeVarsTest, VariableWhereAnOperatorIsExpectedWarns) {
  const struct {
    const char* text;
    const char* what;
  } cases[] = {
      {"$main::y;", "Scalar found where operator expected"},
      {"@main::y;", "Array found where operator expected"},
      {"$#main::y;", "Array length found where operator expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting with an operator expected puts the variable out of place. This brings a message,
    // but the usual token is still returned.
    at(c.text, O);
    int32_t t = 0;
    std::string err;
    TOKE_RUN_ERR(t = yylex(), err);
    EXPECT_EQ(t, c.text[1] == '#' ? int32_t{tok::DOLSHARP} : int32_t{c.text[0]});
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
  }
}

TEST_F(TokeVarsTest, SignalHandlerNamedByABarewordSubWarns) {
  TN_warnings_on = true;
  // a glob holding a sub, as a definition leaves it
  GV* gv = gv_lookup("main::handler", LOOKUP_ADD, SVt_PVCV);
  SV* sub = sv_new_bytes("", 0);
  // A plain value is raised to a sub and hung into the glob directly, so no sub body has to be
  // compiled.
  sv_raise_type(sub, SVt_PVCV);
  sv_gv(gv)->GP->CV = static_cast<CV*>(sub);
  // Checks the setup itself, so that a missing warning below points to the lexer and not to a sub
  // that was not found.
  ASSERT_EQ(get_sub_by_name("main::handler", false), static_cast<CV*>(sub));
  at("$SIG{INT} = handler;", T);
  std::string err;
  TOKE_RUN_ERR(yylex(), err);
  EXPECT_NE(err.find("You need to quote \"handler\""), std::string::npos) << err;

  at("$SIG{INT} = handler();", T);  // a call: no warning
  // The string is reused, so this check relies on TOKE_RUN_ERR replacing the earlier text; an
  // appended one would still hold the first warning.
  TOKE_RUN_ERR(yylex(), err);
  EXPECT_EQ(err.find("You need to quote"), std::string::npos) << err;
}

}  // namespace
