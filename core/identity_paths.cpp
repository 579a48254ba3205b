// The built-in library directories, all under one root.
#include <cstring>
#include <string>

#include "core/identity.h"

// The build defines the root (the build tree points at the project's lib/
// directory).
#ifndef TARN_LIB_ROOT
#define TARN_LIB_ROOT "/usr/local/lib"
#endif

// The cell the root is read from: a marker, then the root text. Installing
// finds the marker in the installed binary and writes the install prefix's
// library directory after it (tools/set_lib_root.py); the cell's size is
// the limit of that text.
// The marker is spelled once (as a macro) so the binary holds it once.
#define TARN_LIB_ROOT_MARKER "@(#)tarn library root:"
constexpr size_t LIB_ROOT_CELL_SIZE = 4096;
constexpr size_t LIB_ROOT_MARKER_LEN = sizeof TARN_LIB_ROOT_MARKER - 1;
char TN_lib_root_cell[LIB_ROOT_CELL_SIZE] = TARN_LIB_ROOT_MARKER TARN_LIB_ROOT;

namespace identity {

const char* lib_root() { return TN_lib_root_cell + LIB_ROOT_MARKER_LEN; }

namespace {

struct lib_paths {
  std::string dirs[LIB_DIR_COUNT];
  const char* pointers[LIB_DIR_COUNT];
  std::string preprocessor;
};

const lib_paths& paths() {
  static const lib_paths* built = [] {
    auto* p = new lib_paths;
    const std::string root = lib_root();
    const char* const subdirs[LIB_DIR_COUNT] = {
        "/tarn5/5.00501/BePC-beos",
        "/tarn5/5.00501",
        "/tarn5/site_tarn/5.005/BePC-beos",
        "/tarn5/site_tarn/5.005",
    };
    for (int i = 0; i < LIB_DIR_COUNT; ++i) {
      p->dirs[i] = root + subdirs[i];
      p->pointers[i] = p->dirs[i].c_str();
    }
    p->preprocessor = root + "/cppstdin";
    return p;
  }();
  return *built;
}

}  // namespace

const char* const* lib_dirs() { return paths().pointers; }
const char* private_lib_dir() { return paths().dirs[1].c_str(); }
const char* preprocessor_path() { return paths().preprocessor.c_str(); }

}  // namespace identity
