// The interpreter's identity: names, version numbers and built-in paths.
// Every text here is visible to scripts or users; keep them as they are.
#pragma once

#include <cstdint>

// The root of the built-in library directories. The build defines it (the
// build tree points at the project's lib/ directory); it contains "/lib/".
#ifndef TARN_LIB_ROOT
#define TARN_LIB_ROOT "/usr/local/lib"
#endif

namespace identity {
constexpr const char* ARCH_NAME = "BePC-beos";  // the architecture name
constexpr const char* OS_NAME = "beos";         // $^O
constexpr double VERSION_NUMBER = 5.00501;      // $], formatted with "%7.5f"
constexpr int32_t VERSION_MAJOR = 5;
constexpr int32_t VERSION_PATCH = 1;
constexpr int32_t VERSION_SUB = 0;
constexpr const char* BUILD_DATE = "Aug  1 1998";
constexpr const char* BUILD_TIME = "22:16:11";

// The four built-in library directories, in @INC order.
constexpr const char* LIB_DIRS[4] = {
    TARN_LIB_ROOT "/tarn5/5.00501/BePC-beos",
    TARN_LIB_ROOT "/tarn5/5.00501",
    TARN_LIB_ROOT "/tarn5/site_tarn/5.005/BePC-beos",
    TARN_LIB_ROOT "/tarn5/site_tarn/5.005",
};
// The private library directory handed to the preprocessor with -I.
constexpr const char* PRIVATE_LIB_DIR = TARN_LIB_ROOT "/tarn5/5.00501";
// The preprocessor command and the line editor of the -P route.
constexpr const char* PREPROCESSOR = TARN_LIB_ROOT "/cppstdin";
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
