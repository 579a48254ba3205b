// The identity variables $< $> $( $) and the program name $0.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/startup.h"
#include "ops/pp_aassign.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

int32_t TN_argv_area_len = 0;
int32_t TN_deferred_id_changes = 0;

namespace {

// The group id followed by the supplementary groups, last to first; the
// value is an integer and a text at once.
void set_group_list(SV* sv, gid_t gid) {
  std::string text = std::to_string(static_cast<IV>(gid));
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = got - 1; i >= 0; --i) {
      text += ' ';
      text += std::to_string(static_cast<IV>(groups[static_cast<size_t>(i)]));
    }
  }
  sv_set_bytes(sv, text.data(), text.size());
  sv_IV(sv) = static_cast<IV>(gid);
  sv->FLAGS |= IOK | pIOK;
}

// Taint checks switch on (never off) once the process runs with ids that
// differ and the real user is not root.
void update_taint_mode() {
  if (TN_real_uid != 0 &&
      (TN_effective_uid != TN_real_uid || TN_effective_gid != TN_real_gid))
    TN_taint_mode = true;
}

void ignore_result(int) {}

}  // namespace

bool special_get_id_var(SV* sv, char name) {
  switch (name) {
    case '<': sv_set_integer(sv, static_cast<IV>(TN_real_uid)); return true;
    case '>': sv_set_integer(sv, static_cast<IV>(TN_effective_uid)); return true;
    case '(': set_group_list(sv, TN_real_gid); return true;
    case ')': set_group_list(sv, TN_effective_gid); return true;
    default: return false;
  }
}

bool special_set_id_var(SV* sv, char name) {
  int32_t bit = 0;
  switch (name) {
    case '<': bit = id_change::REAL_UID; break;
    case '>': bit = id_change::EFFECTIVE_UID; break;
    case '(': bit = id_change::REAL_GID; break;
    case ')': bit = id_change::EFFECTIVE_GID; break;
    default: return false;
  }
  const IV id = sv_integer_of(sv);
  switch (name) {
    case '<': TN_real_uid = static_cast<uid_t>(id); break;
    case '>': TN_effective_uid = static_cast<uid_t>(id); break;
    case '(': TN_real_gid = static_cast<gid_t>(id); break;
    default: TN_effective_gid = static_cast<gid_t>(id); break;
  }
  if (TN_deferred_id_changes != 0) {
    TN_deferred_id_changes |= bit;
    return true;
  }
  switch (name) {
    case '<':
      if (TN_real_uid != TN_effective_uid) {
        TN_real_uid = getuid();
        fatal_error("setruid() not implemented");
      }
      ignore_result(setuid(TN_real_uid));
      TN_real_uid = getuid();
      break;
    case '>':
      if (TN_effective_uid != TN_real_uid) {
        TN_effective_uid = geteuid();
        fatal_error("seteuid() not implemented");
      }
      ignore_result(setuid(TN_effective_uid));
      TN_effective_uid = geteuid();
      break;
    case '(':
      if (TN_real_gid != TN_effective_gid) {
        TN_real_gid = getgid();
        fatal_error("setrgid() not implemented");
      }
      ignore_result(setgid(TN_real_gid));
      TN_real_gid = getgid();
      break;
    default:
      if (TN_effective_gid != TN_real_gid) {
        TN_effective_gid = getegid();
        fatal_error("setegid() not implemented");
      }
      ignore_result(setgid(TN_effective_gid));
      TN_effective_gid = getegid();
      break;
  }
  update_taint_mode();
  return true;
}

namespace {

// The area starts at the first argument and runs over every argument, and
// then every environment string, that follows the one before it directly.
int32_t compute_argv_area_len() {
  char* start = TN_startup_argv[0];
  char* end = start + std::strlen(start);
  for (int32_t i = 1; i < TN_startup_argc && TN_startup_argv[i]; ++i) {
    if (TN_startup_argv[i] != end + 1) break;
    end = TN_startup_argv[i] + std::strlen(TN_startup_argv[i]);
  }
  if (TN_startup_environ && TN_startup_environ[0] && TN_startup_environ[0] == end + 1) {
    // The strings are about to be overwritten: the environment moves to
    // a private copy first.
    env_set("NoNe  SuCh", nullptr);
    for (char** e = TN_startup_environ; *e; ++e) {
      if (*e != end + 1) break;
      end = *e + std::strlen(*e);
    }
  }
  const ptrdiff_t n = end - start;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace

void program_name_set(const char* name, int32_t len) {
  if (!TN_startup_argv || TN_startup_argc < 1 || !TN_startup_argv[0]) return;
  if (TN_argv_area_len == 0) TN_argv_area_len = compute_argv_area_len();
  const int32_t area = TN_argv_area_len;
  char* start = TN_startup_argv[0];
  if (len < 0) len = 0;
  if (len < area) {
    std::memcpy(start, name, static_cast<size_t>(len));
    start[len] = '\0';
    for (int32_t i = len + 1; i < area; ++i) start[i] = ' ';
    for (int32_t i = 1; i < TN_startup_argc; ++i) TN_startup_argv[i] = nullptr;
  } else {
    std::memcpy(start, name, static_cast<size_t>(area));
    start[area] = '\0';
  }
}
