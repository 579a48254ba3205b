// Statement ops, package declarations and the checks of use/no.
#include "core/savestack.h"
#include "tests/unit/op_build_fixture.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// Checks what op_make_statement writes into a statement op, how package_declare switches packages
// and is undone by the scope, and which arguments module_use refuses. The statement constructor
// takes its line, file, package and debugger setting from globals, so tests set those before
// calling it. For the debugger it also links a statement op to its source line, kept in the array
// of the file's glob that keep_source_lines fills. TN_db_package is null during a test and is put
// back before the base fixture is torn down.
class OpStmtTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    saved_db_ = TN_db_package;
    TN_db_package = nullptr;
  }
  void TearDown() override {
    TN_db_package = saved_db_;
    OpBuildFixture::TearDown();
  }

  // The source lines of the file as the debugger keeps them: line n holds
  // "line n".
  AV* keep_source_lines(int32_t count) {
    GV* file = gv_ensure_array(TN_compiling_stmt.filegv);
    AV* lines = sv_gv(file)->GP->AV;
    // The index is the line number, so filling starts at 1 and slot 0 is left alone.
    for (int32_t i = 1; i <= count; ++i) {
      std::string text = "line " + std::to_string(i);
      SV* sv = sv_new_bytes(text.data(), text.size());
      // Raised so that a line can hold an integer and a link to its statement op beside its text.
      sv_raise_type(sv, SVt_PVMG);
      av_store_index(lines, i, sv);
    }
    return lines;
  }
  static SV* line_of(AV* lines, int32_t i) {
    // Passing false looks the line up without creating it, so a missing line gives a null pointer.
    SV** slot = av_fetch_index(lines, i, false);
    return slot ? *slot : nullptr;
  }

  HV* saved_db_ = nullptr;
};

TEST_F(OpStmtTest, StatementCarriesFileLinePackageAndSequence) {
  GV* file = TN_compiling_stmt.filegv;
  const uint32_t file_count = file->REFCNT;
  TN_compiling_stmt.arybase = 1;
  TN_hint_bits = 0;
  OP* body = scalar_var("x");
  // 0x0203 splits into flags 0x03 and private bits 0x02, as checked below.
  OP* seq = op_make_statement(0x0203, dup_string("OUTER"), body);
  ASSERT_EQ(seq->type, OP_lineseq);
  ASSERT_EQ(kids(seq).size(), 2u);
  auto* cop = static_cast<COP*>(kids(seq)[0]);
  EXPECT_EQ(kids(seq)[1], body);
  EXPECT_EQ(cop->type, OP_nextstate);
  // A new statement op links to itself, which marks it as the start of its own chain.
  EXPECT_EQ(cop->next, cop);
  EXPECT_EQ(cop->flags, 0x03);
  EXPECT_EQ(cop->private_, 0x02);
  EXPECT_STREQ(cop->label, "OUTER");
  EXPECT_TRUE(TN_hint_bits & 0x100);  // a label needs a scope
  EXPECT_EQ(cop->line, 7u);
  EXPECT_EQ(cop->arybase, 1);
  EXPECT_EQ(cop->stash, TN_current_package);
  EXPECT_EQ(cop->filegv, file);
  // The statement op holds a reference on the file's glob for as long as it lives, and freeing the
  // tree gives it back.
  EXPECT_EQ(file->REFCNT, file_count + 1);
  op_tree_free(seq);
  EXPECT_EQ(file->REFCNT, file_count);
}

TEST_F(OpStmtTest, StatementSequenceNumbersFollowThePendingDeclarations) {
  OP* a = op_make_statement(0, nullptr, nullptr);
  OP* b = op_make_statement(0, nullptr, nullptr);
  ASSERT_EQ(a->type, OP_nextstate);  // without a statement: the statement op alone
  // Numbers rise from one statement to the next even with no declaration in between.
  EXPECT_LT(static_cast<COP*>(a)->cop_seq, static_cast<COP*>(b)->cop_seq);
  EXPECT_EQ(TN_hint_bits & 0x100, 0u);  // no label
  op_tree_free(a);
  op_tree_free(b);
}

TEST_F(OpStmtTest, ConstructLineWinsOnceAndIsThirtyTwoBits) {
  struct Case {
    uint32_t construct;
    // NO_LINE falls back to the statement line, 7. The value 70000 does not fit in 16 bits, where
    // it would be cut to 4464.
    uint32_t expected;
  } cases[] = {{NO_LINE, 7}, {3, 3}, {70000, 70000}};
  for (const Case& c : cases) {
    TN_construct_line = c.construct;
    OP* o = op_make_statement(0, nullptr, nullptr);
    EXPECT_EQ(static_cast<COP*>(o)->line, c.expected);
    // The constructor uses the line up, so it cannot leak into the next statement.
    EXPECT_EQ(TN_construct_line, NO_LINE);
    op_tree_free(o);
  }
}

TEST_F(OpStmtTest, DebuggerStatementsMarkTheirLineBreakable) {
  AV* lines = keep_source_lines(9);
  TN_debugger_flags = 0x2;
  OP* o = op_make_statement(0, nullptr, nullptr);
  EXPECT_EQ(o->type, OP_dbstate);
  SV* line = line_of(lines, 7);
  EXPECT_TRUE(line->FLAGS & IOK);
  EXPECT_TRUE(line->FLAGS & pIOK);
  EXPECT_EQ(sv_IV(line), 1);
  EXPECT_EQ(stmt_line_op(line), static_cast<COP*>(o));
  // The text of the line is kept.
  EXPECT_EQ(std::string(sv_PV(line), static_cast<size_t>(sv_CUR(line))), "line 7");
  // Only the line of the statement is linked; its neighbour stays untouched.
  EXPECT_EQ(stmt_line_op(line_of(lines, 6)), nullptr);
  op_tree_free(o);
}

TEST_F(OpStmtTest, DebuggerPackageAndUnkeptLinesStayPlain) {
  AV* lines = keep_source_lines(9);
  TN_debugger_flags = 0x2;

  // Statements of package DB are never debugged.
  HV* db = gv_stash_by_name("DB", true);
  TN_current_package = db;
  OP* in_db = op_make_statement(0, nullptr, nullptr);
  EXPECT_EQ(in_db->type, OP_nextstate);
  EXPECT_FALSE(line_of(lines, 7)->FLAGS & IOK);
  op_tree_free(in_db);
  // Back to the main package, so that the statements below are debugged again.
  TN_current_package = TN_main_package;

  // The undefined value as a source line is not marked; a marked line
  // keeps its first link.
  av_store_index(lines, 8, &TN_sv_undef);
  TN_construct_line = 8;
  OP* unkept = op_make_statement(0, nullptr, nullptr);
  EXPECT_EQ(unkept->type, OP_dbstate);
  // The undefined value is one shared object, so a mark on it would show wherever it is used. The
  // statement is still a dbstate op; just the link is left out.
  EXPECT_EQ(stmt_line_op(line_of(lines, 8)), nullptr);
  op_tree_free(unkept);

  OP* first_stmt = op_make_statement(0, nullptr, nullptr);
  OP* second_stmt = op_make_statement(0, nullptr, nullptr);
  EXPECT_EQ(stmt_line_op(line_of(lines, 7)), static_cast<COP*>(first_stmt));
  op_tree_free(first_stmt);
  op_tree_free(second_stmt);

  // Line 0: no debugger statement.
  TN_compiling_stmt.line = 0;
  OP* zero = op_make_statement(0, nullptr, nullptr);
  EXPECT_EQ(zero->type, OP_nextstate);
  op_tree_free(zero);
}

TEST_F(OpStmtTest, PackageDeclarationLastsUntilTheBlockEnds) {
  HV* before = TN_current_package;
  SV* before_name = sv_new_bytes("main", 4);
  TN_package_name = before_name;
  TN_construct_line = 5;
  TN_lexer_expect = xp::OPERATOR;

  scope_enter();
  package_declare(k_pv("Foo::Bar"));
  // Looked up without creating it, which proves that the declaration made the package.
  HV* foo = gv_stash_by_name("Foo::Bar", false);
  ASSERT_NE(foo, nullptr);
  EXPECT_EQ(TN_current_package, foo);
  EXPECT_STREQ(sv_to_string(TN_package_name, nullptr), "Foo::Bar");
  EXPECT_EQ(TN_construct_line, NO_LINE);
  EXPECT_EQ(TN_lexer_expect, xp::STATE);

  scope_enter();
  // A null name means no package at all. The inner scope_exit brings Foo::Bar back, and the outer
  // one restores the first package.
  package_declare(nullptr);
  EXPECT_EQ(TN_current_package, nullptr);
  EXPECT_STREQ(sv_to_string(TN_package_name, nullptr), "<none>");
  scope_exit();
  EXPECT_EQ(TN_current_package, foo);
  scope_exit();

  EXPECT_EQ(TN_current_package, before);
  // The same value object is back, not a copy, so the test releases the reference it created.
  EXPECT_EQ(TN_package_name, before_name);
  sv_release(before_name);
}

TEST_F(OpStmtTest, UseChecksTheModuleNameAndVersion) {
  OP* name = scalar_var("m");
  EXPECT_EQ(death_of([&] { module_use(true, 0, nullptr, name, nullptr); })
                .rfind("Module name must be constant", 0),
            0u);
  // The error comes before module_use takes over its arguments, so the test frees them itself.
  op_tree_free(name);

  // A version that is not a numeric constant, with an argument list.
  OP* version = k_pv("abc");
  OP* module = k_pv("Mod");
  OP* args = op_make_list(OP_list, 0, k_iv(1), nullptr);
  // The module name is a proper constant this time, so it is the version check that fails.
  EXPECT_EQ(death_of([&] { module_use(true, 0, version, module, args); })
                .rfind("Version number must be constant number", 0),
            0u);
  op_tree_free(version);
  op_tree_free(module);
  op_tree_free(args);
}

}  // namespace
