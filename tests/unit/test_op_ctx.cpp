// Context propagation: scalar, void and list context, statement sequences
// and the diagnostics of useless code.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/padtree_fixture.h"

namespace {

// Applies scalar, list and void context to hand-made op trees and checks the want bits, the
// rewritten op types and the warnings that result. Context travels from a parent to its kids, and
// the parent's type decides which kids take it, which get void and which are left alone. The
// outcome also depends on globals for warnings, hints, the error count and the current statement,
// so the cases set those they rely on and reset the ones that would disturb later calls.
class OpCtxTest : public PadTreeFixture {};

TEST_F(OpCtxTest, ScalarContextOnAListPutsAllButTheLastInVoid) {
  OP* a = pkg_scalar("a");
  OP* b = pkg_scalar("b");
  OP* c = pkg_scalar("c");
  OP* list = listop(OP_list, {a, b, c});
  // Cleared first, so that the check below shows that op_ctx_scalar itself pointed it back at
  // TN_compiling_stmt.
  TN_current_stmt = nullptr;
  op_ctx_scalar(list);
  EXPECT_EQ(want(list), opf::WANT_SCALAR);
  // Only the last element supplies the value of a list in scalar context, so the ones before it
  // are evaluated for their effects alone.
  EXPECT_EQ(want(a), opf::WANT_VOID);
  EXPECT_EQ(want(b), opf::WANT_VOID);
  EXPECT_EQ(want(c), opf::WANT_SCALAR);
  EXPECT_EQ(TN_current_stmt, &TN_compiling_stmt);
  op_tree_free(list);
}

TEST_F(OpCtxTest, ContextIsSetOnceButVoidOverridesScalar) {
  OP* v = pkg_scalar("v");
  // List context is set first and withstands both later calls. Scalar context further down gives
  // way to void, and an OP_return takes no context from outside at all.
  op_ctx_list(v);
  op_ctx_scalar(v);
  op_ctx_void(v);
  EXPECT_EQ(want(v), opf::WANT_LIST);
  OP* s = pkg_scalar("s");
  op_ctx_scalar(s);
  op_ctx_void(s);
  EXPECT_EQ(want(s), opf::WANT_VOID);
  OP* r = listop(OP_return, {pkg_scalar("r")});
  op_ctx_scalar(r);
  EXPECT_EQ(want(r), opf::WANT_UNKNOWN);
  op_tree_free(v);
  op_tree_free(s);
  op_tree_free(r);
}

TEST_F(OpCtxTest, ConditionsKeepTheirOwnContextAndBranchesTakeTheOuterOne) {
  OP* cond = pkg_scalar("c");
  OP* yes = pkg_scalar("y");
  OP* no = pkg_scalar("n");
  CONDOP* op = static_cast<CONDOP*>(raw(OP_cond_expr, sizeof(CONDOP), opf::KIDS));
  op->first = cond;
  cond->sibling = yes;
  yes->sibling = no;
  op_ctx_list(op);
  // The condition only selects a branch, so the outer context does not apply to it. The branches
  // supply the result and both take list context.
  EXPECT_EQ(want(cond), opf::WANT_UNKNOWN);
  EXPECT_EQ(want(yes), opf::WANT_LIST);
  EXPECT_EQ(want(no), opf::WANT_LIST);
  op_tree_free(op);
}

TEST_F(OpCtxTest, UselessUseInVoidContext) {
  TN_warnings_on = true;
  const int32_t x = declare("$x");
  struct Case {
    const char* what;
    std::function<OP*()> make;
    const char* warning;  // null: none
  };
  // The constants 0 and 1 and the strings "dies", "ds" and "ignore" pass silently, while 5 and
  // "hello" are reported. Ops with an effect are silent as well: STACKED makes the addition store
  // its result, INTRO localises the variable, and substr with 4 arguments replaces text where 3
  // only read it.
  const Case cases[] = {
      {"number", [] { return const_iv(5); }, "a constant"},
      {"string", [] { return const_pv("hello"); }, "a constant"},
      {"zero", [] { return const_iv(0); }, nullptr},
      {"one", [] { return const_nv(1.0); }, nullptr},
      {"di", [] { return const_pv("dies"); }, nullptr},
      {"ds", [] { return const_pv("ds"); }, nullptr},
      {"ig", [] { return const_pv("ignore"); }, nullptr},
      {"package variable", [] { return pkg_scalar("p"); }, "a variable"},
      {"local", [] { OP* o = pkg_scalar("l"); o->private_ |= opp::INTRO; return o; }, nullptr},
      {"lexical", [x] { return pad_op(OP_padsv, x); }, "private variable"},
      {"addition", [] { return binop(OP_add, const_iv(2), const_iv(3)); }, "addition"},
      {"assigning add", [] { return binop(OP_add, pkg_scalar("q"), const_iv(3), opf::STACKED); }, nullptr},
      {"substr 3", [] { OP* o = listop(OP_substr, {pkg_scalar("s"), const_iv(1)}); o->private_ = 3; return o; }, "substr"},
      {"substr 4", [] { OP* o = listop(OP_substr, {pkg_scalar("s"), const_iv(1)}); o->private_ = 4; return o; }, nullptr},
      {"time", [] { return base(OP_time); }, "time"},
      {"print", [] { return listop(OP_print, {base(OP_pushmark)}); }, nullptr},
  };
  for (const Case& c : cases) {
    // Each op is made just before its call, because context sticks once set and the call may
    // rewrite the op.
    OP* op = c.make();
    const std::string out = stderr_of([&] { op_ctx_void(op); });
    if (c.warning) {
      EXPECT_NE(out.find(std::string("Useless use of ") + c.warning + " in void context"),
                std::string::npos)
          << c.what << ": " << out;
    } else {
      // The whole output has to be empty, so an unrelated warning fails the row too.
      EXPECT_EQ(out, "") << c.what;
    }
    op_tree_free(op);
  }
}

TEST_F(OpCtxTest, AConstantStatementIsNulledAndItsValueReleased) {
  SV* sv = sv_new_integer(42);
  // The extra count keeps the value readable after the op lets go of it: 2 before the call, 1
  // after, and the last one is dropped at the end of the case.
  ++sv->REFCNT;
  OP* c = constant(sv);
  op_ctx_void(c);
  EXPECT_EQ(c->type, OP_null);
  // A nulled op keeps its former type in targ.
  EXPECT_EQ(c->targ, static_cast<uint32_t>(OP_const));
  EXPECT_EQ(sv->REFCNT, 1u);
  op_tree_free(c);
  sv_release(sv);
}

TEST_F(OpCtxTest, APostIncrementStatementBecomesAPreIncrement) {
  // The old value of a post-increment is unused in void context, so the pre-increment form serves
  // as well. The integer variant OP_i_postdec is left as it is.
  OP* inc = unop(OP_postinc, pkg_scalar("i"));
  OP* iinc = unop(OP_i_postdec, pkg_scalar("j"));
  OP* dec = unop(OP_postdec, pkg_scalar("k"));
  op_ctx_void(inc);
  op_ctx_void(iinc);
  op_ctx_void(dec);
  EXPECT_EQ(inc->type, OP_preinc);
  EXPECT_EQ(inc->ppaddr, TN_op_handlers[OP_preinc]);
  EXPECT_EQ(dec->type, OP_predec);
  EXPECT_EQ(iinc->type, OP_i_postdec);
  op_tree_free(inc);
  op_tree_free(iinc);
  op_tree_free(dec);
}

TEST_F(OpCtxTest, VoidContextMakesEachStatementCurrent) {
  COP* s1 = statement(10);
  COP* s2 = statement(20);
  OP* seq = listop(OP_lineseq, {s1, const_pv("dummy"), s2, pkg_scalar("z")});
  TN_warnings_on = true;
  std::string out = stderr_of([&] { op_ctx_void(seq); });
  // Each statement op passed on the way becomes the current one, so the walk ends at s2, and the
  // warning about the last variable is raised while s2 is current.
  EXPECT_EQ(TN_current_stmt, s2);
  EXPECT_NE(out.find("Useless use of a variable in void context"), std::string::npos);
  op_tree_free(seq);
}

TEST_F(OpCtxTest, NothingHappensAfterCompileErrors) {
  TN_warnings_on = true;
  // A non-zero error count makes all three context routines leave the tree alone: no warning, no
  // nulled constant and no want bits.
  TN_compile_error_count = 1;
  OP* c = const_pv("x");
  const std::string out = stderr_of([&] { op_ctx_void(c); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(c->type, OP_const);
  EXPECT_EQ(want(c), opf::WANT_UNKNOWN);
  op_ctx_scalar(c);
  op_ctx_list(c);
  EXPECT_EQ(want(c), opf::WANT_UNKNOWN);
  // Reset, since a count left behind would turn later context calls into no-ops.
  TN_compile_error_count = 0;
  op_tree_free(c);
}

TEST_F(OpCtxTest, StatementSequencesLeaveTheLastStatementToTheirUser) {
  OP* a = pkg_scalar("a");
  OP* b = pkg_scalar("b");
  OP* seq = listop(OP_lineseq, {a, b}, opf::PARENS);
  TN_hint_bits = 0;
  EXPECT_EQ(op_ctx_seq(seq), seq);
  EXPECT_EQ(want(a), opf::WANT_VOID);
  // The last statement gives the sequence its value, so its context stays open until the user of
  // the sequence sets it.
  EXPECT_EQ(want(b), opf::WANT_UNKNOWN);
  EXPECT_FALSE(seq->flags & opf::PARENS);
  // With BLOCK_SCOPE set the sequence gets PARENS back, whereas the call without the hint removed
  // it. The flag thus follows the hint and not its own earlier state.
  TN_hint_bits = hint::BLOCK_SCOPE;
  op_ctx_seq(seq);
  EXPECT_TRUE(seq->flags & opf::PARENS);
  TN_hint_bits = 0;
  op_tree_free(seq);
}

TEST_F(OpCtxTest, AssignmentOfAConstantInAConditionWarnsAtTheConstructLine) {
  TN_warnings_on = true;
  const int32_t x = declare("$x");
  OP* assign = binop(OP_sassign, const_iv(1), pad_op(OP_padsv, x));
  TN_compiling_stmt.line = 9;
  TN_construct_line = 4;
  const std::string out = stderr_of([&] { op_warn_assign_cond(assign); });
  EXPECT_NE(out.find("Found = in conditional, should be == at"), std::string::npos) << out;
  EXPECT_NE(out.find("line 4."), std::string::npos) << out;
  EXPECT_EQ(TN_compiling_stmt.line, 9u);
  EXPECT_EQ(want(assign), opf::WANT_SCALAR);
  op_tree_free(assign);
}

TEST_F(OpCtxTest, RequireAndRepeatTakeTheirOwnContexts) {
  OP* req = unop(OP_require, const_pv("x.tm"));
  // The operand asks for list context, but a require yields a single value and takes scalar
  // whatever it is asked for.
  op_ctx_list(req);
  EXPECT_EQ(want(req), opf::WANT_SCALAR);
  OP* mark = base(OP_pushmark);
  OP* items = listop(OP_list, {mark, pkg_scalar("a")});
  OP* rep = binop(OP_repeat, items, const_iv(3));
  // This bit marks the repetition of a whole list. Scalar context leaves no list to delimit, so
  // the pushmark is nulled and the items take scalar context.
  rep->private_ |= opp::REPEAT_DOLIST;
  op_ctx_scalar(rep);
  EXPECT_EQ(mark->type, OP_null);
  EXPECT_EQ(want(items), opf::WANT_SCALAR);
  op_tree_free(req);
  op_tree_free(rep);
}

}  // namespace
