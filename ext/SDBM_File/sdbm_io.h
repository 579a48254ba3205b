// The sdbm library's file transfers and page walk, shared by its
// operations and its key scan.
#pragma once

#include "ext/SDBM_File/sdbm.h"

// Reads page into buf; the part past the end of the file reads as zeros.
// false (errno set) on a failed read or a page beyond the offset limit.
// With got, the byte count read is stored there.
bool sdbm_read_page(sdbm_handle* db, int32_t page, char* buf, int32_t* got = nullptr);
// Writes buf as page; false (errno set) on failure.
bool sdbm_write_page(sdbm_handle* db, int32_t page, const char* buf);

// Finds and holds the page of a hash: true when it is in page_buf. On a
// failure (I/O or a damaged page) no page is held.
bool sdbm_load_page(sdbm_handle* db, uint32_t hash);
bool sdbm_dir_test_bit(sdbm_handle* db, int64_t bit);
bool sdbm_dir_set_bit(sdbm_handle* db, int64_t bit);
