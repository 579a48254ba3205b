// The label search of goto over hand-built op trees: the path it records,
// the depth limit, and the tree it is told to pass over.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/messages.h"
#include "ops/pp_goto.h"

namespace {

// Owns the ops of one test tree.
class Tree {
 public:
  LISTOP* block(uint16_t type, std::vector<OP*> kids) {
    LISTOP& op = lists_.emplace_back();
    op.type = type;
    link(&op, kids);
    return &op;
  }
  OP* leaf(uint16_t type) {
    OP& op = leaves_.emplace_back();
    op.type = type;
    return &op;
  }
  COP* statement(const char* label) {
    COP& op = cops_.emplace_back();
    op.type = OP_nextstate;
    // The label field is a plain char pointer, hence the cast. The tests pass literals, so the
    // label must not be written through it.
    op.label = const_cast<char*>(label);
    return &op;
  }
  // A chain of depth leave ops, each the first kid of the one above, with
  // the labelled statement under the innermost one.
  OP* chain(int depth, const char* label) {
    OP* inner = statement(label);
    for (int i = 0; i < depth; ++i) inner = block(OP_leave, {inner});
    return inner;
  }

 private:
  // Kids {a, b, c} become first = a, a->sibling = b, b->sibling = c and last = c. With no kids the
  // op keeps its flags and pointers untouched, so it does not claim to have any.
  static void link(LISTOP* op, const std::vector<OP*>& kids) {
    if (kids.empty()) return;
    op->flags = opf::KIDS;
    op->first = kids.front();
    for (size_t i = 0; i + 1 < kids.size(); ++i) kids[i]->sibling = kids[i + 1];
    op->last = kids.back();
  }
  // Adding to the end of a deque leaves the existing elements where they are, so op pointers
  // handed out earlier stay valid while the tree grows. A vector could move them.
  std::deque<LISTOP> lists_;
  std::deque<OP> leaves_;
  std::deque<COP> cops_;
};

// An empty result means that the search returned without dying. It does not tell whether the label
// was found.
std::string search_error(OP* root, const char* label) {
  OP* ops[GOTO_OP_STACK_SIZE] = {};
  try {
    goto_find_label_op(root, label, ops, 0, GOTO_OP_STACK_SIZE);
  } catch (const tarn_jump&) {
    return last_die_message();
  }
  return "";
}

class GotoLabelTest : public testing::Test {
 protected:
  // The skip pointer is global and points into a test's own tree. Clearing it on both sides keeps
  // a test that stops early from leaving a dangling pointer to the next one.
  void SetUp() override { TN_goto_skip_op = nullptr; }
  void TearDown() override { TN_goto_skip_op = nullptr; }
};

// The expected path is the entry op of the outer block, the statement just before the inner block,
// then the inner entry op. The target is returned and not recorded, and neither is "OTHER", its
// neighbour in the same block, so ops[3] stays null.
TEST_F(GotoLabelTest, RecordsBlockEntriesAndTheStatementLeadingIntoThem) {
  Tree t;
  OP* enter = t.leaf(OP_enter);
  COP* plain = t.statement(nullptr);
  OP* inner_enter = t.leaf(OP_enter);
  COP* target = t.statement("HERE");
  LISTOP* inner = t.block(OP_leave, {inner_enter, t.statement("OTHER"), target});
  LISTOP* root = t.block(OP_leave, {enter, plain, inner});

  OP* ops[GOTO_OP_STACK_SIZE] = {};
  EXPECT_EQ(goto_find_label_op(root, "HERE", ops, 0, GOTO_OP_STACK_SIZE), target);
  EXPECT_EQ(ops[0], enter);
  EXPECT_EQ(ops[1], plain);
  EXPECT_EQ(ops[2], inner_enter);
  EXPECT_EQ(ops[3], nullptr);
}

// The nested block comes first in order, yet the direct kid is the answer, so a level's own
// statements are checked before the search goes down. Nothing was entered, so the path is empty.
TEST_F(GotoLabelTest, ADirectKidWinsOverADeeperStatementWithTheSameLabel) {
  Tree t;
  COP* deep = t.statement("L");
  LISTOP* nested = t.block(OP_scope, {deep});
  COP* direct = t.statement("L");
  LISTOP* root = t.block(OP_lineseq, {nested, direct});
  OP* ops[GOTO_OP_STACK_SIZE] = {};
  EXPECT_EQ(goto_find_label_op(root, "L", ops, 0, GOTO_OP_STACK_SIZE), direct);
  EXPECT_EQ(ops[0], nullptr);
}

// Of two neighbouring statements the first stays on the path and the second adds no entry, so the
// entry op of the body follows at index 1.
TEST_F(GotoLabelTest, OnlyOneStatementInARowIsRecorded) {
  Tree t;
  COP* first = t.statement(nullptr);
  COP* second = t.statement(nullptr);
  OP* enter = t.leaf(OP_enter);
  COP* target = t.statement("T");
  LISTOP* body = t.block(OP_scope, {enter, target});
  LISTOP* root = t.block(OP_lineseq, {first, second, body});
  OP* ops[GOTO_OP_STACK_SIZE] = {};
  EXPECT_EQ(goto_find_label_op(root, "T", ops, 0, GOTO_OP_STACK_SIZE), target);
  EXPECT_EQ(ops[0], first);
  EXPECT_EQ(ops[1], enter);
  EXPECT_EQ(ops[2], nullptr);
}

// Each of the 63 nested leave ops adds one entry, which fills ops[0] to ops[62] and leaves ops[63]
// null.
TEST_F(GotoLabelTest, APathOfSixtyThreeRecordedOpsIsReached) {
  Tree t;
  OP* root = t.chain(63, "DEEP");
  OP* ops[GOTO_OP_STACK_SIZE] = {};
  OP* found = goto_find_label_op(root, "DEEP", ops, 0, GOTO_OP_STACK_SIZE);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(ops[62], nullptr);
  EXPECT_EQ(ops[63], nullptr);
}

// One level more would need ops[63] as well, and the search dies instead of using it.
TEST_F(GotoLabelTest, APathNeedingASixtyFourthOpDies) {
  Tree t;
  EXPECT_EQ(search_error(t.chain(64, "DEEP"), "DEEP").rfind("Target of goto is too deeply nested", 0), 0u);
}

TEST_F(GotoLabelTest, TheSkippedTreeIsNotSearchedAgain) {
  Tree t;
  COP* target = t.statement("X");
  LISTOP* searched = t.block(OP_scope, {target});
  LISTOP* root = t.block(OP_lineseq, {t.statement(nullptr), searched});
  OP* ops[GOTO_OP_STACK_SIZE] = {};
  TN_goto_skip_op = searched;
  EXPECT_EQ(goto_find_label_op(root, "X", ops, 0, GOTO_OP_STACK_SIZE), nullptr);
  // The same search without the skip finds the label, which shows that the skip alone hid it
  // before.
  TN_goto_skip_op = nullptr;
  EXPECT_EQ(goto_find_label_op(root, "X", ops, 0, GOTO_OP_STACK_SIZE), target);
}

TEST_F(GotoLabelTest, AFailedSiblingLeavesNothingOnThePath) {
  // A block searched in vain must not leave its entry op behind for the
  // sibling that holds the label.
  Tree t;
  OP* dead_enter = t.leaf(OP_enter);
  LISTOP* dead = t.block(OP_leave, {dead_enter, t.statement("NOT")});
  COP* target = t.statement("YES");
  LISTOP* holder = t.block(OP_lineseq, {target});
  LISTOP* wrapper = t.block(OP_null, {holder});
  LISTOP* root = t.block(OP_lineseq, {dead, wrapper});
  OP* ops[GOTO_OP_STACK_SIZE] = {};
  EXPECT_EQ(goto_find_label_op(root, "YES", ops, 0, GOTO_OP_STACK_SIZE), target);
  // The lineseq and null ops around the label add no entry of their own, so anything found here
  // would be left over from the dead block.
  EXPECT_EQ(ops[0], nullptr);
}

}  // namespace
