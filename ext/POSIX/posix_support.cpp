// The POSIX extension's argument and result forms and its checked objects.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "ext/POSIX/posix.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/pointer_objects.h"
#include "values/signals.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Turns script values into C integers, signal sets and termios records for the POSIX functions,
// and turns their C results back into temporaries in the argument slots. An object argument passes
// a class check before its record is looked up in the pointer-object table. The posix_return_
// helpers make room, put the result in slot 0 and end the call; those for statuses and whole
// numbers also keep errno across these steps.
int64_t posix_truncated(SV* sv) {
  const NV nv = sv_number_of(sv);
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(nv)) return 0;
  // As a double this literal rounds up to 2^63, so >= stops the first value that the cast could
  // not hold.
  if (nv >= 9223372036854775807.0) return INT64_MAX;
  if (nv <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(nv);
}

// Clamps instead of wrapping: 3000000000 gives 2147483647, where keeping the low 32 bits would
// give a negative number.
int posix_truncated_int(SV* sv) {
  const int64_t v = posix_truncated(sv);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

SV* posix_new_whole(int64_t value) {
  if (value >= INT32_MIN && value <= INT32_MAX)
    return sv_make_temp(sv_new_integer(static_cast<IV>(value)));
  return sv_make_temp(sv_new_number(static_cast<NV>(value)));
}

// Follows the system-call convention of scripts: -1 becomes a fresh temporary with no value set,
// and 0 becomes a string that counts as true yet is numerically 0, so a script can test for
// success directly.
SV* posix_sysret(int64_t status) {
  if (status == -1) return sv_new_temp();
  if (status == 0) return sv_make_temp(sv_new_bytes("0 but true", 10));
  return posix_new_whole(status);
}

SV* posix_new_text(const char* text) {
  if (!text) return sv_new_temp();
  return sv_make_temp(sv_new_bytes(text, std::strlen(text)));
}

void posix_not_implemented(const char* name) {
  fatal_error("POSIX::%s not implemented on this architecture", name);
}

void posix_dispatch_signals() {
  if (TN_signal_pending) signal_dispatch_pending(TN_current_op);
}

namespace {

// Searches depth first, the package itself before its ISA parents in array order. The depth limit
// also ends the walk when packages inherit from each other in a circle.
bool stash_inherits(HV* stash, const char* class_name, int32_t depth) {
  const char* name = sv_hv(stash)->NAME;
  if (name && std::strcmp(name, class_name) == 0) return true;
  if (depth >= METHOD_SEARCH_DEPTH_LIMIT) return false;
  SV** entry = hv_fetch_bytes(stash, "ISA", 3, false);
  if (!entry || !*entry || sv_kind(*entry) != SVt_PVGV) return false;
  GP* gp = sv_gv(static_cast<GV*>(*entry))->GP;
  AV* isa = gp ? gp->AV : nullptr;
  if (!isa) return false;
  for (int32_t i = 0; i <= sv_av(isa)->FILL; ++i) {
    SV* base = sv_av(isa)->ARRAY[i];
    if (!base) continue;
    HV* base_stash = gv_stash_by_value(base, false);
    if (base_stash && stash_inherits(base_stash, class_name, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool posix_isa(SV* sv, const char* class_name) {
  if (!sv_refers_to_object(sv)) return false;
  SV* target = sv_RV(sv);
  return stash_inherits(sv_STASH(target), class_name, 0);
}

sigset_t* posix_sigset_arg(SV* sv, const char* arg_name) {
  if (!posix_isa(sv, POSIX_SIGSET_CLASS))
    fatal_error("%s is not of type %s", arg_name, POSIX_SIGSET_CLASS);
  return static_cast<sigset_t*>(pointer_object_record(sv, POSIX_SIGSET_CLASS, arg_name));
}

// Unlike posix_sigset_arg, answers null for an unsuitable value instead of dying, and does not
// walk ISA.
sigset_t* posix_sigset_exact(SV* sv) {
  if (!sv || !sv_is_exact_class(sv, POSIX_SIGSET_CLASS)) return nullptr;
  SV* target = sv_RV(sv);
  if (sv_kind(target) > SVt_PVMG) return nullptr;
  return static_cast<sigset_t*>(pointer_object_find(sv_integer_of(target), POSIX_SIGSET_CLASS));
}

// The object gets its own heap copy, so the caller's set may be a local variable.
void posix_sigset_new_into(SV* holder, const sigset_t* set) {
  auto* copy = static_cast<sigset_t*>(guarded_malloc(sizeof(sigset_t)));
  std::memcpy(copy, set, sizeof(sigset_t));
  sv_set_ref_pointer(holder, POSIX_SIGSET_CLASS, copy);
}

struct termios* posix_termios_arg(SV* sv) {
  if (!posix_isa(sv, POSIX_TERMIOS_CLASS))
    fatal_error("%s is not of type %s", "termios_ref", POSIX_TERMIOS_CLASS);
  return static_cast<struct termios*>(
      pointer_object_record(sv, POSIX_TERMIOS_CLASS, "termios_ref"));
}

void posix_result_room(const xs_frame& f, int32_t count) {
  // Counts the slots from ax up to the top, both included: with ax 5 and the top at index 6 there
  // are 2, so a count of 5 asks for 3 more.
  const int32_t have = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - f.ax + 1;
  if (count > have) TN_argstack_top = argstack_room(TN_argstack_top, count - have);
}

void posix_return_status(const xs_frame& f, int64_t status) {
  // Making the result can allocate and so change errno, which the script may read to learn why the
  // call failed.
  const int saved = errno;
  posix_result_room(f, 1);
  xs_arg(f, 0) = posix_sysret(status);
  xs_return(f, 1);
  errno = saved;
}

void posix_return_whole(const xs_frame& f, int64_t value) {
  const int saved = errno;
  posix_result_room(f, 1);
  xs_arg(f, 0) = posix_new_whole(value);
  xs_return(f, 1);
  errno = saved;
}

void posix_return_object(const xs_frame& f, const char* class_name, void* record) {
  posix_result_room(f, 1);
  SV* obj = sv_new_temp();
  sv_set_ref_pointer(obj, class_name, record);
  xs_arg(f, 0) = obj;
  xs_return(f, 1);
}
