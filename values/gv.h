// Globs and packages.
//
// A glob (SVt_PVGV) names one symbol of a package and points at a GP record
// holding the symbol's scalar, array, hash, code, format and I/O slots; globs
// aliased to one another share one record. Packages (stashes) are hashes
// mapping symbol names to globs, nested through entries whose names end in
// "::". The root stash is TN_main_package, which holds itself as "main::".
#pragma once

#include <cstdint>

#include "values/sv.h"

struct COP;

// The glob record. Allocated zeroed; REFCNT counts the globs sharing it.
struct GP {
  ::SV* SV;         // scalar slot, always present
  uint32_t REFCNT;  // globs sharing the record
  ::IO* IO;
  ::CV* FORM;
  ::AV* AV;
  ::HV* HV;         // for a glob named "X::", the package stash
  ::GV* EGV;        // the glob that made the record (not counted)
  ::CV* CV;         // the glob's own sub, or a cached method
  uint32_t CVGEN;   // 0: CV is the glob's own sub; else the generation it was cached at
  int32_t LASTEXPR;
  uint32_t LINE;    // line of the statement that created the glob
  ::GV* FILEGV;     // file glob of that statement (not counted)
  uint32_t ASSIGN_STAMP;  // compile-time common-variable stamp of list assignments
};

// lookup_flags, the second argument of gv_lookup. Any non-zero word creates.
constexpr int32_t LOOKUP_ADD = 0x1;
constexpr int32_t LOOKUP_MULTI = 0x2;     // create; the glob and the package globs passed get MULTI
constexpr int32_t LOOKUP_WARN = 0x4;      // create; warn when a glob had to be made
constexpr int32_t LOOKUP_LEXER = 0x8;     // given with LOOKUP_MULTI by the lexer; only creates
constexpr int32_t LOOKUP_NO_SETUP = 0x10; // create the entry; a non-glob value stays as it is

// The bit of strict variables in the compile-time hints (TN_hint_bits).
constexpr uint32_t HINT_STRICT_VARS = 0x400;

// ---- Globals ----

extern HV* TN_main_package;          // the root stash (package main)
extern HV* TN_current_package;       // the package being compiled
extern int32_t TN_compile_error_count;
extern GV* TN_sig_glob;              // the glob of %SIG
extern GV* TN_env_glob;              // the glob of %ENV
extern SV* TN_formfeed_sv;           // the scalar $^L
extern bool TN_match_vars_seen;      // $&, $` or $' exists: matches keep the subject
extern uint32_t TN_unique_glob_count; // suffix of the next gv_new_unique name

// ---- Records ----

// Adds one share to the record and returns it. A cached method in the
// record is dropped; a real sub makes the method generation move on.
GP* gp_share(GP* gp);
// Drops the glob's share of its record (nothing without one); the last
// share frees the slots and the record and clears the glob's GP.
void gp_release(GV* gv);
// True when the SV, AV, HV, IO or CV slot of the record (in that order)
// holds a blessed value.
bool gp_holds_object(GP* gp);

// ---- Making globs and slots ----

// Turns sv into the glob named by the len bytes of name in stash; multi
// marks it MULTI. A value that had a kind before (the compiler's
// placeholder of a declared sub, a string being its prototype) becomes a
// glob holding a declared sub without a body.
void gv_setup(SV* sv, HV* stash, const char* name, int32_t len, bool multi);
// Creates the array, hash or I/O slot when kind asks for one and it is
// missing; other kinds do nothing.
void gv_setup_slot(GV* gv, uint32_t kind);
// Create that slot when missing; a null value or a non-glob dies with
// "Bad symbol for array", "... hash" or "... filehandle". Return gv.
GV* gv_ensure_array(GV* gv);
GV* gv_ensure_hash(GV* gv);
GV* gv_ensure_io(GV* gv);
// A new I/O handle value blessed into FileHandle when that package exists,
// else into IO::Handle (created when missing).
IO* io_create();

// ---- Resolving names ----

// The glob of a name for the wanted kind (a value_kind); flags are
// lookup_flags (0 only looks). Null when there is none; with
// LOOKUP_NO_SETUP, a stash value that is not a glob is returned as it is.
GV* gv_lookup(const char* name, int32_t flags, uint32_t kind);
// gv_lookup(name, 0, kind) for a name of length len.
GV* gv_lookup_existing(const char* name, int32_t len, uint32_t kind);
// The glob of a name without a package part in the given stash, whatever
// the root or the current package are; flags and result as for gv_lookup.
GV* gv_lookup_in_stash(HV* stash, const char* name, int32_t flags, uint32_t kind);

// The stash of a package by name, created when missing and create is set;
// null otherwise. The by-value form takes the value's string.
HV* gv_stash_by_name(const char* name, bool create);
HV* gv_stash_by_bytes(const char* bytes, int32_t len, bool create);
HV* gv_stash_by_value(SV* sv, bool create);

// ---- Names ----

// Sets target to prefix (none when null) + package name + "::" + glob
// name; a glob without a package leaves target undefined.
void gv_qualified_name(SV* target, GV* gv, const char* prefix);
// The same for the glob that made the glob's record.
void gv_effective_qualified_name(SV* target, GV* gv, const char* prefix);

// The file name held by the scalar of a statement's file glob, or null.
const char* gv_file_name_of_stmt(COP* stmt);

// ---- Compile-time services ----

// Warns "Name "P::x" used only once: possible typo" for every glob of the
// stash and its sub-packages that was seen once.
void gv_check_once(HV* stash);
// A new glob named "P::_GEN_<n>" in package p.
GV* gv_new_unique(const char* package);
// The glob "_<file" of a source file in the main package; its scalar holds
// the file name.
GV* gv_fetch_source_file(const char* file);

// %! and @! need the Errno tie class: a lookup of either (the glob may
// exist already, made for $!) loads "Errno.tm" at run time, or, while
// compiling, sets TN_errno_load_wanted so that the compile loads it when it
// ends (gv_load_errno_if_wanted, which dies when it cannot be had).
extern int32_t TN_errno_load_wanted;
void gv_note_errno_use();
void gv_load_errno_if_wanted();

// ---- Internal steps of the lookup ----

// What a newly made glob named by the len bytes of name gets when the name
// is special (a punctuation variable, ISA, SIG, ...). whole is the text
// looked up, flags and kind those of the lookup.
void gv_apply_special_name(GV* gv, const char* name, int32_t len, const char* whole,
                           int32_t flags, uint32_t kind);
