// Tree utilities: threading execution order, nulling ops in place and
// freeing trees with what their ops own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/padtree_fixture.h"

namespace {

// Builds small op trees by hand and checks three operations on them: op_link_exec threads the next
// pointers into execution order, op_make_null turns an op into a null op in place, and
// op_tree_free releases a tree with the values, globs, texts and pad targets its ops own.
// Ownership is checked through reference counts and the PADTMP flag of pad slots. A tree is freed
// from its root, so a test that wants to look at a value afterwards takes its own count first.
class OpTreeTest : public PadTreeFixture {
 protected:
  static std::vector<uint16_t> run_order(OP* first, OP* root) {
    std::vector<uint16_t> types;
    // The walk ends at root without following its next, which lies outside the order being
    // checked.
    for (OP* op = first; op; op = op == root ? nullptr : op->next) types.push_back(op->type);
    return types;
  }
};

TEST_F(OpTreeTest, ExecutionOrderRunsKidsBeforeTheirParent) {
  // add(2, multiply(3, 4)) within print(pushmark, ...)
  OP* a = const_iv(2);
  OP* b = const_iv(3);
  OP* c = const_iv(4);
  OP* mul = binop(OP_multiply, b, c);
  OP* add = binop(OP_add, a, mul);
  OP* mark = base(OP_pushmark);
  mark->next = nullptr;  // an unlinked base op
  OP* print = listop(OP_print, {mark, add});
  OP* first = op_link_exec(print);
  EXPECT_EQ(first, mark);
  // Operands come before the op that uses them: 2 waits while 3 and 4 are multiplied, then add
  // joins 2 and the product, and print runs last.
  const std::vector<uint16_t> expect = {OP_pushmark, OP_const, OP_const, OP_const,
                                        OP_multiply, OP_add,   OP_print};
  EXPECT_EQ(run_order(first, print), expect);
  EXPECT_EQ(add->next, print);
  EXPECT_EQ(op_link_exec(print), first);  // already linked: the same answer
  op_tree_free(print);
}

TEST_F(OpTreeTest, NullingKeepsTheFormerTypeAndGivesTheTargetBack) {
  const int32_t t = pad_alloc(OP_add, PADTMP);
  OP* add = binop(OP_add, const_iv(1), const_iv(2));
  add->targ = static_cast<uint32_t>(t);
  op_make_null(add);
  EXPECT_EQ(add->type, OP_null);
  // Once the op is null, targ holds the old type number and no longer a pad slot.
  EXPECT_EQ(add->targ, static_cast<uint32_t>(OP_add));
  EXPECT_EQ(add->ppaddr, TN_op_handlers[OP_null]);
  EXPECT_TRUE(add->flags & opf::KIDS);
  EXPECT_FALSE(pad_sv(t)->FLAGS & PADTMP);

  const int32_t t2 = pad_alloc(OP_threadsv, PADTMP);
  OP* th = pad_op(OP_threadsv, t2);
  op_make_null(th);
  EXPECT_TRUE(pad_sv(t2)->FLAGS & PADTMP);  // its targ is not a pad target
  op_tree_free(add);
  op_tree_free(th);
}

TEST_F(OpTreeTest, FreeingReleasesValuesGlobsTextsAndTargets) {
  SV* value = sv_new_integer(5);
  // The tree takes over the first count through constant(value). With this second one the value
  // stands at 2 before the free and at 1 after it.
  ++value->REFCNT;
  GV* gv = gv_lookup("freed", LOOKUP_ADD, SVt_PV);
  const uint32_t gv_count = gv->REFCNT;
  OP* gvop = glob_op(OP_gv, gv);
  EXPECT_EQ(gv->REFCNT, gv_count + 1);
  const int32_t t = pad_alloc(OP_add, PADTMP);
  OP* add = binop(OP_add, constant(value), unop(OP_rv2sv, gvop));
  add->targ = static_cast<uint32_t>(t);
  PVOP* last = static_cast<PVOP*>(raw(OP_last, sizeof(PVOP)));
  // The copied label texts pass to their ops, so the test frees neither of them itself.
  last->pv = dup_string("LABEL");
  COP* stmt = statement(3);
  stmt->label = dup_string("L");
  OP* seq = listop(OP_lineseq, {stmt, add, last});
  op_tree_free(seq);
  EXPECT_EQ(value->REFCNT, 1u);
  EXPECT_EQ(gv->REFCNT, gv_count);
  EXPECT_FALSE(pad_sv(t)->FLAGS & PADTMP);
  sv_release(value);
}

TEST_F(OpTreeTest, ANullOpTargetIsAFormerTypeAndAMarkedSubtreeIsKept) {
  TN_pad_scan_index = 3;
  OP* null = unop(OP_null, const_iv(1));
  null->targ = OP_list;  // not a slot
  OP* kept = unop(OP_scalar, const_iv(2));
  // A seq of 0xffff makes op_tree_free leave this op and its kid alone when the root goes.
  kept->seq = 0xffff;
  OP* root = listop(OP_list, {null, kept});
  op_tree_free(root);
  EXPECT_EQ(TN_pad_scan_index, 3);  // no slot was given back
  EXPECT_EQ(kept->type, OP_scalar);  // still alive
  // Resetting seq lifts the mark, and clearing the sibling makes the op a tree of its own, so that
  // this call frees it.
  kept->seq = 0;
  kept->sibling = nullptr;
  op_tree_free(kept);
}

TEST_F(OpTreeTest, DeepTreesFreeWithoutRecursionAndDeepWalksDieCleanly) {
  OP* tree = const_iv(0);
  // Every round adds one null op above the last, which takes the chain past the limit of the walk;
  // op_tree_free still has to get through all of it.
  for (int i = 0; i < OP_WALK_DEPTH_LIMIT + 100; ++i) tree = unop(OP_null, tree);
  std::string died;
  try {
    op_link_exec(tree);
  } catch (const tarn_jump&) {
    died = last_die_message();
  }
  EXPECT_EQ(died.rfind("Op tree nested too deeply", 0), 0u) << died;
  op_tree_free(tree);
  // The walks work again afterwards.
  OP* small = unop(OP_null, const_iv(1));
  EXPECT_NE(op_link_exec(small), nullptr);
  op_tree_free(small);
}

}  // namespace
