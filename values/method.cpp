// Method lookup through @ISA and UNIVERSAL with the per-glob method cache,
// SUPER:: and qualified method names, and AUTOLOAD.
#include "values/method.h"

#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/hv_internal.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

uint32_t TN_method_generation = 1;

namespace {

bool is_glob(const SV* sv) { return sv && sv_kind(sv) == SVt_PVGV; }

const char* stash_name(HV* stash) {
  const char* name = sv_hv(stash)->NAME;
  return name ? name : "";
}

// A sub with a body: an op tree or a native function.
bool is_defined_sub(CV* cv) { return cv && (sv_cv(cv)->ROOT || sv_cv(cv)->XSUB); }

// A method glob's GP holding a miss cached under the present generation.
bool gp_cached_miss(const GP* gp) { return !gp->CV && gp->CVGEN == TN_method_generation; }

int32_t next_level(int32_t level) { return level >= 0 ? level + 1 : level - 1; }

// The array of the stash's ISA glob, without creating anything.
AV* isa_of(HV* stash) {
  SV** slot = hv_fetch_bytes(stash, "ISA", 3, false);
  if (!slot || *slot == &TN_sv_undef || !is_glob(*slot)) return nullptr;
  GP* gp = sv_gv(*slot)->GP;
  return gp ? gp->AV : nullptr;
}

// A package "X::SUPER" searches the bases of X: it gets X's @ISA array.
AV* borrow_super_isa(HV* stash) {
  const char* name = stash_name(stash);
  const size_t len = std::strlen(name);
  if (len < 7 || std::strcmp(name + len - 7, "::SUPER") != 0) return nullptr;
  HV* base = gv_stash_by_bytes(name, static_cast<int32_t>(len - 7), true);
  AV* base_isa = base ? isa_of(base) : nullptr;
  if (!base_isa) return nullptr;
  SV** slot = hv_fetch_bytes(stash, "ISA", 3, true);
  if (!slot || !*slot) fatal_error("Cannot create %s::ISA", name);
  if (!is_glob(*slot)) gv_setup(*slot, stash, "ISA", 3, true);
  GP* gp = sv_gv(*slot)->GP;
  sv_release(gp->AV);
  ++base_isa->REFCNT;
  gp->AV = base_isa;
  return base_isa;
}

// The glob named by the len bytes of name, of hash number hash, when
// stash holds it as a miss cached under the present generation: what
// gv_find_method_at answers first for it (null, with nothing created).
bool cached_miss(HV* stash, const char* name, int32_t len, uint32_t hash) {
  hv_body* b = sv_hv(stash);
  if (!b->ARRAY) return false;
  const hash_entry* entry = hv_find_entry(b, hash, name, len);
  if (!entry || !is_glob(entry->value)) return false;
  const GP* gp = sv_gv(entry->value)->GP;
  return gp && gp_cached_miss(gp);
}

}  // namespace

bool gv_destructor_missing(HV* stash) {
  static const uint32_t destroy_hash = hash_function("DESTROY", 7);
  static const uint32_t autoload_hash = hash_function("AUTOLOAD", 8);
  if (!stash || TN_debug_flags || stash->REFCNT == 0 || (stash->FLAGS & SV_MAGICAL_BITS)) return false;
  return cached_miss(stash, "DESTROY", 7, destroy_hash) && cached_miss(stash, "AUTOLOAD", 8, autoload_hash);
}

GV* gv_find_method_at(HV* stash, const char* name, int32_t len, int32_t level) {
  if (!stash) return nullptr;
  if (level > METHOD_SEARCH_DEPTH_LIMIT || level < -METHOD_SEARCH_DEPTH_LIMIT)
    fatal_error("Recursive inheritance detected while looking for method '%s' in package '%s'",
                name, stash_name(stash));
  if (TN_debug_flags & dbg::o)
    debug_printf("Looking for method %s in package %s\n", name, stash_name(stash));

  // The method's glob in this package is also its cache slot.
  GV* top = nullptr;
  if (SV** slot = hv_fetch_bytes(stash, name, len, level >= 0)) {
    SV* entry = *slot;
    if (!is_glob(entry)) gv_setup(entry, stash, name, len, true);
    top = static_cast<GV*>(entry);
    GP* gp = sv_gv(top)->GP;
    if (gp->CV) {
      if (gp->CVGEN == 0 || gp->CVGEN == TN_method_generation) return top;
      sv_release(gp->CV);  // a stale cached method
      gp->CV = nullptr;
      gp->CVGEN = 0;
    } else if (gp_cached_miss(gp)) {
      return nullptr;  // a cached miss
    }
  }

  AV* isa = isa_of(stash);
  if (!isa || !sv_MAGIC(isa)) {
    if (AV* borrowed = borrow_super_isa(stash)) isa = borrowed;
  }

  GV* found = nullptr;
  if (isa) {
    // Tied @ISA is not supported: the elements are read directly.
    av_body* a = sv_av(isa);
    for (int32_t i = 0; i <= a->FILL && !found; ++i) {
      SV* element = a->ARRAY[i];
      HV* base = gv_stash_by_value(element, false);
      if (!base) {
        if (TN_warnings_on)
          warn_message("Can't locate package %s for @%s::ISA", sv_string_of(element, nullptr),
                       stash_name(stash));
        continue;
      }
      found = gv_find_method_at(base, name, len, next_level(level));
    }
  }

  // Only the top of the search goes on to UNIVERSAL and caches a miss.
  if (!found) {
    if (level != 0 && level != -1) return nullptr;
    HV* universal = gv_stash_by_name("UNIVERSAL", false);
    if (!universal) return nullptr;
    found = gv_find_method_at(universal, name, len, next_level(level));
    if (!found) {
      if (top && sv_gv(top)->GP->REFCNT == 1) sv_gv(top)->GP->CVGEN = TN_method_generation;
      return nullptr;
    }
  }

  // Cache an inherited sub in a glob no alias shares; a stub is never
  // cached, so that AUTOLOAD still sees it.
  GP* gp = top ? sv_gv(top)->GP : nullptr;
  CV* cv = sv_gv(found)->GP->CV;
  if (gp && gp->REFCNT == 1 && is_defined_sub(cv)) {
    sv_release(gp->CV);
    ++cv->REFCNT;
    gp->CV = cv;
    gp->CVGEN = TN_method_generation;
  }
  return found;
}

GV* gv_find_method(HV* stash, const char* name) {
  return gv_find_method_autoload(stash, name, true);
}

namespace {

constexpr int32_t METHOD_CACHE_SLOTS = 256;
constexpr int32_t METHOD_CACHE_NAME_MAX = 31;

// A lookup that found the sub defined in stash's own glob gv for name. The
// pointers are only compared until the stash is seen to hold gv under the
// name, and gv is read as a glob only once it is seen to be one (a freed
// glob's head may hold another value by then), so an entry left by a freed
// stash or glob is a miss.
struct method_cache_entry {
  HV* stash;
  GV* gv;
  uint32_t hash;
  int32_t len;
  char name[METHOD_CACHE_NAME_MAX + 1];
};
method_cache_entry method_cache[METHOD_CACHE_SLOTS];

inline method_cache_entry& method_cache_slot(const HV* stash, const char* name) {
  const uintptr_t key = (reinterpret_cast<uintptr_t>(stash) >> 6) ^ (reinterpret_cast<uintptr_t>(name) >> 3);
  return method_cache[key & (METHOD_CACHE_SLOTS - 1)];
}

// The glob's own defined sub (not a cached inherited one), or null.
inline CV* own_defined_sub(GV* gv) {
  const GP* gp = sv_gv(gv)->GP;
  if (!gp || gp->CVGEN != 0 || !is_defined_sub(gp->CV)) return nullptr;
  return gp->CV;
}

// Whether stash holds gv under the name whose hash is hash.
inline bool stash_holds(HV* stash, GV* gv, uint32_t hash, const char* name, int32_t len) {
  hv_body* b = sv_hv(stash);
  if (!b->ARRAY) return false;
  for (const hash_entry* e = *hv_bucket_head(b, hash); e; e = e->next)
    if (e->value == gv) return hv_key_matches(e->key, hash, name, len);
  return false;
}

}  // namespace

GV* gv_find_method_cached(HV* stash, const char* name, int32_t len) {
  const bool usable = !TN_debug_flags && stash && !(stash->FLAGS & SV_MAGICAL_BITS) && len > 0 &&
                      len <= METHOD_CACHE_NAME_MAX;
  if (!usable) return gv_find_method(stash, name);
  method_cache_entry& e = method_cache_slot(stash, name);
  if (e.stash == stash && e.len == len && std::memcmp(e.name, name, static_cast<size_t>(len)) == 0 &&
      stash_holds(stash, e.gv, e.hash, name, len) && is_glob(e.gv) && sv_gv(e.gv)->GVSTASH == stash &&
      own_defined_sub(e.gv))
    return e.gv;
  GV* gv = gv_find_method(stash, name);
  // Kept: a glob of stash itself holding a defined sub, which stash holds
  // under exactly these bytes (not a name with a package part or a NUL).
  if (!gv || !is_glob(gv) || sv_gv(gv)->GVSTASH != stash || !own_defined_sub(gv)) return gv;
  const uint32_t hash = hash_function(name, len);
  if (!stash_holds(stash, gv, hash, name, len)) return gv;
  e.stash = stash;
  e.gv = gv;
  e.hash = hash;
  e.len = len;
  std::memcpy(e.name, name, static_cast<size_t>(len));
  return gv;
}

GV* gv_find_method_autoload(HV* stash, const char* name, bool autoload) {
  // The last separator splits off a package part.
  const char* method = name;
  const char* split = nullptr;  // first byte of the separator
  for (const char* p = name; *p; ++p) {
    if (p[0] == '\'') {
      split = p;
      method = p + 1;
    } else if (p[0] == ':' && p[1] == ':') {
      split = p;
      method = p + 2;
      ++p;
    }
  }
  if (split) {
    const int32_t part_len = static_cast<int32_t>(split - name);
    if (part_len == 5 && std::memcmp(name, "SUPER", 5) == 0) {
      // SUPER:: searches the bases of the package the call was compiled in.
      COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
      HV* home = stmt->stash ? stmt->stash : TN_current_package;
      const std::string super = format_text("%s::SUPER", home ? stash_name(home) : "");
      stash = gv_stash_by_bytes(super.data(), static_cast<int32_t>(super.size()), true);
      if (TN_debug_flags & dbg::o)
        debug_printf("Treating %s as %s::%s\n", name, stash_name(stash), method);
    } else {
      stash = gv_stash_by_bytes(name, part_len, true);
    }
  }

  const int32_t len = static_cast<int32_t>(std::strlen(method));
  GV* gv = gv_find_method_at(stash, method, len, 0);
  if (!gv) {
    if (std::strcmp(method, "import") == 0) return static_cast<GV*>(&TN_sv_yes);
    return autoload ? gv_find_autoload(stash, method, len, true) : nullptr;
  }
  if (!autoload) return gv;

  // A declared-only sub is served by the AUTOLOAD of its own package.
  CV* cv = sv_gv(gv)->GP->CV;
  if (!is_defined_sub(cv)) {
    GV* stub = gv;
    if (!(sv_cv(cv)->FLAGS & CV_ANON)) {
      GV* own = sv_cv(cv)->GV;
      if (is_glob(own) && sv_gv(own)->GP && sv_gv(own)->GP->CV == cv) stub = own;
    }
    gv_body* s = sv_gv(stub);
    if (GV* autogv = gv_find_autoload(s->GVSTASH, s->NAME, s->NAMELEN, true)) return autogv;
  }
  return gv;
}

GV* gv_find_autoload(HV* stash, const char* name, int32_t len, bool method) {
  static const char kAutoload[] = "AUTOLOAD";
  constexpr int32_t kAutoloadLen = 8;
  if (len == kAutoloadLen && std::memcmp(name, kAutoload, kAutoloadLen) == 0) return nullptr;
  GV* gv = gv_find_method_at(stash, kAutoload, kAutoloadLen, 0);
  if (!gv) return nullptr;
  CV* cv = sv_gv(gv)->GP->CV;

  if (TN_warnings_on && !method &&
      (sv_gv(gv)->GP->CVGEN != 0 || sv_gv(gv)->GVSTASH != stash))
    warn_message("Use of inherited AUTOLOAD for non-method %s::%.*s() is deprecated",
                 stash_name(stash), len, name);

  // $AUTOLOAD of the package the AUTOLOAD sub was compiled as part of.
  GV* own = sv_cv(cv)->GV;
  HV* varstash = is_glob(own) ? sv_gv(own)->GVSTASH : sv_gv(gv)->GVSTASH;
  SV** slot = hv_fetch_bytes(varstash, kAutoload, kAutoloadLen, true);
  if (!slot) return gv;
  if (!is_glob(*slot)) gv_setup(*slot, varstash, kAutoload, kAutoloadLen, false);
  SV* var = sv_gv(*slot)->GP->SV;
  sv_set_text(var, stash_name(stash));
  sv_append_bytes(var, "::", 2);
  sv_append_bytes(var, name, static_cast<size_t>(len));
  if (TN_taint_mode) sv_clear_taint(var);
  return gv;
}
