// Packages by name, qualified glob names, the "used only once" check,
// unique globs and the per-file globs of the source files.
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_glob(const SV* sv) { return sv && sv_kind(sv) == SVt_PVGV; }

// Names first used in library files are exempt from the used-once check.
bool is_library_file(const char* file) {
  if (file[0] == '/' && std::strstr(file, "/lib/")) return true;
  return std::strstr(file, ".tm") != nullptr;
}

}  // namespace

// ---- Packages by name ----

namespace {

// The stash a package's glob holds, made when missing, with its name set
// from the len bytes of bytes when it has none yet.
HV* stash_of_package_glob(GV* gv, const char* bytes, int32_t len) {
  gv_ensure_hash(gv);
  HV* stash = sv_gv(gv)->GP->HV;
  hv_body* h = sv_hv(stash);
  if (!h->NAME) h->NAME = dup_string_len(bytes, len);
  return stash;
}

// The stash of a one-part package name ("Counter": no "::", no quote)
// that main already holds as a glob: what gv_lookup finds for "NAME::"
// and gv_stash_by_bytes then makes of it, without building the key twice.
// Null, with nothing changed, for anything else and under any -D flag.
HV* existing_top_stash(const char* bytes, int32_t len) {
  constexpr int32_t kMaxName = 62;
  HV* const main = TN_main_package;
  if (TN_debug_flags || len <= 0 || len > kMaxName || bytes[0] == '*' || !main || main->REFCNT == 0 ||
      (main->FLAGS & SV_MAGICAL_BITS))
    return nullptr;
  hv_body* const b = sv_hv(main);
  if (!b->ARRAY) return nullptr;
  // The key "NAME::" copied, checked for separators and hashed in one pass,
  // then searched as hv_fetch_bytes searches.
  char key[kMaxName + 2];
  uint32_t hash = 0;
  for (int32_t i = 0; i < len; ++i) {
    const char c = bytes[i];
    if (c == ':' || c == '\'') return nullptr;
    key[i] = c;
    hash = hash_add_byte(hash, c);
  }
  key[len] = ':';
  key[len + 1] = ':';
  hash = hash_add_byte(hash_add_byte(hash, ':'), ':');
  const hash_entry* const entry = hv_find_entry(b, hash, key, len + 2);
  if (!entry || sv_kind(entry->value) != SVt_PVGV) return nullptr;
  GV* gv = static_cast<GV*>(entry->value);
  sv_gv(gv)->FLAGS |= GV_MULTI;
  return stash_of_package_glob(gv, bytes, len);
}

}  // namespace

HV* gv_stash_by_bytes(const char* bytes, int32_t len, bool create) {
  if (HV* stash = existing_top_stash(bytes, len)) return stash;
  std::string key(bytes, static_cast<size_t>(len));
  key += "::";
  GV* gv = gv_lookup(key.c_str(), create ? LOOKUP_ADD : 0, SVt_PVHV);
  return gv ? stash_of_package_glob(gv, bytes, len) : nullptr;
}

HV* gv_stash_by_name(const char* name, bool create) {
  return gv_stash_by_bytes(name, static_cast<int32_t>(std::strlen(name)), create);
}

HV* gv_stash_by_value(SV* sv, bool create) {
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  return gv_stash_by_bytes(text, len, create);
}

// ---- Names ----

void gv_qualified_name(SV* target, GV* gv, const char* prefix) {
  gv_body* g = sv_gv(gv);
  HV* stash = g->GVSTASH;
  if (!stash) {
    sv_set_bytes(target, nullptr, 0);
    return;
  }
  const char* package = sv_hv(stash)->NAME;
  sv_set_text(target, prefix ? prefix : "");
  sv_append_text(target, package ? package : "");
  sv_append_bytes(target, "::", 2);
  sv_append_bytes(target, g->NAME, static_cast<size_t>(g->NAMELEN));
}

void gv_effective_qualified_name(SV* target, GV* gv, const char* prefix) {
  GP* gp = sv_gv(gv)->GP;
  GV* egv = gp && gp->EGV ? gp->EGV : gv;
  gv_qualified_name(target, egv, prefix);
}

const char* gv_file_name_of_stmt(COP* stmt) {
  GV* file = stmt ? stmt->filegv : nullptr;
  if (!is_glob(file)) return nullptr;
  GP* gp = sv_gv(file)->GP;
  SV* sv = gp ? gp->SV : nullptr;
  if (!sv || !(sv->FLAGS & pPOK)) return nullptr;
  return sv_PV(sv);
}

// ---- The used-once check ----

void gv_check_once(HV* stash) {
  hv_body* h = sv_hv(stash);
  if (!h->ARRAY) return;
  for (int32_t i = 0; i <= h->MAX; ++i) {
    for (hash_entry* entry = h->ARRAY[i]; entry; entry = entry->next) {
      const hash_key* key = entry->key;
      if (key->len <= 0) continue;
      const char* text = hash_key_bytes(key);
      SV* value = entry->value;
      if (text[key->len - 1] == ':' && is_glob(value)) {
        GP* gp = sv_gv(value)->GP;
        HV* inner = gp ? gp->HV : nullptr;
        if (inner && sv_hv(inner)->NAME) {
          if (inner != TN_main_package) gv_check_once(inner);
          continue;
        }
      }
      if (!is_letter(text[0]) || !is_glob(value)) continue;
      gv_body* g = sv_gv(value);
      if (g->FLAGS & GV_MULTI) continue;
      GP* gp = g->GP;
      GV* file = gp ? gp->FILEGV : nullptr;
      if (TN_current_stmt && gp) {
        TN_current_stmt->line = static_cast<decltype(TN_current_stmt->line)>(gp->LINE);
        TN_current_stmt->filegv = file;
      }
      if (file && (sv_gv(file)->FLAGS & GV_MULTI)) continue;
      warn_message("Name \"%s::%s\" used only once: possible typo", h->NAME ? h->NAME : "",
                   g->NAME);
    }
  }
}

// ---- Unique and per-file globs ----

GV* gv_new_unique(const char* package) {
  const long n = static_cast<long>(TN_unique_glob_count);
  ++TN_unique_glob_count;
  const std::string name = format_text("%s::_GEN_%ld", package, n);
  return gv_lookup(name.c_str(), LOOKUP_ADD, SVt_PVGV);
}

GV* gv_fetch_source_file(const char* file) {
  std::string key = "_<";
  key += file;
  const int32_t keylen = static_cast<int32_t>(key.size());
  SV** slot = TN_main_package ? hv_fetch_bytes(TN_main_package, key.data(), keylen, true) : nullptr;
  if (!slot) return nullptr;
  SV* entry = *slot;
  if (!is_glob(entry)) gv_setup(entry, TN_main_package, key.data(), keylen, false);
  GV* gv = static_cast<GV*>(entry);
  GP* gp = sv_gv(gv)->GP;
  sv_set_text(gp->SV, file);
  if (is_library_file(file)) sv_gv(gv)->FLAGS |= GV_MULTI;
  if (TN_debugger_flags & 0x2) {
    gv_ensure_array(gv);
    gv_ensure_hash(gv);
    hv_attach_magic(gp->HV, gv, 'L');
  }
  return gv;
}
