// The mathematical functions: numbers in, numbers out.
#include <climits>
#include <cmath>

#include "ext/POSIX/posix.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Wraps the C library's mathematical functions so that a script's numbers go in and one or two new
// temporaries come out. Functions of one argument share xs_unary, which receives the real function
// as a template argument through the small wrappers near the end; fmod, ldexp, frexp and modf have
// bodies of their own. Results go into the same slots as the arguments, so each body reads its
// arguments before it writes. posix_math_functions hands the finished table to the name lookup.
SV* new_number(NV nv) { return sv_make_temp(sv_new_number(nv)); }

// No domain check is made: acos of 2 comes back as the NaN that the library returns.
template <double (*fn)(double)>
void xs_unary(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "x");
  xs_arg(f, 0) = new_number(fn(sv_number_of(xs_arg(f, 0))));
  xs_return(f, 1);
}

// The result takes the sign of x, so -7 and 3 give -1. A y of 0 gives NaN, which is passed on as
// it is.
void xs_fmod(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "x,y");
  const NV x = sv_number_of(xs_arg(f, 0));
  const NV y = sv_number_of(xs_arg(f, 1));
  xs_arg(f, 0) = new_number(std::fmod(x, y));
  xs_return(f, 1);
}

void xs_ldexp(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "x,exp");
  const NV x = sv_number_of(xs_arg(f, 0));
  // The exponent clamped to the platform's int range, not wrapped: a huge
  // exponent still overflows to infinity (or underflows to 0).
  const NV wide = std::trunc(sv_number_of(xs_arg(f, 1)));
  // NaN fails all three tests below, being unequal even to itself, so e stays 0 and x comes back
  // unchanged. An exponent of 3.9 has been truncated to 3, so an x of 1.5 gives 12.
  int e = 0;
  if (wide >= static_cast<NV>(INT_MAX))
    e = INT_MAX;
  else if (wide <= static_cast<NV>(INT_MIN))
    e = INT_MIN;
  else if (wide == wide)
    e = static_cast<int>(wide);
  xs_arg(f, 0) = new_number(std::ldexp(x, e));
  xs_return(f, 1);
}

void xs_frexp(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "x");
  int e = 0;
  // The fraction's magnitude is at least 0.5 and below 1, or the value is 0: 8 gives 0.5 with
  // exponent 4.
  const NV fraction = std::frexp(sv_number_of(xs_arg(f, 0)), &e);
  // One argument came in and two results go out, so room is made before slot 1 is written.
  posix_result_room(f, 2);
  xs_arg(f, 0) = new_number(fraction);
  xs_arg(f, 1) = sv_make_temp(sv_new_integer(e));
  xs_return(f, 2);
}

void xs_modf(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "x");
  double integral = 0;
  // Both parts carry the sign of the argument: -3.25 gives -0.25 and -3. The fraction is returned
  // first.
  const NV fraction = std::modf(sv_number_of(xs_arg(f, 0)), &integral);
  posix_result_room(f, 2);
  xs_arg(f, 0) = new_number(fraction);
  xs_arg(f, 1) = new_number(integral);
  xs_return(f, 2);
}

// std::acos and the others are overloaded for several floating types. Each wrapper settles on the
// double version and gives xs_unary one definite function to be instantiated with.
double acos_of(double x) { return std::acos(x); }
double asin_of(double x) { return std::asin(x); }
double atan_of(double x) { return std::atan(x); }
double ceil_of(double x) { return std::ceil(x); }
double cosh_of(double x) { return std::cosh(x); }
double floor_of(double x) { return std::floor(x); }
double log10_of(double x) { return std::log10(x); }
double sinh_of(double x) { return std::sinh(x); }
double tan_of(double x) { return std::tan(x); }
double tanh_of(double x) { return std::tanh(x); }

const posix_function rows[] = {
    {"POSIX::acos", xs_unary<acos_of>},   {"POSIX::asin", xs_unary<asin_of>},
    {"POSIX::atan", xs_unary<atan_of>},   {"POSIX::ceil", xs_unary<ceil_of>},
    {"POSIX::cosh", xs_unary<cosh_of>},   {"POSIX::floor", xs_unary<floor_of>},
    {"POSIX::fmod", xs_fmod},             {"POSIX::frexp", xs_frexp},
    {"POSIX::ldexp", xs_ldexp},           {"POSIX::log10", xs_unary<log10_of>},
    {"POSIX::modf", xs_modf},             {"POSIX::sinh", xs_unary<sinh_of>},
    {"POSIX::tan", xs_unary<tan_of>},     {"POSIX::tanh", xs_unary<tanh_of>},
};

}  // namespace

posix_function_list posix_math_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
