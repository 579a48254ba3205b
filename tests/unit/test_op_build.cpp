// The op constructors: record fields, kid counts and flags, the op mask,
// list conversion and the list growth routines, slices and the subscript
// misuse report.
#include "tests/unit/op_build_fixture.h"

namespace {

using OpBuildTest = OpBuildFixture;

// Builds small op trees through the constructors and the list growth routines, then compares
// record fields, kid chains, counts and flags with fixed expectations. Operands come from fixture
// helpers such as k_iv and scalar_var; once handed to a builder they belong to its tree, so
// freeing the root is enough. The flags argument is a packed word whose low byte goes to flags,
// while the high byte reaches private_ only in some of the constructors. The op mask, the eval
// state and the error glob are globals, and the cases that change them reset them at the end.
TEST_F(OpBuildTest, BaseOpSplitsTheFlagsWordAndPointsToItself) {
  // 0x5a31 splits into 0x31 for flags and 0x5a for private_. The exact match on flags also shows
  // that no context bits were added for this type.
  OP* o = op_make_base(OP_iter, 0x5a31);
  EXPECT_EQ(o->type, OP_iter);
  EXPECT_EQ(o->ppaddr, TN_op_handlers[OP_iter]);
  EXPECT_EQ(o->next, o);
  EXPECT_EQ(o->flags, 0x31);
  EXPECT_EQ(o->private_, 0x5a);
  op_tree_free(o);
}

// The flags word is zero and asks for no context, so the scalar bits found afterwards can only
// come from the op type itself.
TEST_F(OpBuildTest, BaseOpOfAScalarResultTypeGetsScalarContext) {
  OP* o = op_make_base(OP_unstack, 0);  // SPEC_SCALAR_RESULT
  EXPECT_EQ(want(o), opf::WANT_SCALAR);
  op_tree_free(o);
}

TEST_F(OpBuildTest, UnaryOpCountsOneKidAndAMissingKidIsAStub) {
  // Of 0x0410 the low byte 0x10 lands in flags beside KIDS, and the high byte 4 is ORed with the
  // count 1 to give 5. The null operand is replaced before that matters, so a unary op has a first
  // kid even here.
  OP* o = op_make_unary(OP_flop, 0x0410, nullptr);
  EXPECT_EQ(o->flags, opf::KIDS | 0x10);
  EXPECT_EQ(o->private_, 0x05);  // (flags >> 8) | 1
  ASSERT_NE(first(o), nullptr);
  EXPECT_EQ(first(o)->type, OP_stub);
  EXPECT_EQ(o->next, nullptr);  // linked later, with its parent
  op_tree_free(o);
}

// The wrapper is a former OP_list whose pushmark stays in front, so the operand is found at index
// 1 and not at index 0.
TEST_F(OpBuildTest, UnaryOpOfAMarkTypeWrapsItsKidInANullList) {
  OP* var = scalar_var("x");
  OP* o = op_make_unary(OP_return, 0, var);
  OP* wrapper = first(o);
  EXPECT_EQ(name_of(wrapper), "null(was list)");
  EXPECT_EQ(kid_names(wrapper), "pushmark rv2sv");
  EXPECT_EQ(kids(wrapper)[1], var);
  op_tree_free(o);
}

TEST_F(OpBuildTest, BinaryOpCountsItsKidsAndKeepsLastInStep) {
  OP* a = k_iv(1);
  OP* b = k_iv(2);
  // The high byte of 0x0300 is 3, and ORing in the count 2 leaves 3 because that bit is already
  // set. The count shares its bits with the caller's private flags and can be read back only when
  // those bits were clear.
  OP* two = op_make_binary(OP_lslice, 0x0300, a, b);
  EXPECT_EQ(two->private_, 0x03 | 2);
  EXPECT_EQ(first(two), a);
  EXPECT_EQ(a->sibling, b);
  EXPECT_EQ(last(two), b);
  EXPECT_TRUE(two->flags & opf::KIDS);
  op_tree_free(two);

  OP* c = k_iv(3);
  // With the second operand missing, last stays null although there is a first kid. Code that
  // reaches the end of a binary op through last has to allow for that.
  OP* one = op_make_binary(OP_lslice, 0, c, nullptr);
  EXPECT_EQ(one->private_, 1);
  EXPECT_EQ(first(one), c);
  EXPECT_EQ(last(one), nullptr);
  op_tree_free(one);

  // A missing first operand is filled with a null op, so the given constant remains the second kid
  // and can still be reached both through the sibling link and through last.
  OP* none = op_make_binary(OP_lslice, 0, nullptr, k_iv(4));
  EXPECT_EQ(name_of(first(none)), "null");
  EXPECT_EQ(first(none)->sibling, last(none));
  op_tree_free(none);
}

TEST_F(OpBuildTest, ListOfTypeListLeadsWithAnUncountedPushmark) {
  struct Case {
    int32_t type;
    int given;  // 0 none, 1 first only, 2 last only, 3 both
    const char* names;
    // The count leaves the pushmark out: an OP_list given nothing has one record in its chain but
    // a count of 0. An OP_lineseq given nothing has no chain at all, and so no KIDS flag.
    uint32_t children;
    bool has_kids;
  } cases[] = {
      {OP_list, 0, "pushmark", 0, true},
      {OP_list, 1, "pushmark const", 1, true},
      {OP_list, 2, "pushmark const", 1, true},
      {OP_list, 3, "pushmark const const", 2, true},
      {OP_lineseq, 0, "", 0, false},
      {OP_lineseq, 1, "const", 1, true},
      {OP_lineseq, 3, "const const", 2, true},
  };
  for (const Case& c : cases) {
    // Operands are made afresh for each row, because the list takes them over and is freed at the
    // end of the pass.
    OP* a = (c.given & 1) ? k_iv(1) : nullptr;
    OP* b = (c.given & 2) ? k_iv(2) : nullptr;
    OP* l = op_make_list(c.type, 0x0203, a, b);
    SCOPED_TRACE(std::string(TN_op_name_strings[c.type]) + " given " + std::to_string(c.given));
    EXPECT_EQ(kid_names(l), c.names);
    EXPECT_EQ(children(l), c.children);
    EXPECT_EQ((l->flags & opf::KIDS) != 0, c.has_kids);
    // From 0x0203 the low byte 3 survives. KIDS is masked out because it varies with the row, and
    // the high byte 2 is dropped, unlike in the unary and binary constructors.
    EXPECT_EQ(l->flags & ~opf::KIDS, 0x03);
    EXPECT_EQ(l->private_, 0);
    std::vector<OP*> k = kids(l);
    // For an OP_list given nothing, last is the pushmark itself; it is null only when the chain
    // has no records.
    EXPECT_EQ(last(l), k.empty() ? nullptr : k.back());
    op_tree_free(l);
  }
}

TEST_F(OpBuildTest, ValueGlobAndTextOpsTakeTheirPayload) {
  SV* value = sv_new_integer(5);
  // The high byte 0x7f is dropped by this constructor, so private_ stays 0. No separate release of
  // the value is needed after the op is freed.
  OP* k = op_make_sv(OP_const, 0x7f01, value);
  EXPECT_EQ(static_cast<SVOP*>(k)->sv, value);
  EXPECT_EQ(value->REFCNT, 1u);  // the caller's count moved into the op
  EXPECT_EQ(k->next, k);
  EXPECT_EQ(k->private_, 0);
  op_tree_free(k);

  GV* gv = gv_lookup("g", LOOKUP_ADD, SVt_PV);
  // A glob found by lookup may have other holders, so the count is compared with its value
  // beforehand and not with 1. The op adds a count of its own, and freeing the op gives it back.
  const uint32_t before = gv->REFCNT;
  OP* g = op_make_gv(OP_gv, 0, gv);
  EXPECT_EQ(gv->REFCNT, before + 1);
  op_tree_free(g);
  EXPECT_EQ(gv->REFCNT, before);

  // The op keeps the very pointer it is given and makes no copy, so the text is a fresh allocation
  // that the case does not use again after freeing the op.
  char* text = dup_string("OUTER");
  OP* p = op_make_pv(OP_last, 0x0100, text);
  EXPECT_EQ(static_cast<PVOP*>(p)->pv, text);
  EXPECT_EQ(p->private_, 0);
  EXPECT_EQ(op_record_class(p), OPC_PVOP);
  op_tree_free(p);
}

TEST_F(OpBuildTest, OpMaskTrapsEveryWayOfBuildingTheType) {
  struct Case {
    int32_t type;
    // The builders go through different constructors, down to the raw allocation in the last row,
    // so one that left out the mask test would show in its own row. In the print row the inner
    // OP_list is built first and the conversion is what must die.
    std::function<void()> build;
    const char* desc;
  } cases[] = {
      {OP_print,
       [] { op_convert_to_list(OP_print, 0, op_make_list(OP_list, 0, k_iv(1), nullptr)); },
       "print"},
      {OP_iter, [] { op_make_base(OP_iter, 0); }, "foreach loop iterator"},
      {OP_flop, [] { op_make_unary(OP_flop, 0, k_iv(1)); }, "range (or flop)"},
      {OP_lslice, [] { op_make_binary(OP_lslice, 0, k_iv(1), k_iv(2)); }, "list slice"},
      {OP_const, [] { k_iv(1); }, "constant item"},
      {OP_nextstate, [] { op_make_statement(0, nullptr, nullptr); }, "next statement"},
      {OP_and, [] { op_make_logical(OP_and, 0, scalar_var("a"), scalar_var("b")); },
       "logical and"},
      {OP_enterloop, [] { op_make_while(0, 1, nullptr, NO_LINE, nullptr, nullptr, nullptr); },
       "loop entry"},
      {OP_match, [] { op_alloc(OP_match, sizeof(PMOP)); }, "pattern match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    forbid(c.type);
    const std::string msg = death_of(c.build);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test: the description has to open the message.
    EXPECT_EQ(msg.rfind(std::string(c.desc) + " trapped by operation mask", 0), 0u) << msg;
  }
  // The mask is global and is cleared so that these types can be built again by whatever runs
  // next.
  TN_op_mask = nullptr;
}

// The pushmark is nulled in place and not unlinked, so the converted statement list still has
// three records in its chain. Code that indexes the kids of a converted list must count that null
// op.
TEST_F(OpBuildTest, ConversionNullsThePushmarkOnlyForTypesWithoutAMark) {
  OP* l = op_make_list(OP_list, opf::WANT_LIST, k_iv(1), k_iv(2));
  OP* seq = op_convert_to_list(OP_lineseq, 0x0180, l);
  EXPECT_EQ(seq->type, OP_lineseq);
  EXPECT_EQ(kid_names(seq), "null(was pushmark) const const");
  EXPECT_EQ(seq->flags & opf::WANT_MASK, 0);  // the list's want bits are cleared
  EXPECT_EQ(seq->flags & 0x80, 0x80);
  EXPECT_EQ(seq->private_, 0);  // only the low byte is ORed in
  op_tree_free(seq);

  OP* slice = op_convert_to_list(OP_aslice, 0, op_make_list(OP_list, 0, k_iv(1), nullptr));
  EXPECT_EQ(kid_names(slice), "pushmark const");
  op_tree_free(slice);

  // A single op is put into a list first.
  OP* single = op_convert_to_list(OP_aslice, 0, k_iv(3));
  EXPECT_EQ(kid_names(single), "pushmark const");
  EXPECT_EQ(children(single), 1u);
  op_tree_free(single);
}

TEST_F(OpBuildTest, ConversionRecomputesLastOnlyBelowSevenKids) {
  for (int n : {6, 7, 9}) {
    // The count excludes the pushmark, so n = 6 makes a chain of seven records. The planted
    // pointer is then k[5], the fifth constant, one short of the real end.
    OP* l = op_make_list(OP_list, 0, nullptr, nullptr);
    for (int i = 0; i < n; ++i) l = op_append(OP_list, l, k_iv(i));
    ASSERT_EQ(children(l), static_cast<uint32_t>(n));
    std::vector<OP*> k = kids(l);
    OP* stale = k[k.size() - 2];
    static_cast<LISTOP*>(l)->last = stale;  // as a check routine might leave it
    OP* r = op_convert_to_list(OP_aslice, 0, l);
    SCOPED_TRACE(n);
    // With 6 kids the conversion finds the real end again; with 7 and 9 the planted pointer comes
    // through unchanged. Code that alters a longer list therefore has to keep last right itself.
    EXPECT_EQ(last(r), n < 7 ? kids(r).back() : stale);
    op_tree_free(r);
  }
}

TEST_F(OpBuildTest, ConversionToALoopTypeGivesALoopRecord) {
  OP* l = op_make_list(OP_list, 0, k_iv(1), k_iv(2));
  // A loop record has more fields than a list record, so the op may have to move. Only the
  // returned pointer is used from here on, never l.
  OP* it = op_convert_to_list(OP_enteriter, 0, l);
  EXPECT_EQ(it->type, OP_enteriter);
  auto* loop = static_cast<LOOP*>(it);
  // The loop fields exist and start empty (ASan checks the record size).
  EXPECT_EQ(loop->redoop, nullptr);
  EXPECT_EQ(loop->nextop, nullptr);
  EXPECT_EQ(loop->lastop, nullptr);
  EXPECT_EQ(kid_names(it), "null(was pushmark) const const");
  op_tree_free(it);
}

TEST_F(OpBuildTest, AppendFlattensButAParenthesisedListStaysOneElement) {
  OP* l = op_make_list(OP_list, 0, k_iv(1), k_iv(2));
  OP* three = k_iv(3);
  // An open list of the same type grows in place: the same record comes back, the count goes from
  // 2 to 3 and last moves to the new kid.
  OP* grown = op_append(OP_list, l, three);
  EXPECT_EQ(grown, l);
  EXPECT_EQ(children(l), 3u);
  EXPECT_EQ(last(l), three);
  op_tree_free(l);

  OP* paren = op_make_list(OP_list, opf::PARENS, k_iv(1), k_iv(2));
  // PARENS closes the list, so a new outer list is made with the old one as its first element. The
  // count is 2, where flattening would have given 3.
  OP* outer = op_append(OP_list, paren, k_iv(3));
  ASSERT_NE(outer, paren);
  EXPECT_EQ(children(outer), 2u);
  EXPECT_EQ(kids(outer)[1], paren);
  EXPECT_EQ(kid_names(outer), "pushmark list const");
  op_tree_free(outer);

  // A first operand of another type starts a list; a missing side yields the other.
  OP* a = k_iv(1);
  OP* fresh = op_append(OP_lineseq, a, k_iv(2));
  EXPECT_EQ(fresh->type, OP_lineseq);
  EXPECT_EQ(children(fresh), 2u);
  // Both one-sided calls hand back the same record, so a single free covers them.
  EXPECT_EQ(op_append(OP_lineseq, nullptr, fresh), fresh);
  EXPECT_EQ(op_append(OP_lineseq, fresh, nullptr), fresh);
  op_tree_free(fresh);

  // An empty statement list gets its first kid.
  OP* empty = op_make_list(OP_lineseq, 0, nullptr, nullptr);
  OP* only = k_iv(9);
  op_append(OP_lineseq, empty, only);
  // The empty statement list was made without KIDS, so the first append has to turn the flag on as
  // well as set both end pointers.
  EXPECT_TRUE(empty->flags & opf::KIDS);
  EXPECT_EQ(first(empty), only);
  EXPECT_EQ(last(empty), only);
  op_tree_free(empty);
}

TEST_F(OpBuildTest, PrependGoesAfterThePushmarkOfAList) {
  OP* l = op_make_list(OP_list, 0, k_iv(2), nullptr);
  OP* one = k_iv(1);
  // The pushmark must stay at index 0, so the new kid is linked behind it, at index 1, and the
  // count goes from 1 to 2.
  EXPECT_EQ(op_prepend(OP_list, one, l), l);
  EXPECT_EQ(kid_names(l), "pushmark const const");
  EXPECT_EQ(kids(l)[1], one);
  EXPECT_EQ(children(l), 2u);
  op_tree_free(l);

  OP* seq = op_make_list(OP_lineseq, 0, k_iv(2), nullptr);
  OP* front = k_iv(1);
  // A statement list has no pushmark to step over, so here the new kid does become first.
  op_prepend(OP_lineseq, front, seq);
  EXPECT_EQ(first(seq), front);
  EXPECT_EQ(children(seq), 2u);
  op_tree_free(seq);

  // Into an empty list: the new kid is also the last one, so appending
  // afterwards keeps it.
  OP* marks = op_make_list(OP_list, 0, nullptr, nullptr);
  OP* x = k_iv(1);
  op_prepend(OP_list, x, marks);
  EXPECT_EQ(last(marks), x);
  // If last still named the pushmark at this point, the append would link the constant straight
  // behind the mark and x would drop out of the chain.
  op_append(OP_list, marks, k_iv(2));
  EXPECT_EQ(kid_names(marks), "pushmark const const");
  op_tree_free(marks);

  OP* lone = op_make_list(OP_lineseq, 0, nullptr, nullptr);
  OP* y = k_iv(1);
  op_prepend(OP_lineseq, y, lone);
  EXPECT_TRUE(lone->flags & opf::KIDS);
  EXPECT_EQ(last(lone), y);
  op_tree_free(lone);
}

TEST_F(OpBuildTest, JoinConcatenatesTheKidsAndFreesTheSecondRecord) {
  OP* a = op_make_list(OP_lineseq, 0, k_iv(1), k_iv(2));
  OP* b = op_make_list(OP_lineseq, 0, k_iv(3), nullptr);
  // The join frees b, so its last kid is remembered beforehand; b must not be read afterwards.
  OP* b_last = last(b);
  OP* j = op_join_lists(OP_lineseq, a, b);
  EXPECT_EQ(j, a);
  // The stored count is 2 + 1 = 3. The walk over the siblings below must agree with it, since the
  // two are kept separately.
  EXPECT_EQ(children(a), 3u);
  EXPECT_EQ(last(a), b_last);
  EXPECT_EQ(kids(a).size(), 3u);
  op_tree_free(a);

  // Into an empty first list.
  OP* e = op_make_list(OP_lineseq, 0, nullptr, nullptr);
  OP* f = op_make_list(OP_lineseq, 0, k_iv(1), k_iv(2));
  op_join_lists(OP_lineseq, e, f);
  EXPECT_TRUE(e->flags & opf::KIDS);
  EXPECT_EQ(children(e), 2u);
  EXPECT_EQ(kids(e).size(), 2u);
  op_tree_free(e);

  // Either side not a list of the type: prepend or append.
  OP* g = op_make_list(OP_lineseq, 0, k_iv(2), nullptr);
  OP* one = k_iv(1);
  // one is a constant and not a statement list, so it goes to the front of g. In the second call
  // tail is the odd one and goes to the end, taking the count from 1 to 2 to 3.
  EXPECT_EQ(op_join_lists(OP_lineseq, one, g), g);
  EXPECT_EQ(first(g), one);
  OP* tail = k_iv(3);
  EXPECT_EQ(op_join_lists(OP_lineseq, g, tail), g);
  EXPECT_EQ(last(g), tail);
  EXPECT_EQ(children(g), 3u);
  op_tree_free(g);
}

TEST_F(OpBuildTest, WrapInListNullsTheListAndKeepsThePushmark) {
  OP* v = scalar_var("v");
  // A lone op is first put into an OP_list, which supplies the pushmark, and that list is then
  // nulled.
  OP* w = op_wrap_in_list(v);
  EXPECT_EQ(name_of(w), "null(was list)");
  EXPECT_EQ(kid_names(w), "pushmark rv2sv");
  op_tree_free(w);

  OP* l = op_make_list(OP_list, 0, k_iv(1), k_iv(2));
  EXPECT_EQ(op_wrap_in_list(l), l);  // a list is nulled in place
  EXPECT_EQ(name_of(l), "null(was list)");
  op_tree_free(l);

  // The empty list is a stub op and not an OP_list record, so a test for OP_list does not match
  // it.
  OP* empty = op_make_empty_list();
  EXPECT_EQ(name_of(empty), "stub");
  op_tree_free(empty);
}

TEST_F(OpBuildTest, SliceOfAnEmptyListHoldsOnlyAPushmark) {
  OP* s = op_make_slice(0, k_iv(0), nullptr);
  EXPECT_EQ(s->type, OP_lslice);
  // The subscripts are the first kid and the values the last. A null values operand still gets its
  // own wrapper, so both sides begin with a pushmark and both take list context.
  OP* subs = first(s);
  OP* values = last(s);
  EXPECT_EQ(name_of(subs), "null(was list)");
  EXPECT_EQ(kid_names(subs), "pushmark const");
  EXPECT_EQ(name_of(values), "null(was list)");
  EXPECT_EQ(kid_names(values), "pushmark");
  EXPECT_EQ(want(subs), opf::WANT_LIST);
  EXPECT_EQ(want(values), opf::WANT_LIST);
  op_tree_free(s);
}

TEST_F(OpBuildTest, SubscriptOnATermIsACompileErrorWithAHint) {
  struct Case {
    int32_t type;
    const char* error;
    // Holds only the tail of the hint, since the rows share its beginning; null means the error
    // must come without a hint.
    const char* hint;
  } cases[] = {
      {OP_entersub, "Can't use subscript on subroutine entry", "instead of &?)\n"},
      {OP_rv2hv, "Can't use subscript on hash deref", "instead of %?)\n"},
      {OP_padhv, "Can't use subscript on private hash", "instead of %?)\n"},
      {OP_rv2av, "Can't use subscript on array deref", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    OP* o = op_make_base(OP_stub, 0);
    // The record is allocated as a plain stub and only its type is changed for the check. It is
    // set back before the free, which would otherwise handle the record as a type it was not built
    // for.
    op_set_type(o, static_cast<uint16_t>(c.type));
    const int32_t errors = TN_compile_error_count;
    const std::string err = stderr_of([&] { op_check_subscript(o); });
    // The error and its hint together count as one error.
    EXPECT_EQ(TN_compile_error_count, errors + 1);
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    if (c.hint)
      EXPECT_NE(err.find(std::string("(Did you mean $ or @ ") + c.hint), std::string::npos) << err;
    else
      EXPECT_EQ(err.find("Did you mean"), std::string::npos) << err;
    op_set_type(o, OP_stub);
    op_tree_free(o);
  }

  // Element lookups may be subscripted further, so they must leave both the output and the error
  // count untouched.
  for (int32_t type : {OP_aelem, OP_helem}) {
    OP* o = op_make_base(OP_stub, 0);
    op_set_type(o, static_cast<uint16_t>(type));
    const int32_t errors = TN_compile_error_count;
    EXPECT_EQ(stderr_of([&] { op_check_subscript(o); }), "");
    EXPECT_EQ(TN_compile_error_count, errors);
    op_set_type(o, OP_stub);
    op_tree_free(o);
  }
}

TEST_F(OpBuildTest, SubscriptHintInsideAnEvalGoesToTheErrorVariable) {
  GV* saved_err = TN_eval_error_glob;
  TN_eval_error_glob = gv_lookup("@", LOOKUP_ADD, SVt_PV);
  SV* err_sv = sv_gv(TN_eval_error_glob)->GP->SV;
  // Emptied first, so that text found here afterwards must come from this call.
  sv_set_bytes(err_sv, "", 0);
  // While this is non-zero the report is collected in the error variable, which is why stderr must
  // stay empty below.
  TN_eval_state = 1;
  OP* o = op_make_base(OP_stub, 0);
  op_set_type(o, OP_entersub);
  const std::string out = stderr_of([&] { op_check_subscript(o); });
  const std::string err(sv_PV(err_sv), static_cast<size_t>(sv_CUR(err_sv)));
  EXPECT_NE(err.find("Can't use subscript on subroutine entry"), std::string::npos) << err;
  EXPECT_NE(err.find("(Did you mean $ or @ instead of &?)\n"), std::string::npos) << err;
  EXPECT_EQ(out, "");
  op_set_type(o, OP_stub);
  op_tree_free(o);
  // Both globals go back, or later errors would be collected in this variable too.
  TN_eval_state = 0;
  TN_eval_error_glob = saved_err;
}

}  // namespace
