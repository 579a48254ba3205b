// The peephole optimiser on small linked trees: execution order, sequence
// numbers, fused ops and the branches it descends into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op_build.h"
#include "compiler/peep.h"
#include "core/messages.h"
#include "tests/unit/op_build_fixture.h"
#include "values/gv.h"
#include "values/hv.h"

namespace {

// A test builds a small tree, links it with link(), runs op_peephole on the start op and compares
// the result as a string of op names. The fixture owns the trees given to link() and frees them at
// the end.
class PeepTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    saved_seq_ = TN_peephole_seq;
    saved_warn_ = TN_warnings_on;
    // Each test starts counting at 1, so it can expect exact sequence numbers.
    TN_peephole_seq = 1;
  }
  void TearDown() override {
    for (OP* root : roots_) op_tree_free(root);
    TN_peephole_seq = saved_seq_;
    TN_warnings_on = saved_warn_;
    OpBuildFixture::TearDown();
  }

  // Links the tree under a leave-style root and returns the start op.
  OP* link(OP* root) {
    roots_.push_back(root);
    OP* start = op_link_exec(root);
    // The root is the last op to run. Its next must be null, because chain() and seqs() walk until
    // they meet a null.
    root->next = nullptr;
    return start;
  }

  // The op names along the execution chain.
  static std::string chain(OP* o) {
    std::string s;
    // The guard bounds the walk, so a chain that was wrongly linked into a circle fails the
    // comparison instead of hanging the test.
    for (int guard = 0; o && guard < 100; o = o->next, ++guard) {
      if (!s.empty()) s += ' ';
      s += name_of(o);
    }
    return s;
  }
  static std::vector<uint16_t> seqs(OP* o) {
    std::vector<uint16_t> v;
    for (int guard = 0; o && guard < 100; o = o->next, ++guard) v.push_back(o->seq);
    return v;
  }

  // $::name[index] as the constructors would build it: aelem(rv2av(gv), const).
  static OP* array_elem(const char* name, IV index, uint8_t elem_private = 0) {
    GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVAV);
    OP* av = unop(OP_rv2av, glob_op(OP_gv, gv));
    OP* e = binop(OP_aelem, av, kint(index));
    e->private_ |= elem_private;
    return e;
  }

  // The two base classes use the name const_iv for opposite jobs: one makes an op from an integer,
  // the other reads the integer back out of an op. The short names keep them apart.
  static OP* kint(IV iv) { return PadTreeFixture::const_iv(iv); }
  static IV ival(OP* o) { return OpBuildFixture::const_iv(o); }
  // A statement of the file being compiled.
  static COP* stmt(uint32_t line) {
    COP* cop = statement(line);
    cop->filegv = TN_compiling_stmt.filegv;
    // The statement becomes one more owner of the file's glob, so the count goes up along with the
    // assignment.
    ++cop->filegv->REFCNT;
    return cop;
  }
  // Runs f, which must die inside the optimiser's scope: the message.
  std::string death_in_scope(const std::function<void()>& f) {
    // A die jumps over the optimiser's own scope exit. Closing the scopes down to the old depth
    // puts its saved variables back before the test goes on.
    const int32_t depth = TN_scope_depth;
    std::string msg = death_of(f);
    while (TN_scope_depth > depth) scope_exit();
    return msg;
  }

  std::vector<OP*> roots_;
  uint16_t saved_seq_ = 0;
  bool saved_warn_ = false;
};

TEST_F(PeepTest, APackageScalarBecomesOneGvsvAndLocalKeepsIntro) {
  struct row {
    uint8_t rv2sv_private;
    const char* expect;
    bool intro;
  };
  const row rows[] = {
      {0, "nextstate gvsv leave", false},
      {opp::INTRO, "nextstate gvsv leave", true},
      {opp::DEREF_AV, "nextstate gv rv2sv leave", false},  // autovivifies: kept
  };
  for (const row& r : rows) {
    OP* var = pkg_scalar("x");
    var->private_ |= r.rv2sv_private;
    OP* root = listop(OP_leave, {stmt(3), var});
    OP* start = link(root);
    op_peephole(start);
    EXPECT_EQ(chain(start), r.expect);
    // The gv op itself turns into the gvsv, while the rv2sv that carried INTRO drops out of the
    // chain. The bit therefore has to be copied over, or a local would be lost.
    OP* gv = start->next;
    EXPECT_EQ((gv->private_ & opp::INTRO) != 0, r.intro) << r.expect;
  }
}

TEST_F(PeepTest, ConstantIndexesZeroTo255BecomeAelemfast) {
  struct row {
    IV index;
    int32_t arybase;
    uint8_t elem_private;
    bool fast;
    int fast_index;
  };
  // The array base is taken off first and the result must lie in 0 to 255, the range of the
  // one-byte private_ field that holds it. Index 1 with base 1 gives 0 and is fused; index 0 with
  // base 1 gives -1 and isn't. A local element keeps its full form, since private_ has no room for
  // INTRO beside the index.
  const row rows[] = {
      {0, 0, 0, true, 0},     {255, 0, 0, true, 255},  {256, 0, 0, false, 0},
      {-1, 0, 0, false, 0},   {1, 1, 0, true, 0},      {0, 1, 0, false, 0},
      {3, 0, opp::INTRO, false, 0},  // local $a[3]
  };
  for (const row& r : rows) {
    TN_compiling_stmt.arybase = r.arybase;
    OP* root = listop(OP_leave, {stmt(3), array_elem("arr", r.index, r.elem_private)});
    OP* start = link(root);
    op_peephole(start);
    OP* op = start->next;
    if (r.fast) {
      EXPECT_EQ(chain(start), "nextstate aelemfast leave") << r.index;
      EXPECT_EQ(op->private_, r.fast_index);
      EXPECT_NE(sv_gv(static_cast<GVOP*>(op)->gv)->GP->AV, nullptr);
    } else {
      EXPECT_EQ(chain(start), "nextstate gv rv2av const aelem leave") << r.index;
    }
  }
  // The base applies to all code compiled later, so it goes back to 0 for the other tests.
  TN_compiling_stmt.arybase = 0;
}

TEST_F(PeepTest, AnAssignedElementKeepsModOnTheFastOp) {
  OP* elem = array_elem("arr", 2);
  // MOD sits on the aelem, which leaves the chain when the ops are fused, so the optimiser has to
  // carry it over to the fast op.
  elem->flags |= opf::MOD;
  OP* start = link(listop(OP_leave, {stmt(3), elem}));
  op_peephole(start);
  EXPECT_EQ(start->next->type, OP_aelemfast);
  EXPECT_TRUE(start->next->flags & opf::MOD);
}

TEST_F(PeepTest, NullOpsAreCutOutAndSequenceNumbersFollowTheChain) {
  // leave(nextstate, null(scalar(const)), scope? ...): nulls in the middle go.
  OP* c = kint(1);
  // Both wrappers around the constant should go. Neither the scalar nor the null op does any work
  // at run time, so only the const remains between the two statements.
  OP* wrapped = unop(OP_scalar, unop(OP_null, c));
  OP* root = listop(OP_leave, {stmt(3), wrapped, stmt(4), kint(2)});
  OP* start = link(root);
  COP* stmt_before = TN_current_stmt;
  OP* op_before = TN_current_op;
  op_peephole(start);
  EXPECT_EQ(TN_current_stmt, stmt_before);  // working variables are put back
  EXPECT_EQ(TN_current_op, op_before);
  EXPECT_EQ(chain(start), "nextstate const nextstate const leave");
  std::vector<uint16_t> expect = {1, 2, 3, 4, 5};
  EXPECT_EQ(seqs(start), expect);
  // Five ops took the numbers 1 to 5, and the two that were cut used none up.
  EXPECT_EQ(TN_peephole_seq, 6);
  // Cut ops are left unnumbered.
  EXPECT_EQ(wrapped->seq, 0);
}

TEST_F(PeepTest, ASecondRunChangesNothing) {
  OP* root = listop(OP_leave, {stmt(3), pkg_scalar("y"), stmt(4), array_elem("a", 1)});
  OP* start = link(root);
  op_peephole(start);
  const std::string once = chain(start);
  const std::vector<uint16_t> numbers = seqs(start);
  const uint16_t next = TN_peephole_seq;
  // An op can be reached more than once, for instance through a branch that rejoins the main
  // chain. A repeated visit must therefore leave links, numbers and the counter as they are.
  op_peephole(start);
  EXPECT_EQ(chain(start), once);
  EXPECT_EQ(seqs(start), numbers);
  EXPECT_EQ(TN_peephole_seq, next);
}

TEST_F(PeepTest, SequenceNumbersSkip0xffffAndZero) {
  TN_peephole_seq = 0xfffd;
  OP* root = listop(OP_leave, {stmt(3), kint(1), kint(2)});
  OP* start = link(root);
  op_peephole(start);
  // Four ops are numbered: after 0xfffd and 0xfffe the counter passes over 0xffff and 0 and goes
  // on with 1 and 2. Zero can't be given out because it marks an op without a number.
  std::vector<uint16_t> expect = {0xfffd, 0xfffe, 1, 2};
  EXPECT_EQ(seqs(start), expect);
  TN_peephole_seq = 0;  // never handed out: starts at 1
  OP* root2 = listop(OP_leave, {stmt(3)});
  OP* first2 = link(root2);
  op_peephole(first2);
  EXPECT_EQ(first2->seq, 1);
}

TEST_F(PeepTest, AStringifyAfterAStringOpIsDropped) {
  // The result of uc is already a string, so stringify adds nothing there. A plain scalar may hold
  // something else, so s2 keeps its stringify.
  OP* s1 = unop(OP_stringify, unop(OP_uc, const_pv("a")));
  OP* s2 = unop(OP_stringify, pkg_scalar("z"));
  OP* start = link(listop(OP_leave, {stmt(3), s1, stmt(4), s2}));
  op_peephole(start);
  EXPECT_EQ(chain(start), "nextstate const uc nextstate gvsv stringify leave");
}

TEST_F(PeepTest, PadArraysDropTheirReferenceDeref) {
  const int32_t slot = declare("@list");
  // The pad slot holds the array itself, so there is no reference for the rv2av to follow.
  OP* deref = unop(OP_rv2av, pad_op(OP_padav, slot), opf::REF);
  OP* start = link(listop(OP_leave, {stmt(3), deref}));
  op_peephole(start);
  EXPECT_EQ(chain(start), "nextstate padav leave");
}

TEST_F(PeepTest, BranchesAreOptimisedAndLeadingNullsSkipped) {
  // $::c && $::v, linked as the logical constructor links it; the other
  // chain starts with a null op.
  COP* s3 = stmt(3);
  OP* cvar = pkg_scalar("c");
  OP* vvar = pkg_scalar("v");
  OP* lead = base(OP_null);
  LOGOP* l = static_cast<LOGOP*>(logop(OP_and, cvar, vvar));
  OP* root = listop(OP_leave, {s3, l});
  roots_.push_back(root);
  // The leading null op isn't a child of any op in the tree, so it is listed as a root of its own
  // to be freed.
  roots_.push_back(lead);
  s3->next = first(cvar);
  first(cvar)->next = cvar;
  cvar->next = l;
  // The branch first runs into the null op. The optimiser has to move other on to the first real
  // op, since cutting nulls out of the next links alone wouldn't reach this pointer.
  l->other = lead;
  lead->next = first(vvar);
  first(vvar)->next = vvar;
  vvar->next = root;
  l->next = root;
  root->next = nullptr;
  op_peephole(s3);
  EXPECT_EQ(chain(s3), "nextstate gvsv and leave");
  EXPECT_EQ(l->other, first(vvar));
  EXPECT_EQ(l->other->type, OP_gvsv);
  // chain() follows only next and never sees the branch. The fused type and the number show that
  // the optimiser went down it.
  EXPECT_NE(l->other->seq, 0);
  EXPECT_EQ(l->other->next, root);
}

TEST_F(PeepTest, ExecFollowedByAStatementWarnsWithThatLine) {
  TN_warnings_on = true;
  auto build = [&](OP* second) {
    OP* ex = listop(OP_exec, {base(OP_pushmark), const_pv("ls")});
    return link(listop(OP_leave, {stmt(3), ex, stmt(9), second}));
  };
  OP* start = build(listop(OP_print, {base(OP_pushmark), kint(1)}));
  const std::string err = stderr_of([&] { op_peephole(start); });
  EXPECT_EQ(err,
            "Statement unlikely to be reached at -e line 9.\n"
            "(Maybe you meant system() when you said exec()?)\n");
  // A die after exec is the usual way to handle an exec that failed, so it gives no warning.
  OP* quiet = build(listop(OP_die, {base(OP_pushmark), const_pv("x")}));
  EXPECT_EQ(stderr_of([&] { op_peephole(quiet); }), "");
  TN_warnings_on = false;
  OP* off = build(listop(OP_print, {base(OP_pushmark), kint(1)}));
  EXPECT_EQ(stderr_of([&] { op_peephole(off); }), "");
}

TEST_F(PeepTest, TypedLexicalFieldsBecomeArrayIndexes) {
  HV* cls = gv_stash_by_name("Pt", true);
  GV* fields = gv_lookup("Pt::FIELDS", LOOKUP_ADD, SVt_PVHV);
  // The FIELDS hash maps a field's name to its index in the array behind the object: x is at 1,
  // while the 0 for "bad" is there to be refused.
  hv_store_bytes(sv_gv(fields)->GP->HV, "x", 1, sv_new_integer(1), 0);
  hv_store_bytes(sv_gv(fields)->GP->HV, "bad", 3, sv_new_integer(0), 0);
  // The class is set only around the declaration, which ties $obj to Pt. Left set, it would give a
  // type to later variables as well.
  TN_my_class_stash = cls;
  const int32_t slot = declare("$obj");
  TN_my_class_stash = nullptr;

  auto elem = [&](const char* key) {
    OP* h = unop(OP_rv2hv, pad_op(OP_padsv, slot));
    return binop(OP_helem, h, const_pv(key));
  };
  OP* e = elem("x");
  OP* start = link(listop(OP_leave, {stmt(3), e}));
  op_peephole(start);
  // The ops are changed in place: the hash element becomes an array element, the hash dereference
  // an array one, and the key "x" the integer 1 from FIELDS.
  EXPECT_EQ(e->type, OP_aelem);
  EXPECT_EQ(first(e)->type, OP_rv2av);
  EXPECT_EQ(ival(last(e)), 1);

  OP* missing = link(listop(OP_leave, {stmt(3), elem("y")}));
  EXPECT_EQ(death_in_scope([&] { op_peephole(missing); }),
            "No such field \"y\" in variable $obj of type Pt");
  OP* low = link(listop(OP_leave, {stmt(3), elem("bad")}));
  EXPECT_EQ(death_in_scope([&] { op_peephole(low); }), "Bad index while coercing array into hash");
}

}  // namespace
