// The membership search through @ISA: its answers, the per-package cache
// and its renewal when the method generation moves, and the test of any
// value (kind names of references, classes of objects and class names).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/universal.h"
#include "tests/unit/glob_test_support.h"
#include "values/av.h"
#include "values/sv_new.h"

// Each test builds packages by setting their @ISA, runs the search on them and compares the result
// by address with the shared yes, no and undef values. The cache tests then read the hash the
// search leaves in the package itself, so a search has to come before any look at the cache.
class Membership : public GlobFixture {
 protected:
  static SV* search(const char* package, const char* name) {
    return isa_search(gv_stash_by_name(package, false), name,
                      static_cast<int32_t>(std::strlen(name)), 0);
  }

  // Null stands for no entry, an entry that is not a glob, or a glob without a hash; the kind is
  // checked before the glob's body is read.
  static HV* cache_of(const char* package) {
    SV* glob = entry(stash(package), "::ISA::CACHE::");
    return glob && sv_kind(glob) == SVt_PVGV ? sv_gv(glob)->GP->HV : nullptr;
  }
};

TEST_F(Membership, AnswersFollowTheInheritanceChain) {
  set_isa("Mid", {"Base"});
  // Missing gets no package here, so a yes for Base shows that the search passes over it and goes
  // on through Mid.
  set_isa("Leaf", {"Missing", "Mid"});
  gv_stash_by_name("Base", true);
  EXPECT_EQ(search("Leaf", "Leaf"), &TN_sv_yes);
  EXPECT_EQ(search("Leaf", "Base"), &TN_sv_yes);
  EXPECT_EQ(search("Leaf", "Other"), &TN_sv_no);
  EXPECT_EQ(search("Base", "Leaf"), &TN_sv_no);
  EXPECT_EQ(search("Base", "UNIVERSAL"), &TN_sv_yes);
  // A null package gives undef, distinct from the no of a failed search.
  EXPECT_EQ(isa_search(nullptr, "Base", 4, 0), &TN_sv_undef);
}

TEST_F(Membership, AnswersAreCachedOnlyInPackagesWithAnIsa) {
  set_isa("Leaf", {"Base"});
  gv_stash_by_name("Base", true);
  search("Leaf", "Base");
  search("Leaf", "Nope");
  HV* cache = cache_of("Leaf");
  ASSERT_NE(cache, nullptr);
  // Fetched without creating, so null would mean the answer was never stored; a no must be cached
  // as well as a yes.
  SV** yes = hv_fetch_bytes(cache, "Base", 4, false);
  SV** no = hv_fetch_bytes(cache, "Nope", 4, false);
  ASSERT_TRUE(yes && no);
  EXPECT_EQ(*yes, &TN_sv_yes);
  EXPECT_EQ(*no, &TN_sv_no);
  search("Base", "Nope");
  EXPECT_EQ(cache_of("Base"), nullptr);
}

TEST_F(Membership, AChangeOfIsaRenewsTheCachedAnswers) {
  set_isa("Leaf", {});
  gv_stash_by_name("Base", true);
  // This search comes first so that an older answer exists which the change of @ISA could leave
  // stale.
  EXPECT_EQ(search("Leaf", "Base"), &TN_sv_no);
  set_isa("Leaf", {"Base"});
  EXPECT_EQ(search("Leaf", "Base"), &TN_sv_yes);
  set_isa("Leaf", {});
  EXPECT_EQ(search("Leaf", "Base"), &TN_sv_no);
}

TEST_F(Membership, ValuesAreMembersOfTheirKindAndClass) {
  set_isa("Kid", {"Base"});
  gv_stash_by_name("Base", true);
  SV* array_ref = sv_reference_taking(av_create());
  EXPECT_TRUE(sv_isa_package(array_ref, "ARRAY"));
  EXPECT_FALSE(sv_isa_package(array_ref, "HASH"));
  SV* object = sv_reference_taking(hv_create());
  sv_bless_into(object, stash("Kid"));
  // Blessing adds the class and its bases, while the kind name still matches.
  EXPECT_TRUE(sv_isa_package(object, "HASH"));
  EXPECT_TRUE(sv_isa_package(object, "Kid"));
  EXPECT_TRUE(sv_isa_package(object, "Base"));
  EXPECT_FALSE(sv_isa_package(object, "ARRAY"));
  SV* name = sv_new_bytes("Kid", 0);
  EXPECT_TRUE(sv_isa_package(name, "Base"));
  EXPECT_FALSE(sv_isa_package(name, "HASH"));
  // A plain string counts only as the name of an existing package, so Absent is not even a member
  // of itself.
  EXPECT_FALSE(sv_isa_package(sv_new_bytes("Absent", 0), "Absent"));
}
