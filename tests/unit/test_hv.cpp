// Hashes: the hash function, key order under head insertion, doubling and
// splitting, pre-sizing, store/fetch/delete/exists, iteration with an
// entry deleted under it, the shared key table, the entry free list,
// emptying, destroying and copying, and the tolerated failure to grow.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/memory.h"
#include "tests/unit/value_test_support.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Each test gets a shared key table of its own, which must be empty again
// when the test's hashes are gone.
class HashTest : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_shared_ = TN_shared_strings;
    TN_shared_strings = nullptr;
    shared_strings_create();
  }

  void TearDown() override {
    EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 0) << "shared keys left behind";
    sv_release(TN_shared_strings);
    TN_shared_strings = saved_shared_;
    IsolatedValues::TearDown();
  }

  static SV* text_value(const std::string& s) { return sv_new_bytes(s.data(), s.size()); }

  static SV** store(HV* hv, const std::string& key, SV* val) {
    return hv_store_bytes(hv, key.data(), static_cast<int32_t>(key.size()), val, 0);
  }
  static SV** store(HV* hv, const std::string& key) { return store(hv, key, sv_new_integer(1)); }

  static SV** fetch(HV* hv, const std::string& key, bool lvalue = false) {
    return hv_fetch_bytes(hv, key.data(), static_cast<int32_t>(key.size()), lvalue);
  }

  static bool exists(HV* hv, const std::string& key) {
    return hv_exists_bytes(hv, key.data(), static_cast<int32_t>(key.size()));
  }

  static SV* remove(HV* hv, const std::string& key, int32_t flags = 0) {
    return hv_delete_bytes(hv, key.data(), static_cast<int32_t>(key.size()), flags);
  }

  static std::string key_of(hash_entry* e) {
    int32_t len = 0;
    const char* text = hv_iter_key_text(e, &len);
    return std::string(text, static_cast<size_t>(len));
  }

  // The keys in iteration order.
  static std::vector<std::string> keys_in_order(HV* hv) {
    std::vector<std::string> keys;
    hv_iter_start(hv);
    while (hash_entry* e = hv_iter_advance(hv)) keys.push_back(key_of(e));
    return keys;
  }

  // The share count the table holds for a key, 0 when it has none.
  static uintptr_t shares_of(const std::string& key) {
    hv_body* b = sv_hv(TN_shared_strings);
    const uint32_t hash = hash_function(key.data(), static_cast<int32_t>(key.size()));
    for (hash_entry* e = b->ARRAY[hash & static_cast<uint32_t>(b->MAX)]; e; e = e->next) {
      if (e->key->len == static_cast<int32_t>(key.size()) &&
          std::memcmp(hash_key_bytes(e->key), key.data(), key.size()) == 0)
        return reinterpret_cast<uintptr_t>(e->value);
    }
    return 0;
  }

 private:
  HV* saved_shared_ = nullptr;
};

// ---- The hash function ----

TEST(HashFunction, BytesAreSignedAndArithmeticWraps) {
  struct Case {
    std::string key;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 97u * 33u + 98u},
      {"\x80", 0xffffff80u},                    // -128
      {"\xff", 0xffffffffu},                    // -1
      {"a\x80", 97u * 33u - 128u},              // 3073
      {std::string("\0", 1), 0},
      {std::string("a\0", 2), 97u * 33u},
      // 33^7 * 'z' and more overflow 32 bits: the result is taken mod 2^32.
      {"zzzzzzzz", 0},
  };
  for (const Case& c : cases) {
    uint32_t want = c.hash;
    if (c.key == "zzzzzzzz") {
      uint64_t h = 0;
      for (int i = 0; i < 8; ++i) h = (h * 33 + 122) & 0xffffffffu;
      want = static_cast<uint32_t>(h);
    }
    EXPECT_EQ(hash_function(c.key.data(), static_cast<int32_t>(c.key.size())), want)
        << "key of " << c.key.size() << " bytes";
  }
  // Keys that differ only in a byte of 128 or more hash apart by 256
  // times a power of 33, with the byte taken as negative.
  EXPECT_EQ(hash_function("\x81", 1) - hash_function("\x01", 1), 0xffffff80u);
}

TEST(HashKeyBytes, EveryLengthAndEveryDifferingByteIsSeen) {
  for (int32_t n = 0; n <= 40; ++n) {
    std::string a(static_cast<size_t>(n), 'x');
    for (int32_t i = 0; i < n; ++i) a[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    EXPECT_TRUE(hv_bytes_equal(a.data(), std::string(a).data(), n)) << n;
    for (int32_t i = 0; i < n; ++i) {
      std::string b = a;
      b[static_cast<size_t>(i)] = static_cast<char>(0x80 | i);
      EXPECT_FALSE(hv_bytes_equal(a.data(), b.data(), n)) << n << " bytes, differing at " << i;
    }
  }
}

TEST(HashFunction, EveryLengthMatchesTheByteByByteSum) {
  std::string key;
  uint32_t seed = 12345;
  for (int n = 0; n <= 41; ++n) {
    uint32_t want = 0;
    for (char c : key) want = want * 33u + static_cast<uint32_t>(static_cast<int8_t>(c));
    EXPECT_EQ(hash_function(key.data(), static_cast<int32_t>(key.size())), want) << n << " bytes";
    seed = seed * 1103515245u + 12345u;
    key.push_back(static_cast<char>(seed >> 16));
  }
}

// ---- Key order ----

struct OrderCase {
  const char* name;
  int32_t presize;  // 0: none
  std::vector<std::string> stored;
  std::vector<std::string> order;
  int32_t max;
};

class HashOrder : public HashTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HashOrder, IterationFollowsBucketsAndChains) {
  const OrderCase& c = GetParam();
  HV* hv = hv_create();
  if (c.presize) hv_presize(hv, c.presize);
  for (const std::string& k : c.stored) store(hv, k);
  EXPECT_EQ(keys_in_order(hv), c.order);
  EXPECT_EQ(sv_hv(hv)->MAX, c.max);
  EXPECT_EQ(sv_hv(hv)->KEYS, static_cast<int32_t>(c.order.size()));
  sv_release(hv);
}

// With 8 buckets a one-letter key falls into bucket (letter & 7): a 1,
// b 2 ... g 7, h 0; i and q share a's bucket, as do p and x with h.
const OrderCase order_cases[] = {
    {"distinct_buckets", 0, {"c", "a", "b"}, {"a", "b", "c"}, 7},
    {"head_insertion", 0, {"a", "i", "q"}, {"q", "i", "a"}, 7},
    // The eighth key fills the last empty bucket: KEYS 8 > MAX 7 doubles,
    // and h (104) moves to bucket 8.
    {"eighth_bucket_doubles", 0, {"h", "a", "b", "c", "d", "e", "f", "g"},
     {"a", "b", "c", "d", "e", "f", "g", "h"}, 15},
    {"seven_do_not_double", 0, {"h", "a", "b", "c", "d", "e", "f"},
     {"h", "a", "b", "c", "d", "e", "f"}, 7},
    // Eight keys of one bucket never double.
    {"one_bucket_never_doubles", 0, {"h", "p", "x", "0", "8", "@", "H", "P"},
     {"P", "H", "@", "8", "0", "x", "p", "h"}, 7},
    // Bucket 1 holds y q i a when e doubles the hash: q and a stay in
    // order, i and y (bucket 9 of 16) end up reversed.
    {"split_keeps_and_reverses", 0, {"a", "i", "q", "y", "b", "c", "d", "e", "f", "g", "h"},
     {"q", "a", "b", "c", "d", "e", "f", "g", "h", "i", "y"}, 15},
    // A store into a bucket that already has entries never doubles, even
    // past KEYS > MAX; the next store into an empty bucket does.
    {"double_waits_for_empty_bucket", 0, {"h", "a", "b", "c", "d", "e", "f", "p"},
     {"p", "h", "a", "b", "c", "d", "e", "f"}, 7},
    // g then fills bucket 7 with KEYS 9: the split leaves p in bucket 0
    // and moves h to bucket 8.
    {"double_after_wait", 0, {"h", "a", "b", "c", "d", "e", "f", "p", "g"},
     {"p", "a", "b", "c", "d", "e", "f", "g", "h"}, 15},
    // 512 buckets: bytes of 128 and more count as negative, so "\x80" is
    // in bucket 384 (not 128), "\xff" in 511, and "a\x80" (3073) shares
    // bucket 1 with "\x01" (unsigned bytes would put it in 257).
    {"signed_bytes_with_512_buckets", 512, {"\x01", "\xff", "\x80", "\x81", "a\x80", "b"},
     {"a\x80", "\x01", "b", "\x80", "\x81", "\xff"}, 511},
    // The empty key hashes to 0 like any other key of bucket 0.
    {"empty_key", 0, {"", "h", "a"}, {"h", "", "a"}, 7},
};

INSTANTIATE_TEST_SUITE_P(Cases, HashOrder, ::testing::ValuesIn(order_cases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(HashTest, DoublingKeepsFillInStep) {
  HV* hv = hv_create();
  for (const char* k : {"a", "i", "q", "y", "b", "c", "d", "e"}) store(hv, k);
  // After the split: buckets 1 (q a), 2, 3, 4, 5 and 9 (i y).
  EXPECT_EQ(sv_hv(hv)->MAX, 15);
  EXPECT_EQ(sv_hv(hv)->FILL, 6);
  EXPECT_EQ(sv_hv(hv)->KEYS, 8);
  sv_release(hv);
}

// ---- Pre-sizing ----

TEST_F(HashTest, PresizeRedistributesLikeASplit) {
  struct Case {
    int32_t wanted;
    int32_t max;
    std::vector<std::string> order;
    int32_t fill;
  };
  const Case cases[] = {
      {8, 7, {"y", "q", "i", "a"}, 1},       // 8 buckets already: nothing
      {0, 7, {"y", "q", "i", "a"}, 1},
      {-5, 7, {"y", "q", "i", "a"}, 1},
      {9, 15, {"q", "a", "i", "y"}, 2},      // as the split of a doubling
      {16, 15, {"q", "a", "i", "y"}, 2},
      {100, 127, {"a", "i", "q", "y"}, 4},   // 128 buckets: each its own
      {INT32_MAX, 7, {"y", "q", "i", "a"}, 1},  // 2^31 buckets do not fit
      {(1 << 30) + 1, 7, {"y", "q", "i", "a"}, 1},
  };
  for (const Case& c : cases) {
    HV* hv = hv_create();
    for (const char* k : {"a", "i", "q", "y"}) store(hv, k);
    hv_presize(hv, c.wanted);
    EXPECT_EQ(sv_hv(hv)->MAX, c.max) << "wanted " << c.wanted;
    EXPECT_EQ(sv_hv(hv)->FILL, c.fill) << "wanted " << c.wanted;
    EXPECT_EQ(keys_in_order(hv), c.order) << "wanted " << c.wanted;
    sv_release(hv);
  }
}

TEST_F(HashTest, PresizeWithoutArrayMakesOneOfThatSize) {
  HV* hv = hv_create();
  hv_presize(hv, 33);
  EXPECT_EQ(sv_hv(hv)->MAX, 63);
  ASSERT_NE(sv_hv(hv)->ARRAY, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(sv_hv(hv)->ARRAY[i], nullptr);
  EXPECT_EQ(sv_hv(TN_shared_strings)->MAX, SHARED_STRINGS_PRESIZE - 1);
  EXPECT_FALSE(TN_shared_strings->FLAGS & SHAREKEYS);
  sv_release(hv);
}

TEST_F(HashTest, ReplacedArrayOf64BucketsBecomesTheSpareChunk) {
  ASSERT_EQ(TN_spare_chunk, nullptr);
  HV* hv = hv_create();
  hv_presize(hv, 32);
  hash_entry** small = sv_hv(hv)->ARRAY;
  hv_presize(hv, 64);
  EXPECT_EQ(TN_spare_chunk, nullptr) << "32 buckets are freed, not kept";
  hash_entry** old = sv_hv(hv)->ARRAY;
  EXPECT_NE(old, small);
  hv_presize(hv, 128);
  EXPECT_EQ(TN_spare_chunk, static_cast<void*>(old));
  EXPECT_GE(TN_spare_chunk_size, 64 * sizeof(hash_entry*));
  // With a chunk waiting, the next replaced array is freed.
  hash_entry** third = sv_hv(hv)->ARRAY;
  hv_presize(hv, 256);
  EXPECT_EQ(TN_spare_chunk, static_cast<void*>(old));
  EXPECT_NE(sv_hv(hv)->ARRAY, third);
  sv_release(hv);
}

// ---- Store, fetch, exists, delete ----

TEST_F(HashTest, StoreFetchExistsDeleteByBytes) {
  const std::string keys[] = {"", "a", std::string("a\0b", 3), "\x80\xff", "longer key text"};
  HV* hv = hv_create();
  for (const std::string& k : keys) EXPECT_FALSE(exists(hv, k));
  EXPECT_EQ(sv_hv(hv)->ARRAY, nullptr) << "lookups without lvalue make no array";
  int n = 0;
  for (const std::string& k : keys) {
    SV* v = sv_new_integer(100 + n++);
    SV** slot = store(hv, k, v);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, v);
  }
  n = 0;
  for (const std::string& k : keys) {
    EXPECT_TRUE(exists(hv, k));
    SV** slot = fetch(hv, k);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(sv_integer_of(*slot), 100 + n++);
  }
  EXPECT_FALSE(exists(hv, "ab")) << "bytes after a NUL count";
  EXPECT_FALSE(exists(hv, std::string("a\0c", 3)));
  EXPECT_FALSE(exists(hv, std::string("a\0", 2)));
  EXPECT_EQ(fetch(hv, "missing"), nullptr);
  EXPECT_EQ(sv_hv(hv)->KEYS, 5);

  SV* got = remove(hv, std::string("a\0b", 3));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(sv_integer_of(got), 102);
  EXPECT_TRUE(got->FLAGS & TEMP) << "delete gives a temporary copy";
  EXPECT_FALSE(exists(hv, std::string("a\0b", 3)));
  EXPECT_TRUE(exists(hv, "a"));
  EXPECT_EQ(remove(hv, "", HV_DELETE_DISCARD), nullptr);
  EXPECT_FALSE(exists(hv, ""));
  EXPECT_EQ(remove(hv, "missing"), nullptr);
  EXPECT_EQ(sv_hv(hv)->KEYS, 3);
  sv_release(hv);
}

TEST_F(HashTest, StoreOverExistingReleasesTheOldValue) {
  HV* hv = hv_create();
  SV* first = sv_new_integer(1);
  ++first->REFCNT;  // the test's own count
  store(hv, "k", first);
  SV* second = sv_new_integer(2);
  SV** slot = store(hv, "k", second);
  EXPECT_EQ(*slot, second);
  EXPECT_EQ(first->REFCNT, 1u);
  EXPECT_EQ(sv_hv(hv)->KEYS, 1);
  EXPECT_EQ(shares_of("k"), 1u);
  sv_release(first);
  sv_release(hv);
}

TEST_F(HashTest, FetchAsLvalueCreatesAnUndefinedValue) {
  HV* hv = hv_create();
  SV** slot = fetch(hv, "new", true);
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(sv_defined_bits(*slot));
  EXPECT_EQ((*slot)->REFCNT, 1u);
  EXPECT_EQ(sv_hv(hv)->KEYS, 1);
  EXPECT_EQ(fetch(hv, "new", true), slot) << "the second fetch finds it";
  EXPECT_EQ(sv_hv(hv)->KEYS, 1);
  sv_release(hv);
}

TEST_F(HashTest, DeleteKeepsFillInStep) {
  HV* hv = hv_create();
  for (const char* k : {"a", "i", "b"}) store(hv, k);  // bucket 1: i a; bucket 2: b
  EXPECT_EQ(sv_hv(hv)->FILL, 2);
  remove(hv, "a", HV_DELETE_DISCARD);  // not the first of its chain
  EXPECT_EQ(sv_hv(hv)->FILL, 2);
  remove(hv, "i", HV_DELETE_DISCARD);  // the last of bucket 1
  EXPECT_EQ(sv_hv(hv)->FILL, 1);
  remove(hv, "b", HV_DELETE_DISCARD);
  EXPECT_EQ(sv_hv(hv)->FILL, 0);
  EXPECT_EQ(sv_hv(hv)->KEYS, 0);
  sv_release(hv);
}

TEST_F(HashTest, AccessByValueUsesTheStringForm) {
  HV* hv = hv_create();
  SV* key = sv_new_integer(42);
  hash_entry* e = hv_store_by_value(hv, key, text_value("answer"), 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(key_of(e), "42");
  EXPECT_EQ(static_cast<uint32_t>(e->key->hash), hash_function("42", 2));
  EXPECT_TRUE(exists(hv, "42"));
  EXPECT_TRUE(hv_exists_by_value(hv, key, 0));
  EXPECT_EQ(hv_fetch_by_value(hv, key, false, 0), e);
  SV* other = text_value("43");
  EXPECT_EQ(hv_fetch_by_value(hv, other, false, 0), nullptr);
  hash_entry* made = hv_fetch_by_value(hv, other, true, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(key_of(made), "43");
  SV* got = hv_delete_by_value(hv, key, 0, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(sv_PV(got), static_cast<size_t>(sv_CUR(got))), "answer");
  EXPECT_FALSE(hv_exists_by_value(hv, key, 0));
  sv_release(key);
  sv_release(other);
  sv_release(hv);
}

TEST_F(HashTest, NullHashGivesNothing) {
  EXPECT_EQ(hv_fetch_bytes(nullptr, "a", 1, true), nullptr);
  SV* v = sv_new_integer(1);
  EXPECT_EQ(hv_store_bytes(nullptr, "a", 1, v, 0), nullptr);
  EXPECT_EQ(hv_delete_bytes(nullptr, "a", 1, 0), nullptr);
  EXPECT_FALSE(hv_exists_bytes(nullptr, "a", 1));
  EXPECT_EQ(hv_fetch_by_value(nullptr, v, true, 0), nullptr);
  EXPECT_EQ(hv_store_by_value(nullptr, v, v, 0), nullptr);
  EXPECT_EQ(hv_delete_by_value(nullptr, v, 0, 0), nullptr);
  EXPECT_FALSE(hv_exists_by_value(nullptr, v, 0));
  EXPECT_EQ(die_text([] { hv_iter_start(nullptr); }), "Bad hash");
  EXPECT_EQ(die_text([] { hv_iter_advance(nullptr); }), "Bad hash");
  sv_release(v);
}

TEST_F(HashTest, NewHashState) {
  HV* hv = hv_create();
  hv_body* b = sv_hv(hv);
  EXPECT_EQ(sv_kind(hv), SVt_PVHV);
  EXPECT_EQ(hv->REFCNT, 1u);
  EXPECT_TRUE(hv->FLAGS & SHAREKEYS);
  EXPECT_FALSE(hv->FLAGS & (POK | pPOK | NOK | pNOK | LAZYDEL));
  EXPECT_EQ(b->MAX, 7);
  EXPECT_EQ(b->FILL, 0);
  EXPECT_EQ(b->KEYS, 0);
  EXPECT_EQ(b->ARRAY, nullptr);
  EXPECT_EQ(b->RITER, -1);
  EXPECT_EQ(b->EITER, nullptr);
  EXPECT_EQ(b->NAME, nullptr);
  sv_release(hv);
}

// ---- Iteration ----

TEST_F(HashTest, IteratingAnUntouchedHashMakesItsArrayAndEnds) {
  HV* hv = hv_create();
  EXPECT_EQ(hv_iter_start(hv), 0);
  EXPECT_EQ(hv_iter_advance(hv), nullptr);
  EXPECT_NE(sv_hv(hv)->ARRAY, nullptr);
  EXPECT_EQ(sv_hv(hv)->RITER, -1);
  sv_release(hv);
}

TEST_F(HashTest, IterationStartsOverAfterTheEnd) {
  HV* hv = hv_create();
  for (const char* k : {"a", "b"}) store(hv, k);
  EXPECT_EQ(key_of(hv_iter_advance(hv)), "a");
  EXPECT_EQ(key_of(hv_iter_advance(hv)), "b");
  EXPECT_EQ(hv_iter_advance(hv), nullptr);
  EXPECT_EQ(key_of(hv_iter_advance(hv)), "a") << "a new walk without a reset";
  EXPECT_EQ(hv_iter_start(hv), 2);
  EXPECT_EQ(key_of(hv_iter_advance(hv)), "a");
  sv_release(hv);
}

TEST_F(HashTest, DeletingTheCurrentEntryFreesItAtTheNextStep) {
  HV* hv = hv_create();
  // Bucket 1: q i a; bucket 2: b.
  for (const char* k : {"a", "i", "q", "b"}) store(hv, k);
  SV* held = sv_new_integer(7);
  ++held->REFCNT;  // the test keeps it
  store(hv, "q", held);

  hv_iter_start(hv);
  hash_entry* current = hv_iter_advance(hv);
  ASSERT_EQ(key_of(current), "q");
  SV* got = remove(hv, "q");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(sv_integer_of(got), 7);
  EXPECT_TRUE(hv->FLAGS & LAZYDEL);
  EXPECT_EQ(sv_hv(hv)->KEYS, 3);
  EXPECT_EQ(held->REFCNT, 2u) << "the deleted entry still holds its value";
  EXPECT_EQ(shares_of("q"), 1u);

  std::vector<std::string> rest;
  while (hash_entry* e = hv_iter_advance(hv)) {
    rest.push_back(key_of(e));
    if (rest.size() == 1) {
      EXPECT_FALSE(hv->FLAGS & LAZYDEL);
      EXPECT_EQ(held->REFCNT, 1u) << "freed at the next step";
      EXPECT_EQ(shares_of("q"), 0u);
    }
  }
  EXPECT_EQ(rest, (std::vector<std::string>{"i", "a", "b"}));
  sv_release(held);
  sv_release(hv);
}

TEST_F(HashTest, ResetFreesALazilyDeletedEntry) {
  HV* hv = hv_create();
  SV* held = sv_new_integer(7);
  ++held->REFCNT;
  store(hv, "k", held);
  hv_iter_advance(hv);
  remove(hv, "k", HV_DELETE_DISCARD);
  EXPECT_EQ(held->REFCNT, 2u);
  EXPECT_EQ(hv_iter_start(hv), 0);
  EXPECT_FALSE(hv->FLAGS & LAZYDEL);
  EXPECT_EQ(held->REFCNT, 1u);
  sv_release(held);
  sv_release(hv);
}

TEST_F(HashTest, IteratorKeysAndValues) {
  HV* hv = hv_create();
  store(hv, "", text_value("empty"));
  SV* key = hv_iter_key_temp(hv_iter_advance(hv));
  EXPECT_TRUE(key->FLAGS & TEMP);
  EXPECT_TRUE(key->FLAGS & POK);
  EXPECT_EQ(sv_CUR(key), 0);

  char* text = nullptr;
  int32_t len = -1;
  hv_iter_start(hv);
  SV* v = hv_iter_next_pair(hv, &text, &len);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(std::string(sv_PV(v), static_cast<size_t>(sv_CUR(v))), "empty");
  EXPECT_EQ(hv_iter_next_pair(hv, &text, &len), nullptr);
  sv_release(hv);
}

// ---- Shared keys ----

TEST_F(HashTest, HashesShareOneKeyRecord) {
  HV* one = hv_create();
  HV* two = hv_create();
  store(one, "same");
  store(two, "same");
  store(two, "only");
  EXPECT_EQ(shares_of("same"), 2u);
  EXPECT_EQ(shares_of("only"), 1u);
  EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 2);
  hv_iter_start(one);
  hv_iter_start(two);
  hash_entry* a = hv_iter_advance(one);
  hash_entry* b = hv_fetch_by_value(two, sv_make_temp(text_value("same")), false, 0);
  EXPECT_EQ(a->key, b->key) << "one record for both hashes";
  hv_iter_start(one);  // so that the delete below is not a lazy one

  store(one, "same");  // replacing a value keeps the key's share
  EXPECT_EQ(shares_of("same"), 2u);
  remove(one, "same", HV_DELETE_DISCARD);
  EXPECT_EQ(shares_of("same"), 1u);
  sv_release(two);
  EXPECT_EQ(shares_of("same"), 0u);
  EXPECT_EQ(shares_of("only"), 0u);
  EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 0);
  EXPECT_EQ(sv_hv(TN_shared_strings)->FILL, 0);
  sv_release(one);
}

TEST_F(HashTest, HashWithoutSharekeysKeepsPrivateKeys) {
  HV* hv = hv_create();
  hv->FLAGS &= ~SHAREKEYS;
  store(hv, "private");
  EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 0);
  EXPECT_TRUE(exists(hv, "private"));
  sv_release(hv);
}

TEST_F(HashTest, ReleasingAnUnknownSharedKeyWarns) {
  const std::string err = stderr_of([] { shared_key_release("never", 5, 0); });
  EXPECT_NE(err.find("Attempt to free non-existent shared string"), std::string::npos) << err;
  hash_key* key = shared_key_acquire("k", 1, 0);
  EXPECT_EQ(key->hash, 107);
  EXPECT_EQ(key->len, 1);
  EXPECT_STREQ(hash_key_bytes(key), "k");
  hash_key_release_shared(key);
  EXPECT_EQ(shares_of("k"), 0u);
}

TEST_F(HashTest, SharedTableDoublesByTheStoreRule) {
  // 512 buckets at start; 600 keys pass KEYS > MAX on some store into an
  // empty bucket.
  const int32_t max_before = sv_hv(TN_shared_strings)->MAX;
  ASSERT_EQ(max_before, 511);
  std::vector<std::string> keys;
  for (int i = 0; i < 600; ++i) keys.push_back("key" + std::to_string(i));
  for (const std::string& k : keys) shared_key_acquire(k.data(), static_cast<int32_t>(k.size()), 0);
  EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 600);
  EXPECT_GT(sv_hv(TN_shared_strings)->MAX, 511);
  for (const std::string& k : keys) shared_key_release(k.data(), static_cast<int32_t>(k.size()), 0);
  EXPECT_EQ(sv_hv(TN_shared_strings)->KEYS, 0);
  EXPECT_EQ(sv_hv(TN_shared_strings)->FILL, 0);
}

// ---- The entry free list ----

TEST_F(HashTest, EntriesComeInBlocksOf84InAddressOrder) {
  hash_entry* saved = TN_hash_entry_free_list;
  TN_hash_entry_free_list = nullptr;
  std::vector<hash_entry*> taken;
  for (int i = 0; i < HASH_ENTRIES_PER_BLOCK; ++i) taken.push_back(hash_entry_take());
  EXPECT_EQ(TN_hash_entry_free_list, nullptr) << "one block holds 84 entries";
  for (int i = 1; i < HASH_ENTRIES_PER_BLOCK; ++i) EXPECT_EQ(taken[i], taken[i - 1] + 1);
  hash_entry* next_block = hash_entry_take();
  EXPECT_NE(TN_hash_entry_free_list, nullptr);
  hash_entry_give(next_block);
  EXPECT_EQ(hash_entry_take(), next_block) << "given back to the front";
  hash_entry_give(next_block);
  for (hash_entry* e : taken) hash_entry_give(e);
  // The blocks stay allocated, as entry blocks do; put the list back
  // behind them so that nothing is lost.
  hash_entry* tail = TN_hash_entry_free_list;
  while (tail->next) tail = tail->next;
  tail->next = saved;
}

// ---- Releasing, emptying, destroying ----

TEST_F(HashTest, EmptyKeepsTheBucketCountDestroyStartsOver) {
  HV* hv = hv_create();
  std::vector<SV*> values;
  for (const char* k : {"h", "a", "b", "c", "d", "e", "f", "g", "i"}) {
    SV* v = sv_new_integer(1);
    ++v->REFCNT;
    values.push_back(v);
    store(hv, k, v);
  }
  ASSERT_EQ(sv_hv(hv)->MAX, 15);
  hv_iter_advance(hv);
  hv_empty(hv);
  EXPECT_EQ(sv_hv(hv)->MAX, 15);
  EXPECT_NE(sv_hv(hv)->ARRAY, nullptr);
  EXPECT_EQ(sv_hv(hv)->KEYS, 0);
  EXPECT_EQ(sv_hv(hv)->FILL, 0);
  EXPECT_EQ(sv_hv(hv)->EITER, nullptr);
  EXPECT_EQ(sv_hv(hv)->RITER, -1);
  for (SV* v : values) EXPECT_EQ(v->REFCNT, 1u) << "emptying releases the values";
  EXPECT_TRUE(keys_in_order(hv).empty());

  for (size_t i = 0; i < values.size(); ++i) {
    ++values[i]->REFCNT;
    store(hv, std::string(1, static_cast<char>('a' + i)), values[i]);
  }
  sv_hv(hv)->NAME = dup_string("Some::Package");
  hv_destroy_body(hv);
  EXPECT_EQ(sv_hv(hv)->MAX, 7);
  EXPECT_EQ(sv_hv(hv)->ARRAY, nullptr);
  EXPECT_EQ(sv_hv(hv)->NAME, nullptr);
  EXPECT_EQ(sv_hv(hv)->KEYS, 0);
  EXPECT_EQ(sv_hv(hv)->FILL, 0);
  for (SV* v : values) EXPECT_EQ(v->REFCNT, 1u) << "destroying releases the values";
  store(hv, "again");
  EXPECT_EQ(sv_hv(hv)->MAX, 7) << "a destroyed hash starts with 8 buckets";
  EXPECT_TRUE(exists(hv, "again"));
  for (SV* v : values) sv_release(v);
  sv_release(hv);
}

TEST_F(HashTest, ReleasingAStashEntryWithASubBumpsTheMethodGeneration) {
  struct Case {
    bool stash;
    bool has_sub;
    uint32_t cvgen;
    uint32_t bump;
  };
  const Case cases[] = {
      {true, true, 0, 1},   // a real sub in a package
      {true, true, 5, 0},   // a cached method
      {true, false, 0, 0},  // no sub
      {false, true, 0, 0},  // not a package
  };
  for (const Case& c : cases) {
    HV* hv = hv_create();
    if (c.stash) sv_hv(hv)->NAME = dup_string("Pkg");
    GP gp{};
    gp.CV = c.has_sub ? reinterpret_cast<CV*>(&gp) : nullptr;  // only tested for null
    gp.CVGEN = c.cvgen;
    SV* glob = sv_head_take();
    glob->body = nullptr;
    glob->REFCNT = 2;  // the test keeps one count
    glob->FLAGS = SVt_NULL;
    sv_raise_type(glob, SVt_PVGV);
    sv_gv(glob)->GP = &gp;
    store(hv, "name", glob);
    const uint32_t before = TN_method_generation;
    remove(hv, "name", HV_DELETE_DISCARD);
    EXPECT_EQ(TN_method_generation - before, c.bump)
        << "stash " << c.stash << " sub " << c.has_sub << " cvgen " << c.cvgen;
    EXPECT_EQ(glob->REFCNT, 1u);
    sv_gv(glob)->GP = nullptr;
    sv_release(glob);
    sv_release(hv);
  }
}

// ---- Magic kinds ----

TEST_F(HashTest, MagicKindReadsTheLettersOfTheChain) {
  struct Case {
    std::string letters;  // the chain, head first
    bool element_magic;
    bool stores_locally;
  };
  const Case cases[] = {
      {"", false, true},
      {"E", true, true},    // %ENV keeps its entries
      {"P", true, false},   // a tie
      {"S", true, false},   // %SIG
      {"A", true, true},    // %OVERLOAD
      {"c", false, true},   // lower-case letters are not element magic
      {"ce", false, true},
      {"cP", true, false},  // the letter counts wherever it sits
      {"LE", true, true},
  };
  for (const Case& c : cases) {
    HV* hv = hv_create();
    std::vector<magic_record> chain(c.letters.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      chain[i] = magic_record{};
      chain[i].TYPE = c.letters[i];
      chain[i].MOREMAGIC = i + 1 < chain.size() ? &chain[i + 1] : nullptr;
    }
    sv_MAGIC(hv) = chain.empty() ? nullptr : &chain[0];
    bool element_magic = !c.element_magic;
    bool stores_locally = !c.stores_locally;
    hv_magic_kind(hv, &element_magic, &stores_locally);
    EXPECT_EQ(element_magic, c.element_magic) << "chain " << c.letters;
    EXPECT_EQ(stores_locally, c.stores_locally) << "chain " << c.letters;
    sv_MAGIC(hv) = nullptr;
    sv_release(hv);
  }
}

// ---- Copying ----

TEST_F(HashTest, CopySharesValuesAndLeavesTheIteratorAlone) {
  HV* src = hv_create();
  std::vector<SV*> values;
  for (const char* k : {"a", "i", "q", "b", "c"}) {
    SV* v = sv_new_integer(1);
    values.push_back(v);
    store(src, k, v);
  }
  hv_iter_start(src);
  hash_entry* first = hv_iter_advance(src);
  hash_entry* second = hv_iter_advance(src);
  ASSERT_EQ(key_of(second), "i");
  remove(src, "i", HV_DELETE_DISCARD);  // lazily deleted under the iterator
  const int32_t riter = sv_hv(src)->RITER;

  HV* copy = hv_create_copy(src);
  // MAX 7 with FILL 3: 8 >= 6 halves to 3, 4 < 6 stops.
  EXPECT_EQ(sv_hv(copy)->MAX, 7) << "3 buckets doubled back by the stores";
  EXPECT_EQ(sv_hv(copy)->KEYS, 4);
  for (const char* k : {"a", "q", "b", "c"}) EXPECT_TRUE(exists(copy, k)) << k;
  EXPECT_FALSE(exists(copy, "i"));
  for (SV* v : values) {
    if (v != values[1]) {
      EXPECT_EQ(v->REFCNT, 2u) << "shared, not copied";
    }
  }
  EXPECT_EQ(*fetch(copy, "a"), values[0]);

  EXPECT_EQ(sv_hv(src)->RITER, riter);
  EXPECT_EQ(sv_hv(src)->EITER, second);
  EXPECT_TRUE(src->FLAGS & LAZYDEL);
  EXPECT_EQ(values[1]->REFCNT, 1u) << "the deleted entry is still waiting";
  std::vector<std::string> rest;
  while (hash_entry* e = hv_iter_advance(src)) rest.push_back(key_of(e));
  EXPECT_EQ(rest, (std::vector<std::string>{"a", "b", "c"}));
  (void)first;
  sv_release(copy);
  sv_release(src);
}

TEST_F(HashTest, CopyBucketCountFollowsTheSourceFill) {
  HV* empty = hv_create();
  HV* empty_copy = hv_create_copy(empty);
  EXPECT_EQ(sv_hv(empty_copy)->MAX, 0) << "MAX halves down to 0 for FILL 0";
  EXPECT_EQ(sv_hv(empty_copy)->KEYS, 0);

  HV* wide = hv_create();
  for (const char* k : {"h", "a", "b", "c", "d", "e", "f", "g", "i", "j"}) store(wide, k);
  ASSERT_EQ(sv_hv(wide)->MAX, 15);
  HV* wide_copy = hv_create_copy(wide);
  // FILL 10: 16 < 20, MAX stays 15 and no store doubles it.
  EXPECT_EQ(sv_hv(wide_copy)->MAX, 15);
  EXPECT_EQ(keys_in_order(wide_copy), keys_in_order(wide));
  for (HV* hv : {empty, empty_copy, wide, wide_copy}) sv_release(hv);
}

// ---- Growing without memory ----

// Runs in a fresh process: memory is capped at what the process has
// mapped, so the big bucket array a doubling or pre-size asks for cannot
// be had, while the store's small allocations are made beforehand.
[[maybe_unused]] void grow_without_memory() {
  HV* hv = hv_create();
  hv_presize(hv, 1 << 15);
  hv_body* b = sv_hv(hv);
  int i = 0;
  while (b->KEYS < b->MAX) {
    const std::string k = std::string("k").append(std::to_string(i++));
    hv_store_bytes(hv, k.data(), static_cast<int32_t>(k.size()), nullptr, 0);
  }
  if (b->MAX != 32767) std::exit(10);
  // A key of an empty bucket: storing it would double the hash.
  std::string fresh;
  for (int j = 0;; ++j) {
    fresh = "e" + std::to_string(j);
    const uint32_t h = hash_function(fresh.data(), static_cast<int32_t>(fresh.size()));
    if (!b->ARRAY[h & static_cast<uint32_t>(b->MAX)]) break;
  }
  std::string second;
  for (int j = 0;; ++j) {
    second = std::string("s").append(std::to_string(j));
    const uint32_t h = hash_function(second.data(), static_cast<int32_t>(second.size()));
    if (!b->ARRAY[h & static_cast<uint32_t>(b->MAX)] &&
        (h & 32767u) != (hash_function(fresh.data(), static_cast<int32_t>(fresh.size())) & 32767u))
      break;
  }
  // Room in the heap for the key record and an entry on the free list.
  guarded_free(guarded_malloc(64 * 1024));
  hash_entry_give(hash_entry_take());

  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  if (pages <= 0) std::exit(11);
  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  rlimit capped = saved;
  capped.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  if (setrlimit(RLIMIT_AS, &capped) != 0) std::exit(12);
  SV** slot = hv_store_bytes(hv, fresh.data(), static_cast<int32_t>(fresh.size()), nullptr, 0);
  const int32_t max_after_store = b->MAX;
  const int32_t keys_after_store = b->KEYS;
  const bool flag_after = TN_alloc_failure_ok;
  hv_presize(hv, 1 << 20);
  const int32_t max_after_presize = b->MAX;
  setrlimit(RLIMIT_AS, &saved);

  if (!slot) std::exit(13);                      // the store succeeded
  if (max_after_store != 32767) std::exit(14);   // without doubling
  if (keys_after_store != 32768) std::exit(15);
  if (flag_after) std::exit(16);
  if (max_after_presize != 32767) std::exit(17);  // pre-sizing changed nothing
  if (!hv_exists_bytes(hv, fresh.data(), static_cast<int32_t>(fresh.size()))) std::exit(18);
  // With memory back, the next store into an empty bucket doubles.
  hv_store_bytes(hv, second.data(), static_cast<int32_t>(second.size()), nullptr, 0);
  if (b->MAX != 65535) std::exit(19);
  std::exit(0);
}

TEST_F(HashTest, DoublingAndPresizingTolerateAFailedAllocation) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer does not return null from a failed allocation";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(grow_without_memory(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
