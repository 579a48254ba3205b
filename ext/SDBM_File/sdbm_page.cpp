// The page routines: one 1024-byte page of pairs with its table of 16-bit
// little-endian offsets. Words are encoded byte by byte, so the file format
// does not depend on the host's byte order or alignment.
#include <cstring>

#include "ext/SDBM_File/sdbm.h"

namespace {

int32_t word(const char* page, int32_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(page) + 2 * i;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void set_word(char* page, int32_t i, int32_t value) {
  auto* p = reinterpret_cast<unsigned char*>(page) + 2 * i;
  const auto v = static_cast<uint16_t>(value);
  p[0] = static_cast<unsigned char>(v & 0xff);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Start of the lowest used byte: where the next pair goes.
int32_t lowest_offset(const char* page) {
  const int32_t n = word(page, 0);
  return n > 0 ? word(page, n) : SDBM_PAGE_SIZE;
}

}  // namespace

// Besides the ordering rule (offsets never increase along the table and a
// value lies below its key), a page read from a file must keep its table
// and every offset inside the page, so that no offset is ever followed out
// of it: n even and at most 510, and no pair byte inside the table.
bool sdbm_page_is_valid(const char* page) {
  const int32_t n = word(page, 0);
  if (n < 0 || n > 510 || (n & 1)) return false;
  const int32_t table_end = 2 * n + 2;
  int32_t prev = SDBM_PAGE_SIZE;
  for (int32_t i = 1; i < n; i += 2) {
    const int32_t key_off = word(page, i);
    const int32_t value_off = word(page, i + 1);
    if (key_off > prev || value_off > prev || value_off > key_off) return false;
    if (value_off < table_end) return false;
    prev = value_off;
  }
  return true;
}

bool sdbm_page_has_room(const char* page, int32_t need) {
  const int32_t n = word(page, 0);
  return need + 4 <= lowest_offset(page) - (n + 1) * 2;
}

void sdbm_page_add_pair(char* page, sdbm_datum key, sdbm_datum value) {
  const int32_t n = word(page, 0);
  int32_t off = lowest_offset(page);
  off -= key.dsize;
  if (key.dsize > 0) std::memcpy(page + off, key.dptr, static_cast<size_t>(key.dsize));
  set_word(page, n + 1, off);
  off -= value.dsize;
  if (value.dsize > 0) std::memcpy(page + off, value.dptr, static_cast<size_t>(value.dsize));
  set_word(page, n + 2, off);
  set_word(page, 0, n + 2);
}

int32_t sdbm_page_find_key(const char* page, int32_t n, sdbm_datum key) {
  int32_t prev = SDBM_PAGE_SIZE;
  for (int32_t i = 1; i < n; i += 2) {
    const int32_t key_off = word(page, i);
    if (key.dsize == prev - key_off &&
        (key.dsize == 0 || std::memcmp(page + key_off, key.dptr, static_cast<size_t>(key.dsize)) == 0))
      return i;
    prev = word(page, i + 1);
  }
  return 0;
}

sdbm_datum sdbm_page_get_value(const char* page, sdbm_datum key) {
  const int32_t n = word(page, 0);
  if (n == 0) return {nullptr, 0};
  const int32_t i = sdbm_page_find_key(page, n, key);
  if (i == 0) return {nullptr, 0};
  const int32_t value_off = word(page, i + 1);
  return {page + value_off, word(page, i) - value_off};
}

bool sdbm_page_has_key(const char* page, sdbm_datum key) {
  const int32_t n = word(page, 0);
  return n > 0 && sdbm_page_find_key(page, n, key) > 0;
}

sdbm_datum sdbm_page_key_at(const char* page, int32_t num) {
  const int32_t n = word(page, 0);
  const int32_t i = 2 * num - 1;
  if (n == 0 || num < 1 || i > n) return {nullptr, 0};
  const int32_t top = i > 1 ? word(page, i - 1) : SDBM_PAGE_SIZE;
  const int32_t key_off = word(page, i);
  return {page + key_off, top - key_off};
}

int32_t sdbm_page_remove_pair(char* page, sdbm_datum key) {
  const int32_t n = word(page, 0);
  if (n == 0) return 0;
  const int32_t i = sdbm_page_find_key(page, n, key);
  if (i == 0) return 0;
  if (i < n - 1) {
    // Close the gap: the bytes below the removed pair move up over it.
    const int32_t dst = i == 1 ? SDBM_PAGE_SIZE : word(page, i - 1);
    const int32_t src = word(page, i + 1);
    const int32_t gap = dst - src;
    const int32_t low = word(page, n);
    const int32_t m = src - low;
    if (m > 0) std::memmove(page + low + gap, page + low, static_cast<size_t>(m));
    for (int32_t j = i; j <= n - 2; ++j) set_word(page, j, word(page, j + 2) + gap);
  }
  set_word(page, 0, n - 2);
  return 1;
}

void sdbm_page_split(char* page, char* fresh_page, uint32_t s) {
  char copy[SDBM_PAGE_SIZE];
  std::memcpy(copy, page, sizeof copy);
  std::memset(page, 0, SDBM_PAGE_SIZE);
  std::memset(fresh_page, 0, SDBM_PAGE_SIZE);
  const int32_t n = word(copy, 0);
  int32_t prev = SDBM_PAGE_SIZE;
  for (int32_t i = 1; i < n; i += 2) {
    const int32_t key_off = word(copy, i);
    const int32_t value_off = word(copy, i + 1);
    const sdbm_datum key{copy + key_off, prev - key_off};
    const sdbm_datum value{copy + value_off, key_off - value_off};
    char* target = (sdbm_key_hash(key.dptr, key.dsize) & s) ? fresh_page : page;
    sdbm_page_add_pair(target, key, value);
    prev = value_off;
  }
}

uint32_t sdbm_key_hash(const char* bytes, int32_t len) {
  uint32_t h = 0;
  for (int32_t i = 0; i < len; ++i) {
    const auto byte = static_cast<int32_t>(static_cast<signed char>(bytes[i]));
    h = h * 65599u + static_cast<uint32_t>(byte);
  }
  return h;
}
