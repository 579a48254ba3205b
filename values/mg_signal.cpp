// %SIG: the signal names, the handler tables and the element hooks that
// turn assignments into calls of the platform's signal interface.
#include <csignal>
#include <cstring>
#include <string>

#include "core/lifecycle.h"
#include "core/messages.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// The names sit at the positions of their Linux numbers.
static_assert(SIGHUP == 1 && SIGINT == 2 && SIGQUIT == 3 && SIGILL == 4 && SIGTRAP == 5);
static_assert(SIGABRT == 6 && SIGBUS == 7 && SIGFPE == 8 && SIGKILL == 9 && SIGUSR1 == 10);
static_assert(SIGSEGV == 11 && SIGUSR2 == 12 && SIGPIPE == 13 && SIGALRM == 14 && SIGTERM == 15);
static_assert(SIGSTKFLT == 16 && SIGCHLD == 17 && SIGCONT == 18 && SIGSTOP == 19 && SIGTSTP == 20);
static_assert(SIGTTIN == 21 && SIGTTOU == 22 && SIGURG == 23 && SIGXCPU == 24 && SIGXFSZ == 25);
static_assert(SIGVTALRM == 26 && SIGPROF == 27 && SIGWINCH == 28 && SIGIO == 29 && SIGPWR == 30);
// With NSIG at 65 the tables run from index 0 to 64; a platform that numbers its signals otherwise
// stops at compile time instead of pairing names with wrong numbers.
static_assert(SIGSYS == 31 && NSIG == 65);

// Index 0 is a filler that the searches skip by starting at 1. The extra null entry at the end is
// what stops them.
const char* const TN_signal_name_strings[SIGNAL_TABLE_SIZE + 1] = {
    "ZERO",  "HUP",   "INT",   "QUIT",  "ILL",    "TRAP",  "ABRT",  "BUS",   "FPE",   "KILL",
    "USR1",  "SEGV",  "USR2",  "PIPE",  "ALRM",   "TERM",  "STKFLT", "CHLD", "CONT",  "STOP",
    "TSTP",  "TTIN",  "TTOU",  "URG",   "XCPU",   "XFSZ",  "VTALRM", "PROF", "WINCH", "IO",
    "PWR",   "SYS",   "NUM32", "NUM33", "NUM34",  "NUM35", "NUM36", "NUM37", "NUM38", "NUM39",
    "NUM40", "NUM41", "NUM42", "NUM43", "NUM44",  "NUM45", "NUM46", "NUM47", "NUM48", "NUM49",
    "NUM50", "NUM51", "NUM52", "NUM53", "NUM54",  "NUM55", "NUM56", "NUM57", "NUM58", "NUM59",
    "NUM60", "NUM61", "NUM62", "NUM63", "NUM64",  nullptr};

const int32_t TN_signal_numbers[SIGNAL_TABLE_SIZE] = {
#define TN_N10(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9
    TN_N10(0), TN_N10(10), TN_N10(20), TN_N10(30), TN_N10(40), TN_N10(50), 60, 61, 62, 63, 64
#undef TN_N10
};

SV* TN_signal_handlers[SIGNAL_TABLE_SIZE] = {};
SV* TN_signal_name_values[SIGNAL_TABLE_SIZE] = {};

// The match is exact and case-sensitive: "INT" gives 2, while "int", "SIGINT" and "ZERO" give 0.
// The older spelling "CLD" is not in the table, so it is tried after the loop and gives 17.
int32_t signal_number(const char* name) {
  for (int32_t i = 1; TN_signal_name_strings[i]; ++i)
    if (std::strcmp(name, TN_signal_name_strings[i]) == 0) return TN_signal_numbers[i];
  if (std::strcmp(name, "CLD") == 0) return SIGCHLD;
  return 0;
}

namespace {

// The signal number of a key that names a signal inside the tables.
int32_t key_signal(const std::string& key) {
  // A key with a zero byte inside would match by its front part alone: "INT", a zero byte and "x"
  // has size 5 but strlen 3, so it is refused.
  if (key.size() != std::strlen(key.c_str())) return 0;
  const int32_t n = signal_number(key.c_str());
  return (n > 0 && n < SIGNAL_TABLE_SIZE) ? n : 0;
}

// The slot is emptied before the hold is dropped, so anything the release sets off finds null
// there and not the old value.
void release_slot(SV** slot) {
  SV* old = *slot;
  *slot = nullptr;
  sv_release(old);
}

// Takes a counted hold on the element for a table slot.
void hold_in(SV** slot, SV* sv) {
  // Counting up comes before the release below: if the slot already holds this same element, its
  // count goes up and back down without touching zero.
  ++sv->REFCNT;
  sv->FLAGS &= ~TEMP;
  SV* old = *slot;
  *slot = sv;
  sv_release(old);
}

// An undefined value gives empty text, which magic_signal_write treats like "DEFAULT".
std::string value_text(SV* sv) {
  if (!(sv->FLAGS & SV_DEFINED_BITS)) return std::string();
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  return std::string(text, static_cast<size_t>(len));
}

// The slot of a hook key, or null after dying for an unknown one.
SV** hook_slot(const std::string& key) {
  if (key == "__DIE__") return &TN_die_handler;
  if (key == "__WARN__") return &TN_warn_handler;
  if (key == "__PARSE__") return &TN_parse_handler;
  fatal_error("No such hook: %s", key.c_str());
}

}  // namespace

// A key that is no signal, such as "__WARN__", leaves the value as it stands.
int32_t magic_signal_read(SV* sv, magic_record* mg) {
  const int32_t n = key_signal(magic_element_key(mg));
  if (n == 0) return 0;
  if (SV* held = TN_signal_handlers[n]) {
    // After a write the table holds the element itself, so there is usually nothing to copy.
    if (held != sv) sv_assign(sv, held);
    return 0;
  }
  // With no handler recorded, the system is asked: a signal the process inherited as ignored reads
  // as "IGNORE", and any other state as undefined. The element is then recorded, so later reads
  // skip the query.
  if (signal_query(n) == SIG_IGN)
    sv_set_text(sv, "IGNORE");
  else
    sv_set_bytes(sv, nullptr, 0);
  hold_in(&TN_signal_handlers[n], sv);
  return 0;
}

// From here on exactly one of slot and n is set: slot for a hook key, n for a signal. The later
// steps test n to tell them apart.
int32_t magic_signal_write(SV* sv, magic_record* mg) {
  const std::string key = magic_element_key(mg);
  SV** slot = nullptr;
  int32_t n = 0;
  if (!key.empty() && key[0] == '_') {
    slot = hook_slot(key);
    // The old hook goes first, so "IGNORE", "DEFAULT" or an empty value simply leaves the hook
    // unset.
    release_slot(slot);
  } else {
    n = key_signal(key);
    if (n == 0) {
      // "ALARM" is reported even with warnings off; the table's name for that signal is "ALRM".
      if (TN_warnings_on || key == "ALARM") warn_message("No such signal: SIG%s", key.c_str());
      return 0;
    }
    hold_in(&TN_signal_handlers[n], sv);
    // The name is kept as the script spelled it, so a handler set through "CLD" is passed "CLD" by
    // signal_dispatch, not "CHLD".
    SV* name = sv_new_bytes(key.data(), key.size());
    name->FLAGS |= READONLY;
    SV* old = TN_signal_name_values[n];
    TN_signal_name_values[n] = name;
    sv_release(old);
  }

  const bool code_like = sv_kind(sv) == SVt_PVGV || (sv->FLAGS & ROK);
  if (!code_like) {
    const std::string text = value_text(sv);
    if (text == "IGNORE") {
      if (n) signal_install(n, SIG_IGN);
      return 0;
    }
    if (text.empty() || text == "DEFAULT") {
      if (n) signal_install(n, SIG_DFL);
      return 0;
    }
    // A bare name such as "handler" becomes "main::handler" in the element itself, so it also
    // reads back that way. Names with a colon or an apostrophe count as qualified already.
    if (text.find(':') == std::string::npos && text.find('\'') == std::string::npos) {
      SV* qualified = sv_new_formatted("main::%s", text.c_str());
      int32_t len = 0;
      const char* q = sv_string_of(qualified, &len);
      sv_set_bytes(sv, q, static_cast<size_t>(len));
      sv_release(qualified);
    }
  }
  if (n) {
    // The native handler goes in after the tables are filled, because signal_dispatch dies when a
    // signal arrives without a recorded handler.
    signal_install(n, TN_signal_handler_fn);
  } else {
    ++sv->REFCNT;
    *slot = sv;
  }
  return 0;
}

// Both holds are dropped, so the next read asks the system again. The action installed there is
// not changed here.
int32_t magic_signal_forget(SV*, magic_record* mg) {
  const int32_t n = key_signal(magic_element_key(mg));
  if (n == 0) return 0;
  release_slot(&TN_signal_handlers[n]);
  release_slot(&TN_signal_name_values[n]);
  return 0;
}

void signal_names_seed_hash(HV* sig_hash) {
  for (int32_t i = 1; TN_signal_name_strings[i]; ++i) {
    const char* name = TN_signal_name_strings[i];
    // The final true creates a missing entry. With the slots cleared below, the first read of each
    // element takes its value from the system.
    hv_fetch_bytes(sig_hash, name, static_cast<int32_t>(std::strlen(name)), true);
    release_slot(&TN_signal_handlers[i]);
    release_slot(&TN_signal_name_values[i]);
  }
}
