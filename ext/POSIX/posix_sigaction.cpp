// Installing a signal action from a POSIX::SigAction hash.
#include <cerrno>
#include <csignal>
#include <cstring>

#include "core/messages.h"
#include "ext/POSIX/posix.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Installs the signal action described by a hash while keeping the script's %SIG element and the
// native action in step. xs_sigaction validates its arguments, finds the %SIG element through
// signal_hash, records the old action if asked, assigns the new handler to the element, and
// installs the native handler with mask and flags. The order is essential: the old handler text is
// copied before the element is overwritten, and the old mask and flags are read before the
// element's set hook runs. The %SIG glob is looked up once and kept in TN_sig_glob.
HV* signal_hash() {
  if (!TN_sig_glob) TN_sig_glob = gv_lookup("SIG", LOOKUP_ADD, SVt_PVHV);
  GP* gp = sv_gv(TN_sig_glob)->GP;
  if (!gp->HV) gv_ensure_hash(TN_sig_glob);
  return sv_gv(TN_sig_glob)->GP->HV;
}

// With create false a missing key gives null, which callers must test. With create true the entry
// is made, so callers use the result directly.
SV* action_entry(HV* action, const char* key, bool create) {
  SV** slot = hv_fetch_bytes(action, key, static_cast<int32_t>(std::strlen(key)), create);
  return slot ? *slot : nullptr;
}

// The native handler that a %SIG value stands for: the system default for
// "DEFAULT" and the empty text, ignoring for "IGNORE", else the dispatcher.
signal_handler native_handler_of(SV* value) {
  // A glob or a reference stands for code, so it goes to the dispatcher before its text could be
  // compared with the two special names.
  if (sv_kind(value) == SVt_PVGV || (value->FLAGS & ROK)) return TN_signal_handler_fn;
  int32_t len = 0;
  const char* text = sv_string_of(value, &len);
  if (len == 0 || std::strcmp(text, "DEFAULT") == 0) return SIG_DFL;
  if (std::strcmp(text, "IGNORE") == 0) return SIG_IGN;
  return TN_signal_handler_fn;
}

void xs_sigaction(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 2 || f.items > 3) xs_usage(cv, "sig, action, oldaction = 0");
  const int sig = sv_integer_of(xs_arg(f, 0));
  SV* action_ref = xs_arg(f, 1);
  // Both objects are checked for exact class and for being hashes before anything is changed, so a
  // wrong argument leaves the signal as it was.
  if (!sv_is_exact_class(action_ref, POSIX_SIGACTION_CLASS) ||
      sv_kind(sv_RV(action_ref)) != SVt_PVHV)
    fatal_error("action is not of type POSIX::SigAction");
  SV* old_ref = f.items > 2 ? xs_arg(f, 2) : nullptr;
  if (old_ref && (!sv_is_exact_class(old_ref, POSIX_SIGACTION_CLASS) ||
                  sv_kind(sv_RV(old_ref)) != SVt_PVHV))
    fatal_error("oldaction is not of type POSIX::SigAction");
  HV* action = static_cast<HV*>(sv_RV(action_ref));
  HV* old_action = old_ref ? static_cast<HV*>(sv_RV(old_ref)) : nullptr;

  // A number without a signal name has no %SIG element to key.
  if (sig <= 0 || sig >= SIGNAL_TABLE_SIZE || !TN_signal_name_strings[sig]) {
    // An unusable signal number is an ordinary failure with EINVAL, unlike a wrong object type,
    // which is fatal.
    errno = EINVAL;
    xs_arg(f, 0) = posix_sysret(-1);
    xs_return(f, 1);
    return;
  }
  const char* name = TN_signal_name_strings[sig];
  SV** slot = hv_fetch_bytes(signal_hash(), name, static_cast<int32_t>(std::strlen(name)), true);
  SV* element = *slot;

  if (old_action) {
    SV* handler = action_entry(old_action, "HANDLER", true);
    int32_t len = 0;
    const char* current = sv_string_of(element, &len);
    // Empty text is recorded as "DEFAULT", which native_handler_of maps to the same system
    // default.
    if (len == 0)
      sv_set_text(handler, "DEFAULT");
    else
      sv_set_bytes(handler, current, static_cast<size_t>(len));
  }

  SV* handler = action_entry(action, "HANDLER", false);
  if (!handler) fatal_error("Can't supply an action without a HANDLER");

  // The previous action is read before the set hook installs the new one.
  sigset_t old_mask;
  int old_flags = 0;
  int status = 0;
  if (old_action) status = signal_install_action(sig, nullptr, nullptr, 0, &old_mask, &old_flags);

  sv_assign(element, handler);
  // Plain assignment does not run the element's set hook, so it is called here. Installation
  // further down then applies the mask and flags from the hash.
  if (element->FLAGS & SMG) mg_run_set(element);

  sigset_t mask;
  // The given set is copied. A MASK that is absent or is not a signal set leaves the mask empty,
  // so it adds no blocked signals.
  if (const sigset_t* given = posix_sigset_exact(action_entry(action, "MASK", false)))
    mask = *given;
  else
    sigemptyset(&mask);
  SV* flags_sv = action_entry(action, "FLAGS", false);
  const int flags = flags_sv ? sv_integer_of(flags_sv) : 0;

  // Reads the handler back from the %SIG element and not from the hash, so the native action
  // matches what %SIG now holds.
  if (signal_install_action(sig, native_handler_of(element), &mask, flags, nullptr, nullptr) < 0)
    status = -1;
  const int saved = errno;
  // The new mask and flags have been taken by now, so storing the old ones cannot alter them, even
  // if both hashes share one signal set. An existing set object is overwritten in place; otherwise
  // a new one is made.
  if (old_action) {
    SV* mask_sv = action_entry(old_action, "MASK", true);
    if (sigset_t* into = posix_sigset_exact(mask_sv))
      *into = old_mask;
    else
      posix_sigset_new_into(mask_sv, &old_mask);
    sv_set_integer(action_entry(old_action, "FLAGS", true), old_flags);
  }
  xs_arg(f, 0) = posix_sysret(status);
  errno = saved;
  xs_return(f, 1);
}

const posix_function rows[] = {
    {"POSIX::sigaction", xs_sigaction},
};

}  // namespace

posix_function_list posix_signal_functions() { return {rows, 1}; }
