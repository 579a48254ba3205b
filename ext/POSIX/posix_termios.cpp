// Terminal attribute records (POSIX::Termios).
#include <cerrno>
#include <cstring>
#include <termios.h>

#include "core/memory.h"
#include "core/messages.h"
#include "ext/POSIX/posix.h"
#include "values/pointer_objects.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {


// Gives scripts a heap-allocated termios record behind an object. getattr fills the record from a
// descriptor, the field and speed methods work on the record in memory, and setattr applies it, so
// a change does not reach the terminal before setattr. Methods that use an existing record get it
// through posix_termios_arg, except DESTROY, which releases and frees it.
void xs_termios_new(CV*) {
  xs_frame f = xs_enter();
  // The class argument is converted to a string but the result is dropped; the object is made in
  // POSIX_TERMIOS_CLASS whatever name was passed.
  if (f.items > 0) sv_string_of(xs_arg(f, 0), nullptr);
  // Zero-filled: reading a record before getattr gives zeros.
  auto* t = static_cast<struct termios*>(guarded_malloc(sizeof(struct termios)));
  std::memset(t, 0, sizeof(struct termios));
  posix_return_object(f, POSIX_TERMIOS_CLASS, t);
}

void xs_termios_destroy(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "termios_ref");
  // The record came from guarded_malloc, so it must go back through guarded_free, and only after
  // its table entry is released.
  guarded_free(pointer_object_release(xs_arg(f, 0), POSIX_TERMIOS_CLASS, "termios_ref"));
  xs_return(f, 0);
}

void xs_getattr(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 2) xs_usage(cv, "termios_ref, fd = 0");
  struct termios* t = posix_termios_arg(xs_arg(f, 0));
  // Without a second argument the call works on descriptor 0, standard input.
  const int fd = f.items > 1 ? sv_integer_of(xs_arg(f, 1)) : 0;
  posix_return_status(f, tcgetattr(fd, t));
}

void xs_setattr(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1 || f.items > 3) xs_usage(cv, "termios_ref, fd = 0, optional_actions = 0");
  struct termios* t = posix_termios_arg(xs_arg(f, 0));
  const int fd = f.items > 1 ? sv_integer_of(xs_arg(f, 1)) : 0;
  const int actions = f.items > 2 ? sv_integer_of(xs_arg(f, 2)) : 0;
  // tcsetattr reports success when it could make at least one of the requested changes, so a
  // caller that needs them all has to read the attributes back and compare.
  posix_return_status(f, tcsetattr(fd, actions, t));
}

template <speed_t (*get)(const struct termios*)>
void xs_get_speed(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "termios_ref");
  const speed_t speed = get(posix_termios_arg(xs_arg(f, 0)));
  // The object argument already occupies slot 0, so no room has to be requested.
  xs_arg(f, 0) = posix_new_whole(static_cast<int64_t>(speed));
  xs_return(f, 1);
}

template <int (*set)(struct termios*, speed_t)>
void xs_set_speed(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "termios_ref, speed");
  const speed_t speed = static_cast<speed_t>(sv_unsigned_of(xs_arg(f, 1)));
  // cfsetispeed and cfsetospeed change the record only. A speed they refuse gives -1, which the
  // script sees as no value.
  posix_return_status(f, set(posix_termios_arg(xs_arg(f, 0)), speed));
}

template <tcflag_t termios::*flag>
void xs_get_flag(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "termios_ref");
  // The member pointer is a template argument, so one body serves all four flag words.
  const tcflag_t bits = posix_termios_arg(xs_arg(f, 0))->*flag;
  posix_return_whole(f, static_cast<IV>(static_cast<uint32_t>(bits)));
}

// The usage texts name the flag: "termios_ref, iflag" and so on.
template <tcflag_t termios::*flag>
void xs_set_flag(CV* cv, const char* params) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, params);
  // Going through uint32_t keeps the bit pattern of a negative number: -1 sets all 32 bits.
  const tcflag_t bits = static_cast<tcflag_t>(static_cast<uint32_t>(sv_integer_of(xs_arg(f, 1))));
  posix_termios_arg(xs_arg(f, 0))->*flag = bits;
  xs_return(f, 0);
}

// The four setters exist to pass their own usage text; the getters share one text, so the table
// names their template instances directly.
void xs_setiflag(CV* cv) { xs_set_flag<&termios::c_iflag>(cv, "termios_ref, iflag"); }
void xs_setoflag(CV* cv) { xs_set_flag<&termios::c_oflag>(cv, "termios_ref, oflag"); }
void xs_setcflag(CV* cv) { xs_set_flag<&termios::c_cflag>(cv, "termios_ref, cflag"); }
void xs_setlflag(CV* cv) { xs_set_flag<&termios::c_lflag>(cv, "termios_ref, lflag"); }

void xs_getcc(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "termios_ref, ccix");
  const IV ix = sv_integer_of(xs_arg(f, 1));
  struct termios* t = posix_termios_arg(xs_arg(f, 0));
  // NCCS is the length of c_cc, so the last valid subscript is NCCS - 1. The index stays signed up
  // to here so that a negative one is caught, and the test must come before the array is read.
  if (ix < 0 || ix >= NCCS) fatal_error("Bad getcc subscript");
  posix_return_whole(f, t->c_cc[ix]);
}

void xs_setcc(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "termios_ref, ccix, cc");
  const IV ix = sv_integer_of(xs_arg(f, 1));
  const IV cc = sv_integer_of(xs_arg(f, 2));
  struct termios* t = posix_termios_arg(xs_arg(f, 0));
  if (ix < 0 || ix >= NCCS) fatal_error("Bad setcc subscript");
  // Only the low byte is stored: 259 becomes 3 and -1 becomes 255. The subscript test above keeps
  // this write inside the record.
  t->c_cc[ix] = static_cast<cc_t>(static_cast<uint32_t>(cc) & 0xFF);
  xs_return(f, 0);
}

const posix_function rows[] = {
    {"POSIX::Termios::new", xs_termios_new},
    {"POSIX::Termios::DESTROY", xs_termios_destroy},
    {"POSIX::Termios::getattr", xs_getattr},
    {"POSIX::Termios::setattr", xs_setattr},
    {"POSIX::Termios::getispeed", xs_get_speed<cfgetispeed>},
    {"POSIX::Termios::getospeed", xs_get_speed<cfgetospeed>},
    {"POSIX::Termios::getiflag", xs_get_flag<&termios::c_iflag>},
    {"POSIX::Termios::getoflag", xs_get_flag<&termios::c_oflag>},
    {"POSIX::Termios::getcflag", xs_get_flag<&termios::c_cflag>},
    {"POSIX::Termios::getlflag", xs_get_flag<&termios::c_lflag>},
    {"POSIX::Termios::getcc", xs_getcc},
    {"POSIX::Termios::setispeed", xs_set_speed<cfsetispeed>},
    {"POSIX::Termios::setospeed", xs_set_speed<cfsetospeed>},
    {"POSIX::Termios::setiflag", xs_setiflag},
    {"POSIX::Termios::setoflag", xs_setoflag},
    {"POSIX::Termios::setcflag", xs_setcflag},
    {"POSIX::Termios::setlflag", xs_setlflag},
    {"POSIX::Termios::setcc", xs_setcc},
};

}  // namespace

posix_function_list posix_termios_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
