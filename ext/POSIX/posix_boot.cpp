// The POSIX extension's bootstrap: the version check, then every function.
#include <cstring>

#include "core/messages.h"
#include "ext/POSIX/posix.h"
#include "values/sv.h"

// Boots the extension by walking one flat list of names and registering a native function for
// each. boot_POSIX checks the version, then takes each name in this array to posix_function_named,
// which searches the tables returned by the function families. The array decides which names are
// registered and in what order, while the family tables supply the functions, so a new function
// needs a row in both. A name found only here stops the boot with a panic; a row found only in a
// family table is not registered by this loop.
const char* const TN_posix_function_names[] = {
    "POSIX::SigSet::new", "POSIX::SigSet::DESTROY", "POSIX::SigSet::addset",
    "POSIX::SigSet::delset", "POSIX::SigSet::emptyset", "POSIX::SigSet::fillset",
    "POSIX::SigSet::ismember", "POSIX::Termios::new", "POSIX::Termios::DESTROY",
    "POSIX::Termios::getattr", "POSIX::Termios::setattr", "POSIX::Termios::getispeed",
    "POSIX::Termios::getospeed", "POSIX::Termios::getiflag", "POSIX::Termios::getoflag",
    "POSIX::Termios::getcflag", "POSIX::Termios::getlflag", "POSIX::Termios::getcc",
    "POSIX::Termios::setispeed", "POSIX::Termios::setospeed", "POSIX::Termios::setiflag",
    "POSIX::Termios::setoflag", "POSIX::Termios::setcflag", "POSIX::Termios::setlflag",
    "POSIX::Termios::setcc", "POSIX::constant", "POSIX::isalnum", "POSIX::isalpha",
    "POSIX::iscntrl", "POSIX::isdigit", "POSIX::isgraph", "POSIX::islower", "POSIX::isprint",
    "POSIX::ispunct", "POSIX::isspace", "POSIX::isupper", "POSIX::isxdigit", "POSIX::open",
    "POSIX::localeconv", "POSIX::setlocale", "POSIX::acos", "POSIX::asin", "POSIX::atan",
    "POSIX::ceil", "POSIX::cosh", "POSIX::floor", "POSIX::fmod", "POSIX::frexp", "POSIX::ldexp",
    "POSIX::log10", "POSIX::modf", "POSIX::sinh", "POSIX::tan", "POSIX::tanh",
    "POSIX::sigaction", "POSIX::sigpending", "POSIX::sigprocmask", "POSIX::sigsuspend",
    "POSIX::_exit", "POSIX::close", "POSIX::dup", "POSIX::dup2", "POSIX::lseek", "POSIX::nice",
    "POSIX::pipe", "POSIX::read", "POSIX::setpgid", "POSIX::setsid", "POSIX::tcgetpgrp",
    "POSIX::tcsetpgrp", "POSIX::uname", "POSIX::write", "POSIX::tmpnam", "POSIX::abort",
    "POSIX::mblen", "POSIX::mbstowcs", "POSIX::mbtowc", "POSIX::wcstombs", "POSIX::wctomb",
    "POSIX::strcoll", "POSIX::strtod", "POSIX::strtol", "POSIX::strtoul", "POSIX::strxfrm",
    "POSIX::mkfifo", "POSIX::tcdrain", "POSIX::tcflow", "POSIX::tcflush", "POSIX::tcsendbreak",
    "POSIX::asctime", "POSIX::clock", "POSIX::ctime", "POSIX::times", "POSIX::difftime",
    "POSIX::mktime", "POSIX::strftime", "POSIX::tzset", "POSIX::tzname", "POSIX::access",
    "POSIX::ctermid", "POSIX::cuserid", "POSIX::fpathconf", "POSIX::pathconf", "POSIX::pause",
    "POSIX::sysconf", "POSIX::ttyname",
};

// The array has no null at its end, so this count is what bounds the boot loop. It is derived from
// the array's size and follows every edit of the list.
const int32_t TN_posix_function_count =
    static_cast<int32_t>(sizeof TN_posix_function_names / sizeof TN_posix_function_names[0]);

// Compares whole names in family order and returns at the first match, so if two families held the
// same name the earlier one would win. No match gives null, which the caller has to test.
xsub_fn posix_function_named(const char* name) {
  using family = posix_function_list (*)();
  // A family can be reached only through this list: its rows stay invisible to the boot until its
  // function is added here.
  const family families[] = {
      posix_sigset_functions,      posix_termios_functions, posix_constant_functions,
      posix_locale_functions,      posix_math_functions,    posix_signal_functions,
      posix_signal_mask_functions, posix_process_functions, posix_string_functions,
      posix_terminal_functions,    posix_time_functions,
  };
  for (family list_of : families) {
    const posix_function_list list = list_of();
    for (int32_t i = 0; i < list.count; ++i)
      if (std::strcmp(list.rows[i].name, name) == 0) return list.rows[i].fn;
  }
  return nullptr;
}

void boot_POSIX(CV*) {
  xs_frame f = xs_enter();
  // Runs before the loop, while no function has been registered yet.
  xs_version_check(f, "1.02");
  for (int32_t i = 0; i < TN_posix_function_count; ++i) {
    const char* name = TN_posix_function_names[i];
    xsub_fn fn = posix_function_named(name);
    // Tested before xsub_register, so that a null function pointer does not get registered under
    // the name.
    if (!fn) fatal_error("panic: POSIX function %s missing", name);
    xsub_register(name, fn, "POSIX");
  }
  // The boot may be called without arguments, so room for one result is made before slot 0 is
  // written.
  posix_result_room(f, 1);
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
