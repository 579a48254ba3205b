// The value dump: every field of a value, one line each, on standard error.
//
// The header line and the flag names are built in a temporary; the lines
// go out through stdio. A reference continues with its referent and an
// lvalue with its target, so the dump is a loop over a chain of values.
#include "values/sv_dump.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/messages.h"
#include "values/gv.h"
#include "values/locale_hooks.h"
#include "values/sv.h"
#include "values/sv_format.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Prints a value's header, then the fields its kind has, and moves on to the value it leads to.
// The loop at the end calls dump_one, which builds the header text, prints the fields common to a
// range of kinds and hands aggregates, code, globs and handles to their own printers. Fields are
// printed as stored, whether or not a flag marks them as current. The tables pair a flag bit with
// its text, separator included, so the code that closes a list must match the separator style of
// its table.
struct flag_name {
  uint32_t bit;
  const char* name;
};

// Value flags in the order they are listed.
constexpr flag_name VALUE_FLAG_NAMES[] = {
    {PADBUSY, "PADBUSY,"}, {PADTMP, "PADTMP,"},     {PADMY, "PADMY,"},       {TEMP, "TEMP,"},
    {OBJECT, "OBJECT,"},   {GMG, "GMG,"},           {SMG, "SMG,"},           {RMG, "RMG,"},
    {IOK, "IOK,"},         {NOK, "NOK,"},           {POK, "POK,"},           {ROK, "ROK,"},
    {OOK, "OOK,"},         {FAKE, "FAKE,"},         {READONLY, "READONLY,"}, {OVERLOAD, "OVERLOAD,"},
    {pIOK, "pIOK,"},       {pNOK, "pNOK,"},         {pPOK, "pPOK,"},         {SCREAM, "SCREAM,"},
};

// These bits sit in the value's own flag word but are tested only for a hash, and those of the
// next table only for a PVBM.
constexpr flag_name HASH_FLAG_NAMES[] = {{SHAREKEYS, "SHAREKEYS,"}, {LAZYDEL, "LAZYDEL,"}};

constexpr flag_name SEARCH_FLAG_NAMES[] = {{TAIL, "TAIL,"}, {COMPILED, "COMPILED,"}};

// These are matched against the FLAGS of the code body, not those of the value.
constexpr flag_name CODE_FLAG_NAMES[] = {
    {CV_ANON, "ANON,"},     {CV_UNIQUE, "UNIQUE,"},   {CV_CLONE, "CLONE,"},
    {CV_CLONED, "CLONED,"}, {CV_NODEBUG, "NODEBUG,"},
};

constexpr flag_name GLOB_FLAG_NAMES[] = {
    {GV_INTRO, "INTRO,"}, {GV_MULTI, "MULTI,"}, {GV_ASSUMECV, "ASSUMECV,"}};

// The names start with a space and have no comma, as they stand inside the parentheses of IMPORT.
constexpr flag_name GLOB_IMPORT_NAMES[] = {
    {GV_IMPORT_SV, " SV"}, {GV_IMPORT_AV, " AV"}, {GV_IMPORT_HV, " HV"}, {GV_IMPORT_CV, " CV"}};
constexpr uint32_t GV_IMPORT_ALL = GV_IMPORT_SV | GV_IMPORT_AV | GV_IMPORT_HV | GV_IMPORT_CV;

// Here the comma leads, so the array printer skips the first character instead of cutting the
// last.
constexpr flag_name ARRAY_FLAG_NAMES[] = {
    {AV_REAL, ",REAL"}, {AV_REIFY, ",REIFY"}, {AV_REUSED, ",REUSED"}};

// Indexed by the kind number, so the order must follow the SVt_ constants; the caller checks the
// upper bound.
const char* const KIND_NAMES[] = {"NULL", "IV",   "NV",   "RV",   "PV",   "PVIV", "PVNV", "PVMG",
                                  "PVBM", "PVLV", "PVAV", "PVHV", "PVCV", "PVGV", "PVFM", "PVIO"};

// Names come out in table order, and bits without an entry are passed over silently.
template <size_t N>
void append_flag_names(SV* text, uint32_t flags, const flag_name (&table)[N]) {
  for (const flag_name& f : table)
    if (flags & f.bit) sv_append_text(text, f.name);
}

// The result suits "%lx"; where unsigned long is narrower than a pointer, the upper bits are lost.
unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}
// A function pointer does not convert to const void* by itself, so it needs its own overload.
unsigned long address(xsub_fn fn) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(fn));
}

// A name field may be unset; "%s" is never handed a null.
const char* shown(const char* text) { return text ? text : "(null)"; }

// Both CUR and the terminating NUL move, so that the next append lands right after the last name.
// With no flags the text ends in "(" and stays as it is.
void drop_trailing_comma(SV* text) {
  const int32_t cur = sv_CUR(text);
  if (cur > 0 && sv_PV(text)[cur - 1] == ',') {
    sv_CUR(text) = cur - 1;
    sv_PV(text)[cur - 1] = '\0';
  }
}

// "(body)\n  REFCNT = n\n  FLAGS = (names)": the rest of the kind line.
SV* header_text(SV* sv) {
  SV* text = sv_new_temp();
  // The text begins after the kind name, which dump_one puts in front when it prints.
  sv_set_formatted(text, "(0x%lx)\n  REFCNT = %ld\n  FLAGS = (", address(sv->body),
                   static_cast<long>(sv->REFCNT));
  const uint32_t flags = sv->FLAGS;
  append_flag_names(text, flags, VALUE_FLAG_NAMES);
  switch (sv_kind(sv)) {
    case SVt_PVHV: append_flag_names(text, flags, HASH_FLAG_NAMES); break;
    case SVt_PVCV:
    // Formats keep their flags in the same code body layout as subs.
    case SVt_PVFM: append_flag_names(text, sv_cv(sv)->FLAGS, CODE_FLAG_NAMES); break;
    case SVt_PVGV: {
      const uint32_t gv_flags = sv_gv(sv)->FLAGS;
      append_flag_names(text, gv_flags, GLOB_FLAG_NAMES);
      // All four import bits give "IMPORTALL,"; a part of them is spelled out, so SV and CV give
      // "IMPORT( SV CV ),".
      if (gv_flags & GV_IMPORT_ALL) {
        sv_append_text(text, "IMPORT");
        if ((gv_flags & GV_IMPORT_ALL) == GV_IMPORT_ALL) {
          sv_append_text(text, "ALL,");
        } else {
          sv_append_text(text, "(");
          append_flag_names(text, gv_flags, GLOB_IMPORT_NAMES);
          sv_append_text(text, " ),");
        }
      }
      break;
    }
    case SVt_PVBM: append_flag_names(text, flags, SEARCH_FLAG_NAMES); break;
    default: break;
  }
  // This has to run before the closing parenthesis is added, since it looks only at the last byte.
  drop_trailing_comma(text);
  sv_append_text(text, ")");
  return text;
}

void dump_array_fields(SV* sv, SV* scratch) {
  av_body* av = sv_av(sv);
  std::fprintf(stderr, "  ARRAY = 0x%lx\n", address(av->ARRAY));
  std::fprintf(stderr, "  ALLOC = 0x%lx\n", address(av->ALLOC));
  std::fprintf(stderr, "  FILL = %ld\n", static_cast<long>(av->FILL));
  std::fprintf(stderr, "  MAX = %ld\n", static_cast<long>(av->MAX));
  std::fprintf(stderr, "  ARYLEN = 0x%lx\n", address(av->ARYLEN));
  // The scratch value still holds the header, which must have been printed by now; it is emptied
  // before the names are collected.
  sv_set_text(scratch, "");
  append_flag_names(scratch, av->FLAGS, ARRAY_FLAG_NAMES);
  // The pointer is taken after the appends, because they may move the buffer.
  const char* names = sv_PV(scratch);
  // REAL and REUSED together are collected as ",REAL,REUSED" and shown as "REAL,REUSED".
  std::fprintf(stderr, "  FLAGS = (%s)\n", names[0] == ',' ? names + 1 : names);
}

void dump_hash_fields(SV* sv) {
  hv_body* hv = sv_hv(sv);
  std::fprintf(stderr, "  ARRAY = 0x%lx\n", address(hv->ARRAY));
  std::fprintf(stderr, "  KEYS = %ld\n", static_cast<long>(hv->KEYS));
  std::fprintf(stderr, "  FILL = %ld\n", static_cast<long>(hv->FILL));
  std::fprintf(stderr, "  MAX = %ld\n", static_cast<long>(hv->MAX));
  std::fprintf(stderr, "  RITER = %ld\n", static_cast<long>(hv->RITER));
  std::fprintf(stderr, "  EITER = 0x%lx\n", address(hv->EITER));
  // These two lines appear only when set, unlike the fields above, which are shown even when zero
  // or null.
  if (hv->PMROOT) std::fprintf(stderr, "  PMROOT = 0x%lx\n", address(hv->PMROOT));
  if (hv->NAME) std::fprintf(stderr, "  NAME = \"%s\"\n", hv->NAME);
}

// Subs and formats share these fields; a format adds its line count.
void dump_code_fields(SV* sv) {
  cv_body* cv = sv_cv(sv);
  std::fprintf(stderr, "  STASH = 0x%lx\n", address(cv->CVSTASH));
  std::fprintf(stderr, "  START = 0x%lx\n", address(cv->START));
  std::fprintf(stderr, "  ROOT = 0x%lx\n", address(cv->ROOT));
  std::fprintf(stderr, "  XSUB = 0x%lx\n", address(cv->XSUB));
  std::fprintf(stderr, "  XSUBANY = %ld\n", static_cast<long>(cv->XSUBANY));
  // The line is left open here; the name, or a bare newline, ends it.
  std::fprintf(stderr, "  GV = 0x%lx", address(cv->GV));
  // The kind is checked before the body is read as a glob's, since the pointer alone does not
  // prove that it still is one.
  if (cv->GV && sv_kind(cv->GV) == SVt_PVGV && sv_gv(cv->GV)->NAME)
    std::fprintf(stderr, "  \"%s\"\n", sv_gv(cv->GV)->NAME);
  else
    std::fputs("\n", stderr);
  std::fprintf(stderr, "  FILEGV = 0x%lx\n", address(cv->FILEGV));
  std::fprintf(stderr, "  DEPTH = %ld\n", static_cast<long>(cv->DEPTH));
  std::fprintf(stderr, "  PADLIST = 0x%lx\n", address(cv->PADLIST));
  std::fprintf(stderr, "  OUTSIDE = 0x%lx\n", address(cv->OUTSIDE));
  // The raw word is shown as well, so bits that have no name in the header remain visible.
  std::fprintf(stderr, "  FLAGS = 0x%lx\n", static_cast<unsigned long>(cv->FLAGS));
  if (sv_kind(sv) == SVt_PVFM)
    std::fprintf(stderr, "  LINES = %ld\n", static_cast<long>(sv_fm(sv)->LINES));
}

void dump_glob_fields(SV* sv) {
  gv_body* gv = sv_gv(sv);
  std::fprintf(stderr, "  NAME = \"%s\"\n", shown(gv->NAME));
  std::fprintf(stderr, "  NAMELEN = %ld\n", static_cast<long>(gv->NAMELEN));
  HV* stash = gv->GVSTASH;
  // A stash pointer that is null or no longer leads to a hash reads as "(deleted)"; a hash without
  // a name reads as "(null)".
  const char* package =
      stash && sv_kind(stash) == SVt_PVHV ? shown(sv_hv(stash)->NAME) : "(deleted)";
  std::fprintf(stderr, "  STASH = \"%s\"\n", package);
  std::fprintf(stderr, "  GP = 0x%lx\n", address(gv->GP));
  const GP* gp = gv->GP;
  // The deeper-indented lines below come from the GP, so a glob without one ends here.
  if (!gp) return;
  std::fprintf(stderr, "    SV = 0x%lx\n", address(gp->SV));
  std::fprintf(stderr, "    REFCNT = %ld\n", static_cast<long>(gp->REFCNT));
  std::fprintf(stderr, "    IO = 0x%lx\n", address(gp->IO));
  std::fprintf(stderr, "    FORM = 0x%lx\n", address(gp->FORM));
  std::fprintf(stderr, "    AV = 0x%lx\n", address(gp->AV));
  std::fprintf(stderr, "    HV = 0x%lx\n", address(gp->HV));
  std::fprintf(stderr, "    CV = 0x%lx\n", address(gp->CV));
  std::fprintf(stderr, "    CVGEN = 0x%lx\n", static_cast<unsigned long>(gp->CVGEN));
  std::fprintf(stderr, "    LASTEXPR = %ld\n", static_cast<long>(gp->LASTEXPR));
  std::fprintf(stderr, "    LINE = %ld\n", static_cast<long>(gp->LINE));
  std::fprintf(stderr, "    FILEGV = 0x%lx\n", address(gp->FILEGV));
  std::fprintf(stderr, "    EGV = 0x%lx\n", address(gp->EGV));
}

void dump_handle_fields(SV* sv) {
  io_body* io = sv_io(sv);
  std::fprintf(stderr, "  IFP = 0x%lx\n", address(io->IFP));
  std::fprintf(stderr, "  OFP = 0x%lx\n", address(io->OFP));
  std::fprintf(stderr, "  DIRP = 0x%lx\n", address(io->DIRP));
  std::fprintf(stderr, "  LINES = %ld\n", static_cast<long>(io->LINES));
  std::fprintf(stderr, "  PAGE = %ld\n", static_cast<long>(io->PAGE));
  std::fprintf(stderr, "  PAGE_LEN = %ld\n", static_cast<long>(io->PAGE_LEN));
  std::fprintf(stderr, "  LINES_LEFT = %ld\n", static_cast<long>(io->LINES_LEFT));
  std::fprintf(stderr, "  TOP_NAME = \"%s\"\n", shown(io->TOP_NAME));
  std::fprintf(stderr, "  TOP_GV = 0x%lx\n", address(io->TOP_GV));
  std::fprintf(stderr, "  FMT_NAME = \"%s\"\n", shown(io->FMT_NAME));
  std::fprintf(stderr, "  FMT_GV = 0x%lx\n", address(io->FMT_GV));
  std::fprintf(stderr, "  BOTTOM_NAME = \"%s\"\n", shown(io->BOTTOM_NAME));
  std::fprintf(stderr, "  BOTTOM_GV = 0x%lx\n", address(io->BOTTOM_GV));
  std::fprintf(stderr, "  SUBPROCESS = %ld\n", static_cast<long>(io->SUBPROCESS));
  // TYPE is written as a raw character, not as a number.
  std::fprintf(stderr, "  TYPE = %c\n", io->TYPE);
  std::fprintf(stderr, "  FLAGS = 0x%lx\n", static_cast<unsigned long>(io->FLAGS));
}

// Writes the lines of one value. Returns the value the dump continues
// with (a referent or an lvalue's target, possibly null) through *next,
// or false when the dump ends here.
bool dump_one(SV* sv, SV** next) {
  // A chain can end in a null referent or target, so null gets its own line and stops the loop.
  if (!sv) {
    std::fputs("SV = 0\n", stderr);
    return false;
  }
  const uint32_t kind = sv_kind(sv);
  SV* text = header_text(sv);
  std::fprintf(stderr, "SV = %s%s\n", kind <= SVt_PVIO ? KIND_NAMES[kind] : "UNKNOWN", sv_PV(text));
  // An empty value has nothing more to show, and the body layout of an unknown kind cannot be
  // told.
  if (kind == SVt_NULL || kind > SVt_PVIO) return false;

  // The range tests here and below rely on the numeric order of the kinds: a PVIV shows IV but no
  // NV, a PVNV shows both, a plain PV neither. For an offset string, the IV shown is the offset.
  if (kind == SVt_IV || kind >= SVt_PVIV)
    std::fprintf(stderr, "  IV = %ld\n", static_cast<long>(sv_IV(sv)));
  if (kind == SVt_NV || kind >= SVt_PVNV) {
    // "%g" takes its decimal mark from the numeric locale, so this call has to precede the print.
    numeric_locale_ensure_standard();
    std::fprintf(stderr, "  NV = %.*g\n", 15, sv_NV(sv));
  }
  // A reference stops here whatever its kind, so its own string, magic and stash lines are not
  // printed.
  if (sv->FLAGS & ROK) {
    std::fprintf(stderr, "  RV = 0x%lx\n", address(sv_RV(sv)));
    *next = sv_RV(sv);
    return true;
  }
  if (kind < SVt_PV) return false;

  // Kinds above PVLV get no string lines here; a sub's string is shown later as its prototype.
  // "%s" stops at the first NUL, so for a string with embedded NULs CUR tells the real length.
  if (kind <= SVt_PVLV) {
    if (sv_PV(sv))
      std::fprintf(stderr, "  PV = 0x%lx \"%s\"\n  CUR = %ld\n  LEN = %ld\n", address(sv_PV(sv)),
                   sv_PV(sv), static_cast<long>(sv_CUR(sv)), static_cast<long>(sv_LEN(sv)));
    else
      std::fputs("  PV = 0\n", stderr);
  }
  // Magic and stash are read only from PVMG up, and each is printed only when set.
  if (kind >= SVt_PVMG) {
    if (sv_MAGIC(sv)) std::fprintf(stderr, "  MAGIC = 0x%lx\n", address(sv_MAGIC(sv)));
    if (HV* stash = sv_STASH(sv)) std::fprintf(stderr, "  STASH = \"%s\"\n", shown(sv_hv(stash)->NAME));
  }

  switch (kind) {
    case SVt_PVLV: {
      pvlv_body* lv = sv_lv(sv);
      std::fprintf(stderr, "  TYPE = %c\n", lv->TYPE);
      std::fprintf(stderr, "  TARGOFF = %ld\n", static_cast<long>(lv->TARGOFF));
      std::fprintf(stderr, "  TARGLEN = %ld\n", static_cast<long>(lv->TARGLEN));
      std::fprintf(stderr, "  TARG = 0x%lx\n", address(lv->TARG));
      *next = lv->TARG;
      // True is returned even for a null target, which makes the next pass print "SV = 0".
      return true;
    }
    // The header text has already gone out, so its temporary can serve as scratch space.
    case SVt_PVAV: dump_array_fields(sv, text); break;
    case SVt_PVHV: dump_hash_fields(sv); break;
    case SVt_PVCV:
      if (sv->FLAGS & POK) std::fprintf(stderr, "  PROTOTYPE = \"%s\"\n", shown(sv_PV(sv)));
      dump_code_fields(sv);
      break;
    case SVt_PVFM: dump_code_fields(sv); break;
    case SVt_PVGV: dump_glob_fields(sv); break;
    case SVt_PVIO: dump_handle_fields(sv); break;
    default: break;
  }
  return false;
}

}  // namespace

void sv_dump_value(SV* sv) {
  // The limit is tested before each dump: 1000 values are printed in full, and the script dies
  // only if the chain goes on to another. The count is the sole guard against a cycle, as visited
  // values are not remembered.
  for (int32_t dumped = 0;; ++dumped) {
    if (dumped == SV_DUMP_DEPTH_LIMIT) fatal_error("Value dump nested too deeply");
    SV* next = nullptr;
    if (!dump_one(sv, &next)) return;
    sv = next;
  }
}
