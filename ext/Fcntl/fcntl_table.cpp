// The file-control, open and lock constants of Fcntl::constant: every name
// the extension knows, with the platform's value where the platform has it.
#include "ext/Fcntl/fcntl_constants.h"

#include <fcntl.h>
#include <sys/file.h>

// Pairs each constant name with the value the system headers give it, decided by the preprocessor
// when this is compiled. Both branches of a conditional add a row for the same name, so the set
// and order of rows are the same on every platform and only the flag and value differ. The flag is
// needed because 0 can be a real value: it separates a constant equal to 0 from one the platform
// lacks. The lookup scans from the front and stops at the first equal name, so order carries no
// meaning, but a second row for a name would never be reached.
const fcntl_constant_row FCNTL_CONSTANTS[] = {
#ifdef F_DUPFD
    {"F_DUPFD", true, F_DUPFD},
#else
    {"F_DUPFD", false, 0},
#endif
#ifdef F_EXLCK
    {"F_EXLCK", true, F_EXLCK},
#else
    {"F_EXLCK", false, 0},
#endif
#ifdef F_GETFD
    {"F_GETFD", true, F_GETFD},
#else
    {"F_GETFD", false, 0},
#endif
#ifdef F_GETFL
    {"F_GETFL", true, F_GETFL},
#else
    {"F_GETFL", false, 0},
#endif
#ifdef F_GETLK
    {"F_GETLK", true, F_GETLK},
#else
    {"F_GETLK", false, 0},
#endif
#ifdef F_GETOWN
    {"F_GETOWN", true, F_GETOWN},
#else
    {"F_GETOWN", false, 0},
#endif
#ifdef F_POSIX
    {"F_POSIX", true, F_POSIX},
#else
    {"F_POSIX", false, 0},
#endif
#ifdef F_RDLCK
    {"F_RDLCK", true, F_RDLCK},
#else
    {"F_RDLCK", false, 0},
#endif
#ifdef F_SETFD
    {"F_SETFD", true, F_SETFD},
#else
    {"F_SETFD", false, 0},
#endif
#ifdef F_SETFL
    {"F_SETFL", true, F_SETFL},
#else
    {"F_SETFL", false, 0},
#endif
#ifdef F_SETLK
    {"F_SETLK", true, F_SETLK},
#else
    {"F_SETLK", false, 0},
#endif
#ifdef F_SETLKW
    {"F_SETLKW", true, F_SETLKW},
#else
    {"F_SETLKW", false, 0},
#endif
#ifdef F_SETOWN
    {"F_SETOWN", true, F_SETOWN},
#else
    {"F_SETOWN", false, 0},
#endif
#ifdef F_SHLCK
    {"F_SHLCK", true, F_SHLCK},
#else
    {"F_SHLCK", false, 0},
#endif
#ifdef F_UNLCK
    {"F_UNLCK", true, F_UNLCK},
#else
    {"F_UNLCK", false, 0},
#endif
#ifdef F_WRLCK
    {"F_WRLCK", true, F_WRLCK},
#else
    {"F_WRLCK", false, 0},
#endif
#ifdef FAPPEND
    {"FAPPEND", true, FAPPEND},
#else
    {"FAPPEND", false, 0},
#endif
#ifdef FASYNC
    {"FASYNC", true, FASYNC},
#else
    {"FASYNC", false, 0},
#endif
#ifdef FCREAT
    {"FCREAT", true, FCREAT},
#else
    {"FCREAT", false, 0},
#endif
#ifdef FDEFER
    {"FDEFER", true, FDEFER},
#else
    {"FDEFER", false, 0},
#endif
#ifdef FD_CLOEXEC
    {"FD_CLOEXEC", true, FD_CLOEXEC},
#else
    {"FD_CLOEXEC", false, 0},
#endif
#ifdef FEXCL
    {"FEXCL", true, FEXCL},
#else
    {"FEXCL", false, 0},
#endif
#ifdef FNDELAY
    {"FNDELAY", true, FNDELAY},
#else
    {"FNDELAY", false, 0},
#endif
#ifdef FNONBLOCK
    {"FNONBLOCK", true, FNONBLOCK},
#else
    {"FNONBLOCK", false, 0},
#endif
#ifdef FSYNC
    {"FSYNC", true, FSYNC},
#else
    {"FSYNC", false, 0},
#endif
#ifdef FTRUNC
    {"FTRUNC", true, FTRUNC},
#else
    {"FTRUNC", false, 0},
#endif
#ifdef LOCK_EX
    {"LOCK_EX", true, LOCK_EX},
#else
    {"LOCK_EX", false, 0},
#endif
#ifdef LOCK_NB
    {"LOCK_NB", true, LOCK_NB},
#else
    {"LOCK_NB", false, 0},
#endif
#ifdef LOCK_SH
    {"LOCK_SH", true, LOCK_SH},
#else
    {"LOCK_SH", false, 0},
#endif
#ifdef LOCK_UN
    {"LOCK_UN", true, LOCK_UN},
#else
    {"LOCK_UN", false, 0},
#endif
#ifdef O_ACCMODE
    {"O_ACCMODE", true, O_ACCMODE},
#else
    {"O_ACCMODE", false, 0},
#endif
#ifdef O_APPEND
    {"O_APPEND", true, O_APPEND},
#else
    {"O_APPEND", false, 0},
#endif
#ifdef O_ASYNC
    {"O_ASYNC", true, O_ASYNC},
#else
    {"O_ASYNC", false, 0},
#endif
#ifdef O_BINARY
    {"O_BINARY", true, O_BINARY},
#else
    {"O_BINARY", false, 0},
#endif
#ifdef O_CREAT
    {"O_CREAT", true, O_CREAT},
#else
    {"O_CREAT", false, 0},
#endif
#ifdef O_DEFER
    {"O_DEFER", true, O_DEFER},
#else
    {"O_DEFER", false, 0},
#endif
#ifdef O_DSYNC
    {"O_DSYNC", true, O_DSYNC},
#else
    {"O_DSYNC", false, 0},
#endif
#ifdef O_EXCL
    {"O_EXCL", true, O_EXCL},
#else
    {"O_EXCL", false, 0},
#endif
#ifdef O_EXLOCK
    {"O_EXLOCK", true, O_EXLOCK},
#else
    {"O_EXLOCK", false, 0},
#endif
#ifdef O_NDELAY
    {"O_NDELAY", true, O_NDELAY},
#else
    {"O_NDELAY", false, 0},
#endif
#ifdef O_NOCTTY
    {"O_NOCTTY", true, O_NOCTTY},
#else
    {"O_NOCTTY", false, 0},
#endif
#ifdef O_NONBLOCK
    {"O_NONBLOCK", true, O_NONBLOCK},
#else
    {"O_NONBLOCK", false, 0},
#endif
#ifdef O_RDONLY
    {"O_RDONLY", true, O_RDONLY},
#else
    {"O_RDONLY", false, 0},
#endif
#ifdef O_RDWR
    {"O_RDWR", true, O_RDWR},
#else
    {"O_RDWR", false, 0},
#endif
#ifdef O_RSYNC
    {"O_RSYNC", true, O_RSYNC},
#else
    {"O_RSYNC", false, 0},
#endif
#ifdef O_SHLOCK
    {"O_SHLOCK", true, O_SHLOCK},
#else
    {"O_SHLOCK", false, 0},
#endif
#ifdef O_SYNC
    {"O_SYNC", true, O_SYNC},
#else
    {"O_SYNC", false, 0},
#endif
#ifdef O_TEXT
    {"O_TEXT", true, O_TEXT},
#else
    {"O_TEXT", false, 0},
#endif
#ifdef O_TRUNC
    {"O_TRUNC", true, O_TRUNC},
#else
    {"O_TRUNC", false, 0},
#endif
#ifdef O_WRONLY
    {"O_WRONLY", true, O_WRONLY},
#else
    {"O_WRONLY", false, 0},
#endif
};

// Has to be computed here, where the array is complete: the header declares it without a size, so
// sizeof would not compile in other files. Adding or removing a row updates the count by itself.
// With 8-byte pointers and longs a row takes 24 bytes, padding after the flag included, so the 50
// rows fill 1200 bytes and 1200 / 24 gives 50. There is no terminating row, so a loop over the
// table must stop at this count. The extern declarations in the included header also matter: a
// const object at namespace scope is otherwise private to its file, and the lookup elsewhere would
// fail to link.
const int FCNTL_CONSTANT_COUNT = sizeof(FCNTL_CONSTANTS) / sizeof(FCNTL_CONSTANTS[0]);
