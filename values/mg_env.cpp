// The process environment and the hooks that keep it in step with %ENV.
//
// The interpreter owns environ: the first change replaces the vector the
// process started with by a private copy whose vector and texts come from
// guarded_malloc. No libc environment call is mixed in.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/strsearch.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

extern char** environ;

namespace {

// The vector this interpreter made; environ is private while it is this.
char** g_private_environ = nullptr;

char** new_vector(size_t slots) {
  return static_cast<char**>(guarded_malloc(static_cast<ptrdiff_t>(slots * sizeof(char*))));
}

// Copies the present environment into a private vector with two spare
// slots.
void make_private() {
  size_t n = 0;
  while (environ && environ[n]) ++n;
  char** copy = new_vector(n + 2);
  for (size_t i = 0; i < n; ++i) copy[i] = dup_string(environ[i]);
  copy[n] = nullptr;
  environ = copy;
  g_private_environ = copy;
}

std::string value_text(SV* sv) {
  if (!(sv->FLAGS & SV_DEFINED_BITS)) return std::string();
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  return std::string(text, static_cast<size_t>(len));
}

// In taint mode a PATH element that is relative, too long, or a directory
// others may write to marks the record; a missing directory is skipped.
void check_path_dirs(magic_record* mg, const std::string& path) {
  const char* s = path.data();
  const char* const end = s + path.size();
  char dir[256];
  while (s < end) {
    int32_t len = 0;
    const char* delim = copy_until_delim(dir, dir + sizeof dir, s, end, ':', &len);
    s = delim < end ? delim + 1 : end;
    if (len >= static_cast<int32_t>(sizeof dir) || dir[0] != '/') {
      mg->FLAGS |= mgf::DIR_TAINTED;
      return;
    }
    struct stat st;
    if (stat(dir, &st) < 0) continue;
    if (st.st_mode & S_IWOTH) {
      mg->FLAGS |= mgf::DIR_TAINTED;
      return;
    }
  }
}

void empty_environment() {
  if (!environ || environ != g_private_environ) {
    char** fresh = new_vector(1);
    fresh[0] = nullptr;
    environ = fresh;
    g_private_environ = fresh;
    return;
  }
  for (char** e = environ; *e; ++e) guarded_free(*e);
  environ[0] = nullptr;
}

}  // namespace

int32_t env_index(const char* name) {
  const size_t n = std::strlen(name);
  int32_t i = 0;
  while (environ && environ[i]) {
    if (std::strncmp(environ[i], name, n) == 0 && environ[i][n] == '=') break;
    ++i;
  }
  return i;
}

void env_set(const char* name, const char* value) {
  if (!environ || environ != g_private_environ) make_private();
  const int32_t i = env_index(name);
  if (!value) {
    if (!environ[i]) return;
    guarded_free(environ[i]);
    int32_t j = i;
    do {
      environ[j] = environ[j + 1];
    } while (environ[j++]);
    return;
  }
  if (!environ[i]) {
    environ = static_cast<char**>(
        guarded_realloc(environ, static_cast<ptrdiff_t>((static_cast<size_t>(i) + 2) * sizeof(char*))));
    g_private_environ = environ;
    environ[i + 1] = nullptr;
  } else {
    guarded_free(environ[i]);
  }
  const size_t name_len = std::strlen(name);
  const size_t value_len = std::strlen(value);
  char* entry = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(name_len + value_len + 2)));
  std::memcpy(entry, name, name_len);
  entry[name_len] = '=';
  std::memcpy(entry + name_len + 1, value, value_len + 1);
  environ[i] = entry;
}

int32_t magic_set_env_entry(SV* sv, magic_record* mg) {
  const std::string key = magic_element_key(mg);
  const std::string text = value_text(sv);
  env_set(key.c_str(), text.c_str());
  if (TN_taint_mode) {
    mg->FLAGS &= static_cast<uint8_t>(~mgf::DIR_TAINTED);
    if (key == "PATH") check_path_dirs(mg, text);
  }
  return 0;
}

int32_t magic_clear_env_entry(SV*, magic_record* mg) {
  const std::string key = magic_element_key(mg);
  env_set(key.c_str(), nullptr);
  return 0;
}

int32_t magic_empty_environ(SV*, magic_record*) {
  empty_environment();
  return 0;
}

int32_t magic_rebuild_environ(SV* sv, magic_record*) {
  if (TN_localize_phase == 0) return 0;
  empty_environment();
  HV* hv = static_cast<HV*>(sv);
  hv_iter_start(hv);
  while (hash_entry* entry = hv_iter_advance(hv)) {
    int32_t len = 0;
    const char* key = hv_iter_key_text(entry, &len);
    const std::string name(key, static_cast<size_t>(len));
    const std::string text = value_text(hv_iter_entry_value(hv, entry));
    env_set(name.c_str(), text.c_str());
  }
  return 0;
}

std::string magic_element_key(const magic_record* mg) {
  if (mg->LEN == MG_PTR_IS_VALUE) {
    int32_t len = 0;
    const char* text = sv_string_of(reinterpret_cast<SV*>(mg->PTR), &len);
    return std::string(text, static_cast<size_t>(len));
  }
  if (!mg->PTR || mg->LEN < 0) return std::string();
  return std::string(mg->PTR, static_cast<size_t>(mg->LEN));
}
