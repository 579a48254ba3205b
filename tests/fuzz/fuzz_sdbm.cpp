// Fuzz target: opens a random .dir/.pag pair as an sdbm database and scans
// it, looks up what the scan returns, then stores and removes a pair. The
// library must never crash or read outside its buffers, whatever the files
// hold.
//
// Input: two bytes giving the directory file's length (little-endian, cut
// to what the input holds), the directory bytes, then the page file bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ext/SDBM_File/sdbm.h"

namespace {

// Scan steps per input, so that every run ends quickly.
constexpr int kMaxSteps = 4096;

std::string& work_dir_name() {
  static std::string dir;
  return dir;
}

void remove_work_dir() {
  const std::string& dir = work_dir_name();
  unlink((dir + "/db.dir").c_str());
  unlink((dir + "/db.pag").c_str());
  rmdir(dir.c_str());
}

// A directory of the process's own, removed when it exits.
const std::string& work_dir() {
  std::string& dir = work_dir_name();
  if (dir.empty()) {
    char pattern[] = "/tmp/tarn_sdbm_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    std::atexit(remove_work_dir);
  }
  return dir;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t w = write(fd, data + done, size - done);
    if (w <= 0) std::abort();
    done += static_cast<size_t>(w);
  }
  close(fd);
}

// Touches every byte of an item, so that a bad pointer is noticed.
uint32_t touch(sdbm_datum d) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < d.dsize; ++i) sum += static_cast<unsigned char>(d.dptr[i]);
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t dir_size = static_cast<size_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  if (dir_size > size) dir_size = size;
  const std::string base = work_dir() + "/db";
  write_file(base + ".dir", data, dir_size);
  write_file(base + ".pag", data + dir_size, size - dir_size);

  sdbm_handle* db = sdbm_open_base(base.c_str(), O_RDWR, 0);
  if (!db) std::abort();
  volatile uint32_t sink = 0;
  std::string first_key;
  int steps = 0;
  for (sdbm_datum k = sdbm_scan_first(db); k.dptr && steps < kMaxSteps; k = sdbm_scan_next(db), ++steps) {
    sink = sink + touch(k);
    if (steps == 0) first_key.assign(k.dptr, static_cast<size_t>(k.dsize));
    const std::string key(k.dptr, static_cast<size_t>(k.dsize));
    sink = sink + touch(sdbm_lookup(db, {key.data(), static_cast<int32_t>(key.size())}));
  }
  const std::string value(200, 'v');
  const sdbm_datum key{first_key.data(), static_cast<int32_t>(first_key.size())};
  sdbm_insert(db, key, {value.data(), static_cast<int32_t>(value.size())}, SDBM_REPLACE);
  sink = sink + touch(sdbm_lookup(db, key));
  sdbm_remove(db, key);
  sdbm_insert(db, {"new", 3}, {value.data(), static_cast<int32_t>(value.size())}, 0);
  sdbm_close_db(db);
  return 0;
}
