// sdbm: a small on-disk hash database of byte-string keys and values.
//
// A database is two files: NAME.pag, an array of 1024-byte pages holding
// the pairs, and NAME.dir, a bitmap of the pages that have been split. A
// key's page is found from its hash by walking the directory bits; a page
// that overflows is split in two by one more hash bit. Every change is
// written back at once. Failures set errno and the handle's sticky I/O
// error flag; nothing here dies or prints, except one message on
// descriptor 2 when a store cannot make room.
#pragma once

#include <cstdint>

// A key or value: bytes (possibly inside the handle's page buffer) and a
// length. The null item is (nullptr, 0); an item is bad when its pointer
// is null or its length negative. An empty item is a valid key or value.
struct sdbm_datum {
  const char* dptr;
  int32_t dsize;
};

constexpr int32_t SDBM_PAGE_SIZE = 1024;
constexpr int32_t SDBM_DIR_BLOCK_SIZE = 4096;
constexpr int32_t SDBM_PAIR_MAX = 1008;    // key + value bytes that fit one page
constexpr int32_t SDBM_SPLIT_MAX = 10;     // split rounds before a store gives up
constexpr int32_t SDBM_PAGE_LIMIT = 1 << 21;  // pages whose offset fits 31 bits
constexpr int32_t SDBM_REPLACE = 1;        // sdbm_insert mode; any other inserts

constexpr int32_t SDBM_READ_ONLY = 1;  // flags bit: opened read-only
constexpr int32_t SDBM_IO_ERROR = 2;   // flags bit: an operation failed

// One open database. Bit numbers are kept 64 bits wide: the walk's child
// numbers and the raised limit can pass 2^31 before they are refused.
struct sdbm_handle {
  int32_t dir_fd;
  int32_t pag_fd;
  int32_t flags;
  int64_t dir_bits;    // directory bits taken to exist
  int64_t cur_bit;     // directory bit of the page found last
  uint32_t cur_mask;   // hash mask of that page, 2^depth - 1
  int32_t scan_page;   // page of the key scan
  int32_t scan_key;    // 1-based number of the key the scan returned last
  int32_t held_page;   // page in page_buf, -1 for none
  char page_buf[SDBM_PAGE_SIZE];
  int32_t held_dir_block;  // directory block in dir_buf, -1 for none
  unsigned char dir_buf[SDBM_DIR_BLOCK_SIZE];
};

// Opens NAME.dir and NAME.pag with the open(2) flags and permission bits;
// null with errno set on failure.
sdbm_handle* sdbm_open_base(const char* name, int flags, int mode);
sdbm_handle* sdbm_open_files(const char* dir_path, const char* pag_path, int flags, int mode);
void sdbm_close_db(sdbm_handle* db);

// Items returned point into the handle's page buffer and stay valid until
// the next operation on the handle.
sdbm_datum sdbm_lookup(sdbm_handle* db, sdbm_datum key);
// 0 stored, 1 key present (insert mode), -1 failure.
int32_t sdbm_insert(sdbm_handle* db, sdbm_datum key, sdbm_datum value, int32_t mode);
// 0 removed, -1 absent or failure.
int32_t sdbm_remove(sdbm_handle* db, sdbm_datum key);
sdbm_datum sdbm_scan_first(sdbm_handle* db);
sdbm_datum sdbm_scan_next(sdbm_handle* db);

uint32_t sdbm_key_hash(const char* bytes, int32_t len);

// ---- Page routines, on a bare 1024-byte page ----
// Word 0 is the count n of offset words in use (2 per pair); words 1..n
// alternate key and value offsets, pairs packed down from the page's end.

bool sdbm_page_is_valid(const char* page);
bool sdbm_page_has_room(const char* page, int32_t need);
// The caller has made sure of the room.
void sdbm_page_add_pair(char* page, sdbm_datum key, sdbm_datum value);
// Index of the key's offset word, 0 when absent.
int32_t sdbm_page_find_key(const char* page, int32_t n, sdbm_datum key);
sdbm_datum sdbm_page_get_value(const char* page, sdbm_datum key);
bool sdbm_page_has_key(const char* page, sdbm_datum key);
// Key number num (1-based), or the null item.
sdbm_datum sdbm_page_key_at(const char* page, int32_t num);
// 1 removed, 0 absent; the other pairs keep their order.
int32_t sdbm_page_remove_pair(char* page, sdbm_datum key);
// Moves the pairs whose key hash has bit s set to fresh_page; the others
// stay on page. Both keep their relative order.
void sdbm_page_split(char* page, char* fresh_page, uint32_t s);
