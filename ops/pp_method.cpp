// The method op: the invocant and the method name give the code value that
// the call op then runs.
#include <cstring>

#include "core/messages.h"
#include "ops/pp.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Tests the first byte only, and only for ASCII: "_x" passes, "9x" and the empty string do not.
bool starts_package_name(const char* text, int32_t len) {
  if (len <= 0) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

const char* stash_name(HV* stash) {
  const char* name = stash ? sv_hv(stash)->NAME : nullptr;
  return name ? name : "";
}

// The package an invocant dispatches on; may replace a handle name in the
// invocant slot by a reference to its glob.
HV* invocant_package(SV** slot, const char* method) {
  SV* inv = *slot;
  // Get magic runs before the flags are tested, because fetching the value can change what it
  // holds.
  if (inv->FLAGS & GMG) mg_run_get(inv);
  if (inv->FLAGS & ROK) {
    SV* object = sv_RV(inv);
    if (!(object->FLAGS & OBJECT)) fatal_error("Can't call method \"%s\" on unblessed reference", method);
    return sv_STASH(object);
  }
  if (!sv_defined_bits(inv)) fatal_error("Can't call method \"%s\" %s", method, "on an undefined value");
  int32_t len = 0;
  const char* text = sv_string_of(inv, &len);
  // A name that belongs to an I/O handle is tried before a package name, so the handle wins when
  // both exist.
  GV* gv = gv_lookup_existing(text, len, SVt_PVIO);
  if (gv && sv_kind(gv) == SVt_PVGV && sv_gv(gv)->GP && sv_gv(gv)->GP->IO) {
    IO* io = sv_gv(gv)->GP->IO;
    *slot = sv_make_temp(sv_reference_to(gv));
    if (!(io->FLAGS & OBJECT)) fatal_error("Can't call method \"%s\" on unblessed reference", method);
    return sv_STASH(io);
  }
  if (!starts_package_name(text, len))
    fatal_error("Can't call method \"%s\" %s", method, "without a package or object reference");
  return gv_stash_by_bytes(text, len, true);
}

// The last separator splits the name: "A::B::c" reports method "c" via package "A::B". Without a
// separator the package searched is named, and for "SUPER::new" the package of the current
// statement.
[[noreturn]] void method_not_found(const char* method, HV* stash) {
  const char* leaf = method;
  const char* sep = nullptr;
  for (const char* p = method; *p; ++p) {
    if (*p == '\'') {
      sep = p;
      leaf = p + 1;
    } else if (p[0] == ':' && p[1] == ':') {
      sep = p;
      leaf = p + 2;
      ++p;
    }
  }
  const char* package = method;
  int32_t len = sep ? static_cast<int32_t>(sep - method) : 0;
  if (!sep) {
    package = stash_name(stash);
    len = static_cast<int32_t>(std::strlen(package));
  } else if (len == 5 && std::memcmp(method, "SUPER", 5) == 0) {
    package = stash_name(TN_current_stmt ? TN_current_stmt->stash : nullptr);
    len = static_cast<int32_t>(std::strlen(package));
  }
  // The package may point into method, where no NUL ends it, so the precision limits what is
  // printed.
  fatal_error("Can't locate object method \"%s\" via package \"%.*s\"", leaf, len, package);
}

}  // namespace

// The method name is on top of the stack and the arguments lie below it, invocant first. The code
// value takes the name's place, leaving the arguments where they are.
OP* pp_method(OP* op) {
  SV** const top = TN_argstack_top;
  SV* name_sv = *top;
  // A code reference given as the name needs no lookup, so the invocant is not examined at all.
  if ((name_sv->FLAGS & ROK) && sv_kind(sv_RV(name_sv)) == SVt_PVCV) {
    *top = sv_RV(name_sv);
    return op->next;
  }
  int32_t len = 0;
  const char* method = sv_string_of(name_sv, &len);
  SV** inv_slot = TN_argstack_base + *TN_mark_top + 1;
  HV* stash = invocant_package(inv_slot, method);
  GV* gv = gv_find_method_cached(stash, method, len);
  if (!gv) method_not_found(method, stash);
  SV* found = gv;
  // The lookup can yield a glob; the call op needs the code value held in it.
  if (sv_kind(found) == SVt_PVGV) found = sv_gv(gv)->GP->CV;
  TN_argstack_base[static_cast<int32_t>(top - TN_argstack_base)] = found;
  return op->next;
}
