// The sdbm page routines and key hash, on bare 1024-byte pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ext/SDBM_File/sdbm.h"

namespace {

// Checks the routines that work on a single page in memory, with no database or file involved. A
// page is a table of 16-bit words growing up from the start, a count followed by a key offset and
// a value offset per pair, while the bytes themselves are packed down from the end. The tests
// build pages either through the add routine or word by word, then compare table, data bytes and
// lookups. The hash is tested here too, because a split uses one of its bits to decide which page
// a pair goes to.
sdbm_datum item(const std::string& s) { return {s.data(), static_cast<int32_t>(s.size())}; }
std::string text(sdbm_datum d) { return d.dptr ? std::string(d.dptr, static_cast<size_t>(d.dsize)) : "<null>"; }

// Joins the bytes low first and then sign-extends, so FE FF reads as -2.
int32_t word(const char* page, int32_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(page) + 2 * i;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
// The inverse of word(); masking each byte lets a negative such as -2 be stored as FE FF.
void set_word(char* page, int32_t i, int32_t v) {
  page[2 * i] = static_cast<char>(v & 0xff);
  page[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
}

// Starts as all zeros, which is a valid page with no pairs.
struct Page {
  char bytes[SDBM_PAGE_SIZE] = {};
  // Does not ask sdbm_page_has_room first, so the caller must keep the pairs within the page.
  void add(const std::string& k, const std::string& v) { sdbm_page_add_pair(bytes, item(k), item(v)); }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    // Pair numbers start at 1, and a null dptr marks the end.
    for (int32_t i = 1;; ++i) {
      const sdbm_datum k = sdbm_page_key_at(bytes, i);
      if (!k.dptr) return out;
      out.push_back(text(k));
    }
  }
};

TEST(SdbmHash, SignedBytesModuloTwoToThe32) {
  // Multiplying by 65599 and adding each byte gives 97, then 6363201, then 417419622498, which is
  // 807794786 modulo 2^32.
  EXPECT_EQ(sdbm_key_hash("abc", 3), 807794786u);
  // The byte counts as -1, which wraps to 2^32 - 1.
  EXPECT_EQ(sdbm_key_hash("\xff", 1), 4294967295u);
  EXPECT_EQ(sdbm_key_hash("", 0), 0u);
}

TEST(SdbmPage, LayoutOfTwoPairs) {
  Page p;
  p.add("a", "xy");
  p.add("bc", "");
  const unsigned char head[] = {0x04, 0x00, 0xFF, 0x03, 0xFD, 0x03, 0xFB, 0x03, 0xFB, 0x03};
  EXPECT_EQ(std::memcmp(p.bytes, head, sizeof head), 0);
  EXPECT_EQ(std::string(p.bytes + 1019, 5), "bcxya");
  // Free space 1019 - 10 = 1009: room for a pair of 1005 bytes, not 1006.
  EXPECT_TRUE(sdbm_page_has_room(p.bytes, 1005));
  // The new pair's two offsets take 4 of the 1009 free bytes, which leaves 1005.
  EXPECT_FALSE(sdbm_page_has_room(p.bytes, 1006));
  EXPECT_EQ(text(sdbm_page_get_value(p.bytes, item("a"))), "xy");
  const sdbm_datum empty = sdbm_page_get_value(p.bytes, item("bc"));
  ASSERT_NE(empty.dptr, nullptr);
  EXPECT_EQ(empty.dsize, 0);
  // "b" is a prefix of the stored "bc"; the lengths must match as well.
  EXPECT_EQ(sdbm_page_get_value(p.bytes, item("b")).dptr, nullptr);
  EXPECT_TRUE(sdbm_page_has_key(p.bytes, item("bc")));
  EXPECT_FALSE(sdbm_page_has_key(p.bytes, item("zz")));
  EXPECT_TRUE(sdbm_page_is_valid(p.bytes));
}

TEST(SdbmPage, EmptyPageAndLargestPair) {
  Page p;
  EXPECT_TRUE(sdbm_page_is_valid(p.bytes));
  EXPECT_EQ(sdbm_page_key_at(p.bytes, 1).dptr, nullptr);
  EXPECT_TRUE(sdbm_page_has_room(p.bytes, SDBM_PAIR_MAX));
  // With only the count word in use 1022 bytes are free; less 4 for offsets, 1018 remain, 10 above
  // the 1008-byte pair limit.
  EXPECT_FALSE(sdbm_page_has_room(p.bytes, SDBM_PAIR_MAX + 11));
  p.add(std::string(8, 'k'), std::string(1000, 'v'));
  // The value begins at 1024 - 8 - 1000 = 16, well clear of the six-byte table.
  EXPECT_EQ(word(p.bytes, 2), 16);
  EXPECT_EQ(text(sdbm_page_get_value(p.bytes, item(std::string(8, 'k')))), std::string(1000, 'v'));
}

TEST(SdbmPage, RemovingFromTheMiddleClosesTheGapInOrder) {
  Page p;
  p.add("one", "1");
  p.add("two", "22");
  p.add("three", "333");
  EXPECT_EQ(sdbm_page_remove_pair(p.bytes, item("two")), 1);
  // The count is of offsets, two for each pair, so 4 means two pairs.
  EXPECT_EQ(word(p.bytes, 0), 4);
  EXPECT_EQ(p.keys(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(text(sdbm_page_get_value(p.bytes, item("three"))), "333");
  // The 5 bytes of "two" and "22" are closed up: the value of "three" moves from 1007 to 1012,
  // behind the 4 bytes of the first pair.
  EXPECT_EQ(word(p.bytes, 4), 1024 - 4 - 8);
  EXPECT_TRUE(sdbm_page_is_valid(p.bytes));
  EXPECT_EQ(sdbm_page_remove_pair(p.bytes, item("two")), 0);
  // Removing the first and then the last pair.
  EXPECT_EQ(sdbm_page_remove_pair(p.bytes, item("one")), 1);
  EXPECT_EQ(p.keys(), (std::vector<std::string>{"three"}));
  // Now alone on the page, "three" has its key at 1024 - 5 = 1019.
  EXPECT_EQ(word(p.bytes, 1), 1019);
  EXPECT_EQ(sdbm_page_remove_pair(p.bytes, item("three")), 1);
  EXPECT_EQ(word(p.bytes, 0), 0);
  // The old bytes stay where they were.
  EXPECT_EQ(std::string(p.bytes + 1016, 3), "333");
}

TEST(SdbmPage, SplitKeepsRelativeOrderOnBothPages) {
  Page p;
  std::vector<std::string> low, high;
  for (int i = 0; i < 20; ++i) {
    const std::string k = "key" + std::to_string(i);
    p.add(k, "v" + std::to_string(i));
    (sdbm_key_hash(k.data(), static_cast<int32_t>(k.size())) & 4 ? high : low).push_back(k);
  }
  Page fresh;
  // Pairs whose hash has bit 4 set move to the second page, which has to start out zeroed.
  sdbm_page_split(p.bytes, fresh.bytes, 4);
  EXPECT_EQ(p.keys(), low);
  EXPECT_EQ(fresh.keys(), high);
  // Values must travel with their keys: the digits after "key" are the digits after "v".
  EXPECT_EQ(text(sdbm_page_get_value(fresh.bytes, item(high.front()))),
            "v" + high.front().substr(3));
}

TEST(SdbmPage, ValidityRefusesDamagedTables) {
  struct row {
    const char* what;
    std::vector<int32_t> words;
    bool valid;
  };
  // Each bad row breaks one rule. A count of 512 needs 513 words, or 1026 bytes; in the increasing
  // row the second key at 1010 lies above the first value at 990; an offset of 4 falls inside the
  // six-byte table.
  const row rows[] = {
      {"ordered pair", {2, 1020, 1016}, true},
      {"negative count", {-2}, false},
      {"count past the page", {512}, false},
      {"odd count", {1, 1020}, false},
      {"key offset above the page", {2, 1030, 1020}, false},
      {"value above its key", {2, 1000, 1010}, false},
      {"offsets increasing", {4, 1000, 990, 1010, 1005}, false},
      {"offset inside the table", {2, 4, 2}, false},
      {"negative offset", {2, 1000, -5}, false},
  };
  for (const row& r : rows) {
    char page[SDBM_PAGE_SIZE] = {};
    for (size_t i = 0; i < r.words.size(); ++i) set_word(page, static_cast<int32_t>(i), r.words[i]);
    EXPECT_EQ(sdbm_page_is_valid(page), r.valid) << r.what;
  }
}

}  // namespace
