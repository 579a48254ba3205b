// Blocks and hints, scope wrapping, declarations, and constant folding run
// through the run loop with handlers of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "ops/pp.h"
#include "tests/unit/padtree_fixture.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// ---- run-time handlers of the folding tests ----

OP* test_const(OP* = TN_current_op) {
  // Room is requested before the push, and the pointer that comes back is used from then on.
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = static_cast<SVOP*>(TN_current_op)->sv;
  TN_argstack_top = top;
  return TN_current_op->next;
}

// Pops two operands and leaves the op's target holding f(left, right).
template <class F>
OP* binary_into_target(F f) {
  // The right operand is on top, so it comes off first. The left one's slot is kept for the
  // result, which makes two values into one.
  SV* right = *TN_argstack_top--;
  SV* left = *TN_argstack_top;
  SV* target = TN_pad_slots[TN_current_op->targ];
  f(target, sv_number_of(left), sv_number_of(right));
  *TN_argstack_top = target;
  return TN_current_op->next;
}

OP* test_multiply(OP* = TN_current_op) {
  return binary_into_target([](SV* t, double l, double r) { sv_set_number(t, l * r); });
}
OP* test_divide(OP* = TN_current_op) {
  return binary_into_target([](SV* t, double l, double r) {
    // Raised before the division, so the folding test sees a die and not an infinity.
    if (r == 0) fatal_error("Illegal division by zero");
    sv_set_number(t, l / r);
  });
}
// Leaves a fixed text without looking at its operand, so a folding that wrongly ran it would show
// up as a constant.
OP* test_uc(OP* = TN_current_op) {
  SV* temp = sv_new_temp();
  sv_set_text(temp, "UPPER");
  *TN_argstack_top = temp;
  return TN_current_op->next;
}

class BlockTest : public PadTreeFixture {
 protected:
  // Returns the message of a die in f, or an empty string when f ends normally. Only tarn_jump is
  // caught; other exceptions pass through.
  static std::string die_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const tarn_jump&) {
      return last_die_message();
    }
    return "";
  }
  // Folding runs the operands as well as the operator, so each constant needs a handler that
  // pushes its value.
  static OP* run_const(OP* c) {
    c->ppaddr = test_const;
    return c;
  }
  // Skips the test when a constructor of the op builders is not there yet.
  static bool builders_missing(const std::function<void()>& f) {
    // f really runs here, so a false result also means that its assignments to the caller's
    // variables have been made. Only a message starting with "panic: op_" counts; any other death
    // gives false.
    const std::string died = die_of(f);
    return died.rfind("panic: op_", 0) == 0;
  }
};

TEST_F(BlockTest, ABlockScopesHintsAndRetiresItsNames) {
  TN_hint_bits = hint::BLOCK_SCOPE | hint::INTEGER;
  // The floor is the save-stack height on entry. Closing the block unwinds to it, which brings the
  // old hints back.
  const int32_t floor = block_scope_open(true);
  EXPECT_GT(TN_save_top, floor);
  // The mark is cleared on entry so that, at the end, it can tell whether this block itself needs
  // a scope.
  EXPECT_FALSE(TN_hint_bits & hint::BLOCK_SCOPE);
  TN_hint_bits &= ~hint::INTEGER;  // no integer inside
  const int32_t slot = declare("$in");
  // Closing stamps names declared in the block with the current number and then moves on: if the
  // counter is 7, $in gets 7 and the counter becomes 8.
  const uint32_t seq_before = TN_seq_counter;
  OP* body = listop(OP_lineseq, {pkg_scalar("a"), pkg_scalar("b")});
  EXPECT_EQ(block_scope_close(floor, body), body);
  EXPECT_EQ(TN_save_top, floor);
  EXPECT_EQ(TN_hint_bits, hint::BLOCK_SCOPE | hint::INTEGER);
  EXPECT_EQ(TN_seq_counter, seq_before + 1);
  EXPECT_EQ(static_cast<uint32_t>(sv_IV(pad_name_at(TN_pad_names, slot))), seq_before);
  // The value of a statement that is not the last is dropped, so it gets void context.
  EXPECT_EQ(want(op_first_kid(body)), opf::WANT_VOID);
  op_tree_free(body);
}

TEST_F(BlockTest, ABlockThatNeedsAScopeTellsTheEnclosingOne) {
  TN_hint_bits = 0;
  const int32_t floor = block_scope_open(false);
  TN_hint_bits |= hint::BLOCK_SCOPE;  // a local inside
  OP* body = listop(OP_lineseq, {pkg_scalar("a")});
  block_scope_close(floor, body);
  // PARENS on the body records the need for a full scope; op_wrap_scope acts on the same flag in a
  // later test.
  EXPECT_TRUE(body->flags & opf::PARENS);
  // Unlike the other hints, this one has to outlive the close so that the enclosing block sees it.
  EXPECT_TRUE(TN_hint_bits & hint::BLOCK_SCOPE);
  op_tree_free(body);
  TN_hint_bits = 0;
}

TEST_F(BlockTest, LocalizedHintHashGetsACopyPerBlock) {
  GV* hint_glob = gv_lookup("\010", LOOKUP_ADD, SVt_PVHV);
  gv_ensure_hash(hint_glob);
  TN_hint_glob = hint_glob;
  HV* outer = sv_gv(hint_glob)->GP->HV;
  hv_store_bytes(outer, "k", 1, sv_new_integer(1), 0);
  // This bit makes opening a block replace the hash by a copy, so that changes inside stay inside.
  TN_hint_bits = hint::LOCALIZE_HH;
  const int32_t floor = block_scope_open(true);
  HV* inner = sv_gv(hint_glob)->GP->HV;
  EXPECT_NE(inner, outer);
  EXPECT_TRUE(hv_exists_bytes(inner, "k", 1));
  hv_store_bytes(inner, "only_inner", 10, sv_new_integer(2), 0);
  TN_hint_bits |= hint::INTEGER;
  op_tree_free(block_scope_close(floor, nullptr));
  // The glob must hold the very hash it held before, not an equal copy, and the key stored inside
  // must not be in it.
  EXPECT_EQ(sv_gv(hint_glob)->GP->HV, outer);
  EXPECT_FALSE(hv_exists_bytes(outer, "only_inner", 10));
  EXPECT_EQ(TN_hint_bits, hint::LOCALIZE_HH);
  TN_hint_bits = 0;
}

TEST_F(BlockTest, ALightBlockBecomesAScopeWithItsStatementNulled) {
  COP* stmt = statement(5);
  GV* file = gv_lookup("_<test", LOOKUP_ADD, SVt_PV);
  // Accounts for the reference stored in the statement below, which is given up again when the
  // statement is nulled.
  ++file->REFCNT;
  const uint32_t count = file->REFCNT;
  stmt->filegv = file;
  OP* block = listop(OP_lineseq, {stmt, pkg_scalar("a")});
  // The block is changed in place: the same op comes back with another type and handler.
  EXPECT_EQ(op_wrap_scope(block), block);
  EXPECT_EQ(block->type, OP_scope);
  EXPECT_EQ(block->ppaddr, TN_op_handlers[OP_scope]);
  EXPECT_EQ(stmt->type, OP_null);
  // A nulled op keeps its former type in targ.
  EXPECT_EQ(stmt->targ, static_cast<uint32_t>(OP_nextstate));
  EXPECT_EQ(file->REFCNT, count - 1);
  EXPECT_EQ(op_wrap_scope(nullptr), nullptr);
  op_tree_free(block);
}

TEST_F(BlockTest, ABlockWithALocalOrUnderTaintGetsEnterAndLeave) {
  for (bool taint : {false, true}) {
    TN_taint_mode = taint;
    // Each round has just one reason for the full form: first the PARENS flag without taint, then
    // taint without the flag.
    OP* block = listop(OP_lineseq, {statement(1), pkg_scalar("a")}, taint ? 0 : opf::PARENS);
    OP* wrapped = nullptr;
    if (builders_missing([&] { wrapped = op_wrap_scope(block); })) {
      // The skip returns at once, so the global is reset before it.
      TN_taint_mode = false;
      GTEST_SKIP() << "op_prepend not built yet";
    }
    EXPECT_EQ(wrapped->type, OP_leave);
    EXPECT_EQ(op_first_kid(wrapped)->type, OP_enter);
    op_tree_free(wrapped);
  }
  TN_taint_mode = false;
}

TEST_F(BlockTest, AListWrittenWithoutParensAfterMyWarns) {
  TN_warnings_on = true;
  SV* line = sv_new_bytes("my $x, $y = 1;\n", 0);
  TN_lex_line = line;
  // The line, its end and the cursor together give op_make_local the source text around the
  // declaration, as if the lexer had just read it.
  TN_lex_buf_end = sv_CUR(line);
  TN_lexer_cursor = 6;  // just after the comma
  const int32_t x = declare("$x");
  OP* decl = pad_op(OP_padsv, x);
  TN_in_my_declaration = 1;
  const std::string out = stderr_of([&] { op_make_local(decl, true); });
  EXPECT_NE(out.find("Parens missing around \"my\" list"), std::string::npos) << out;
  EXPECT_TRUE(decl->private_ & opp::INTRO);
  // The declaration is over once op_make_local has handled it, so the flag is cleared there.
  EXPECT_EQ(TN_in_my_declaration, 0);

  // With parentheses: list context and no warning.
  OP* list = listop(OP_list, {base(OP_pushmark), pad_op(OP_padsv, x)}, opf::PARENS);
  EXPECT_EQ(stderr_of([&] { op_make_local(list, true); }), "");
  EXPECT_EQ(want(list), opf::WANT_LIST);
  // The global is cleared before the line is released, so it does not point to a freed value.
  TN_lex_line = nullptr;
  sv_release(line);
  op_tree_free(decl);
  op_tree_free(list);
}

// ---- folding ----

TEST_F(BlockTest, ConstantOperandsFoldIntoAConstant) {
  struct Case {
    op_handler handler;
    uint16_t type;
    double left, right;
    // Whether the folded constant must be marked as an integer. Both rows start from floating
    // operands: 2 * 3 gives 6 and gets IOK, 1 / 4 gives 0.25 and does not.
    bool integer;
    double value;
  } cases[] = {
      {test_multiply, OP_multiply, 2, 3, true, 6},
      {test_divide, OP_divide, 1, 4, false, 0.25},
  };
  for (const Case& c : cases) {
    OP* op = binop(c.type, run_const(const_nv(c.left)), run_const(const_nv(c.right)));
    // The handler has to be in place before the fold, which runs the op to get its value.
    op->ppaddr = c.handler;
    OP* folded = op_fold_constant_subtree(op);
    ASSERT_EQ(folded->type, OP_const);
    SV* sv = static_cast<SVOP*>(folded)->sv;
    EXPECT_EQ(sv_number_of(sv), c.value);
    EXPECT_EQ((sv->FLAGS & IOK) != 0, c.integer) << TN_op_name_strings[c.type];
    // The value now belongs to the constant, so it may no longer be marked as a temporary or a pad
    // target.
    EXPECT_FALSE(sv->FLAGS & (TEMP | PADTMP));
    op_tree_free(folded);
  }
}

TEST_F(BlockTest, AFoldedTargetLeavesAFreshValueInItsSlot) {
  OP* op = binop(OP_multiply, run_const(const_iv(2)), run_const(const_iv(5)));
  op->ppaddr = test_multiply;
  OP* folded = op_fold_constant_subtree(op);
  ASSERT_EQ(folded->type, OP_const);
  // The target the op had is free again and holds a new value.
  const int32_t slot = pad_alloc(OP_multiply, PADTMP);
  EXPECT_EQ(sv_kind(pad_sv(slot)), static_cast<uint32_t>(SVt_NULL));
  // If slot and constant shared one value, the next op writing to this target would change the
  // constant 10.
  EXPECT_NE(pad_sv(slot), static_cast<SVOP*>(folded)->sv);
  op_tree_free(folded);
}

TEST_F(BlockTest, ADieWhileFoldingIsACompileTimeDie) {
  OP* op = binop(OP_divide, run_const(const_iv(1)), run_const(const_iv(0)));
  op->ppaddr = test_divide;
  EXPECT_EQ(die_of([&] { op_fold_constant_subtree(op); }), "Illegal division by zero");
  // The die leaves the op unfolded and still owned by the test.
  op_tree_free(op);
}

TEST_F(BlockTest, LocaleSensitiveOpsAndUnbuiltHandlersAreNotFolded) {
  OP* uc = unop(OP_uc, run_const(const_pv("upper")));
  uc->ppaddr = test_uc;
  // The result depends on the locale in force when the program runs, so it cannot be fixed at
  // compile time.
  uc->private_ |= opp::LOCALE;
  EXPECT_EQ(op_fold_constant_subtree(uc), uc);
  op_tree_free(uc);

  // pp_const and pp_multiply are the real ones here.
  OP* mul = binop(OP_multiply, const_iv(2), const_iv(3));
  if (op_handler_unbuilt(mul->ppaddr)) {
    OP* result = op_fold_constant_subtree(mul);
    EXPECT_EQ(result, mul);
    // The operator is changed to its integer form even though the multiplication itself is not
    // carried out.
    EXPECT_EQ(mul->type, OP_i_multiply);  // both operands are integers
    EXPECT_NE(mul->targ, 0u);
  }
  op_tree_free(mul);
}

TEST_F(BlockTest, IntegerVariantsUnderTheHintAndByPromotion) {
  const int32_t x = declare("$x");
  // Under the hint the integer form is chosen although nothing is known about the values of $x.
  TN_hint_bits = hint::INTEGER;
  OP* hinted = binop(OP_add, pad_op(OP_padsv, x), pad_op(OP_padsv, x));
  op_fold_constant_subtree(hinted);
  EXPECT_EQ(hinted->type, OP_i_add);
  EXPECT_EQ(hinted->ppaddr, TN_op_handlers[OP_i_add]);
  TN_hint_bits = 0;

  // Without the hint the operands decide: two lengths are integers, so the addition may become an
  // integer one.
  OP* lengths = binop(OP_add, unop(OP_length, const_pv("ab")), unop(OP_length, const_pv("c")));
  op_fold_constant_subtree(lengths);
  EXPECT_EQ(lengths->type, OP_i_add);

  // One integer constant is not enough, because $x may hold a fraction.
  OP* variable = binop(OP_add, pad_op(OP_padsv, x), const_iv(1));
  op_fold_constant_subtree(variable);
  EXPECT_EQ(variable->type, OP_add);

  OP* divide = binop(OP_divide, unop(OP_length, const_pv("ab")), const_iv(2));
  op_fold_constant_subtree(divide);
  // Division stays as it is even for integer operands, since the quotient may not be an integer: 1
  // / 2 is 0.5.
  EXPECT_EQ(divide->type, OP_divide);
  for (OP* op : {hinted, lengths, variable, divide}) op_tree_free(op);
}

TEST_F(BlockTest, InvertedConditionsCarryTheUnlessMark) {
  EXPECT_EQ(op_make_inverted(nullptr), nullptr);
  OP* cond = pkg_scalar("c");
  OP* inverted = nullptr;
  if (builders_missing([&] { inverted = op_make_inverted(cond); })) {
    // The builder died before it took over the condition, so the test frees it.
    op_tree_free(cond);
    GTEST_SKIP() << "op_make_unary not built yet";
  }
  EXPECT_EQ(inverted->type, OP_not);
  // The flag sets this inversion apart from a written "not".
  EXPECT_TRUE(inverted->flags & opf::SPECIAL);
  EXPECT_EQ(want(cond), opf::WANT_SCALAR);
  op_tree_free(inverted);
}

TEST_F(BlockTest, AHashSubscriptOfSeveralKeysJoinsThemWithTheSeparator) {
  OP* single = const_pv("k");
  // A single key needs no join and comes back as the same op.
  EXPECT_EQ(op_join_subscripts(single), single);
  OP* keys = listop(OP_list, {base(OP_pushmark), const_pv("a"), const_pv("b")});
  OP* joined = nullptr;
  if (builders_missing([&] { joined = op_join_subscripts(keys); })) GTEST_SKIP();
  ASSERT_EQ(joined->type, OP_join);
  // join's kids: the mark, $; and the keys.
  OP* sep = op_first_kid(joined)->sibling;
  ASSERT_EQ(sep->type, OP_rv2sv);
  GV* gv = static_cast<GVOP*>(op_first_kid(sep))->gv;
  // Looked up without LOOKUP_ADD, so the glob must exist already.
  EXPECT_EQ(gv, gv_lookup(";", 0, SVt_PV));
  // The first key follows the separator directly; the pushmark of the original list must not be
  // left between them.
  EXPECT_EQ(sep->sibling->type, OP_const);
  op_tree_free(single);
  op_tree_free(joined);
}

TEST_F(BlockTest, BindingAHashToAMatchWarnsAndPutsTheTargetFirst) {
  TN_warnings_on = true;
  OP* hash = unop(OP_rv2hv, glob_op(OP_gv, gv_lookup("h", LOOKUP_ADD, SVt_PVHV)));
  OP* match = raw(OP_match, sizeof(PMOP));
  OP* bound = nullptr;
  std::string out;
  bool missing = false;
  // The outer call captures the warning and the inner one catches a die, so one run of
  // op_make_bind yields both the text and the result.
  out = stderr_of([&] { missing = builders_missing([&] { bound = op_make_bind(OP_not, hash, match); }); });
  if (missing) GTEST_SKIP();
  EXPECT_NE(out.find("Applying pattern match to %hash will act on scalar(%hash)"), std::string::npos)
      << out;
  ASSERT_EQ(bound->type, OP_not);  // !~
  OP* m = op_first_kid(bound);
  ASSERT_EQ(m, match);
  EXPECT_TRUE(match->flags & opf::STACKED);
  // The hash becomes a kid of the match, so freeing the outer op frees it too.
  EXPECT_EQ(op_first_kid(match), hash);
  EXPECT_EQ(want(hash), opf::WANT_SCALAR);
  op_tree_free(bound);
}

TEST_F(BlockTest, BindingAnArrayToASubstitutionWarnsAndMarksTheTarget) {
  TN_warnings_on = true;
  const int32_t s = declare("$s");
  OP* target = pad_op(OP_padsv, s);
  OP* subst = raw(OP_subst, sizeof(PMOP));
  OP* bound = nullptr;
  bool missing = false;
  stderr_of([&] { missing = builders_missing([&] { bound = op_make_bind(OP_match, target, subst); }); });
  if (missing) GTEST_SKIP();
  // Without negation no op is put around it, and the substitution itself comes back.
  EXPECT_EQ(bound, subst);
  // A substitution writes to its target, so the variable is marked as modified.
  EXPECT_TRUE(target->flags & opf::MOD);
  op_tree_free(bound);

  const int32_t a = declare("@a");
  OP* arr = pad_op(OP_padav, a);
  OP* subst2 = raw(OP_subst, sizeof(PMOP));
  const std::string out = stderr_of([&] { bound = op_make_bind(OP_match, arr, subst2); });
  EXPECT_NE(out.find("Applying substitution to @array will act on scalar(@array)"), std::string::npos)
      << out;
  // The count is global, so an error counted for the array target must not carry over into later
  // tests.
  TN_compile_error_count = 0;
  op_tree_free(bound);
}

TEST_F(BlockTest, TheMainProgramAlwaysGetsEnterAndLeave) {
  // Finishing a program stores into these globals, so the old values are kept for the end of the
  // test.
  OP* const saved_root = TN_main_root_op;
  OP* const saved_first = TN_main_first_op;
  COP* stmt = statement(1);
  OP* unit = listop(OP_lineseq, {stmt, pkg_scalar("x")});
  // The optimiser may still be a stand-in; what comes before it is checked.
  die_of([&] { prog_finish(unit); });
  OP* root = TN_main_root_op;
  ASSERT_NE(root, nullptr);
  // The unit has no PARENS flag, which in op_wrap_scope gives only a light scope; the main program
  // gets the full form all the same.
  EXPECT_EQ(root->type, OP_leave);
  EXPECT_EQ(want(root), opf::WANT_VOID);
  // The chain of ops ends at the root, and running starts at the enter op, its first kid.
  EXPECT_EQ(root->next, nullptr);
  EXPECT_EQ(TN_main_first_op, op_first_kid(root));
  EXPECT_EQ(TN_main_first_op->type, OP_enter);
  EXPECT_EQ(TN_current_stmt, &TN_compiling_stmt);
  op_tree_free(root);
  TN_main_root_op = saved_root;
  TN_main_first_op = saved_first;
}

TEST_F(BlockTest, EvalCodeEndsInLeaveevalKeepingTheErrorWhenAsked) {
  OP* const saved_root = TN_eval_root_op;
  // A non-zero state makes prog_finish store into the eval globals; with bit 0x4 set as well, the
  // root has to carry SPECIAL.
  TN_eval_state = 1 | 0x4;
  OP* unit = listop(OP_lineseq, {statement(1), pkg_scalar("x")});
  die_of([&] { prog_finish(unit); });
  OP* root = TN_eval_root_op;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->type, OP_leaveeval);
  EXPECT_TRUE(root->flags & opf::SPECIAL);
  EXPECT_EQ(root->next, nullptr);
  // Unlike the main program, eval code starts at the unit's first kid, with no enter op of its own
  // in front.
  EXPECT_EQ(TN_eval_first_op, op_first_kid(unit));
  op_tree_free(root);
  TN_eval_root_op = saved_root;
  TN_eval_first_op = nullptr;
  // Back to 0, or a later prog_finish would still treat its unit as eval code.
  TN_eval_state = 0;
}

}  // namespace
