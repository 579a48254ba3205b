// Method lookup: @ISA order, the per-glob cache and its invalidation,
// UNIVERSAL, SUPER::, qualified names, import, AUTOLOAD and the recursion
// limit.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/debug.h"
#include "tests/unit/glob_test_support.h"
#include "values/av.h"
#include "values/sv_new.h"

// Builds small packages with @ISA arrays and subs, looks methods up in them, and checks both the
// glob returned and what the search leaves behind. Many tests call make_diamond first and search
// from D, which starts with no subs of its own, so whatever appears in D's or B's globs came from
// the cache. A cached answer holds just while its CVGEN equals TN_method_generation, which is why
// some tests move or reset that counter. The first search returns the glob that defines the
// method, while a repeat may return the cache slot, so some checks compare the sub instead of the
// glob.
class Methods : public GlobFixture {
 protected:
  // Passes 0 and not LOOKUP_ADD, so that looking at a cache slot doesn't add one.
  static GV* glob(const char* name) { return gv_lookup(name, 0, SVt_PVCV); }
  static CV* code(GV* gv) { return gv ? record(gv)->CV : nullptr; }

  // The diamond D -> (B, C), B -> A, C -> A.
  void make_diamond() {
    for (const char* p : {"A", "B", "C", "D"}) gv_stash_by_name(p, true);
    set_isa("B", {"A"});
    set_isa("C", {"A"});
    set_isa("D", {"B", "C"});
    // The subs are kept so that tests can compare them with cache entries. A::hello is reachable
    // through both B and C, while only_c is found just in C.
    a_hello_ = define_sub("A::hello");
    c_hello_ = define_sub("C::hello");
    c_only_ = define_sub("C::only_c");
    define_sub("A::only_a");
  }

  CV* a_hello_ = nullptr;
  CV* c_hello_ = nullptr;
  CV* c_only_ = nullptr;
};

TEST_F(Methods, TheSearchIsDepthFirstLeftToRight) {
  make_diamond();
  HV* d = stash("D");
  // A (through B) comes before C, though C has its own hello.
  EXPECT_EQ(gv_find_method(d, "hello"), glob("A::hello"));
  // The search goes D, B, A and then C, so the whole branch through B is tried before this method
  // is found.
  EXPECT_EQ(gv_find_method(d, "only_c"), glob("C::only_c"));
  EXPECT_EQ(gv_find_method(d, "only_a"), glob("A::only_a"));
  EXPECT_EQ(gv_find_method(stash("C"), "hello"), glob("C::hello"));
  EXPECT_EQ(gv_find_method(d, "absent"), nullptr);
}

TEST_F(Methods, AnInheritedMethodIsCachedInTheSearchedPackagesGlob) {
  make_diamond();
  HV* d = stash("D");
  const uint32_t count = a_hello_->REFCNT;
  gv_find_method(d, "hello");
  GV* slot = glob("D::hello");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(code(slot), a_hello_);
  EXPECT_EQ(record(slot)->CVGEN, TN_method_generation);
  EXPECT_EQ(code(glob("B::hello")), a_hello_);  // every level below the top caches too
  // D's and B's cache entries each hold one reference to the sub.
  EXPECT_EQ(a_hello_->REFCNT, count + 2);
  // The next call is answered by the cache slot itself.
  EXPECT_EQ(gv_find_method(d, "hello"), slot);
}

TEST_F(Methods, ChangingIsaOrDefiningASubGivesTheNewAnswer) {
  make_diamond();
  HV* d = stash("D");
  gv_find_method(d, "hello");
  const uint32_t cached_count = a_hello_->REFCNT;

  // Without a new generation the cached answer stands.
  AV* isa = record(glob("D::ISA"))->AV;
  const uint32_t generation = TN_method_generation;
  set_isa("D", {"C", "B"});
  // Puts the old generation back, so that the new @ISA order can't be noticed through the counter.
  TN_method_generation = generation;
  EXPECT_EQ(code(gv_find_method(d, "hello")), a_hello_);

  // With it the new order is searched and the stale entry let go.
  ++TN_method_generation;
  EXPECT_EQ(gv_find_method(d, "hello"), glob("C::hello"));
  EXPECT_EQ(code(glob("D::hello")), c_hello_);
  EXPECT_EQ(a_hello_->REFCNT, cached_count - 1);  // only B's cache entry still holds it

  // A sub defined in a nearer base wins at once.
  set_isa("D", {"B", "C"});
  EXPECT_EQ(record(glob("D::ISA"))->AV, isa);
  EXPECT_EQ(code(gv_find_method(d, "hello")), a_hello_);
  // B's glob held a cached A::hello until now. The definition takes its place and must also make
  // D's cached answer stale.
  CV* b_hello = define_sub("B::hello");
  EXPECT_EQ(gv_find_method(d, "hello"), glob("B::hello"));
  EXPECT_EQ(code(glob("D::hello")), b_hello);
}

TEST_F(Methods, AMissIsCachedAtTheTopOnlyWhenUniversalExists) {
  make_diamond();
  HV* d = stash("D");
  // The arguments are the name's length, 5, and level 0, the top of the search.
  EXPECT_EQ(gv_find_method_at(d, "later", 5, 0), nullptr);
  EXPECT_EQ(record(glob("D::later"))->CVGEN, 0u);  // no UNIVERSAL: nothing cached

  gv_stash_by_name("UNIVERSAL", true);
  EXPECT_EQ(gv_find_method_at(d, "later", 5, 0), nullptr);
  GP* top = record(glob("D::later"));
  EXPECT_EQ(top->CV, nullptr);
  // No sub together with the current generation means a known miss, which differs from the
  // untouched 0 above.
  EXPECT_EQ(top->CVGEN, TN_method_generation);
  EXPECT_EQ(record(glob("B::later"))->CVGEN, 0u);  // deeper levels never cache a miss

  CV* defined = define_sub("A::later");
  // The new definition must outdate the cached miss, and the answer then fills the same record.
  EXPECT_EQ(gv_find_method_at(d, "later", 5, 0), glob("A::later"));
  EXPECT_EQ(top->CV, defined);
}

TEST_F(Methods, UniversalIsSearchedLast) {
  make_diamond();
  CV* everywhere = define_sub("UNIVERSAL::everywhere");
  define_sub("UNIVERSAL::hello");
  EXPECT_EQ(gv_find_method(stash("D"), "everywhere"), glob("UNIVERSAL::everywhere"));
  EXPECT_EQ(code(glob("D::everywhere")), everywhere);
  // UNIVERSAL has a hello too, but the inherited one is found first.
  EXPECT_EQ(gv_find_method(stash("D"), "hello"), glob("A::hello"));
}

TEST_F(Methods, ANegativeLevelOnlyLooks) {
  make_diamond();
  define_sub("A::peek");
  // Level -1 finds the same method but adds no entry to D or B, whether the search succeeds or
  // fails.
  EXPECT_EQ(gv_find_method_at(stash("D"), "peek", 4, -1), glob("A::peek"));
  EXPECT_EQ(entry(stash("D"), "peek"), nullptr);
  EXPECT_EQ(entry(stash("B"), "peek"), nullptr);
  EXPECT_EQ(gv_find_method_at(stash("D"), "nothing", 7, -1), nullptr);
  EXPECT_EQ(entry(stash("D"), "nothing"), nullptr);
}

TEST_F(Methods, AnAliasedGlobIsNeverACacheSlot) {
  make_diamond();
  GV* slot = gv_lookup("D::hello", LOOKUP_ADD, SVt_PVCV);
  GV* other = gv_lookup("Elsewhere::alias", LOOKUP_ADD, SVt_PVCV);
  gp_release(other);
  // The alias gives up its own record and shares D::hello's. Caching a sub there would also define
  // it under the other name, so the slot must stay empty.
  sv_gv(other)->GP = gp_share(record(slot));
  gv_stash_by_name("UNIVERSAL", true);

  EXPECT_EQ(gv_find_method(stash("D"), "hello"), glob("A::hello"));
  EXPECT_EQ(record(slot)->CV, nullptr);
  EXPECT_EQ(gv_find_method(stash("D"), "only_in_dreams"), nullptr);
  gv_lookup("Elsewhere::dream", LOOKUP_ADD, SVt_PVCV);
  GV* dream = glob("D::only_in_dreams");
  gp_release(glob("Elsewhere::dream"));
  sv_gv(glob("Elsewhere::dream"))->GP = gp_share(record(dream));
  // The first miss was cached while the record was still unshared. Setting the stamp to 0 lets the
  // check below show that the second one isn't.
  record(dream)->CVGEN = 0;
  EXPECT_EQ(gv_find_method(stash("D"), "only_in_dreams"), nullptr);
  EXPECT_EQ(record(dream)->CVGEN, 0u);  // a shared record caches no miss either
}

TEST_F(Methods, SuperSearchesTheBasesOfTheCompilingPackage) {
  make_diamond();
  CV* d_hello = define_sub("D::hello");
  define_sub("E::hello");
  // SUPER:: starts from the package being compiled, D, and not from the package passed to the
  // search.
  compile_in(stash("D"));

  // Called on an object of class E: still D's bases.
  EXPECT_EQ(gv_find_method(stash("E"), "SUPER::hello"), glob("A::hello"));
  HV* super = gv_stash_by_name("D::SUPER", false);
  ASSERT_NE(super, nullptr);
  EXPECT_STREQ(sv_hv(super)->NAME, "D::SUPER");
  // The SUPER package shares its base's @ISA.
  AV* d_isa = record(glob("D::ISA"))->AV;
  EXPECT_EQ(record(glob("D::SUPER::ISA"))->AV, d_isa);
  // One reference is held by D::ISA and one by D::SUPER::ISA.
  EXPECT_EQ(d_isa->REFCNT, 2u);
  EXPECT_NE(code(glob("D::hello")), nullptr);
  EXPECT_EQ(code(glob("D::hello")), d_hello);

  // A change of D's @ISA is seen through the shared array.
  set_isa("D", {"C"});
  EXPECT_EQ(gv_find_method(stash("E"), "SUPER::hello"), glob("C::hello"));
}

TEST_F(Methods, QualifiedMethodNamesStartInTheirPackage) {
  make_diamond();
  EXPECT_EQ(gv_find_method(stash("D"), "C::only_c"), glob("C::only_c"));
  // The quote is the older package separator, so this means B::only_a and is found through B's
  // base.
  EXPECT_EQ(gv_find_method(stash("D"), "B'only_a"), glob("A::only_a"));
  // The search starts in D although A doesn't inherit from it; the package passed in plays no
  // part.
  EXPECT_EQ(gv_find_method(stash("A"), "D::only_c"), glob("C::only_c"));
  EXPECT_EQ(gv_find_method(stash("D"), "Fresh::hello"), nullptr);
  EXPECT_NE(gv_stash_by_name("Fresh", false), nullptr);  // the package part is created
}

TEST_F(Methods, AMissingImportIsNoError) {
  make_diamond();
  // The result is TN_sv_yes cast to a glob pointer, so callers must compare it before using it as
  // a glob.
  EXPECT_EQ(static_cast<SV*>(gv_find_method(stash("D"), "import")), &TN_sv_yes);
  EXPECT_EQ(static_cast<SV*>(gv_find_method_autoload(stash("D"), "import", false)), &TN_sv_yes);
  define_sub("A::import");
  EXPECT_EQ(gv_find_method(stash("D"), "import"), glob("A::import"));
}

TEST_F(Methods, CyclicInheritanceStopsAtTheDepthLimit) {
  // A package that is its own base gives an endless chain, which ends in a die.
  set_isa("Loop", {"Loop"});
  EXPECT_EQ(die_text([] { gv_find_method(gv_stash_by_name("Loop", false), "m"); }),
            "Recursive inheritance detected while looking for method 'm' in package 'Loop'");
  // Level 101 is the first refused; with two packages it falls on the second.
  set_isa("Ping", {"Pong"});
  set_isa("Pong", {"Ping"});
  EXPECT_EQ(die_text([] { gv_find_method(gv_stash_by_name("Ping", false), "m"); }),
            "Recursive inheritance detected while looking for method 'm' in package 'Pong'");
}

TEST_F(Methods, AMissingBasePackageIsSkipped) {
  make_diamond();
  set_isa("D2", {"Nowhere", "A"});
  GV* found = nullptr;
  EXPECT_EQ(stderr_of([&] { found = gv_find_method(stash("D2"), "hello"); }), "");
  EXPECT_EQ(found, glob("A::hello"));
  TN_warnings_on = true;
  // Otherwise the answer cached by the first search would be used and the missing base not
  // visited, so no warning would appear.
  ++TN_method_generation;
  const std::string out = stderr_of([] { gv_find_method(stash("D2"), "hello"); });
  EXPECT_TRUE(starts_with(out, "Can't locate package Nowhere for @D2::ISA")) << out;
  EXPECT_EQ(gv_stash_by_name("Nowhere", false), nullptr);
}

TEST_F(Methods, AutoloadServesMissingMethodsAndNamesThem) {
  CV* autoload = define_sub("Auto::AUTOLOAD");
  set_isa("Kid", {"Auto"});
  GV* found = gv_find_method(stash("Kid"), "missing");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(code(found), autoload);
  // The wanted name is stored in the scalar of the AUTOLOAD glob that was found, qualified with
  // the package searched.
  SV* name = record(glob("Auto::AUTOLOAD"))->SV;
  ASSERT_NE(name->FLAGS & POK, 0u);
  EXPECT_STREQ(sv_PV(name), "Kid::missing");

  // With false there is no fallback to AUTOLOAD.
  EXPECT_EQ(gv_find_method_autoload(stash("Kid"), "missing", false), nullptr);
  // AUTOLOAD isn't used to stand in for itself, even though Kid inherits one.
  EXPECT_EQ(gv_find_autoload(stash("Kid"), "AUTOLOAD", 8, true), nullptr);
}

TEST_F(Methods, AnInheritedAutoloadForAPlainCallIsDeprecated) {
  define_sub("Auto::AUTOLOAD");
  define_sub("Solo::AUTOLOAD");
  set_isa("Kid", {"Auto"});
  TN_warnings_on = true;
  for (int round = 0; round < 2; ++round) {  // found directly, then through the cache
    const std::string out = stderr_of([] { gv_find_autoload(stash("Kid"), "f", 1, false); });
    EXPECT_TRUE(starts_with(out, "Use of inherited AUTOLOAD for non-method Kid::f() is deprecated"))
        << out;
  }
  EXPECT_STREQ(sv_PV(record(glob("Auto::AUTOLOAD"))->SV), "Kid::f");
  // The last argument marks a method call, for which inheriting AUTOLOAD is fine. The plain call
  // after it is silent because Solo defines its own.
  EXPECT_EQ(stderr_of([] { gv_find_autoload(stash("Kid"), "g", 1, true); }), "");
  EXPECT_EQ(stderr_of([] { gv_find_autoload(stash("Solo"), "h", 1, false); }), "");
  EXPECT_STREQ(sv_PV(record(glob("Solo::AUTOLOAD"))->SV), "Solo::h");
}

TEST_F(Methods, ADeclaredStubIsServedByItsPackagesAutoload) {
  // The false argument declares the sub without a body.
  define_sub("Stubby::later", false);
  set_isa("Kid2", {"Stubby"});
  gv_stash_by_name("UNIVERSAL", true);
  // Without AUTOLOAD the stub itself is the answer; an inherited stub is not cached.
  EXPECT_EQ(gv_find_method(stash("Kid2"), "later"), glob("Stubby::later"));
  EXPECT_EQ(code(glob("Kid2::later")), nullptr);

  CV* autoload = define_sub("Stubby::AUTOLOAD");
  GV* found = gv_find_method(stash("Kid2"), "later");
  EXPECT_EQ(code(found), autoload);
  // The stored name has the stub's package, Stubby, and not Kid2, where the search began.
  EXPECT_STREQ(sv_PV(record(glob("Stubby::AUTOLOAD"))->SV), "Stubby::later");
  EXPECT_EQ(gv_find_method_autoload(stash("Kid2"), "later", false), glob("Stubby::later"));
}

TEST_F(Methods, TheMethodTraceNamesEachPackageSearched) {
  make_diamond();
  compile_in(stash("D"));
  TN_debug_flags = dbg::o;
  const std::string out = stderr_of([] { gv_find_method(stash("D"), "SUPER::only_c"); });
  // Tracing is switched off before the checks, so that it doesn't carry over into later lookups.
  TN_debug_flags = 0;
  EXPECT_EQ(count_of(out, "Treating SUPER::only_c as D::SUPER::only_c\n"), 1) << out;
  // An exact count of 1 also shows that A isn't searched again through C, because the search ends
  // as soon as C supplies the method.
  for (const char* p : {"D::SUPER", "B", "A", "C"})
    EXPECT_EQ(count_of(out, std::string("Looking for method only_c in package ") + p + "\n"), 1)
        << p << "\n" << out;
}
