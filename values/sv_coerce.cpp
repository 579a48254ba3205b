// A value as an I/O handle, as a code value, or as a plain string in its
// own buffer.
#include "compiler/parser.h"
#include "compiler/op_sub.h"
#include "compiler/op_build.h"
#include "values/sv_coerce.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/debug.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

constexpr int32_t LOOKUP_NONE = 0;

bool compiling() { return TN_current_stmt == &TN_compiling_stmt; }

// The handle of a glob, or null when its record has none.
IO* glob_io(SV* gv) {
  GP* gp = sv_gv(gv)->GP;
  return gp ? gp->IO : nullptr;
}

// The package a glob's subs belong to: that of the glob that made its
// record.
HV* glob_package(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  GV* effective = (gp && gp->EGV) ? gp->EGV : gv;
  return sv_gv(effective)->GVSTASH;
}

// The glob's own sub; a cached method (CVGEN set) does not count.
CV* glob_real_sub(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  if (!gp || !gp->CV || gp->CVGEN != 0) return nullptr;
  return gp->CV;
}

// Declares a sub without a body under the glob's full name, as a forward
// declaration does; dies when the glob still has no sub of its own.
void declare_stub_sub(GV* gv) {
  scope_enter();
  SV* name = sv_create(0);
  gv_effective_qualified_name(name, gv, nullptr);
  // The constant op takes over one count and is freed at scope exit; the
  // other keeps the name for the message.
  ++name->REFCNT;
  const int32_t floor = begin_subroutine_compile(0, 0);
  define_subroutine(floor, op_make_sv(OP_const, 0, name), nullptr, nullptr);
  scope_exit();
  if (!glob_real_sub(gv)) {
    sv_make_temp(name);
    fatal_error("Unable to create sub named \"%s\"", sv_string_of(name, nullptr));
  }
  sv_release(name);
}

[[noreturn]] void cannot_coerce(SV* sv) {
  const char* kind = sv_kind_name(sv, false);
  if (TN_current_op)
    fatal_error("Can't coerce %s to string in %s", kind, TN_op_name_strings[TN_current_op->type]);
  fatal_error("Can't coerce %s to string", kind);
}

}  // namespace

IO* sv_to_io_body(SV* sv) {
  for (;;) {
    switch (sv_kind(sv)) {
      case SVt_PVIO: return static_cast<IO*>(sv);
      case SVt_PVGV: {
        IO* io = glob_io(sv);
        if (!io) fatal_error("Bad filehandle: %s", sv_gv(sv)->NAME);
        return io;
      }
      default: break;
    }
    if (!sv_defined_bits(sv)) fatal_error("Can't use an undefined value as %s reference", "filehandle");
    if (sv->FLAGS & ROK) {
      sv = sv_RV(sv);
      if (!sv) fatal_error("Can't use an undefined value as %s reference", "filehandle");
      continue;
    }
    const char* name = sv_string_of(sv, nullptr);
    GV* gv = gv_lookup(name, LOOKUP_NONE, SVt_PVIO);
    IO* io = gv ? glob_io(gv) : nullptr;
    if (!io) fatal_error("Bad filehandle: %s", name);
    return io;
  }
}

CV* sv_to_code(SV* sv, HV** stash_out, GV** gv_out, int32_t lookup_flags) {
  HV* stash_ignored = nullptr;
  GV* gv_ignored = nullptr;
  if (!stash_out) stash_out = &stash_ignored;
  if (!gv_out) gv_out = &gv_ignored;

  if (!sv) {
    *gv_out = nullptr;
    return nullptr;
  }
  GV* gv = nullptr;
  switch (sv_kind(sv)) {
    case SVt_PVCV:
      *stash_out = sv_cv(sv)->CVSTASH;
      *gv_out = nullptr;
      return static_cast<CV*>(sv);
    case SVt_PVAV:
    case SVt_PVHV:
      *gv_out = nullptr;
      return nullptr;
    case SVt_PVGV:
      gv = static_cast<GV*>(sv);
      *gv_out = gv;
      break;
    default:
      if (sv->FLAGS & GMG) mg_run_get(sv);
      if (sv->FLAGS & ROK) {
        SV* target = sv_RV(sv);
        if (!target || sv_kind(target) != SVt_PVCV) fatal_error("Not a subroutine reference");
        *stash_out = sv_cv(target)->CVSTASH;
        *gv_out = nullptr;
        return static_cast<CV*>(target);
      }
      if (sv_kind(sv) == SVt_PVGV)
        gv = static_cast<GV*>(sv);
      else
        gv = gv_lookup(sv_string_of(sv, nullptr), lookup_flags, SVt_PVCV);
      *gv_out = gv;
      if (!gv) return nullptr;
      break;
  }

  *stash_out = glob_package(gv);
  if (lookup_flags != 0 && !glob_real_sub(gv)) declare_stub_sub(gv);
  return glob_real_sub(gv);
}

char* sv_force_string(SV* sv, int32_t* len) {
  if ((sv->FLAGS & READONLY) && !compiling())
    fatal_error("Modification of a read-only value attempted");
  if (sv->FLAGS & POK) {
    if (len) *len = sv_CUR(sv);
    return sv_PV(sv);
  }

  const uint32_t kind = sv_kind(sv);
  const char* text = nullptr;
  int32_t n = 0;
  if (kind <= SVt_PVLV || kind == SVt_PVFM) {
    text = sv_to_string(sv, &n);
  } else if (kind == SVt_PVGV && (sv->FLAGS & FAKE)) {
    sv_glob_to_plain(sv);
    text = sv_PV(sv);
    n = text ? sv_CUR(sv) : 0;
  } else {
    cannot_coerce(sv);
  }
  // A glob copy without a string still ends with a buffer of its own.
  if (!text) text = "";

  // Formatted numbers are already in the buffer; the text of a reference,
  // an empty constant and the like are copied in.
  const bool has_buffer = sv_kind(sv) >= SVt_PV && !(sv->FLAGS & ROK);
  if (!has_buffer || text != sv_PV(sv)) {
    if (sv->FLAGS & ROK) sv_drop_ref(sv);
    if (sv_kind(sv) < SVt_PV) sv_raise_type(sv, SVt_PV);
    const auto count = static_cast<size_t>(n);
    char* pv = sv_reserve(sv, sv_checked_length(count, 1));
    std::memmove(pv, text, count);
    sv_CUR(sv) = n;
    pv[count] = '\0';
  }

  if (!(sv->FLAGS & POK)) {
    sv->FLAGS |= SV_STR_PAIR;
    sv_apply_taint_rule(sv);
    if (TN_debug_flags & dbg::c)
      std::fprintf(stderr, "0x%lx 2pv(%s)\n",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(sv)), sv_PV(sv));
  }
  if (len) *len = sv_CUR(sv);
  return sv_PV(sv);
}
