// Lvalue, reference and declaration marking, with their errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/padtree_fixture.h"

namespace {

// Builds small op trees by hand, runs op_lvalue, op_mark_ref, op_mark_my or op_type_modifies_arg
// on them, and checks the flags, private bits and types left on the nodes. Errors come out by two
// routes: ordinary compile errors go to stderr and raise TN_compile_error_count, while fatal ones
// jump out as tarn_jump and are read through die_of. The functions under test work on shared
// globals such as TN_compile_error_count, TN_lvalue_count and TN_compiling_stmt, so a test sets
// the ones it reads and puts back an error count it has raised.
class LvalueTest : public PadTreeFixture {
 protected:
  // An empty result means that f returned normally, so comparing with a message also fails when
  // nothing was raised. Only tarn_jump is caught; other exceptions pass through to the test
  // framework.
  static std::string die_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const tarn_jump&) {
      return last_die_message();
    }
    return "";
  }
  // A sub call: entersub over a null list holding the argument mark.
  static OP* sub_call() {
    OP* args = listop(OP_null, {base(OP_pushmark), pkg_scalar("arg")});
    // The list is built as a null op from the start, so the type it stands for is put into targ by
    // hand.
    args->targ = OP_list;
    return unop(OP_entersub, args);
  }
};

TEST_F(LvalueTest, AssignedVariablesAreMarkedAndCounted) {
  const int32_t x = declare("$x");
  OP* lex = pad_op(OP_padsv, x);
  TN_lvalue_count = 0;
  op_lvalue(lex, OP_sassign);
  EXPECT_EQ(lex->flags & (opf::MOD | opf::SPECIAL | opf::REF), opf::MOD | opf::SPECIAL | opf::REF);
  EXPECT_EQ(TN_lvalue_count, 1);

  const int32_t arr = declare("@a");
  OP* list = listop(OP_list, {base(OP_pushmark), pad_op(OP_padsv, x), pad_op(OP_padav, arr)});
  TN_lvalue_count = 0;
  op_lvalue(list, OP_aassign);
  // The scalar adds one, as above, so it is the array that lifts the count to 10000 or more. The
  // check is a lower bound and does not fix the exact total.
  EXPECT_GE(TN_lvalue_count, 10000);
  // The walk starts at the pushmark, so the mark has to carry MOD as well as the two variables.
  for (OP* kid = op_first_kid(list); kid; kid = kid->sibling) EXPECT_TRUE(kid->flags & opf::MOD);

  OP* inc_target = pad_op(OP_padsv, x);
  op_lvalue(inc_target, OP_preinc);
  // SPECIAL is in the mask to prove it absent: preincrement sets MOD and REF only, where scalar
  // assignment set all three.
  EXPECT_EQ(inc_target->flags & (opf::MOD | opf::REF | opf::SPECIAL), opf::MOD | opf::REF);
  op_tree_free(lex);
  op_tree_free(list);
  op_tree_free(inc_target);
}

TEST_F(LvalueTest, WhatCannotBeModifiedIsACountedCompileError) {
  // A row holds a builder for a fresh op, the type of the op that would modify it (0 means local)
  // and the text the error must contain.
  struct Case {
    std::function<OP*()> make;
    int32_t type;
    const char* message;
  } cases[] = {
      {[] { return sub_call(); }, OP_sassign, "Can't modify subroutine entry in scalar assignment"},
      {[] { return const_iv(3); }, OP_sassign, "Can't modify constant item in scalar assignment"},
      {[] { return binop(OP_add, const_iv(1), const_iv(2)); }, OP_preinc,
       "Can't modify addition in preincrement"},
      {[] { return base(OP_stub); }, 0, "Can't modify stub in local"},
      {[] { return unop(OP_rv2gv, glob_op(OP_gv, gv_lookup("g", LOOKUP_ADD, SVt_PVGV))); },
       OP_preinc, "Can't modify ref-to-glob cast in preincrement"},
  };
  int32_t errors = 0;
  for (Case& c : cases) {
    OP* op = c.make();
    const std::string out = stderr_of([&] { op_lvalue(op, c.type); });
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(op->flags & opf::MOD);
    EXPECT_EQ(TN_compile_error_count, ++errors);
    TN_compile_error_count = errors;
    op_tree_free(op);
    // Both counters go back to 0, so each row expects exactly one error. A count left standing
    // would silence the next row, because op_lvalue reports nothing once an error has been
    // counted.
    TN_compile_error_count = 0;
    errors = 0;
  }
  // After an error nothing more is marked or reported.
  TN_compile_error_count = 1;
  OP* c = const_iv(1);
  // The table above shows this same pairing of constant and sassign being refused with a message,
  // so silence here comes from the earlier error and not from an acceptable operand.
  EXPECT_EQ(stderr_of([&] { op_lvalue(c, OP_sassign); }), "");
  TN_compile_error_count = 0;
  op_tree_free(c);
}

TEST_F(LvalueTest, GrepSubCallsAndReferencesAcceptAnything) {
  OP* c = const_iv(1);
  // The constant that scalar assignment refuses is accepted as a sub argument: it gets MOD without
  // REF, and no error is counted.
  op_lvalue(c, OP_entersub);
  EXPECT_TRUE(c->flags & opf::MOD);
  EXPECT_FALSE(c->flags & opf::REF);
  EXPECT_EQ(TN_compile_error_count, 0);
  op_tree_free(c);
}

TEST_F(LvalueTest, LocalMarksIntroductionAndRefusesLexicalsAndReferences) {
  OP* pkg = pkg_scalar("pv");
  // Set beforehand so that the check below proves that localizing clears it.
  pkg->flags |= opf::SPECIAL;
  // Cleared so that BLOCK_SCOPE can only come from the op_lvalue call that follows.
  TN_hint_bits = 0;
  op_lvalue(pkg, 0);
  EXPECT_TRUE(pkg->private_ & opp::INTRO);
  EXPECT_TRUE(pkg->flags & opf::MOD);
  EXPECT_FALSE(pkg->flags & (opf::SPECIAL | opf::REF));
  EXPECT_TRUE(TN_hint_bits & hint::BLOCK_SCOPE);
  op_tree_free(pkg);

  const int32_t x = declare("$lex");
  OP* lex = pad_op(OP_padsv, x);
  // The fatal error leaves op_lvalue by a jump, and the op still belongs to the test, which frees
  // it at the end.
  EXPECT_EQ(die_of([&] { op_lvalue(lex, 0); }), "Can't localize lexical variable $lex");
  OP* deref_sv = unop(OP_rv2sv, pad_op(OP_padsv, x));
  EXPECT_EQ(die_of([&] { op_lvalue(deref_sv, 0); }), "Can't localize through a reference");
  OP* deref_av = unop(OP_rv2av, pad_op(OP_padsv, x));
  EXPECT_EQ(die_of([&] { op_lvalue(deref_av, 0); }), "Can't localize through a reference");
  op_tree_free(lex);
  op_tree_free(deref_sv);
  op_tree_free(deref_av);
}

TEST_F(LvalueTest, AConstantAssignedToTheArrayBaseTakesEffectAtCompileTime) {
  OP* base_const = const_iv(0);
  base_const->private_ |= opp::CONST_ARYBASE;
  OP* value = const_iv(1);
  // The new base is read from the op in TN_eval_first_op, so it must be in place before the call.
  // With the constant 1 there, arybase goes from 0 to 1 and the pointer is cleared; the value op
  // itself stays with the test.
  TN_eval_first_op = value;
  TN_compiling_stmt.arybase = 0;
  op_lvalue(base_const, OP_sassign);
  EXPECT_EQ(TN_compiling_stmt.arybase, 1);
  EXPECT_EQ(TN_eval_first_op, nullptr);
  EXPECT_EQ(die_of([&] { op_lvalue(base_const, OP_preinc); }), "That use of $[ is unsupported");
  // local $[ saves it and starts from 0.
  const int32_t floor = TN_save_top;
  op_lvalue(base_const, 0);
  EXPECT_EQ(TN_compiling_stmt.arybase, 0);
  leave_scope(floor);
  EXPECT_EQ(TN_compiling_stmt.arybase, 1);
  TN_compiling_stmt.arybase = 0;
  op_tree_free(base_const);
  op_tree_free(value);
}

TEST_F(LvalueTest, UndefOfASubCallBecomesACodeReference) {
  OP* call = sub_call();
  // The first kid of the call is the null list, and the first kid of that is the pushmark.
  OP* mark = op_first_kid(op_first_kid(call));
  op_lvalue(call, OP_undef);
  EXPECT_EQ(call->type, OP_rv2cv);
  // Type and handler have to change together, or the converted op would still run as a call.
  EXPECT_EQ(call->ppaddr, TN_op_handlers[OP_rv2cv]);
  EXPECT_EQ(mark->type, OP_null);
  op_tree_free(call);

  OP* tested = sub_call();
  op_mark_ref(tested, OP_defined);
  EXPECT_EQ(tested->type, OP_rv2cv);
  EXPECT_TRUE(tested->flags & opf::SPECIAL);  // tested, not called
  op_tree_free(tested);
}

TEST_F(LvalueTest, ElementsMarkTheirContainerAndDeferAsSubArguments) {
  OP* av = unop(OP_rv2av, glob_op(OP_gv, gv_lookup("arr", LOOKUP_ADD, SVt_PVAV)));
  OP* elem = binop(OP_aelem, av, const_iv(0));
  op_lvalue(elem, OP_entersub);
  EXPECT_TRUE(elem->private_ & opp::LVAL_DEFER);
  // The container is marked REF because element access needs the array itself, not its contents.
  EXPECT_TRUE(av->flags & opf::REF);
  EXPECT_TRUE(elem->flags & opf::MOD);
  op_tree_free(elem);

  // $$r[0] = 1: the reference is made an array when it is undefined.
  const int32_t r = declare("$r");
  OP* ref = pad_op(OP_padsv, r);
  OP* elem2 = binop(OP_aelem, unop(OP_rv2av, ref), const_iv(0));
  op_lvalue(elem2, OP_sassign);
  EXPECT_EQ(ref->private_ & opp::DEREF_MASK, opp::DEREF_AV);
  EXPECT_TRUE(ref->flags & opf::MOD);
  op_tree_free(elem2);
}

TEST_F(LvalueTest, AnLvalueSubstrGetsATargetOfItsOwn) {
  const int32_t t = pad_alloc(OP_substr, PADTMP);
  OP* target = pkg_scalar("str");
  OP* mark = base(OP_pushmark);
  op_make_null(mark);  // the list's mark, kept as a null op
  OP* substr = listop(OP_substr, {mark, target, const_iv(0), const_iv(1)});
  substr->private_ = 3;
  substr->targ = static_cast<uint32_t>(t);
  op_lvalue(substr, OP_sassign);
  // The temporary in slot t is swapped for a fresh slot flagged PADMY, and the loss of PADTMP on t
  // shows that the old one was given back.
  EXPECT_NE(substr->targ, static_cast<uint32_t>(t));
  EXPECT_TRUE(pad_sv(static_cast<int32_t>(substr->targ))->FLAGS & PADMY);
  EXPECT_FALSE(pad_sv(t)->FLAGS & PADTMP);
  EXPECT_TRUE(target->flags & opf::MOD);
  EXPECT_EQ(TN_compile_error_count, 0);
  op_tree_free(substr);
}

TEST_F(LvalueTest, MyDeclarationsMarkEveryVariable) {
  const int32_t a = declare("$a");
  const int32_t b = declare("@b");
  OP* list = listop(OP_list, {base(OP_pushmark), pad_op(OP_padsv, a), pad_op(OP_padav, b)});
  op_mark_my(list);
  EXPECT_TRUE(list->private_ & opp::INTRO);
  for (OP* kid = op_first_kid(list); kid; kid = kid->sibling) {
    EXPECT_TRUE(kid->flags & opf::MOD);
    EXPECT_TRUE(kid->private_ & opp::INTRO);
  }
  OP* c = const_iv(1);
  // Unlike the fatal errors of local, this one is only counted, so it is read from stderr and the
  // counter is reset by hand.
  const std::string out = stderr_of([&] { op_mark_my(c); });
  EXPECT_NE(out.find("Can't declare constant item in my"), std::string::npos);
  EXPECT_EQ(TN_compile_error_count, 1);
  TN_compile_error_count = 0;
  op_tree_free(list);
  op_tree_free(c);
}

TEST_F(LvalueTest, WhichOpsNeedAScalarLvalue) {
  OP* sv = pkg_scalar("x");
  OP* gv = unop(OP_rv2gv, glob_op(OP_gv, gv_lookup("y", LOOKUP_ADD, SVt_PVGV)));
  // The answer depends on the operand as well as the operator: sassign modifies a scalar variable
  // but not a glob cast, and aassign does not count as modifying a scalar.
  const struct {
    OP* op;
    int32_t type;
    bool modifies;
  } cases[] = {{sv, OP_sassign, true},  {gv, OP_sassign, false}, {sv, OP_concat, true},
               {sv, OP_preinc, true},   {sv, OP_bit_or, true},   {sv, OP_recv, true},
               {sv, OP_aassign, false}, {sv, OP_print, false},   {sv, OP_seq, false}};
  for (const auto& c : cases)
    EXPECT_EQ(op_type_modifies_arg(c.op, c.type), c.modifies) << TN_op_name_strings[c.type];
  op_tree_free(sv);
  op_tree_free(gv);
}

}  // namespace
