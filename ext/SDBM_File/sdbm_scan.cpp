// The sdbm key scan: page order, and within a page the table order. A step
// takes its key from whatever page the handle holds, so an operation that
// loads another page between two steps changes what the next step sees.
#include <cerrno>
#include <cstring>

#include "ext/SDBM_File/sdbm_io.h"

namespace {

// The end of a scan, normal or not, sets the I/O error flag.
sdbm_datum scan_end(sdbm_handle* db) {
  db->flags |= SDBM_IO_ERROR;
  return {nullptr, 0};
}

// Forgets a page that failed to read or is damaged; the zeroed buffer
// reads as an empty page should a later step look at it.
sdbm_datum scan_fail(sdbm_handle* db) {
  db->held_page = -1;
  std::memset(db->page_buf, 0, sizeof db->page_buf);
  return scan_end(db);
}

sdbm_datum scan_advance(sdbm_handle* db) {
  for (;;) {
    const sdbm_datum key = sdbm_page_key_at(db->page_buf, ++db->scan_key);
    if (key.dptr) return key;
    db->scan_key = 0;
    if (db->scan_page >= SDBM_PAGE_LIMIT - 1) return scan_fail(db);
    ++db->scan_page;
    db->held_page = db->scan_page;
    int32_t got = 0;
    if (!sdbm_read_page(db, db->scan_page, db->page_buf, &got) || got == 0 ||
        !sdbm_page_is_valid(db->page_buf))
      return scan_fail(db);
  }
}

}  // namespace

sdbm_datum sdbm_scan_first(sdbm_handle* db) {
  if (!db) {
    errno = EINVAL;
    return {nullptr, 0};
  }
  if (!sdbm_read_page(db, 0, db->page_buf) || !sdbm_page_is_valid(db->page_buf))
    return scan_fail(db);
  db->held_page = 0;
  db->scan_page = 0;
  db->scan_key = 0;
  return scan_advance(db);
}

sdbm_datum sdbm_scan_next(sdbm_handle* db) {
  if (!db) {
    errno = EINVAL;
    return {nullptr, 0};
  }
  return scan_advance(db);
}
