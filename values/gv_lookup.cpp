// Resolving a symbol name to its glob: package separators, the names that
// always live in main, strict variables, and the creation of new globs.
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/sv_pending.h"

namespace {

bool compiling() { return TN_current_stmt == &TN_compiling_stmt; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool same_name(const char* name, int32_t len, const char* text) {
  return static_cast<size_t>(len) == std::strlen(text) &&
         std::memcmp(name, text, static_cast<size_t>(len)) == 0;
}

// The names that live in main whatever package is in effect.
bool lives_in_main(const char* name, int32_t len) {
  static const char* const kNames[] = {"_",   "SIG",  "STDIN",   "STDOUT", "STDERR",
                                       "INC", "ARGV", "ARGVOUT", "ENV"};
  // Each starts with one of these: most names are told apart by it.
  const char c = name[0];
  if (c != '_' && c != 'S' && c != 'I' && c != 'A' && c != 'E') return false;
  for (const char* n : kNames)
    if (same_name(name, len, n)) return true;
  return false;
}

char sigil_of(uint32_t kind) {
  if (kind == SVt_PVAV) return '@';
  if (kind == SVt_PVHV) return '%';
  return '$';
}

uint8_t import_flag_of(uint32_t kind) {
  switch (kind) {
    case SVt_PV: return GV_IMPORT_SV;
    case SVt_PVAV: return GV_IMPORT_AV;
    case SVt_PVHV: return GV_IMPORT_HV;
    default: return 0;
  }
}

// Strict variables: whether the unqualified name may be used in stash. A
// variable that exists but was not imported is reported here.
bool strict_allows(HV* stash, const char* name, int32_t len, uint32_t kind) {
  SV** slot = hv_fetch_bytes(stash, name, len, false);
  if (!slot || *slot == &TN_sv_undef || sv_kind(*slot) != SVt_PVGV) return false;
  gv_body* g = sv_gv(*slot);
  const uint8_t needed = import_flag_of(kind);
  if (needed == 0 || (g->FLAGS & needed)) return true;
  warn_message("Variable \"%c%s\" is not imported", sigil_of(kind), name);
  const GP* gp = g->GP;
  if (gp && gp->CV && gp->CVGEN == 0) warn_message("(Did you mean &%s instead?)\n", name);
  return false;
}

bool strict_applies(int32_t flags, const char* name, int32_t len, uint32_t kind) {
  if (!flags || !(TN_hint_bits & HINT_STRICT_VARS)) return false;
  if (kind == SVt_PVCV || kind == SVt_PVGV || kind == SVt_PVFM || kind == SVt_PVIO) return false;
  return !(len == 1 && kind == SVt_PV && (name[0] == 'a' || name[0] == 'b'));
}

// The "main::" entry of the root, for a name that is only separators.
GV* root_entry() {
  SV** slot = hv_fetch_bytes(TN_main_package, "main::", 6, false);
  return slot && sv_kind(*slot) == SVt_PVGV ? static_cast<GV*>(*slot) : nullptr;
}

// The glob of the symbol (len bytes, no package part) in stash; whole is
// the text looked up, for the messages and the special names.
GV* lookup_in_stash(HV* stash, const char* sym, int32_t len, const char* whole, int32_t flags,
                    uint32_t kind, uint8_t import_flag) {
  if (stash->REFCNT == 0) return nullptr;
  SV** slot = hv_fetch_bytes(stash, sym, len, flags != 0);
  if (!slot || *slot == &TN_sv_undef) return nullptr;
  SV* entry = *slot;
  if (sv_kind(entry) == SVt_PVGV) {
    if (flags) {
      sv_gv(entry)->FLAGS |= GV_MULTI;
      gv_setup_slot(static_cast<GV*>(entry), kind);
      if (len == 1 && sym[0] == '!' && (kind == SVt_PVHV || kind == SVt_PVAV)) gv_note_errno_use();
    }
    return static_cast<GV*>(entry);
  }
  if (flags & LOOKUP_NO_SETUP) return static_cast<GV*>(entry);

  if (flags & LOOKUP_WARN) warn_message("Had to create %s unexpectedly", whole);
  gv_setup(entry, stash, sym, len, (flags & LOOKUP_MULTI) != 0);
  GV* gv = static_cast<GV*>(entry);
  gv_setup_slot(gv, kind);
  sv_gv(gv)->FLAGS |= import_flag;
  gv_apply_special_name(gv, sym, len, whole, flags, kind);
  return gv;
}

}  // namespace

GV* gv_lookup(const char* name, int32_t flags, uint32_t kind) {
  const char* start = name;
  if (start[0] == '*' && is_letter(start[1])) ++start;

  // Walk the package parts, from the root down.
  HV* stash = nullptr;
  GV* gv = nullptr;
  const char* part = start;  // first byte of the current component
  const char* p = start;
  while (*p) {
    int32_t seplen = 0;
    if (p[0] == '\'' && p[1])
      seplen = 1;
    else if (p[0] == ':' && p[1] == ':')
      seplen = 2;
    if (seplen == 0) {
      ++p;
      continue;
    }
    if (!stash) stash = TN_main_package;
    if (!stash || stash->REFCNT == 0) return nullptr;
    const int32_t len = static_cast<int32_t>(p - part);
    if (len > 0) {
      std::string key(part, static_cast<size_t>(len));
      key += "::";
      const int32_t keylen = len + 2;
      SV** slot = hv_fetch_bytes(stash, key.data(), keylen, flags != 0);
      if (!slot || *slot == &TN_sv_undef) return nullptr;
      SV* entry = *slot;
      if (sv_kind(entry) != SVt_PVGV)
        gv_setup(entry, stash, key.data(), keylen, (flags & LOOKUP_MULTI) != 0);
      else
        sv_gv(entry)->FLAGS |= GV_MULTI;
      gv = static_cast<GV*>(entry);
      gv_ensure_hash(gv);
      stash = sv_gv(gv)->GP->HV;
      hv_body* h = sv_hv(stash);
      if (!h->NAME) h->NAME = dup_string_len(start, p - start);
    }
    p += seplen;
    part = p;
    if (!*part) return gv ? gv : root_entry();
  }

  // The symbol itself; an empty name is the one NUL byte.
  static const char kNulName[1] = {'\0'};
  int32_t len = static_cast<int32_t>(p - part);
  const char* sym = part;
  if (len == 0) {
    sym = kNulName;
    len = 1;
  }

  bool failed = false;
  if (!stash) {
    if (is_letter(sym[0]) || sym[0] == '_') {
      if (lives_in_main(sym, len)) {
        stash = TN_main_package;
      } else if (compiling()) {
        stash = TN_current_package;
        if (stash && strict_applies(flags, sym, len, kind) && !strict_allows(stash, sym, len, kind))
          failed = true;
      } else {
        stash = TN_current_stmt ? TN_current_stmt->stash : TN_current_package;
      }
    } else {
      stash = TN_main_package;
    }
    if (!stash) failed = true;
  }

  uint8_t import_flag = 0;
  if (failed) {
    if (!flags) return nullptr;
    if (flags != LOOKUP_MULTI) {
      if (kind == SVt_PV || kind == SVt_PVAV || kind == SVt_PVHV)
        warn_message("Global symbol \"%c%s\" requires explicit package name", sigil_of(kind), sym);
      else
        warn_message("Global symbol \"%s\" requires explicit package name", sym);
    }
    ++TN_compile_error_count;
    stash = TN_current_package ? TN_current_package : TN_main_package;
    import_flag = import_flag_of(kind);
    if (!stash) return nullptr;
  }

  return lookup_in_stash(stash, sym, len, name, flags, kind, import_flag);
}

// Equals gv_lookup(name, 0, kind) for a name of letters, digits and
// underscores that starts with a letter or underscore and does not live
// in main, looked up at run time: the stash of the current statement is
// searched in line with the hash computed as the name is scanned. A stash
// value that is not a glob (which gv_lookup makes one), every other name
// and any -D flag take gv_lookup itself.
GV* gv_lookup_existing(const char* name, int32_t len, uint32_t kind) {
  constexpr int32_t kMaxName = 62;
  auto general = [&]() { return gv_lookup(name, 0, kind); };
  if (TN_debug_flags || len <= 0 || len > kMaxName || !(is_letter(name[0]) || name[0] == '_') || compiling() ||
      lives_in_main(name, len))
    return general();
  uint32_t hash = 0;
  for (int32_t i = 0; i < len; ++i) {
    const char c = name[i];
    if (!(is_letter(c) || c == '_' || (c >= '0' && c <= '9'))) return general();
    hash = hash_add_byte(hash, c);
  }
  HV* const stash = TN_current_stmt ? TN_current_stmt->stash : TN_current_package;
  if (!stash || stash->REFCNT == 0 || (stash->FLAGS & SV_MAGICAL_BITS)) return general();
  hv_body* const b = sv_hv(stash);
  if (!b->ARRAY) return nullptr;
  const hash_entry* const entry = hv_find_entry(b, hash, name, len);
  if (!entry || entry->value == &TN_sv_undef) return nullptr;
  if (sv_kind(entry->value) != SVt_PVGV) return general();
  return static_cast<GV*>(entry->value);
}

GV* gv_lookup_in_stash(HV* stash, const char* name, int32_t flags, uint32_t kind) {
  if (!stash) return nullptr;
  return lookup_in_stash(stash, name, static_cast<int32_t>(std::strlen(name)), name, flags, kind, 0);
}
