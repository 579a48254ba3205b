// Check routines on hand-built ops: name resolution, strict references,
// rewrites into other op types, defaults and prototype coercion.
#include "compiler/ck.h"
#include "tests/unit/op_build_fixture.h"

namespace {

// The op constructors run the check routines, so each test builds a small tree and then reads its
// shape, its flags or the captured message. TN_hint_bits, TN_warnings_on, TN_compile_error_count
// and TN_compiling_sub are shared interpreter state: a test that changes one resets it, and trees
// that come back are freed with op_tree_free.
class CheckTest : public OpBuildFixture {
 protected:
  static OP* list_of(OP* a, OP* b = nullptr) { return op_make_list(OP_list, 0, a, b); }
  static OP* bare(const char* name) { return k_pv(name, opp::CONST_BARE); }
  // LOOKUP_ADD creates the glob if it is not there yet, so a test can use a variable name without
  // declaring it.
  static OP* var(int32_t deref, const char* name, uint32_t kind) {
    return op_make_unary(deref, 0, op_make_gv(OP_gv, 0, gv_lookup(name, LOOKUP_ADD, kind)));
  }
  static GV* gv_of(OP* o) { return static_cast<GVOP*>(o)->gv; }
  // A sub named name with the prototype proto in its glob.
  static GV* sub_with_proto(const char* name, const char* proto) {
    GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVCV);
    CV* cv = static_cast<CV*>(sv_create(0));
    sv_raise_type(cv, SVt_PVCV);
    // The text of a code value is its prototype, which the call check reads.
    sv_set_text(cv, proto);
    // Glob and code value point at each other: a call reaches the code through the glob, and the
    // code finds its glob through GV.
    sv_cv(cv)->GV = gv;
    sv_gv(gv)->GP->CV = cv;
    return gv;
  }
  // The sub is appended after its arguments, as the last item of the list. The prototype is
  // applied while OP_entersub is built, so coercions and errors happen inside this call.
  static OP* call(GV* gv, OP* args) {
    return op_make_unary(OP_entersub, opf::STACKED,
                         op_append(OP_list, args, op_coerce_cv(0, op_make_gv(OP_gv, 0, gv))));
  }
  // The kids of a call's argument list, the mark and the sub excluded.
  static std::vector<OP*> call_args(OP* entersub) {
    // With two arguments the list has four kids: mark, argument, argument, sub. Dropping one at
    // each end leaves the two arguments.
    std::vector<OP*> k = kids(first(entersub));
    return std::vector<OP*>(k.begin() + 1, k.end() - 1);
  }
};

TEST_F(CheckTest, StrictReferencesRefuseABarewordAsAVariableName) {
  struct Case {
    int32_t type;
    const char* message;
  } cases[] = {
      {OP_rv2sv, "Can't use bareword (\"foo\") as a SCALAR ref while \"strict refs\" in use"},
      {OP_rv2av, "Can't use bareword (\"foo\") as an ARRAY ref while \"strict refs\" in use"},
      {OP_rv2hv, "Can't use bareword (\"foo\") as a HASH ref while \"strict refs\" in use"},
  };
  // Set before any op is built, because the check reads the hints at construction.
  TN_hint_bits = hint::STRICT_REFS;
  for (const Case& c : cases)
    EXPECT_EQ(death_of([&] { op_make_unary(c.type, 0, bare("foo")); }), c.message);
  // A glob may be named; a quoted name resolves as well.
  OP* g = op_make_unary(OP_rv2gv, 0, bare("foo"));
  EXPECT_EQ(first(g)->type, OP_gv);
  // The op carries the strict setting in its private flags.
  EXPECT_EQ(g->private_ & opp::STRICT_REFS, opp::STRICT_REFS);
  op_tree_free(g);
  // Without CONST_BARE the constant is a quoted string, which strict refs accepts here at compile
  // time.
  OP* s = op_make_unary(OP_rv2sv, 0, k_pv("foo"));
  EXPECT_EQ(first(s)->type, OP_gv);
  op_tree_free(s);
  TN_hint_bits = 0;
}

TEST_F(CheckTest, AConstantNameResolvesToItsGlobAtCompileTime) {
  OP* a = op_make_unary(OP_rv2av, 0, bare("list"));
  ASSERT_EQ(first(a)->type, OP_gv);
  GV* gv = gv_of(first(a));
  // This lookup passes no LOOKUP_ADD, so equality shows that the check itself entered the glob,
  // and in package main.
  EXPECT_EQ(gv, gv_lookup("main::list", 0, SVt_PVAV));
  EXPECT_NE(sv_gv(gv)->GP->AV, nullptr);
  EXPECT_EQ(a->private_ & opp::STRICT_REFS, 0);
  op_tree_free(a);
}

TEST_F(CheckTest, ABarewordArrayArgumentBecomesThatArrayAndWarnsUnderW) {
  TN_warnings_on = true;
  OP* o = nullptr;
  // The conversion runs inside the capture because the warning is written while the op is checked.
  const std::string err = stderr_of([&] {
    o = op_convert_to_list(OP_push, 0, list_of(bare("stack"), k_iv(1)));
  });
  TN_warnings_on = false;
  EXPECT_NE(err.find("Array @stack missing the @ in argument 1 of push()"), std::string::npos)
      << err;
  EXPECT_EQ(kid_names(o), "pushmark rv2av const");
  EXPECT_EQ(gv_of(first(kids(o)[1])), gv_lookup("main::stack", 0, SVt_PVAV));
  // Replacing the first argument must leave the sibling chain whole and the last pointer on the
  // final kid.
  EXPECT_EQ(last(o), kids(o)[2]);
  // The missing @ is only a warning; it does not count as a compile error.
  EXPECT_EQ(TN_compile_error_count, 0);
  op_tree_free(o);
}

TEST_F(CheckTest, ArgumentCountErrorsAreCounted) {
  struct Case {
    std::function<OP*()> make;
    const char* message;
  } cases[] = {
      {[] { return op_convert_to_list(OP_substr, 0, list_of(k_iv(1))); },
       "Not enough arguments for substr"},
      {[] {
         // Five arguments, built with op_append because list_of takes at most two.
         OP* l = list_of(k_iv(1), k_iv(2));
         op_append(OP_list, l, k_iv(3));
         op_append(OP_list, l, k_iv(4));
         op_append(OP_list, l, k_iv(5));
         return op_convert_to_list(OP_substr, 0, l);
       },
       "Too many arguments for substr"},
      {[] { return op_convert_to_list(OP_seek, opf::STACKED, list_of(k_iv(1), k_iv(2))); },
       "Missing comma after first argument to seek function"},
  };
  // These errors are printed and counted, but a tree still comes back and must be freed. The count
  // returns to 0 after each case so that the next one can expect exactly 1.
  for (Case& c : cases) {
    OP* o = nullptr;
    const std::string err = stderr_of([&] { o = c.make(); });
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(TN_compile_error_count, 1);
    TN_compile_error_count = 0;
    op_tree_free(o);
  }
}

TEST_F(CheckTest, FourArgumentSelectBecomesTheSystemCall) {
  OP* l = list_of(k_iv(0), k_iv(0));
  op_append(OP_list, l, k_iv(0));
  op_append(OP_list, l, k_iv(1));
  OP* four = op_convert_to_list(OP_select, 0, l);
  EXPECT_EQ(four->type, OP_sselect);
  // Type and handler must change together; with the old ppaddr the op would still run select.
  EXPECT_EQ(four->ppaddr, TN_op_handlers[OP_sselect]);
  op_tree_free(four);
  OP* one = op_convert_to_list(OP_select, 0, list_of(bare("STDOUT")));
  EXPECT_EQ(one->type, OP_select);
  EXPECT_EQ(kids(one)[1]->type, OP_gv);  // the bareword names a handle
  op_tree_free(one);
}

TEST_F(CheckTest, BlockEvalBecomesEnterAndLeaveTry) {
  OP* block = op_make_list(OP_lineseq, 0, k_iv(1), nullptr);
  OP* o = op_make_unary(OP_entereval, 0, block);
  // The block is turned into the result in place, so the same pointer comes back with a new type.
  ASSERT_EQ(o, block);
  EXPECT_EQ(o->type, OP_leavetry);
  EXPECT_EQ(o->ppaddr, TN_op_handlers[OP_leavetry]);
  OP* enter = first(o);
  ASSERT_EQ(enter->type, OP_entertry);
  EXPECT_EQ(enter->next, enter);
  EXPECT_EQ(static_cast<LOGOP*>(enter)->other, o);
  EXPECT_TRUE(TN_hint_bits & hint::BLOCK_SCOPE);
  op_tree_free(o);
  // A string eval keeps the hints in effect.
  TN_hint_bits = 0x202;
  OP* s = op_make_unary(OP_entereval, 0, k_pv("1"));
  EXPECT_EQ(s->type, OP_entereval);
  // The hints travel in targ: the 0x202 set above plus bit 0x100 gives 0x302.
  EXPECT_EQ(s->targ, 0x302u);
  op_tree_free(s);
  TN_hint_bits = 0;
}

TEST_F(CheckTest, ShiftWithoutArgumentTakesArgvAtFileLevelElseTheSubArguments) {
  OP* file_level = op_make_base(OP_shift, 0);
  OP* av = first(file_level);
  ASSERT_EQ(av->type, OP_rv2av);
  EXPECT_EQ(gv_of(first(av)), gv_lookup("main::ARGV", 0, SVt_PVAV));
  op_tree_free(file_level);

  // Without CV_UNIQUE the sub being compiled counts as an ordinary sub, so pop picks the sub's
  // arguments instead of ARGV. The flag is put back at the end.
  sv_cv(TN_compiling_sub)->FLAGS &= static_cast<uint16_t>(~CV_UNIQUE);
  OP* in_sub = op_make_base(OP_pop, 0);
  EXPECT_EQ(gv_of(first(first(in_sub))), TN_underscore_glob);
  op_tree_free(in_sub);
  sv_cv(TN_compiling_sub)->FLAGS |= CV_UNIQUE;
}

TEST_F(CheckTest, FileTestsWithoutOperand) {
  OP* t = op_make_base(OP_fttty, 0);
  EXPECT_EQ(t->flags & opf::REF, opf::REF);
  // The test op itself holds the glob, marked by REF, whereas stat below gets a kid that
  // dereferences the default variable.
  EXPECT_EQ(gv_of(t), gv_lookup("main::STDIN", 0, SVt_PVIO));
  op_tree_free(t);
  OP* s = op_make_base(OP_stat, 0);
  ASSERT_TRUE(s->flags & opf::KIDS);
  EXPECT_EQ(gv_of(first(first(s))), TN_underscore_glob);
  op_tree_free(s);
}

TEST_F(CheckTest, RequireOfABarewordNamesTheModuleFile) {
  OP* r = op_make_unary(OP_require, 0, bare("Foo::Bar::Baz"));
  // Each "::" becomes "/" and ".tm" is added at the end.
  EXPECT_STREQ(sv_PV(static_cast<SVOP*>(first(r))->sv), "Foo/Bar/Baz.tm");
  op_tree_free(r);
}

TEST_F(CheckTest, PrototypeCoercesAndChecksArguments) {
  // The prototype text is \@$: an array passed by reference, then a scalar.
  GV* gv = sub_with_proto("byref", "\\@$");
  OP* ok = call(gv, list_of(var(OP_rv2av, "arr", SVt_PVAV), var(OP_rv2av, "two", SVt_PVAV)));
  std::vector<OP*> args = call_args(ok);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0]->type, OP_refgen);  // a reference is passed
  // The second array is not flattened; the $ puts it in scalar context.
  EXPECT_EQ(args[1]->flags & opf::WANT_MASK, opf::WANT_SCALAR);
  EXPECT_EQ(TN_compile_error_count, 0);
  op_tree_free(ok);

  struct Case {
    std::function<OP*()> args;
    const char* message;
  } cases[] = {
      {[] { return list_of(var(OP_rv2sv, "s", SVt_PV)); }, "Not enough arguments for main::byref"},
      {[] { return list_of(var(OP_rv2sv, "s", SVt_PV), k_iv(1)); },
       "Type of arg 1 to main::byref must be array (not scalar deref)"},
  };
  for (Case& c : cases) {
    OP* o = nullptr;
    const std::string err = stderr_of([&] { o = call(gv, c.args()); });
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // One call may count several errors: the first case passes a scalar where an array is due and
    // also lacks its second argument.
    EXPECT_GE(TN_compile_error_count, 1);
    TN_compile_error_count = 0;
    op_tree_free(o);
  }
  GV* bad = sub_with_proto("odd", "$x");
  // The first argument uses up the $ and the second meets x, which is no prototype character. This
  // dies at once instead of being counted.
  EXPECT_EQ(death_of([&] { call(bad, list_of(k_iv(1), k_iv(2))); }),
            "Malformed prototype for main::odd: $x");
}

}  // namespace
