// sdbm file transfers, the directory bitmap and the page walk. Transfers
// use explicit offsets (pread/pwrite), so no step depends on where an
// earlier, possibly failed, transfer left the file position.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ext/SDBM_File/sdbm_io.h"

namespace {

// Offsets in the files stay below 2^31, as 32-bit signed products of page
// and block numbers would; a larger one is refused like a failed seek.
constexpr int64_t OFFSET_LIMIT = int64_t{1} << 31;

bool offset_ok(int64_t offset, int32_t size) {
  if (offset >= 0 && offset + size <= OFFSET_LIMIT) return true;
  errno = EINVAL;
  return false;
}

// Reads size bytes at offset; what lies past the end of the file is zero.
bool read_at(int fd, int64_t offset, char* buf, int32_t size, int32_t* got) {
  if (!offset_ok(offset, size)) return false;
  int32_t done = 0;
  while (done < size) {
    const ssize_t r = pread(fd, buf + done, static_cast<size_t>(size - done), offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    done += static_cast<int32_t>(r);
  }
  std::memset(buf + done, 0, static_cast<size_t>(size - done));
  if (got) *got = done;
  return true;
}

bool write_at(int fd, int64_t offset, const char* buf, int32_t size) {
  if (!offset_ok(offset, size)) return false;
  int32_t done = 0;
  while (done < size) {
    const ssize_t w = pwrite(fd, buf + done, static_cast<size_t>(size - done), offset + done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<int32_t>(w);
  }
  return true;
}

// Holds the directory block of a bit; false on a failed read.
bool load_dir_block(sdbm_handle* db, int64_t block) {
  if (block == db->held_dir_block) return true;
  if (!read_at(db->dir_fd, block * SDBM_DIR_BLOCK_SIZE, reinterpret_cast<char*>(db->dir_buf),
               SDBM_DIR_BLOCK_SIZE, nullptr)) {
    db->held_dir_block = -1;
    return false;
  }
  db->held_dir_block = static_cast<int32_t>(block);
  return true;
}

constexpr int64_t BITS_PER_BLOCK = int64_t{SDBM_DIR_BLOCK_SIZE} * 8;

}  // namespace

bool sdbm_read_page(sdbm_handle* db, int32_t page, char* buf, int32_t* got) {
  return read_at(db->pag_fd, int64_t{page} * SDBM_PAGE_SIZE, buf, SDBM_PAGE_SIZE, got);
}

bool sdbm_write_page(sdbm_handle* db, int32_t page, const char* buf) {
  return write_at(db->pag_fd, int64_t{page} * SDBM_PAGE_SIZE, buf, SDBM_PAGE_SIZE);
}

bool sdbm_dir_test_bit(sdbm_handle* db, int64_t bit) {
  const int64_t byte = bit / 8;
  if (!load_dir_block(db, byte / SDBM_DIR_BLOCK_SIZE)) return false;
  return (db->dir_buf[byte % SDBM_DIR_BLOCK_SIZE] & (1u << (bit % 8))) != 0;
}

bool sdbm_dir_set_bit(sdbm_handle* db, int64_t bit) {
  const int64_t byte = bit / 8;
  const int64_t block = byte / SDBM_DIR_BLOCK_SIZE;
  if (!load_dir_block(db, block)) return false;
  db->dir_buf[byte % SDBM_DIR_BLOCK_SIZE] |= static_cast<unsigned char>(1u << (bit % 8));
  if (!write_at(db->dir_fd, block * SDBM_DIR_BLOCK_SIZE, reinterpret_cast<char*>(db->dir_buf),
                SDBM_DIR_BLOCK_SIZE)) {
    // The block in memory no longer matches the file.
    db->held_dir_block = -1;
    return false;
  }
  // The limit grows by a block's worth of bits, and always far enough to
  // cover the bit just set, so the walk can reach it.
  if (bit >= db->dir_bits) {
    db->dir_bits += BITS_PER_BLOCK;
    if (db->dir_bits < (block + 1) * BITS_PER_BLOCK) db->dir_bits = (block + 1) * BITS_PER_BLOCK;
  }
  return true;
}

bool sdbm_load_page(sdbm_handle* db, uint32_t hash) {
  int64_t bit = 0;
  int32_t depth = 0;
  while (depth < 31 && bit < db->dir_bits && sdbm_dir_test_bit(db, bit)) {
    bit = 2 * bit + (((hash >> depth) & 1u) ? 2 : 1);
    ++depth;
  }
  db->cur_bit = bit;
  db->cur_mask = (uint32_t{1} << depth) - 1;
  const uint32_t page = hash & db->cur_mask;
  if (db->held_page >= 0 && page == static_cast<uint32_t>(db->held_page)) return true;
  db->held_page = -1;
  if (page >= static_cast<uint32_t>(SDBM_PAGE_LIMIT)) {
    errno = EINVAL;
    return false;
  }
  if (!sdbm_read_page(db, static_cast<int32_t>(page), db->page_buf) ||
      !sdbm_page_is_valid(db->page_buf)) {
    // Nothing of a failed or damaged page may be taken for a page later.
    std::memset(db->page_buf, 0, sizeof db->page_buf);
    return false;
  }
  db->held_page = static_cast<int32_t>(page);
  return true;
}
