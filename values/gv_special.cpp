// What a glob gets when it is first made under a special name: the
// punctuation and control-character variables (special-variable magic,
// read-only scalars, fixed values), @ISA, %OVERLOAD, %SIG, ARGV and the
// names exempt from the "used only once" check.
#include <cstring>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "values/mg_special.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

bool compiling() { return TN_current_stmt == &TN_compiling_stmt; }

bool same_name(const char* name, int32_t len, const char* text) {
  return static_cast<size_t>(len) == std::strlen(text) &&
         std::memcmp(name, text, static_cast<size_t>(len)) == 0;
}

void mark_multi(GV* gv) { sv_gv(gv)->FLAGS |= GV_MULTI; }

GP* record(GV* gv) { return sv_gv(gv)->GP; }

// Special-variable magic on the glob's scalar, named by the symbol.
void special_magic(GV* gv, const char* name, int32_t len) {
  sv_attach_magic(record(gv)->SV, gv, '\0', name, len);
}

// A read-only scalar with special-variable magic. The magic goes on first:
// attaching to a read-only value is refused at run time.
void readonly_special_magic(GV* gv, const char* name, int32_t len) {
  special_magic(gv, name, len);
  record(gv)->SV->FLAGS |= READONLY;
}

// The bases AnyDBM_File tries, in order.
void seed_anydbm_isa(AV* isa) {
  static const char* const kBases[] = {"NDBM_File", "DB_File", "GDBM_File", "SDBM_File",
                                       "ODBM_File"};
  for (const char* base : kBases) {
    gv_stash_by_name(base, true);
    av_append(isa, sv_new_bytes(base, 0));
  }
}

bool errno_ready() {
  HV* stash = gv_stash_by_name("Errno", false);
  return stash && gv_find_method(stash, "TIEHASH");
}

// %! and @! at run time need the Errno package and its tie class.
void ensure_errno_loaded() {
  if (errno_ready()) return;
  require_file_by_name("Errno.tm");
  if (!errno_ready()) fatal_error("Can't use %%! because Errno.tm is not available");
}

void apply_named(GV* gv, const char* name, int32_t len, const char* whole, int32_t flags) {
  switch (name[0]) {
    case 'A':
      if (same_name(name, len, "ARGV")) {
        gv_ensure_io(gv);
        sv_io(record(gv)->IO)->FLAGS |= IO_ARGV_HANDLE | IO_ARGV_AT_START;
      }
      break;
    case 'a':
    case 'b':
      if (len == 1) mark_multi(gv);
      break;
    case 'E':
      if (len >= 6 && std::memcmp(name, "EXPORT", 6) == 0) mark_multi(gv);
      break;
    case 'I':
      if (same_name(name, len, "ISA")) {
        gv_ensure_array(gv);
        AV* isa = record(gv)->AV;
        mark_multi(gv);
        sv_attach_magic(isa, gv, 'I', nullptr, 0);
        if ((flags & LOOKUP_MULTI) && std::strcmp(whole, "AnyDBM_File::ISA") == 0 &&
            av_last_index(isa) < 0)
          seed_anydbm_isa(isa);
      }
      break;
    case 'O':
      if (same_name(name, len, "OVERLOAD")) {
        gv_ensure_hash(gv);
        mark_multi(gv);
        hv_attach_magic(record(gv)->HV, gv, 'A');
      }
      break;
    case 'S':
      if (same_name(name, len, "SIG")) {
        TN_sig_glob = gv;
        mark_multi(gv);
        gv_ensure_hash(gv);
        HV* sig = record(gv)->HV;
        hv_attach_magic(sig, gv, 'S');
        signal_names_seed_hash(sig);
      }
      break;
    default: break;
  }
}

// The one-character punctuation and control-character names.
void apply_single(GV* gv, const char* name, int32_t len, uint32_t kind) {
  SV* sv = record(gv)->SV;
  switch (name[0]) {
    case '&':
    case '`':
    case '\'':
      TN_match_vars_seen = true;
      readonly_special_magic(gv, name, len);
      break;
    case ':':
      sv_set_text(sv, TN_chop_chars);
      special_magic(gv, name, len);
      break;
    case '?':
      special_magic(gv, name, len);
      break;
    case '!':
      if (kind > SVt_PV) gv_note_errno_use();
      special_magic(gv, name, len);
      break;
    case '#':
    case '*':
      if (TN_warnings_on && kind == SVt_PV) warn_message("Use of $%s is deprecated", name);
      special_magic(gv, name, len);
      break;
    case '\001': case '\004': case '\005': case '\006': case '\010': case '\011':
    case '\017': case '\020': case '\024': case '\027':
    case '%': case '(': case ')': case ',': case '-': case '.': case '/':
    case '<': case '=': case '>': case '[': case '\\': case '^': case '|': case '~':
      special_magic(gv, name, len);
      break;
    case '\014':
      sv_set_bytes(sv, "\f", 1);
      TN_formfeed_sv = sv;
      break;
    case ';':
      sv_set_bytes(sv, "\034", 1);
      break;
    case ']':
      sv_raise_type(sv, SVt_PVNV);
      sv_set_text(sv, TN_version_string);
      if (TN_version_string) sv_to_number(sv);
      sv->FLAGS |= READONLY;
      break;
    default: break;
  }
}

}  // namespace

int32_t TN_errno_load_wanted = 0;

// Named while compiling, the load waits for the end of the compile
// (gv_load_errno_if_wanted): the file being compiled may be the one that
// defines the tie class.
void gv_note_errno_use() {
  if (errno_ready()) return;
  if (compiling())
    TN_errno_load_wanted = 1;
  else
    ensure_errno_loaded();
}

void gv_load_errno_if_wanted() {
  if (!TN_errno_load_wanted) return;
  TN_errno_load_wanted = 0;
  ensure_errno_loaded();
}

void gv_apply_special_name(GV* gv, const char* name, int32_t len, const char* whole,
                           int32_t flags, uint32_t kind) {
  const char first = name[0];
  // These hold for names of any length.
  if (first == '\023' || first == '+' || (first >= '1' && first <= '9')) {
    readonly_special_magic(gv, name, len);
    return;
  }
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
    apply_named(gv, name, len, whole, flags);
    return;
  }
  if (len == 1) apply_single(gv, name, len, kind);
}
