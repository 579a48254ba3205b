// The hook functions of the magic letters and the static hook tables that
// hold them (one table per letter or letter pair).
#pragma once

#include <cstdint>

#include "values/mg.h"

// Special variables (letter NUL) and %ENV (E, e).
int32_t magic_get_special(SV* sv, magic_record* mg);
// Like all the hooks here, it runs with the value's magic and READONLY bits cleared by the runner
// in values/mg_run.cpp, except a len hook called through mg_run_size, which leaves the bits as
// they are.
int32_t magic_set_special(SV* sv, magic_record* mg);
int32_t magic_length_special(SV* sv, magic_record* mg);
int32_t magic_rebuild_environ(SV* sv, magic_record* mg);
int32_t magic_empty_environ(SV* sv, magic_record* mg);
int32_t magic_set_env_entry(SV* sv, magic_record* mg);
int32_t magic_clear_env_entry(SV* sv, magic_record* mg);

// Elements of %SIG (s).
int32_t magic_signal_read(SV* sv, magic_record* mg);
int32_t magic_signal_write(SV* sv, magic_record* mg);
int32_t magic_signal_forget(SV* sv, magic_record* mg);

// Ties (P, p, q).
int32_t tie_fetch_size(SV* sv, magic_record* mg);
int32_t tie_clear(SV* sv, magic_record* mg);
int32_t tie_fetch(SV* sv, magic_record* mg);
int32_t tie_store(SV* sv, magic_record* mg);
int32_t tie_delete(SV* sv, magic_record* mg);

// The smaller letters.
int32_t magic_set_breakpoint(SV* sv, magic_record* mg);
int32_t magic_isa_changed(SV* sv, magic_record* mg);
int32_t magic_get_array_last(SV* sv, magic_record* mg);
int32_t magic_set_array_last(SV* sv, magic_record* mg);
int32_t magic_get_glob_text(SV* sv, magic_record* mg);
// Drops a leading * when more text follows, so "*foo" looks up foo, and adds that glob if needed.
// The new GP is shared before the old one is released, and nothing changes when both globs already
// have the same GP.
int32_t magic_set_glob_alias(SV* sv, magic_record* mg);
// Sets LEN to -1, which means no position, but leaves the record attached for magic_set_match_pos
// to use again.
int32_t magic_reset_match_pos(SV* sv, magic_record* mg);
int32_t magic_get_key_count(SV* sv, magic_record* mg);
int32_t magic_set_key_count(SV* sv, magic_record* mg);
int32_t magic_taint_read(SV* sv, magic_record* mg);
int32_t magic_taint_write(SV* sv, magic_record* mg);
// Clamps the place to the target's current length: offset 3 and length 10 over 5 bytes reads 2
// bytes.
int32_t magic_substring_read(SV* sv, magic_record* mg);
int32_t magic_substring_write(SV* sv, magic_record* mg);
// Byte 0xA5 at offset 4, width 4 reads 10. A 16-bit field with only byte 0x12 left reads 0x1200,
// while a field narrower than 8 bits past the end reads 0.
int32_t magic_get_bit_field(SV* sv, magic_record* mg);
int32_t magic_set_bit_field(SV* sv, magic_record* mg);
int32_t magic_get_match_pos(SV* sv, magic_record* mg);
// A negative position counts from the end and the result is clamped: with length 5 and array base
// 0, -2 stores 3, -7 stores 0 and 9 stores 5. Undef clears the position and attaches no new
// record.
int32_t magic_set_match_pos(SV* sv, magic_record* mg);
int32_t magic_forget_search_table(SV* sv, magic_record* mg);
int32_t magic_forget_format(SV* sv, magic_record* mg);
int32_t magic_get_user(SV* sv, magic_record* mg);
int32_t magic_set_user(SV* sv, magic_record* mg);
// A missing element reads as undef and stays deferred; reading does not create it.
int32_t magic_deferred_elem_read(SV* sv, magic_record* mg);
int32_t magic_deferred_elem_write(SV* sv, magic_record* mg);
int32_t magic_release_regex(SV* sv, magic_record* mg);
int32_t magic_forget_collation_key(SV* sv, magic_record* mg);
int32_t magic_overload_changed(SV* sv, magic_record* mg);

// The runners test a hook pointer before calling it, so a table can leave out hooks its letter
// does not need. The len hook serves both mg_run_length and mg_run_size; for an array it gives the
// last index, not a count.
extern const magic_hook_table TN_magic_hooks_special;        // NUL
extern const magic_hook_table TN_magic_hooks_env;            // E
extern const magic_hook_table TN_magic_hooks_env_elem;       // e
extern const magic_hook_table TN_magic_hooks_sig;            // S
extern const magic_hook_table TN_magic_hooks_sig_elem;       // s
extern const magic_hook_table TN_magic_hooks_tied;           // P
extern const magic_hook_table TN_magic_hooks_tied_elem;      // p, q
extern const magic_hook_table TN_magic_hooks_breakpoint;     // l
extern const magic_hook_table TN_magic_hooks_isa;            // I
extern const magic_hook_table TN_magic_hooks_isa_elem;       // i
extern const magic_hook_table TN_magic_hooks_array_last;     // #
extern const magic_hook_table TN_magic_hooks_glob;           // *
extern const magic_hook_table TN_magic_hooks_match_pos;      // g
extern const magic_hook_table TN_magic_hooks_keys;           // k
extern const magic_hook_table TN_magic_hooks_taint;          // t
extern const magic_hook_table TN_magic_hooks_substr;         // x
extern const magic_hook_table TN_magic_hooks_vec;            // v
extern const magic_hook_table TN_magic_hooks_pos;            // .
extern const magic_hook_table TN_magic_hooks_search_table;   // B
extern const magic_hook_table TN_magic_hooks_format;         // f
extern const magic_hook_table TN_magic_hooks_user;           // U
extern const magic_hook_table TN_magic_hooks_deferred_elem;  // y
extern const magic_hook_table TN_magic_hooks_regex;          // r
extern const magic_hook_table TN_magic_hooks_collation;      // o
extern const magic_hook_table TN_magic_hooks_overload;       // A
extern const magic_hook_table TN_magic_hooks_overload_elem;  // a
