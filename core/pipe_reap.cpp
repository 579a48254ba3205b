// Reaping children, taking first the statuses recorded while another
// child was awaited; and the signal wrappers that save an action.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>

#include "core/lifecycle.h"
#include "core/pipe.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"

// Hands out a child's wait status, first from those stored in TN_reaped_status under the decimal
// pid, then from waitpid. A stored status is deleted as it is taken, so it is reported once; a
// negative pid accepts whichever entry the iteration gives first. The two signal functions work as
// a pair around a wait: the caller keeps the old action and must give it back.
int32_t reap_child(int32_t pid, int* status, int flags) {
  if (pid == 0) return -1;
  if (TN_reaped_status) {
    if (pid > 0) {
      char key[16];
      const int len = std::snprintf(key, sizeof key, "%d", pid);
      SV** slot = hv_fetch_bytes(TN_reaped_status, key, len, false);
      if (slot && *slot && *slot != &TN_sv_undef) {
        *status = static_cast<int>(sv_integer_of(*slot));
        hv_delete_bytes(TN_reaped_status, key, len, HV_DELETE_DISCARD);
        return pid;
      }
    } else if (hv_iter_start(TN_reaped_status) > 0) {
      if (hash_entry* entry = hv_iter_advance(TN_reaped_status)) {
        int32_t len = 0;
        const char* text = hv_iter_key_text(entry, &len);
        // The key is copied, cut to 31 characters if longer, because the entry's own text may go
        // away with the deletion while the pid is still to be parsed.
        char key[32];
        if (len < 0 || len >= static_cast<int32_t>(sizeof key)) len = static_cast<int32_t>(sizeof key) - 1;
        std::memcpy(key, text, static_cast<size_t>(len));
        key[len] = '\0';
        SV* value = hv_iter_entry_value(TN_reaped_status, entry);
        *status = value ? static_cast<int>(sv_integer_of(value)) : 0;
        hv_iter_start(TN_reaped_status);  // leave no iteration on the entry
        hv_delete_bytes(TN_reaped_status, key, len, HV_DELETE_DISCARD);
        return static_cast<int32_t>(sv_decimal_atol(key));
      }
    }
  }
  // errno stays as waitpid left it; pipe_close reads it to tell an interrupted wait from a
  // failure.
  return static_cast<int32_t>(waitpid(pid, status, flags));
}

int signal_install_save(int32_t sig, signal_handler handler, struct sigaction* saved) {
  struct sigaction act {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;
  return sigaction(sig, &act, saved);
}

int signal_reinstall(int32_t sig, const struct sigaction* saved) {
  return sigaction(sig, saved, nullptr);
}
