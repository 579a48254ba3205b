// UNIVERSAL::isa, can and VERSION, and the membership search through @ISA
// with its per-package answer cache.
#include "core/universal.h"

#include <cstring>

#include "compiler/op_sub.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Answers whether a package is, or inherits from, a named class, and builds the UNIVERSAL methods
// on that. isa_search walks @ISA depth first and keeps its answers in a hash inside the searched
// package's own stash, stamped with TN_method_generation. The stamp is compared before answers are
// used, so a change of generation empties the hash first. sv_isa_package turns a value into a kind
// name and a stash for that search, while the can and VERSION entries find their stash the same
// way and then look up a method or $VERSION.
constexpr char CACHE_NAME[] = "::ISA::CACHE::";
// The length leaves out the closing NUL and must change together with the name, since lookups go
// by this count.
constexpr int32_t CACHE_NAME_LEN = 14;

const char* stash_name(HV* stash) {
  const char* name = sv_hv(stash)->NAME;
  return name ? name : "";
}

bool is_glob(const SV* sv) { return sv && sv != &TN_sv_undef && sv_kind(sv) == SVt_PVGV; }

// The glob stored under the name in the stash, without creating it.
GV* stash_glob(HV* stash, const char* name, int32_t len) {
  SV** slot = hv_fetch_bytes(stash, name, len, false);
  return slot && is_glob(*slot) ? static_cast<GV*>(*slot) : nullptr;
}

// The cache's answers hold while the method generation stays where it was
// when they were stored (it moves on every change of an @ISA); the glob's
// scalar records that generation.
void drop_stale_answers(GV* cache) {
  // The glob must already have its hash: isa_search tests for it and ensure_cache creates it
  // before calling here. A new stamp has no IOK, so a new cache counts as stale and gets emptied
  // and stamped.
  GP* gp = sv_gv(cache)->GP;
  SV* stamp = gp->SV;
  if ((stamp->FLAGS & IOK) && static_cast<uint32_t>(sv_IV(stamp)) == TN_method_generation) return;
  hv_empty(gp->HV);
  sv_set_integer(stamp, static_cast<IV>(TN_method_generation));
}

// The cache of the stash, made a glob of this package with a hash.
HV* ensure_cache(HV* stash) {
  // The true argument creates a missing slot, which is then turned into a glob; an existing glob
  // is kept along with its current answers.
  SV** slot = hv_fetch_bytes(stash, CACHE_NAME, CACHE_NAME_LEN, true);
  if (!is_glob(*slot)) gv_setup(*slot, stash, CACHE_NAME, CACHE_NAME_LEN, true);
  GV* cache = gv_ensure_hash(static_cast<GV*>(*slot));
  drop_stale_answers(cache);
  return sv_gv(cache)->GP->HV;
}

void store_answer(HV* cache, const char* name, int32_t len, SV* answer) {
  hv_store_bytes(cache, name, len, answer, 0);
}

}  // namespace

// Tries the cheap answers first: the package's own name, then the cache, then the bases. Callers
// compare the result by address with TN_sv_yes, so what is stored and returned must be the
// immortal values themselves, not copies.
SV* isa_search(HV* stash, const char* name, int32_t len, int32_t depth) {
  if (!stash) return &TN_sv_undef;
  const char* own = stash_name(stash);
  if (static_cast<int32_t>(std::strlen(own)) == len && std::memcmp(own, name, len) == 0)
    return &TN_sv_yes;
  // The top call has depth 0, so depth 100 is still searched and depth 101 dies. Two packages that
  // inherit from each other end here when the name sought is neither of them, because no answer is
  // cached until a search finishes.
  if (depth > ISA_SEARCH_DEPTH_LIMIT)
    fatal_error("Recursive inheritance detected in package '%s'", own);

  if (GV* cache = stash_glob(stash, CACHE_NAME, CACHE_NAME_LEN)) {
    if (sv_gv(cache)->GP->HV) {
      drop_stale_answers(cache);
      if (SV** answer = hv_fetch_bytes(sv_gv(cache)->GP->HV, name, len, false)) return *answer;
    }
  }

  // Stays null for a package without an @ISA array, so no cache glob is created there and its
  // answer is worked out again each time.
  HV* cache = nullptr;
  GV* isa = stash_glob(stash, "ISA", 3);
  if (isa && sv_gv(isa)->GP->AV) {
    cache = ensure_cache(stash);
    av_body* a = sv_av(sv_gv(isa)->GP->AV);
    for (int32_t i = 0; i <= a->FILL; ++i) {
      SV* element = a->ARRAY[i];
      if (!element) continue;
      // The false argument looks the base up without creating it; a base that does not exist is
      // warned about under -w and skipped, and the remaining bases are still searched.
      HV* base = gv_stash_by_value(element, false);
      if (!base) {
        if (TN_warnings_on)
          warn_message("Can't locate package %s for @%s::ISA", sv_string_of(element, nullptr), own);
        continue;
      }
      if (isa_search(base, name, len, depth + 1) == &TN_sv_yes) {
        store_answer(cache, name, len, &TN_sv_yes);
        return &TN_sv_yes;
      }
    }
  }

  // Every package belongs to UNIVERSAL without listing it in @ISA, so the name is recognised here
  // once the bases have given no yes.
  SV* answer = (len == 9 && std::memcmp(name, "UNIVERSAL", 9) == 0) ? &TN_sv_yes : &TN_sv_no;
  // A no is cached as well, so the missing-package warning is not repeated for this name until the
  // generation moves.
  if (cache) store_answer(cache, name, len, answer);
  return answer;
}

bool sv_isa_package(SV* sv, const char* name) {
  // Get magic runs before the flags are read, because it may change whether the value is a
  // reference.
  if (sv->FLAGS & GMG) mg_run_get(sv);
  const char* kind = nullptr;
  HV* stash = nullptr;
  if (sv->FLAGS & ROK) {
    SV* referent = sv_RV(sv);
    kind = sv_kind_name(referent, false);
    if (referent->FLAGS & OBJECT) stash = sv_STASH(referent);
  } else {
    stash = gv_stash_by_value(sv, false);
  }
  // The kind is tested before the class, so a blessed array reference answers yes both to "ARRAY"
  // and to its class. An unblessed reference has no stash and can match by kind alone.
  if (kind && std::strcmp(kind, name) == 0) return true;
  return stash &&
         isa_search(stash, name, static_cast<int32_t>(std::strlen(name)), 0) == &TN_sv_yes;
}

namespace {

void xs_universal_isa(CV*) {
  const xs_frame f = xs_enter();
  if (f.items != 2) fatal_error("Usage: UNIVERSAL::isa(reference, kind)");
  SV* sv = xs_arg(f, 0);
  const char* name = sv_string_of(xs_arg(f, 1), nullptr);
  xs_arg(f, 0) = sv_isa_package(sv, name) ? &TN_sv_yes : &TN_sv_no;
  xs_return(f, 1);
}

// Returns a reference to the code found, or undef for an unblessed reference, an unknown package,
// or a method glob without code. The lookup follows inheritance, unlike the one for $VERSION
// below.
void xs_universal_can(CV*) {
  const xs_frame f = xs_enter();
  if (f.items != 2) fatal_error("Usage: UNIVERSAL::can(object-ref, method)");
  SV* sv = xs_arg(f, 0);
  const char* method = sv_string_of(xs_arg(f, 1), nullptr);
  HV* stash = nullptr;
  if (sv->FLAGS & GMG) mg_run_get(sv);
  if (sv->FLAGS & ROK) {
    SV* referent = sv_RV(sv);
    if (referent->FLAGS & OBJECT) stash = sv_STASH(referent);
  } else {
    stash = gv_stash_by_value(sv, false);
  }
  SV* result = &TN_sv_undef;
  if (stash) {
    GV* gv = gv_find_method_autoload(stash, method, false);
    if (is_glob(gv) && sv_gv(gv)->GP->CV)
      result = sv_make_temp(sv_reference_to(sv_gv(gv)->GP->CV));
  }
  xs_arg(f, 0) = result;
  xs_return(f, 1);
}

void xs_universal_version(CV*) {
  const xs_frame f = xs_enter();
  SV* sv = f.items > 0 ? xs_arg(f, 0) : &TN_sv_undef;
  HV* stash = nullptr;
  if (sv->FLAGS & GMG) mg_run_get(sv);
  if (sv->FLAGS & ROK) {
    SV* referent = sv_RV(sv);
    if (!(referent->FLAGS & OBJECT)) fatal_error("Cannot find version of an unblessed reference");
    stash = sv_STASH(referent);
  } else {
    stash = gv_stash_by_value(sv, false);
  }

  SV* version = &TN_sv_undef;
  if (stash) {
    // Looks in the package's own stash alone, so a $VERSION held by a base class is not found. The
    // result is a temporary copy, which keeps the caller away from the variable itself.
    GV* gv = stash_glob(stash, "VERSION", 7);
    if (gv && sv_gv(gv)->GP->SV) version = sv_temp_copy(sv_gv(gv)->GP->SV);
  }
  if (f.items > 1) {
    SV* required = xs_arg(f, 1);
    // An undefined version fails any requirement, even 0. Otherwise the two are compared as
    // numbers: requiring 1.2 of a package at 1.15 dies, since 1.2 is greater, and equal versions
    // pass.
    const bool undefined = !sv_defined_bits(version);
    if (undefined || sv_number_of(required) > sv_number_of(version)) {
      // Without a package the name given stands for it.
      const char* package = stash ? stash_name(stash) : sv_string_of(sv, nullptr);
      fatal_error("%s version %s required--this is only version %s", package,
                  sv_string_of(required, nullptr),
                  undefined ? "(undef)" : sv_string_of(version, nullptr));
    }
  }
  xs_arg(f, 0) = version;
  xs_return(f, 1);
}

}  // namespace

void register_universal() {
  xsub_register("UNIVERSAL::isa", xs_universal_isa, "universal");
  xsub_register("UNIVERSAL::can", xs_universal_can, "universal");
  xsub_register("UNIVERSAL::VERSION", xs_universal_version, "universal");
}
