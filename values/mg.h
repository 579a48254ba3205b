// Magic: records attached to values, their hook tables and the runners.
//
// A value of kind SVt_PVMG or above carries a chain of records, newest
// first, headed by the MAGIC field of its body. The summary flags GMG, SMG
// and RMG of the value say whether any record has a get hook, a set hook or
// some other magic; the rest of the system tests those flags only.
#pragma once

#include <cstdint>

#include "values/sv.h"

// A hook gets the value and the record; get and set results are ignored,
// len returns a length (scalars) or a last index (aggregates).
using magic_hook = int32_t (*)(SV* sv, magic_record* mg);

struct magic_hook_table {
  magic_hook get;    // refresh the value before it is read
  magic_hook set;    // carry the value to its destination after a write
  magic_hook len;    // length or last index
  magic_hook clear;  // the aggregate is emptied or the element deleted
  magic_hook free;   // the record is removed or the value freed
};

// magic_flags
namespace mgf {
constexpr uint8_t DIR_TAINTED = 0x1;  // PATH holds an unsafe directory; on g: last match was empty
constexpr uint8_t OBJ_COUNTED = 0x2;  // OBJ holds a reference count
constexpr uint8_t SKIP_GET = 0x4;     // the value already holds what get would fetch
}  // namespace mgf

// LEN of a record whose PTR is a value holding one count.
constexpr int32_t MG_PTR_IS_VALUE = -2;

struct magic_record {
  magic_record* MOREMAGIC;  // next record, newest first
  const magic_hook_table* HOOKS;  // null for the letters without a table
  uint16_t PRIVATE;         // for the code that attached it; 0 at attach
  char TYPE;                // the letter
  uint8_t FLAGS;            // magic_flags
  ::SV* OBJ;                // counted when OBJ_COUNTED
  char* PTR;                // a name, a key (a value when LEN is -2) or private data
  int32_t LEN;              // >= 0 with PTR: an owned copy of LEN bytes and a NUL
};

// The flags of a value saved around the running of its hooks.
struct mg_flag_save {
  SV* sv;
  uint32_t flags;  // READONLY, GMG, SMG and RMG as they were; 0: recompute
};

// 1 while set magic runs on a freshly localized value, 2 while it runs on
// a value restored at scope exit, 0 otherwise.
extern int32_t TN_localize_phase;

// Attaches a record of letter how to sv (the existing one when sv already
// has that letter, with t re-marking it tainted). A name length of 0 or
// more copies that many bytes of name; -2 takes name as a value and counts
// it. Returns the record.
magic_record* sv_attach_magic(SV* sv, SV* obj, int how, const char* name, int32_t namelen);
// sv_attach_magic with no name.
magic_record* hv_attach_magic(HV* hv, SV* obj, int how);
// Removes every record of the letter; the result is 0.
int sv_detach_magic(SV* sv, int type);
// The first record of the value's chain with that letter, or null.
magic_record* mg_lookup(SV* sv, int type);

// Adds GMG, SMG and RMG as the chain asks (never clears them).
void mg_recompute_flags(SV* sv);
// Saves the value's magic and READONLY bits, schedules their restore at
// scope exit and clears them, so that hooks see a plain value.
void mg_save_flags(mg_flag_save* save, SV* sv);
void mg_restore_flags(mg_flag_save* save);

// The runners: every get, set or clear hook of the chain; the result is 0.
int mg_run_get(SV* sv);
int mg_run_set(SV* sv);
int mg_run_clear(SV* sv);
// The length of a magical scalar's string (the first len hook, else the
// string conversion); the last index of a magical aggregate.
int32_t mg_run_length(SV* sv);
int32_t mg_run_size(SV* sv);

// Attaches to element, for each upper-case record of aggregate, the
// lower-case letter with the record's object and the key (len bytes, a
// value when len is -2, or no key and the index in len); returns how many
// were attached.
int mg_copy_to_element(SV* aggregate, SV* element, const char* key, int32_t len);

// Frees the whole chain (free hooks, owned data, counted objects); the
// summary flags are left alone. The result is 0.
int mg_release_all(SV* sv);

// The magic start-up entry of the interpreter constructor.
void magic_startup_noop();

// The letter map: false for a letter magic does not know. *hooks is null
// for the letters without a table; *marks_rmg says the letter sets RMG by
// itself.
bool mg_letter_info(int letter, const magic_hook_table** hooks, bool* marks_rmg);
