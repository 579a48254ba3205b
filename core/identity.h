// The interpreter's identity: names, version numbers and built-in paths.
// Every text here is visible to scripts or users; keep them as they are.
#pragma once

#include <cstdint>

namespace identity {
constexpr const char* ARCH_NAME = "BePC-beos";  // the architecture name
constexpr const char* OS_NAME = "beos";         // $^O
constexpr double VERSION_NUMBER = 5.00501;      // $], formatted with "%7.5f"
constexpr int32_t VERSION_MAJOR = 5;
constexpr int32_t VERSION_PATCH = 1;
constexpr int32_t VERSION_SUB = 0;
constexpr const char* BUILD_DATE = "Aug  1 1998";
constexpr const char* BUILD_TIME = "22:16:11";

// The root of the built-in library directories, which contains "/lib/":
// kept in a cell of the binary that installing rewrites, so an installed
// interpreter finds the library under its own prefix.
const char* lib_root();
// The four built-in library directories, in @INC order.
constexpr int LIB_DIR_COUNT = 4;
const char* const* lib_dirs();
// The private library directory handed to the preprocessor with -I.
const char* private_lib_dir();
// The preprocessor command of the -P route.
const char* preprocessor_path();
// The line editor of the -P route.
constexpr const char* LINE_EDITOR = "/bin/sed";

// What -v prints after its version line.
constexpr const char* COPYING_NOTICE =
    "\n\nCopyright (c) the tarn developers.\n"
    "\n"
    "tarn may be copied only under the terms of the licence that comes with\n"
    "its source distribution.  It comes with no warranty of any kind.\n"
    "\n"
    "Documentation for tarn is included with the distribution.\n\n";
}  // namespace identity
