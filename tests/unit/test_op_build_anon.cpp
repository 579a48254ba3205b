// Anonymous data constructors, dereference builders, the indirect-object
// handle and the re-reading of scalars as arrays and hashes.
#include "tests/unit/op_build_fixture.h"

namespace {

using OpAnonTest = OpBuildFixture;

// Checks the ops built for anonymous arrays and hashes, for dereferences and for indirect-object
// handles, and how scalar ops are re-read as arrays or hashes. A builder either changes its
// operand in place and returns the same record, or puts a new op over it. The cases tell the two
// apart by comparing the returned pointer with the operand, and free only the returned root.
TEST_F(OpAnonTest, AnonymousArrayOrHashIsASingleReferenceToItsList) {
  // The anonymous list is one scalar result, so the reference op checks
  // into its single-value form over the list wrapper.
  for (auto make : {op_make_anon_list, op_make_anon_hash}) {
    OP* r = make(nullptr);
    ASSERT_EQ(r->type, OP_srefgen);
    OP* wrapper = first(r);
    EXPECT_EQ(name_of(wrapper), "null(was list)");
    std::vector<OP*> k = kids(wrapper);
    // No pushmark sits beside the anonymous op in this wrapper, so index 0 is the op itself.
    ASSERT_EQ(k.size(), 1u);
    OP* anon = k[0];
    EXPECT_TRUE(anon->type == OP_anonlist || anon->type == OP_anonhash);
    EXPECT_EQ(kid_names(anon), "pushmark");
    EXPECT_EQ(children(anon), 0u);
    op_tree_free(r);
  }
  OP* two = op_make_anon_list(op_make_list(OP_list, 0, k_iv(1), k_iv(2)));
  OP* anon = kids(first(two))[0];
  EXPECT_EQ(anon->type, OP_anonlist);
  EXPECT_EQ(kid_names(anon), "pushmark const const");
  op_tree_free(two);
}

TEST_F(OpAnonTest, DereferencesTypeAPendingPadOpOrWrapTheOperand) {
  struct Case {
    OP* (*deref)(OP*);
    int32_t pad_type, rv_type;
  } cases[] = {
      {op_make_deref_sv, OP_padsv, OP_rv2sv},
      {op_make_deref_av, OP_padav, OP_rv2av},
      {op_make_deref_hv, OP_padhv, OP_rv2hv},
  };
  for (const Case& c : cases) {
    OP* pad = op_make_base(OP_padany, 0);
    // A pending pad op gets its final type and handler in place. The glob operand below already
    // has a type, so it becomes the kid of a new op and takes scalar context.
    EXPECT_EQ(c.deref(pad), pad);
    EXPECT_EQ(pad->type, c.pad_type);
    EXPECT_EQ(pad->ppaddr, TN_op_handlers[c.pad_type]);
    op_tree_free(pad);

    OP* gv = op_make_gv(OP_gv, 0, gv_lookup("x", LOOKUP_ADD, SVt_PV));
    OP* r = c.deref(gv);
    EXPECT_EQ(r->type, c.rv_type);
    EXPECT_EQ(first(r), gv);
    EXPECT_EQ(want(gv), opf::WANT_SCALAR);
    op_tree_free(r);
  }

  OP* t = op_make_base(OP_threadsv, 0);
  EXPECT_EQ(op_make_deref_sv(t), t);
  EXPECT_TRUE(t->flags & opf::STACKED);
  // STACKED is what the two calls share: the first sets it and returns t, the second finds it set
  // and puts an rv2sv over t.
  OP* again = op_make_deref_sv(t);  // already used directly: a real dereference
  EXPECT_EQ(again->type, OP_rv2sv);
  op_tree_free(again);
}

TEST_F(OpAnonTest, IndirectObjectHandleIsAReferencedGlobCast) {
  OP* handle = k_pv("STDERR", opp::CONST_BARE);
  OP* r = op_make_deref_gv(OP_print, handle);
  EXPECT_EQ(r->type, OP_rv2gv);
  EXPECT_TRUE(r->flags & opf::REF);
  EXPECT_EQ(first(r), handle);
  op_tree_free(r);

  OP* block = scalar_var("m");
  // For OP_mapstart the operand is a block and not a handle, so it goes under a null op with no
  // glob cast.
  OP* n = op_make_deref_gv(OP_mapstart, block);
  EXPECT_EQ(n->type, OP_null);
  EXPECT_EQ(first(n), block);
  op_tree_free(n);

  OP* cv = op_coerce_cv(0x80, scalar_var("f"));
  EXPECT_EQ(cv->type, OP_rv2cv);
  EXPECT_TRUE(cv->flags & 0x80);
  EXPECT_EQ(want(first(cv)), opf::WANT_SCALAR);
  op_tree_free(cv);
}

TEST_F(OpAnonTest, ScalarsAreReReadAsArraysAndHashes) {
  const int32_t slot = declare("$a");
  OP* pad = op_make_base(OP_padsv, 0);
  pad->targ = static_cast<uint32_t>(slot);
  // The pad op is retyped and also gets an rv2av over it, while the package scalar below is
  // retyped in place and stays the root.
  OP* av = oopsAV(pad);
  EXPECT_EQ(av->type, OP_rv2av);
  EXPECT_EQ(first(av), pad);
  EXPECT_EQ(pad->type, OP_padav);
  op_tree_free(av);

  OP* rv = scalar_var("s");
  EXPECT_EQ(oopsAV(rv), rv);
  EXPECT_EQ(rv->type, OP_rv2av);
  EXPECT_EQ(rv->ppaddr, TN_op_handlers[OP_rv2av]);
  EXPECT_EQ(oopsHV(rv), rv);
  EXPECT_EQ(rv->type, OP_rv2hv);
  op_tree_free(rv);

  // An op already read as an array can still be re-read as a hash.
  for (int32_t type : {OP_padsv, OP_padav}) {
    OP* p = op_make_base(OP_padsv, 0);
    op_set_type(p, static_cast<uint16_t>(type));
    p->targ = static_cast<uint32_t>(slot);
    OP* hv = oopsHV(p);
    EXPECT_EQ(hv->type, OP_rv2hv);
    EXPECT_EQ(p->type, OP_padhv);
    op_tree_free(hv);
  }
}

TEST_F(OpAnonTest, OtherOpsWarnAlwaysAndStayAsTheyAre) {
  // Warnings are off, yet the message must appear, and at position 0 of the output.
  TN_warnings_on = false;
  OP* k = k_iv(1);
  EXPECT_EQ(stderr_of([&] { EXPECT_EQ(oopsHV(k), k); }).find("oops: oopsHV"), 0u);
  EXPECT_EQ(stderr_of([&] { EXPECT_EQ(oopsAV(k), k); }).find("oops: oopsAV"), 0u);
  EXPECT_EQ(k->type, OP_const);
  op_tree_free(k);
}

}  // namespace
