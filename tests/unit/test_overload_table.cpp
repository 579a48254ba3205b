// The per-package table of overloading: built from the methods "(" + name
// and "()" (with inheritance), the fallback policy, methods given by name
// through overload::nil, and the rebuild when a generation moves.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/glob_test_support.h"
#include "values/av.h"
#include "values/overload.h"
#include "values/sv_new.h"

// Checks how overload_table_refresh builds the overload table of a package and when it builds it
// anew. Methods are ordinary subs with names such as "(+", and "()" marks the package as
// overloaded while the scalar of the same name carries the fallback policy. The finished table
// hangs on the stash as a magic record of type 'c' and is stamped with the method and overload
// generations it was built under. The overload generation is a global, so the fixture sets it to 1
// for a test and puts the old value back afterwards.
class OverloadTable : public GlobFixture {
 protected:
  void SetUp() override {
    GlobFixture::SetUp();
    saved_generation_ = TN_overload_generation;
    TN_overload_generation = 1;
  }
  void TearDown() override {
    TN_overload_generation = saved_generation_;
    GlobFixture::TearDown();
  }

  // "()" with the fallback scalar given (null: left undefined).
  static void set_fallback(const char* package, SV* policy) {
    const std::string name = std::string(package) + "::()";
    define_sub(name.c_str());
    // The policy goes into the scalar of the same glob that holds the "()" sub, so one name serves
    // both.
    if (policy) sv_assign(record(gv_lookup(name.c_str(), 0, SVt_PV))->SV, policy);
  }

  static overload_table* table(const char* package) {
    magic_record* mg = mg_lookup(stash(package), 'c');
    // The result is null when the stash has no such record, as before its first refresh.
    return mg ? reinterpret_cast<overload_table*>(mg->PTR) : nullptr;
  }

  uint32_t saved_generation_ = 0;
};

TEST_F(OverloadTable, APackageWithoutTheFallbackMethodGetsTheShortTable) {
  gv_stash_by_name("Plain", true);
  define_sub("Plain::(+");
  // "(+" alone does not make a package overloaded. The refresh returns false but still leaves a
  // record on the stash, with flags of 0.
  EXPECT_FALSE(overload_table_refresh(stash("Plain")));
  magic_record* mg = mg_lookup(stash("Plain"), 'c');
  ASSERT_NE(mg, nullptr);
  EXPECT_EQ(mg->LEN, 12);
  EXPECT_EQ(table("Plain")->flags, 0u);
}

TEST_F(OverloadTable, MethodsAreFoundByIndexWithACountEach) {
  gv_stash_by_name("Num", true);
  set_fallback("Num", nullptr);
  CV* add = define_sub("Num::(+");
  CV* str = define_sub("Num::(\"\"");
  // The count is taken before the refresh, so the check below sees exactly the one reference that
  // the table adds.
  const uint32_t count = add->REFCNT;
  EXPECT_TRUE(overload_table_refresh(stash("Num")));
  overload_table* t = table("Num");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags & OVERLOAD_TABLE_FULL, OVERLOAD_TABLE_FULL);
  EXPECT_EQ(t->methods[ovl_index::ADD], add);
  EXPECT_EQ(t->methods[ovl_index::STRING], str);
  EXPECT_EQ(t->methods[ovl_index::SUBTRACT], nullptr);
  EXPECT_EQ(t->fallback, ovl_fallback::UNSET);
  EXPECT_EQ(add->REFCNT, count + 1);
  EXPECT_EQ(t->method_generation, TN_method_generation);
  EXPECT_EQ(t->overload_generation, TN_overload_generation);
}

TEST_F(OverloadTable, TheFallbackScalarSetsThePolicy) {
  struct row {
    const char* package;
    SV* policy;
    int32_t fallback;
  };
  // A false scalar gives OFF and a true one ON. With a null policy set_fallback writes nothing,
  // and the undefined scalar gives UNSET.
  const row rows[] = {{"Off", sv_new_integer(0), ovl_fallback::OFF},
                      {"On", sv_new_integer(1), ovl_fallback::ON},
                      {"Unset", nullptr, ovl_fallback::UNSET}};
  for (const row& r : rows) {
    gv_stash_by_name(r.package, true);
    set_fallback(r.package, r.policy);
    define_sub((std::string(r.package) + "::(-").c_str());
    EXPECT_TRUE(overload_table_refresh(stash(r.package))) << r.package;
    EXPECT_EQ(table(r.package)->fallback, r.fallback) << r.package;
  }
}

TEST_F(OverloadTable, TheTableIsKeptUntilAGenerationMoves) {
  gv_stash_by_name("Num", true);
  set_fallback("Num", nullptr);
  define_sub("Num::(+");
  overload_table_refresh(stash("Num"));
  overload_table* first = table("Num");
  overload_table_refresh(stash("Num"));
  // The same pointer shows that the second refresh kept the table, as neither generation had
  // moved.
  EXPECT_EQ(table("Num"), first);
  CV* minus = define_sub("Num::(-");  // moves the method generation
  overload_table_refresh(stash("Num"));
  EXPECT_EQ(table("Num")->methods[ovl_index::SUBTRACT], minus);
  // No sub changes here, so the new stamp can come only from the move of the overload generation.
  ++TN_overload_generation;
  overload_table_refresh(stash("Num"));
  EXPECT_EQ(table("Num")->overload_generation, TN_overload_generation);
}

TEST_F(OverloadTable, InheritedAndNamedMethodsAreResolvedInTheObjectsClass) {
  gv_stash_by_name("overload", true);
  CV* nil = define_sub("overload::nil");
  gv_stash_by_name("Base", true);
  set_fallback("Base", nullptr);
  // This builds an entry that names its method: the code slot holds overload::nil and the scalar
  // holds the text "minus", which has to be looked up.
  GV* slot = gv_lookup("Base::(-", LOOKUP_ADD, SVt_PVCV);
  record(slot)->CV = nil;
  // The glob now holds nil as a second owner, and a direct store into the record does not count
  // it.
  ++nil->REFCNT;
  sv_set_text(record(slot)->SV, "minus");
  define_sub("Base::minus");
  set_isa("Kid", {"Base"});
  // Both classes have a minus. The entry is inherited from Base, but the name is looked up from
  // Kid, so Kid::minus must win over Base::minus.
  CV* kid_minus = define_sub("Kid::minus");
  EXPECT_TRUE(overload_table_refresh(stash("Kid")));
  EXPECT_EQ(table("Kid")->methods[ovl_index::SUBTRACT], kid_minus);
}
