// Logical operators, conditionals, ranges, loops and loop exits: tree
// shapes, the execution links the run-time handlers follow, the folding of
// constant conditions and the compile-time warnings.
#include "tests/unit/op_build_fixture.h"

namespace {

// Builds trees through the op_make_ constructors and checks two structures laid over the same ops:
// the tree, linked by first and sibling, and the execution order, linked by next, other, trueop
// and falseop. Logical operators, conditionals and ranges come back wrapped in a null op, which is
// the point where their paths join, so tests step through it to reach the real op. Operands become
// part of the result and are freed with its root. When a constant condition is folded, the
// constructor frees what it drops and the test frees only what it got back.
class OpLoopTest : public OpBuildFixture {
 protected:
  // The gv op under a scalar variable: the first op its chain runs.
  static OP* gv_of(OP* var) { return first(var); }
  // Reports a wrapper of the wrong type, then steps inside it to the logical op.
  static LOGOP* logop_under(OP* null_op) {
    EXPECT_EQ(null_op->type, OP_null);
    return static_cast<LOGOP*>(first(null_op));
  }
  static OP* array_var(const char* name) {
    return op_make_unary(OP_rv2av, 0, op_make_gv(OP_gv, 0, gv_lookup(name, LOOKUP_ADD, SVt_PVAV)));
  }
  // The SPECIAL flag on the not op is what stands for unless or until here, as opposed to a plain
  // negation.
  static OP* not_from_unless(OP* cond) { return op_make_unary(OP_not, opf::SPECIAL, cond); }
  // Warnings are switched off afterwards whatever they were before, so code outside this helper
  // runs without them.
  std::string warnings_of(const std::function<void()>& f) {
    TN_warnings_on = true;
    std::string s = stderr_of(f);
    TN_warnings_on = false;
    return s;
  }
  // The loop record and the body of a leaveloop.
  static LOOP* loop_of(OP* leave) { return static_cast<LOOP*>(first(leave)); }
};

TEST_F(OpLoopTest, LogicalAndThreadsConditionOtherAndJoin) {
  OP* a = scalar_var("a");
  OP* b = scalar_var("b");
  OP* o = op_make_logical(OP_and, 0x0100, a, b);
  LOGOP* l = logop_under(o);
  EXPECT_EQ(l->type, OP_and);
  EXPECT_EQ(l->first, a);
  EXPECT_EQ(a->sibling, b);
  EXPECT_EQ(l->flags & opf::KIDS, opf::KIDS);
  // The byte above the flags goes into private_: 0x0100 gives 0x01. The other 0x01 coincides with
  // it here, so the result is 1.
  EXPECT_EQ(l->private_, 0x01 | 0x01);
  EXPECT_EQ(l->other, gv_of(b));  // the first op of the second operand
  EXPECT_EQ(l->next, gv_of(a));   // the condition runs first ...
  EXPECT_EQ(a->next, l);          // ... and decides at the logical op
  EXPECT_EQ(b->next, o);          // the second operand joins at the null op
  op_tree_free(o);
}

TEST_F(OpLoopTest, UnlessAndUntilLoseTheirNotAndSwapTheOperator) {
  struct Case {
    int32_t given, built;
  } cases[] = {{OP_and, OP_or}, {OP_or, OP_and}};
  // "not c and d" runs d exactly when c is false, and so does "c or d". The not op can therefore
  // be dropped, its operand moved up to first, and the operator swapped.
  for (const Case& c : cases) {
    OP* cond = scalar_var("c");
    OP* o = op_make_logical(c.given, 0, not_from_unless(cond), scalar_var("d"));
    LOGOP* l = logop_under(o);
    EXPECT_EQ(l->type, c.built);
    EXPECT_EQ(l->first, cond);
    op_tree_free(o);
  }
}

TEST_F(OpLoopTest, ConstantConditionsFoldAndReportTheFreedOperand) {
  // The truth column follows the text of a string, not its numeric value: "" and "0" are false
  // while "00" and "0.0" are true. The last row is a value with nothing stored in it, which counts
  // as false.
  struct Case {
    OP* (*make)();
    bool truth;
  } cases[] = {
      {[] { return k_iv(0); }, false},
      {[] { return k_iv(7); }, true},
      {[] { return op_make_sv(OP_const, 0, sv_new_number(0.0)); }, false},
      {[] { return k_pv(""); }, false},
      {[] { return k_pv("0"); }, false},
      {[] { return k_pv("00"); }, true},
      {[] { return k_pv("0.0"); }, true},
      {[] { return op_make_sv(OP_const, 0, sv_create(0)); }, false},
  };
  for (const Case& c : cases) {
    for (int32_t type : {OP_and, OP_or}) {
      OP* cond = c.make();
      OP* other = scalar_var("z");
      // op_make_logical_at takes the operands by address and nulls the pointer of the one it
      // frees, so copies are kept to identify the survivor.
      OP* cond_in = cond;
      OP* other_in = other;
      OP* r = op_make_logical_at(type, 0, &cond, &other);
      // For OP_and with 0 this is true != false, so the constant itself is the result. For OP_and
      // with 7 it is true != true, so the other operand is returned. OP_or gives the reverse in
      // both cases.
      const bool keeps_cond = (type == OP_and) != c.truth;
      SCOPED_TRACE(std::string(TN_op_name_strings[type]) + (c.truth ? " true" : " false"));
      EXPECT_EQ(r, keeps_cond ? cond_in : other_in);
      EXPECT_EQ(cond, keeps_cond ? cond_in : nullptr);
      EXPECT_EQ(other, keeps_cond ? nullptr : other_in);
      op_tree_free(r);
    }
  }
}

TEST_F(OpLoopTest, BarewordConditionWarnsOfPrecedence) {
  const std::string w = warnings_of([] {
    op_tree_free(op_make_logical(OP_or, 0, k_pv("open", opp::CONST_BARE), scalar_var("x")));
  });
  EXPECT_NE(w.find("Probable precedence problem on logical or"), std::string::npos) << w;
  // The same tree built with warnings off must print nothing.
  EXPECT_EQ(stderr_of([] {
              op_tree_free(op_make_logical(OP_or, 0, k_pv("open", opp::CONST_BARE),
                                           scalar_var("x")));
            }),
            "");
}

TEST_F(OpLoopTest, ValuesThatCanBeZeroWarnWithTheConstructLine) {
  // $x = <FH> as the assignment leaves it: a null op over the scalar and
  // the line read straight into it.
  auto line_read = [] {
    OP* var = op_ctx_scalar(scalar_var("x"));
    OP* read = op_make_base(OP_readline, opf::STACKED);
    return op_make_binary(OP_null, 0, var, read);
  };
  auto dir_read = [] {
    // The value is the first operand of an assignment and the target the second, so readdir comes
    // first.
    OP* rd = op_make_unary(OP_readdir, 0, op_make_gv(OP_gv, 0, gv_lookup("D", LOOKUP_ADD, SVt_PVIO)));
    return op_make_binary(OP_sassign, 0, rd, scalar_var("y"));
  };
  // Differs from the statement line, 7, so that the message shows which of the two was used. With
  // NO_LINE further down, the warning falls back to 7.
  TN_construct_line = 12;
  std::string w = warnings_of([&] { op_tree_free(op_make_logical(OP_and, 0, line_read(), k_iv(1))); });
  EXPECT_NE(w.find("Value of <HANDLE> construct can be \"0\"; test with defined() at -e line 12"),
            std::string::npos)
      << w;
  TN_construct_line = NO_LINE;
  w = warnings_of([&] { op_tree_free(op_make_logical(OP_or, 0, dir_read(), k_iv(1))); });
  EXPECT_NE(w.find("Value of readdir() operator can be \"0\"; test with defined() at -e line 7"),
            std::string::npos)
      << w;
  EXPECT_EQ(TN_compiling_stmt.line, 7u);
}

TEST_F(OpLoopTest, AssignOperatorsRunTheAssignmentBackwardsAndXorIsBinary) {
  OP* target = scalar_var("t");
  // The assignment holds only the value, because the target is already the first operand of the
  // logical op, which tests it before deciding whether to assign.
  OP* assign = op_make_unary(OP_sassign, 0, scalar_var("v"));
  OP* o = op_make_logical(OP_orassign, 0, target, assign);
  LOGOP* l = logop_under(o);
  EXPECT_EQ(l->type, OP_orassign);
  EXPECT_EQ(l->first, target);
  // An ordinary assignment evaluates the value before the target. Here the target comes first, so
  // the flag has to tell the assignment that its operands arrive in the other order.
  EXPECT_TRUE(assign->private_ & opp::SASSIGN_BACKWARDS);
  // With a single operand the assignment is classed as a unary record, although dir_read above
  // builds the same op type as a binary one.
  EXPECT_EQ(op_record_class(assign), OPC_UNOP);
  EXPECT_EQ(assign->next, o);
  op_tree_free(o);

  OP* a = scalar_var("a");
  OP* b = scalar_var("b");
  // Exclusive or needs both operands whatever the first one gives, so there is no short circuit to
  // thread and no null op around the result.
  OP* x = op_make_logical(OP_xor, 0, a, b);
  EXPECT_EQ(x->type, OP_xor);
  EXPECT_EQ(first(x), a);
  EXPECT_EQ(a->sibling, b);
  EXPECT_EQ(want(a), opf::WANT_SCALAR);
  EXPECT_EQ(want(b), opf::WANT_SCALAR);
  op_tree_free(x);
}

TEST_F(OpLoopTest, WantarrayConditionGivesTheBranchesTheirContexts) {
  // Arrays: their context is still open when the branches are built.
  OP* t = array_var("t");
  OP* f = array_var("f");
  // wantarray is true in list context, so the true branch can only run there and gets list
  // context, while the false branch gets scalar context.
  OP* o = op_make_cond(0, op_make_base(OP_wantarray, 0), t, f);
  EXPECT_EQ(want(t), opf::WANT_LIST);
  EXPECT_EQ(want(f), opf::WANT_SCALAR);
  op_tree_free(o);

  OP* other = array_var("o");
  OP* l = op_make_logical(OP_and, 0, op_make_base(OP_wantarray, 0), other);
  // The right side of the and runs only when wantarray is true, hence list context.
  EXPECT_EQ(want(other), opf::WANT_LIST);
  op_tree_free(l);
}

TEST_F(OpLoopTest, ConditionalJoinsBothBranchesAtItsNullOp) {
  OP* c = scalar_var("c");
  OP* t = scalar_var("t");
  OP* f = scalar_var("f");
  OP* o = op_make_cond(0, c, t, f);
  ASSERT_EQ(o->type, OP_null);
  auto* cond = static_cast<CONDOP*>(first(o));
  EXPECT_EQ(cond->type, OP_cond_expr);
  EXPECT_EQ(cond->first, c);
  EXPECT_EQ(c->sibling, t);
  EXPECT_EQ(t->sibling, f);
  // The links name the op that runs first in a branch, the gv below the variable, and not the root
  // of the branch.
  EXPECT_EQ(cond->trueop, gv_of(t));
  EXPECT_EQ(cond->falseop, gv_of(f));
  EXPECT_EQ(cond->next, gv_of(c));
  EXPECT_EQ(c->next, cond);
  // Both branches continue at the null op, so whatever follows the conditional needs one entry
  // point only.
  EXPECT_EQ(t->next, o);
  EXPECT_EQ(f->next, o);
  op_tree_free(o);

  // A missing branch makes a logical operator.
  OP* only_true = op_make_cond(0, scalar_var("c"), scalar_var("t"), nullptr);
  EXPECT_EQ(logop_under(only_true)->type, OP_and);
  op_tree_free(only_true);
  // Without a true branch, f has to run when the condition is false, which is what or does.
  OP* only_false = op_make_cond(0, scalar_var("c"), nullptr, scalar_var("f"));
  EXPECT_EQ(logop_under(only_false)->type, OP_or);
  op_tree_free(only_false);
}

TEST_F(OpLoopTest, ConstantConditionSelectsItsBranch) {
  OP* t = scalar_var("t");
  OP* f = scalar_var("f");
  // The chosen branch comes back as it is, without a null op around it. The condition and the
  // other branch are gone by then, so only the result is freed.
  EXPECT_EQ(op_make_cond(0, k_iv(1), t, f), t);
  op_tree_free(t);
  OP* t2 = scalar_var("t");
  OP* f2 = scalar_var("f");
  EXPECT_EQ(op_make_cond(0, k_pv("0"), t2, f2), f2);
  op_tree_free(f2);
  // if (0) {...} compiles to nothing.
  OP* body = scalar_var("b");
  OP* r = op_make_logical(OP_and, 0, k_iv(0), body);
  // What is left is the constant 0 itself; the body has been freed.
  EXPECT_EQ(r->type, OP_const);
  op_tree_free(r);
}

TEST_F(OpLoopTest, RangeBuildsTheFlipFlopWithItsStateSlots) {
  OP* left = scalar_var("l");
  OP* right = k_iv(5);
  OP* o = op_make_range(0x0100, left, right);
  ASSERT_EQ(o->type, OP_null);
  // From the outside in, the nesting is null, flop, flip, range, and the range holds the two
  // operands as siblings.
  OP* flop = first(o);
  OP* flip = first(flop);
  auto* range = static_cast<CONDOP*>(first(flip));
  ASSERT_EQ(flop->type, OP_flop);
  ASSERT_EQ(flip->type, OP_flip);
  ASSERT_EQ(range->type, OP_range);
  EXPECT_EQ(range->first, left);
  EXPECT_EQ(left->sibling, right);
  EXPECT_EQ(range->flags, opf::KIDS);
  EXPECT_EQ(range->private_, 0x01 | 0x01);
  // The left operand is a variable, so its chain starts at the gv below it. The right one is a
  // constant without kids and is its own first op.
  EXPECT_EQ(range->trueop, gv_of(left));
  EXPECT_EQ(range->falseop, right);
  EXPECT_EQ(range->next, flip);  // range, flip, flop in that order
  EXPECT_EQ(flip->next, o);
  // Each operand returns to the op that acts on its answer: the left one to the flip, the right
  // one to the flop.
  EXPECT_EQ(left->next, flip);
  EXPECT_EQ(right->next, flop);
  EXPECT_EQ(flop->next, o);
  EXPECT_EQ(o->next, range);  // linked now: an operand is not constant
  // A constant operand is compared with the current line number. The left operand is a variable,
  // so the flip stays clear; the right one is the constant 5, so the flop is flagged.
  EXPECT_EQ(flip->private_ & opp::FLIP_LINENUM, 0);
  EXPECT_EQ(flop->private_ & opp::FLIP_LINENUM, opp::FLIP_LINENUM);
  ASSERT_NE(range->targ, 0u);
  ASSERT_NE(flip->targ, 0u);
  // Range and flip each keep state of their own, so sharing one slot would mix the two up.
  EXPECT_NE(range->targ, flip->targ);
  for (uint32_t slot : {range->targ, flip->targ}) {
    SV* sv = pad_sv(static_cast<int32_t>(slot));
    EXPECT_EQ(sv_kind(sv), SVt_PVNV);
    // The state has to outlast a single evaluation, so the slots are flagged PADMY instead of
    // being taken as temporaries.
    EXPECT_TRUE(sv->FLAGS & PADMY);
  }
  op_tree_free(o);

  // Two constants: both line-number tests, linked later with the parent.
  OP* k = op_make_range(0, k_iv(1), k_iv(2));
  EXPECT_EQ(k->next, nullptr);
  EXPECT_TRUE(first(first(k))->private_ & opp::FLIP_LINENUM);
  EXPECT_TRUE(first(k)->private_ & opp::FLIP_LINENUM);
  op_tree_free(k);
}

TEST_F(OpLoopTest, ModifierLoopJumpsBackFromItsUnstack) {
  OP* body = scalar_var("b");
  OP* cond = scalar_var("c");
  OP* o = op_make_loop_simple(opf::PARENS, 1, cond, body);
  EXPECT_TRUE(o->flags & opf::SPECIAL);
  // scope/leave -> ... -> null -> and(cond, lineseq(body, unstack))
  OP* n = o;
  while (n && n->type != OP_null) n = kids(n).empty() ? nullptr : kids(n).back();
  // The walk follows the last kids, so it works for either wrapper, and it yields null at a leaf.
  // The assertion stops the test before a null pointer is used.
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->flags & opf::PARENS);
  LOGOP* l = logop_under(n);
  EXPECT_EQ(l->first, cond);
  OP* list = cond->sibling;
  ASSERT_EQ(list->type, OP_lineseq);
  EXPECT_EQ(kid_names(list), "rv2sv unstack");
  EXPECT_EQ(last(list)->next, gv_of(cond));  // the unstack runs the test again
  op_tree_free(o);
}

TEST_F(OpLoopTest, DoBlockModifierLoopRunsItsBodyFirst) {
  OP* body = op_make_unary(OP_null, opf::SPECIAL, scalar_var("b"));
  OP* cond = scalar_var("c");
  OP* o = op_make_loop_simple(0, 1, cond, body);
  OP* n = o;
  // The body is a null op too, so the type alone is not enough: the search also wants a logical op
  // as the first kid.
  while (n && !(n->type == OP_null && (first(n)->type == OP_and || first(n)->type == OP_or)))
    n = kids(n).empty() ? nullptr : kids(n).back();
  ASSERT_NE(n, nullptr);
  // A plain logical op is entered at its condition. Here the null op links to the other operand
  // instead, so the body comes before the first test.
  EXPECT_EQ(n->next, logop_under(n)->other);  // entered at the body
  op_tree_free(o);

  // do {} while 0 runs the body once: the body alone.
  OP* once = op_make_unary(OP_null, opf::SPECIAL, scalar_var("b"));
  // The constant condition is dropped and the very same body op is returned, so it is freed just
  // once.
  EXPECT_EQ(op_make_loop_simple(0, 1, k_iv(0), once), once);
  op_tree_free(once);
}

TEST_F(OpLoopTest, WhileLoopSetsRedoNextAndLast) {
  OP* cond = scalar_var("c");
  OP* body = op_make_statement(0, nullptr, scalar_var("b"));
  OP* body_start = body;  // the statement op of the body runs first
  OP* leave = op_make_while(0x0280, 1, nullptr, NO_LINE, cond, body, nullptr);
  ASSERT_EQ(leave->type, OP_leaveloop);
  // The argument 0x0280 splits into flags 0x80 and private bits 0x02.
  EXPECT_EQ(leave->flags & 0x80, 0x80);
  EXPECT_EQ(leave->private_ & 0x02, 0x02);
  LOOP* loop = loop_of(leave);
  EXPECT_EQ(loop->type, OP_enterloop);
  EXPECT_EQ(loop->next, loop);
  // redo enters at the statement op of the body, past the condition, so the test is not repeated.
  EXPECT_EQ(loop->redoop, first(body_start));
  EXPECT_EQ(loop->nextop, gv_of(cond));  // without continue: the test
  EXPECT_EQ(loop->lastop, leave);
  // The last kid of the leaveloop is the null op around "condition and body", and the body list is
  // the sibling of the condition.
  LOGOP* l = logop_under(last(leave));
  OP* list = l->first->sibling;
  EXPECT_EQ(last(list)->type, OP_unstack);
  EXPECT_EQ(last(list)->next, gv_of(cond));
  op_tree_free(leave);
}

TEST_F(OpLoopTest, WhileLoopWithContinueAndLine) {
  OP* cond = scalar_var("c");
  OP* cont = op_make_list(OP_lineseq, 0, scalar_var("k"), nullptr);
  // Taken before the call because the constructor moves the kids of the continue list into the
  // loop's own list, as the kid names below show.
  OP* cont_first = gv_of(first(cont));
  OP* leave = op_make_while(0, 1, nullptr, 21, cond, scalar_var("b"), cont);
  LOOP* loop = loop_of(leave);
  EXPECT_EQ(loop->nextop, cont_first);
  LOGOP* l = logop_under(last(leave));
  OP* list = l->first->sibling;
  EXPECT_EQ(kid_names(list), "rv2sv rv2sv unstack nextstate");
  EXPECT_EQ(static_cast<COP*>(last(list))->line, 21u);
  op_tree_free(leave);
}

TEST_F(OpLoopTest, WhileOnConstantsVanishesOrLoopsForever) {
  // A loop that cannot run gives a null pointer. Condition and body have been freed, so nothing is
  // left for the test to release.
  EXPECT_EQ(op_make_while(0, 1, nullptr, NO_LINE, k_iv(0), scalar_var("b"), nullptr), nullptr);

  OP* body = op_make_list(OP_lineseq, 0, scalar_var("b"), nullptr);
  OP* leave = op_make_while(0, 1, nullptr, NO_LINE, k_iv(1), body, nullptr);
  ASSERT_NE(leave, nullptr);
  LOOP* loop = loop_of(leave);
  // With a condition that is constantly true there is no test, so the body list sits directly
  // under the leaveloop without a logical op.
  OP* list = last(leave);
  ASSERT_EQ(list->type, OP_lineseq);
  EXPECT_EQ(last(list)->next, loop->redoop);  // straight back to the start
  // There is no test for next to go to, so next and redo share one target.
  EXPECT_EQ(loop->nextop, loop->redoop);
  op_tree_free(leave);

  // Without a condition the body runs until left: next defaults to leave.
  OP* bare = op_make_while(0, 1, nullptr, NO_LINE, nullptr, scalar_var("b"), nullptr);
  EXPECT_EQ(loop_of(bare)->nextop, bare);
  op_tree_free(bare);
}

TEST_F(OpLoopTest, ForeachOverARangeCountsWithoutAList) {
  OP* range = op_make_range(0, scalar_var("lo"), scalar_var("hi"));
  // The statement op takes over the copied label, and freeing the tree at the end is all the test
  // does about it.
  OP* stmt = op_make_foreach(0, dup_string("L"), NO_LINE, nullptr, range, scalar_var("b"), nullptr);
  ASSERT_EQ(stmt->type, OP_lineseq);
  auto* cop = static_cast<COP*>(kids(stmt)[0]);
  EXPECT_STREQ(cop->label, "L");
  OP* leave = kids(stmt)[1];
  ASSERT_EQ(leave->type, OP_leaveloop);
  LOOP* it = loop_of(leave);
  ASSERT_EQ(it->type, OP_enteriter);
  EXPECT_TRUE(it->flags & opf::STACKED);
  EXPECT_EQ(it->targ, 0u);  // a package variable
  EXPECT_EQ(kid_names(it), "null(was pushmark) null(was list) gv");
  OP* pair = kids(it)[1];
  // Only the two bounds are left after the mark; the flip, flop and range ops are gone. They run
  // as pushmark, low, high, and then reach the nulled list.
  EXPECT_EQ(kid_names(pair), "pushmark rv2sv rv2sv");
  std::vector<OP*> k = kids(pair);
  EXPECT_EQ(pair->next, k[0]);
  EXPECT_EQ(k[0]->next, gv_of(k[1]));
  EXPECT_EQ(k[1]->next, gv_of(k[2]));
  EXPECT_EQ(k[2]->next, pair);
  // No loop variable was given, so the glob of $_ is used.
  EXPECT_EQ(static_cast<GVOP*>(kids(it)[2])->gv, TN_underscore_glob);
  // The condition of the loop is the iterator.
  LOGOP* l = logop_under(last(leave));
  EXPECT_EQ(l->first->type, OP_iter);
  op_tree_free(stmt);
}

TEST_F(OpLoopTest, ForeachOverAnArrayOrAListAndItsVariables) {
  const int32_t slot = declare("$i");
  OP* var = op_make_base(OP_padsv, 0);
  var->targ = static_cast<uint32_t>(slot);
  OP* array = op_make_unary(OP_rv2av, 0, op_make_gv(OP_gv, 0, gv_lookup("a", LOOKUP_ADD, SVt_PVAV)));
  OP* stmt = op_make_foreach(0, nullptr, NO_LINE, var, array, scalar_var("b"), nullptr);
  LOOP* it = loop_of(kids(stmt)[1]);
  EXPECT_TRUE(it->flags & opf::STACKED);  // the array is iterated in place
  // The loop takes over the slot number of the lexical, and the padsv op does not become a kid. A
  // package variable stays in the tree as a third kid instead.
  EXPECT_EQ(it->targ, static_cast<uint32_t>(slot));
  EXPECT_EQ(kid_names(it), "null(was pushmark) null(was list)");
  op_tree_free(stmt);

  OP* list = op_make_list(OP_list, 0, k_iv(1), k_iv(2));
  OP* pkg_var = scalar_var("v");
  OP* stmt2 = op_make_foreach(0, nullptr, NO_LINE, pkg_var, list, scalar_var("b"), nullptr);
  LOOP* it2 = loop_of(kids(stmt2)[1]);
  // A written-out list is neither a range nor a single array, so STACKED stays clear.
  EXPECT_FALSE(it2->flags & opf::STACKED);
  EXPECT_EQ(pkg_var->type, OP_rv2gv);  // the loop localises the glob
  EXPECT_EQ(pkg_var->ppaddr, TN_op_handlers[OP_rv2gv]);
  op_tree_free(stmt2);

  OP* bad = k_iv(1);
  OP* l3 = op_make_list(OP_list, 0, k_iv(1), nullptr);
  OP* b3 = scalar_var("b");
  // rfind from position 0 can match only at the start, so the message must begin with this text
  // and may go on after it.
  EXPECT_EQ(death_of([&] { op_make_foreach(0, nullptr, NO_LINE, bad, l3, b3, nullptr); })
                .rfind("Can't use constant item for loop variable", 0),
            0u);
  // The constructor dies before taking over its operands, so the test still owns all three.
  op_tree_free(bad);
  op_tree_free(l3);
  op_tree_free(b3);
}

TEST_F(OpLoopTest, LoopExitsWithAndWithoutLabels) {
  // Cleared so that the 0x100 checked below can only come from op_make_loop_exit.
  TN_hint_bits = 0;
  OP* empty = op_make_base(OP_stub, opf::PARENS);
  OP* plain = op_make_loop_exit(OP_last, empty);
  EXPECT_EQ(plain->type, OP_last);
  EXPECT_TRUE(plain->flags & opf::SPECIAL);
  // The record kind of a loop exit follows its flags: SPECIAL means no label and a plain op,
  // STACKED means an operand and a unary op, and otherwise the record holds a label string.
  EXPECT_EQ(op_record_class(plain), OPC_OP);
  EXPECT_TRUE(TN_hint_bits & 0x100);
  op_tree_free(plain);

  OP* labelled = op_make_loop_exit(OP_next, k_pv("OUTER"));
  EXPECT_EQ(op_record_class(labelled), OPC_PVOP);
  EXPECT_STREQ(static_cast<PVOP*>(labelled)->pv, "OUTER");
  op_tree_free(labelled);

  OP* computed = op_make_loop_exit(OP_last, scalar_var("l"));  // not a constant: ""
  EXPECT_STREQ(static_cast<PVOP*>(computed)->pv, "");
  op_tree_free(computed);

  OP* call = op_make_unary(OP_entersub, 0, scalar_var("f"));
  OP* jump = op_make_loop_exit(OP_goto, call);
  EXPECT_EQ(op_record_class(jump), OPC_UNOP);
  EXPECT_TRUE(jump->flags & opf::STACKED);
  // A goto to a sub call needs the sub itself and not the result of calling it, so the call is
  // wrapped in a reference and handed over as an operand.
  EXPECT_EQ(first(jump)->type, OP_refgen);
  op_tree_free(jump);
}

}  // namespace
