// sdbm database operations: open, close, lookup, store with page splits,
// removal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ext/SDBM_File/sdbm_io.h"

namespace {

bool bad_item(sdbm_datum item) { return item.dptr == nullptr || item.dsize < 0; }

// Forgets the held page after a failure: the buffer may hold changes that
// are not in the file.
void drop_page(sdbm_handle* db) {
  db->held_page = -1;
  std::memset(db->page_buf, 0, sizeof db->page_buf);
}

// The checks before a store or removal: a handle, a good key, and a
// database open for writing (errno set otherwise).
bool may_change(sdbm_handle* db, sdbm_datum key) {
  if (!db || bad_item(key)) {
    errno = EINVAL;
    return false;
  }
  if (db->flags & SDBM_READ_ONLY) {
    errno = EPERM;
    return false;
  }
  return true;
}

int32_t fail_io(sdbm_handle* db) {
  db->flags |= SDBM_IO_ERROR;
  drop_page(db);
  return -1;
}

// Splits the held page until it has room for need bytes, at most
// SDBM_SPLIT_MAX times. Each split writes the new page first, then the
// directory bit, then the page that keeps the lower half, so a failure at
// any step loses no pair (at worst it leaves unreachable copies).
bool split_for_room(sdbm_handle* db, uint32_t hash, int32_t need) {
  char fresh[SDBM_PAGE_SIZE];
  for (int32_t round = 0; round < SDBM_SPLIT_MAX; ++round) {
    if (db->cur_mask == UINT32_MAX) return false;
    const uint32_t s = db->cur_mask + 1;
    const uint32_t q = (hash & db->cur_mask) | s;
    if (q >= static_cast<uint32_t>(SDBM_PAGE_LIMIT)) {
      errno = EINVAL;
      return false;
    }
    sdbm_page_split(db->page_buf, fresh, s);
    if (!sdbm_write_page(db, static_cast<int32_t>(q), fresh)) return false;
    if (!sdbm_dir_set_bit(db, db->cur_bit)) return false;
    if (!sdbm_write_page(db, db->held_page, db->page_buf)) return false;
    if (hash & s) {
      db->held_page = static_cast<int32_t>(q);
      std::memcpy(db->page_buf, fresh, sizeof fresh);
    }
    if (sdbm_page_has_room(db->page_buf, need)) return true;
    // Both halves are in the file: descend as the page walk would.
    db->cur_bit = 2 * db->cur_bit + ((hash & s) ? 2 : 1);
    db->cur_mask |= s;
  }
  static const char message[] = "sdbm: cannot insert after SPLTMAX attempts.\n";
  const ssize_t ignored = write(2, message, sizeof message - 1);
  (void)ignored;
  return false;
}

}  // namespace

sdbm_handle* sdbm_open_base(const char* name, int flags, int mode) {
  if (!name || !*name) {
    errno = EINVAL;
    return nullptr;
  }
  const size_t len = std::strlen(name);
  char* paths = static_cast<char*>(std::malloc(2 * len + 4 + 4 + 2));
  if (!paths) {
    errno = ENOMEM;
    return nullptr;
  }
  char* dir_path = paths;
  char* pag_path = paths + len + 5;
  std::memcpy(dir_path, name, len);
  std::memcpy(dir_path + len, ".dir", 5);
  std::memcpy(pag_path, name, len);
  std::memcpy(pag_path + len, ".pag", 5);
  sdbm_handle* db = sdbm_open_files(dir_path, pag_path, flags, mode);
  const int saved = errno;
  std::free(paths);
  errno = saved;
  return db;
}

sdbm_handle* sdbm_open_files(const char* dir_path, const char* pag_path, int flags, int mode) {
  auto* db = static_cast<sdbm_handle*>(std::calloc(1, sizeof(sdbm_handle)));
  if (!db) {
    errno = ENOMEM;
    return nullptr;
  }
  // Pages are read back before they are changed: write-only opens read-write.
  const int access = flags & O_ACCMODE;
  if (access & O_WRONLY)
    flags = (flags & ~O_ACCMODE) | O_RDWR;
  else if (access == O_RDONLY)
    db->flags |= SDBM_READ_ONLY;
  db->pag_fd = open(pag_path, flags, mode);
  if (db->pag_fd < 0) {
    std::free(db);
    return nullptr;
  }
  db->dir_fd = open(dir_path, flags, mode);
  struct stat st;
  if (db->dir_fd < 0 || fstat(db->dir_fd, &st) < 0) {
    const int saved = errno;
    if (db->dir_fd >= 0) close(db->dir_fd);
    close(db->pag_fd);
    std::free(db);
    errno = saved;
    return nullptr;
  }
  // An empty directory is one block of zeros, held from the start.
  db->held_dir_block = st.st_size == 0 ? 0 : -1;
  db->held_page = -1;
  db->dir_bits = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(st.st_size) * 8));
  return db;
}

void sdbm_close_db(sdbm_handle* db) {
  if (!db) {
    errno = EINVAL;
    return;
  }
  close(db->dir_fd);
  close(db->pag_fd);
  std::free(db);
}

sdbm_datum sdbm_lookup(sdbm_handle* db, sdbm_datum key) {
  if (!db || bad_item(key)) {
    errno = EINVAL;
    return {nullptr, 0};
  }
  if (!sdbm_load_page(db, sdbm_key_hash(key.dptr, key.dsize))) {
    fail_io(db);
    return {nullptr, 0};
  }
  return sdbm_page_get_value(db->page_buf, key);
}

int32_t sdbm_insert(sdbm_handle* db, sdbm_datum key, sdbm_datum value, int32_t mode) {
  if (!may_change(db, key)) return -1;
  const int64_t need = int64_t{key.dsize} + value.dsize;
  if (need < 0 || need > SDBM_PAIR_MAX || (value.dsize > 0 && !value.dptr)) {
    errno = EINVAL;
    return -1;
  }
  const uint32_t hash = sdbm_key_hash(key.dptr, key.dsize);
  if (!sdbm_load_page(db, hash)) return fail_io(db);
  if (mode == SDBM_REPLACE)
    sdbm_page_remove_pair(db->page_buf, key);
  else if (sdbm_page_has_key(db->page_buf, key))
    return 1;
  const auto need32 = static_cast<int32_t>(need);
  if (!sdbm_page_has_room(db->page_buf, need32) && !split_for_room(db, hash, need32))
    return fail_io(db);
  sdbm_page_add_pair(db->page_buf, key, value);
  if (!sdbm_write_page(db, db->held_page, db->page_buf)) return fail_io(db);
  return 0;
}

int32_t sdbm_remove(sdbm_handle* db, sdbm_datum key) {
  if (!may_change(db, key)) return -1;
  if (!sdbm_load_page(db, sdbm_key_hash(key.dptr, key.dsize))) return fail_io(db);
  if (!sdbm_page_remove_pair(db->page_buf, key)) return -1;
  if (!sdbm_write_page(db, db->held_page, db->page_buf)) return fail_io(db);
  return 0;
}
