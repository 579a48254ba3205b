// The sdbm database: files, splits, scans, failures and damaged pages, in a
// temporary directory of each test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ext/SDBM_File/sdbm.h"
#include "ext/SDBM_File/sdbm_io.h"

namespace {

// Exercises the database through its public calls and, beside them, through the raw bytes of its
// .dir and .pag files. Each test gets a temporary directory; it opens a database there, inserts,
// looks up, scans or removes, and compares return values, errno and the handle's flags. Some tests
// write a file by hand before opening, to begin from a directory or page that would be slow or
// impossible to reach by inserting. Keys and values travel as datums that only borrow the string's
// bytes, so the string has to outlive the call that uses them.
sdbm_datum item(const std::string& s) { return {s.data(), static_cast<int32_t>(s.size())}; }
// A null dptr means "no such item" while a zero dsize is a real empty value, so the two give
// different strings.
std::string text(sdbm_datum d) { return d.dptr ? std::string(d.dptr, static_cast<size_t>(d.dsize)) : "<null>"; }
uint32_t hash_of(const std::string& s) { return sdbm_key_hash(s.data(), static_cast<int32_t>(s.size())); }

class SdbmDb : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable local array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/tarn_sdbm_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    base_ = dir_ + "/db";
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // O_CREAT without O_TRUNC: a second call in the same test opens the existing files with their
  // contents.
  sdbm_handle* open_rw() { return sdbm_open_base(base_.c_str(), O_RDWR | O_CREAT, 0644); }

  // Reads the file through its own stream, so it shows what has reached the file and not what the
  // handle holds in memory. A missing file gives the same empty string as an empty one.
  std::string file(const char* suffix) const {
    std::ifstream in(base_ + suffix, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Replaces the whole file; the tests call it before opening the database.
  void write(const char* suffix, const std::string& bytes) const {
    std::ofstream out(base_ + suffix, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Collects into a set, which drops page order and would hide a key delivered twice.
  static std::set<std::string> scan(sdbm_handle* db) {
    std::set<std::string> keys;
    for (sdbm_datum k = sdbm_scan_first(db); k.dptr; k = sdbm_scan_next(db)) keys.insert(text(k));
    return keys;
  }

  std::string dir_;
  std::string base_;
};

TEST_F(SdbmDb, NewDatabaseLivesOnPageZeroUntilItSplits) {
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(file(".dir"), "");
  EXPECT_EQ(sdbm_insert(db, item("a"), item("xy"), SDBM_REPLACE), 0);
  EXPECT_EQ(sdbm_insert(db, item("bc"), item(""), SDBM_REPLACE), 0);
  const std::string pag = file(".pag");
  ASSERT_EQ(pag.size(), 1024u);
  // Little-endian words: a count of 4, then 1023 and 1021 for "a" and "xy", 1019 and 1019 for "bc"
  // and its empty value. Data fills the page from the end downwards.
  EXPECT_EQ(pag.substr(0, 10), std::string("\x04\x00\xff\x03\xfd\x03\xfb\x03\xfb\x03", 10));
  EXPECT_EQ(pag.substr(1019), "bcxya");
  EXPECT_EQ(file(".dir"), "");
  const sdbm_datum empty = sdbm_lookup(db, item("bc"));
  ASSERT_NE(empty.dptr, nullptr);
  EXPECT_EQ(empty.dsize, 0);
  EXPECT_EQ(sdbm_lookup(db, item("zz")).dptr, nullptr);
  // Looking up an absent key is a normal result and must not raise the error flag.
  EXPECT_EQ(db->flags, 0);
  sdbm_close_db(db);
}

TEST_F(SdbmDb, ManySplitsAndAReopenKeepEveryPair) {
  std::map<std::string, std::string> pairs;
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  for (int i = 0; i < 3000; ++i) {
    const std::string k = "key" + std::to_string(i);
    // Lengths run from 1 to 43 bytes, so pages fill unevenly and split at different counts.
    const std::string v = std::string(static_cast<size_t>(i % 40), 'v') + std::to_string(i);
    pairs[k] = v;
    ASSERT_EQ(sdbm_insert(db, item(k), item(v), SDBM_REPLACE), 0) << k;
  }
  EXPECT_GT(file(".dir").size(), 0u);
  EXPECT_GT(file(".pag").size(), 50u * 1024);
  sdbm_close_db(db);

  // A fresh handle has to find every pair by way of the files alone.
  db = sdbm_open_base(base_.c_str(), O_RDONLY, 0);
  ASSERT_NE(db, nullptr);
  for (const auto& [k, v] : pairs) ASSERT_EQ(text(sdbm_lookup(db, item(k))), v) << k;
  std::set<std::string> expected;
  for (const auto& kv : pairs) expected.insert(kv.first);
  EXPECT_EQ(scan(db), expected);
  // The scan ends by trying to read beyond the last page, which sets SDBM_IO_ERROR even though
  // nothing failed.
  EXPECT_EQ(db->flags, SDBM_READ_ONLY | SDBM_IO_ERROR);
  errno = 0;
  EXPECT_EQ(sdbm_insert(db, item("new"), item("x"), SDBM_REPLACE), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(sdbm_remove(db, item("key1")), -1);
  EXPECT_EQ(errno, EPERM);
  sdbm_close_db(db);
}

TEST_F(SdbmDb, InsertModeReplaceModeAndRemove) {
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(sdbm_insert(db, item("k1"), item("one"), 0), 0);
  ASSERT_EQ(sdbm_insert(db, item("k2"), item("two"), 0), 0);
  const std::string before = file(".pag");
  // Without SDBM_REPLACE an existing key yields 1, neither success nor -1, and the page is left
  // alone.
  EXPECT_EQ(sdbm_insert(db, item("k1"), item("other"), 0), 1);
  EXPECT_EQ(file(".pag"), before);
  EXPECT_EQ(text(sdbm_lookup(db, item("k1"))), "one");
  // Replacing moves the pair below the others.
  EXPECT_EQ(sdbm_insert(db, item("k1"), item("uno"), SDBM_REPLACE), 0);
  // A vector here, since the order of the pairs on the page is what is being checked.
  std::vector<std::string> order;
  for (sdbm_datum k = sdbm_scan_first(db); k.dptr; k = sdbm_scan_next(db)) order.push_back(text(k));
  EXPECT_EQ(order, (std::vector<std::string>{"k2", "k1"}));
  // The completed scan left the flag set; clearing it lets the later check show that a failed
  // remove does not set it.
  db->flags &= ~SDBM_IO_ERROR;
  EXPECT_EQ(sdbm_remove(db, item("k2")), 0);
  errno = 0;
  EXPECT_EQ(sdbm_remove(db, item("k2")), -1);
  // Removing an absent key returns -1 with errno untouched, which separates it from a refused
  // call.
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(db->flags, 0);
  EXPECT_EQ(text(sdbm_lookup(db, item("k1"))), "uno");
  sdbm_close_db(db);
}

TEST_F(SdbmDb, PairSizeLimitAndBadArguments) {
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  // Key and value together make 1 + 1007 = 1008 bytes, which is accepted; the two-byte key below
  // makes 1009 and is refused.
  EXPECT_EQ(sdbm_insert(db, item("k"), item(std::string(1007, 'v')), SDBM_REPLACE), 0);
  errno = 0;
  EXPECT_EQ(sdbm_insert(db, item("k2"), item(std::string(1007, 'v')), SDBM_REPLACE), -1);
  EXPECT_EQ(errno, EINVAL);
  // A bad argument is reported through errno only and does not mark the database as failed.
  EXPECT_EQ(db->flags, 0);
  EXPECT_EQ(text(sdbm_lookup(db, item("k"))), std::string(1007, 'v'));
  errno = 0;
  EXPECT_EQ(sdbm_lookup(db, {nullptr, 0}).dptr, nullptr);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(sdbm_insert(db, {"k", -1}, item("v"), SDBM_REPLACE), -1);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(sdbm_scan_next(nullptr).dptr, nullptr);
  EXPECT_EQ(errno, EINVAL);
  sdbm_close_db(db);
  errno = 0;
  EXPECT_EQ(sdbm_open_base("", O_RDWR, 0), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(sdbm_open_base((dir_ + "/no/such").c_str(), O_RDWR, 0), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SdbmDb, EmptyScanAndWriteOnlyOpen) {
  sdbm_handle* db = sdbm_open_base(base_.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->flags, 0);
  EXPECT_EQ(sdbm_scan_first(db).dptr, nullptr);
  EXPECT_EQ(db->flags, SDBM_IO_ERROR);
  // Cleared by hand, because the scan of the empty database has just set it.
  db->flags = 0;
  EXPECT_EQ(sdbm_insert(db, item("a"), item("b"), SDBM_REPLACE), 0);
  // The pair can be read back although the open asked for writing only.
  EXPECT_EQ(text(sdbm_lookup(db, item("a"))), "b");
  sdbm_close_db(db);
}

TEST_F(SdbmDb, ScanPassesOverHolesAndEmptiedPages) {
  // Pages 0 to 2 are holes in the file; page 3 holds the one pair.
  write(".dir", std::string(1, '\x07'));  // nodes 0, 1 and 2 split: depth 2, four pages
  std::string key;
  // Looks for a key whose two low hash bits are both 1, which at depth 2 selects page 3.
  for (int i = 0;; ++i) {
    key = "k" + std::to_string(i);
    if ((hash_of(key) & 3) == 3) break;
  }
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(sdbm_insert(db, item(key), item("v"), SDBM_REPLACE), 0);
  // Writing page 3 at offset 3072 stretches the file to four pages; the three before it read as
  // zeros.
  EXPECT_EQ(file(".pag").size(), 4u * 1024);
  EXPECT_EQ(scan(db), (std::set<std::string>{key}));
  sdbm_close_db(db);
}

TEST_F(SdbmDb, DamagedPageIsRefusedAndNothingIsWritten) {
  std::string page(1024, '\0');
  page[0] = 2;  // one pair whose value offset lies inside the table
  // Bytes 2 and 3 form 0x0400 = 1024, a key of length zero at the page's end. The value offset
  // that follows is 1, inside the six bytes of table.
  page[2] = static_cast<char>(0x00);
  page[3] = 0x04;
  page[4] = 1;
  write(".pag", page);
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(sdbm_lookup(db, item("a")).dptr, nullptr);
  EXPECT_EQ(db->flags, SDBM_IO_ERROR);
  // The refused page must not stay behind as the held page, or a later call could use it without
  // reading it again.
  EXPECT_EQ(db->held_page, -1);
  EXPECT_EQ(sdbm_insert(db, item("a"), item("b"), SDBM_REPLACE), -1);
  EXPECT_EQ(sdbm_remove(db, item("a")), -1);
  EXPECT_EQ(sdbm_scan_first(db).dptr, nullptr);
  EXPECT_EQ(file(".pag"), page);
  sdbm_close_db(db);
}

TEST_F(SdbmDb, CollidingKeysGiveUpAfterTenSplits) {
  // Three keys whose hashes agree in their low 12 bits never part.
  std::map<uint32_t, std::vector<std::string>> by_low;
  std::vector<std::string> keys;
  // Ends after at most 8193 keys: 4096 buckets can take two keys each before one must receive a
  // third.
  for (int i = 0; keys.empty(); ++i) {
    const std::string k = "c" + std::to_string(i);
    auto& bucket = by_low[hash_of(k) & 0xfff];
    bucket.push_back(k);
    if (bucket.size() == 3) keys = bucket;
  }
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  // Two such pairs fit on a 1024-byte page and three do not, so the third insert has to split.
  const std::string value(400, 'x');
  EXPECT_EQ(sdbm_insert(db, item(keys[0]), item(value), SDBM_REPLACE), 0);
  EXPECT_EQ(sdbm_insert(db, item(keys[1]), item(value), SDBM_REPLACE), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(sdbm_insert(db, item(keys[2]), item(value), SDBM_REPLACE), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "sdbm: cannot insert after SPLTMAX attempts.\n");
  EXPECT_EQ(db->flags & SDBM_IO_ERROR, SDBM_IO_ERROR);
  // The splits made before giving up must leave the two earlier pairs reachable.
  EXPECT_EQ(text(sdbm_lookup(db, item(keys[0]))), value);
  EXPECT_EQ(text(sdbm_lookup(db, item(keys[1]))), value);
  EXPECT_EQ(sdbm_lookup(db, item(keys[2])).dptr, nullptr);
  sdbm_close_db(db);
}

TEST_F(SdbmDb, FailedDirectoryWriteLosesNoPair) {
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  std::vector<std::string> stored;
  // The directory can no longer be written: the first split fails.
  const int ro = open((base_ + ".dir").c_str(), O_RDONLY);
  ASSERT_GE(ro, 0);
  // Puts the read-only file behind the descriptor number the handle already uses: directory reads
  // still work and writes fail.
  ASSERT_GE(dup2(ro, db->dir_fd), 0);
  close(ro);
  int32_t result = 0;
  // Each pair takes 54 or 55 bytes plus 4 of table, so 17 fill page 0 and the next insert needs a
  // split.
  for (int i = 0; result == 0; ++i) {
    const std::string k = "key" + std::to_string(i);
    result = sdbm_insert(db, item(k), item(std::string(50, 'v')), SDBM_REPLACE);
    if (result == 0) stored.push_back(k);
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(db->held_page, -1);
  for (const std::string& k : stored) ASSERT_EQ(text(sdbm_lookup(db, item(k))), std::string(50, 'v')) << k;
  sdbm_close_db(db);
  // Reopening repeats the check against the files, without anything the first handle kept in
  // memory.
  db = open_rw();
  for (const std::string& k : stored) ASSERT_EQ(text(sdbm_lookup(db, item(k))), std::string(50, 'v')) << k;
  sdbm_close_db(db);
}

TEST_F(SdbmDb, DirectoryBitsInALaterBlock) {
  // Split every node on the path of one key down to depth 16: its node
  // numbers pass 32768, so the walk reads the directory's second block.
  const std::string key = "deep";
  const uint32_t h = hash_of(key);
  // 8192 bytes are two 4096-byte blocks, or 65536 bits.
  std::string dir(8192, '\0');
  int64_t bit = 0;
  for (int depth = 0; depth < 16; ++depth) {
    dir[static_cast<size_t>(bit / 8)] = static_cast<char>(dir[static_cast<size_t>(bit / 8)] | (1 << (bit % 8)));
    // The children of node n are 2n + 1 for a 0 hash bit and 2n + 2 for a 1, lowest hash bit
    // first. The last node marked is at depth 15, at most 65534, and so still inside the 8192
    // bytes.
    bit = 2 * bit + (((h >> depth) & 1) ? 2 : 1);
  }
  ASSERT_GT(bit / 8, 4096);
  write(".dir", dir);
  sdbm_handle* db = open_rw();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->dir_bits, 65536);
  ASSERT_EQ(sdbm_insert(db, item(key), item("v"), SDBM_REPLACE), 0);
  // After 16 splits the page number is the low 16 bits of the hash.
  EXPECT_EQ(db->held_page, static_cast<int32_t>(h & 0xffff));
  EXPECT_EQ(file(".pag").size(), (static_cast<size_t>(h & 0xffff) + 1) * 1024);
  // A bit far above the limit raises it far enough to be reached.
  ASSERT_TRUE(sdbm_dir_set_bit(db, 131070));
  EXPECT_GT(db->dir_bits, 131070);
  sdbm_close_db(db);
  db = open_rw();
  EXPECT_EQ(text(sdbm_lookup(db, item(key))), "v");
  sdbm_close_db(db);
}

}  // namespace
