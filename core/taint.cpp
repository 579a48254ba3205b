// Taint checks on the expression being evaluated and on the environment a
// launched command would see.
#include "core/taint.h"

#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/switches.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Decides whether a tainted expression or environment stops the program. taint_check acts on
// TN_expr_tainted, which other code sets while an expression is evaluated; taint_check_env looks
// up %ENV entries itself and raises the flag through check_tainted, which leaves it set
// afterwards. Both routes end in the same message, whose last %s takes a reason that starts with
// its own space. A uid mismatch is tested before a gid mismatch, and -T is the reason left when
// neither is found.
const char* taint_reason() {
  if (TN_effective_uid != TN_real_uid) return " while running setuid";
  if (TN_effective_gid != TN_real_gid) return " while running setgid";
  return " while running with -T switch";
}

// The %ENV entry of name, or null.
SV* env_entry(const char* name, int32_t len) {
  HV* env = sv_gv(gv_ensure_hash(TN_env_glob))->GP->HV;
  SV** slot = hv_fetch_bytes(env, name, len, false);
  return slot ? *slot : nullptr;
}

void check_tainted(const char* fmt, const char* subject) {
  TN_expr_tainted = true;
  taint_check(fmt, subject);
}

bool is_term_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == ':';
}

}  // namespace

void taint_check(const char* fmt, const char* subject) {
  if (TN_debug_flags & dbg::u)
    std::fprintf(stderr, "%s %d %d %d\n", subject, TN_expr_tainted ? 1 : 0,
                 static_cast<int>(TN_real_uid), static_cast<int>(TN_effective_uid));
  if (!TN_expr_tainted) return;
  const char* reason = taint_reason();
  if (!TN_unsafe_allowed)
    fatal_error(fmt, subject, reason);
  else if (TN_warnings_on)
    warn_message(fmt, subject, reason);
}

void taint_check_env() {
  if (SV* path = env_entry("PATH", 4)) {
    if (sv_carries_taint(path)) check_tainted("Insecure %s%s", "$ENV{PATH}");
    // A clean PATH value can still name a tainted directory; that is recorded on the entry's 'e'
    // magic, so it needs a check apart from the one on the value.
    if (const magic_record* mg = mg_lookup(path, 'e'); mg && (mg->FLAGS & mgf::DIR_TAINTED))
      check_tainted("Insecure directory in %s%s", "$ENV{PATH}");
  }
  if (SV* term = env_entry("TERM", 4); term && sv_carries_taint(term)) {
    // Whatever reading the text does to the flag is undone, so a tainted TERM made of plain
    // characters does not taint the expression.
    const bool was = TN_expr_tainted;
    int32_t len = 0;
    const char* text = sv_string_of(term, &len);
    TN_expr_tainted = was;
    // A tainted TERM is refused only for a character outside the allowed set: "xterm-256color"
    // passes, while "vt100;x" is reported at the ';', index 5.
    for (int32_t i = 0; i < len; ++i) {
      if (!is_term_char(static_cast<unsigned char>(text[i]))) {
        check_tainted("Insecure $ENV{%s}%s", "TERM");
        break;
      }
    }
  }
  static const char* const insecure[] = {"IFS", "CDPATH", "ENV", "BASH_ENV", nullptr};
  for (const char* const* name = insecure; *name; ++name) {
    SV* sv = env_entry(*name, static_cast<int32_t>(std::strlen(*name)));
    if (sv && sv != &TN_sv_undef && sv_carries_taint(sv)) check_tainted("Insecure $ENV{%s}%s", *name);
  }
}
