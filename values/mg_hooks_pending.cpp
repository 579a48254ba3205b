// Panicking stand-ins for the magic hooks of the letters whose subsystems
// are not built yet; each owner's real definition replaces its stand-in.
#include "values/mg_hooks.h"

#include "core/messages.h"

// A weak definition gives way to an ordinary one at link time without a duplicate symbol error, so
// a hook can be defined elsewhere while its entry stays in this list. The body has no return
// statement, so it relies on fatal_error not returning. The name becomes part of the message, as
// in "panic: tie_fetch".
#define TN_PENDING_HOOK(name) \
  __attribute__((weak)) int32_t name(SV*, magic_record*) { fatal_error("panic: " #name); }

// A replacement must have exactly the parameter types declared in the header. With other types C++
// would treat it as a separate overload, and callers would still reach the panicking one.
TN_PENDING_HOOK(magic_get_special)
TN_PENDING_HOOK(magic_set_special)
TN_PENDING_HOOK(magic_length_special)
TN_PENDING_HOOK(magic_rebuild_environ)
TN_PENDING_HOOK(magic_empty_environ)
TN_PENDING_HOOK(magic_set_env_entry)
TN_PENDING_HOOK(magic_clear_env_entry)
TN_PENDING_HOOK(magic_signal_read)
TN_PENDING_HOOK(magic_signal_write)
TN_PENDING_HOOK(magic_signal_forget)
TN_PENDING_HOOK(tie_fetch_size)
TN_PENDING_HOOK(tie_clear)
TN_PENDING_HOOK(tie_fetch)
TN_PENDING_HOOK(tie_store)
TN_PENDING_HOOK(tie_delete)
TN_PENDING_HOOK(magic_set_breakpoint)
TN_PENDING_HOOK(magic_isa_changed)
TN_PENDING_HOOK(magic_get_array_last)
TN_PENDING_HOOK(magic_set_array_last)
TN_PENDING_HOOK(magic_get_glob_text)
TN_PENDING_HOOK(magic_set_glob_alias)
TN_PENDING_HOOK(magic_reset_match_pos)
TN_PENDING_HOOK(magic_get_key_count)
TN_PENDING_HOOK(magic_set_key_count)
TN_PENDING_HOOK(magic_taint_read)
TN_PENDING_HOOK(magic_taint_write)
TN_PENDING_HOOK(magic_substring_read)
TN_PENDING_HOOK(magic_substring_write)
TN_PENDING_HOOK(magic_get_bit_field)
TN_PENDING_HOOK(magic_set_bit_field)
TN_PENDING_HOOK(magic_get_match_pos)
TN_PENDING_HOOK(magic_set_match_pos)
TN_PENDING_HOOK(magic_forget_search_table)
TN_PENDING_HOOK(magic_forget_format)
TN_PENDING_HOOK(magic_get_user)
TN_PENDING_HOOK(magic_set_user)
TN_PENDING_HOOK(magic_deferred_elem_read)
TN_PENDING_HOOK(magic_deferred_elem_write)
TN_PENDING_HOOK(magic_release_regex)
TN_PENDING_HOOK(magic_forget_collation_key)
TN_PENDING_HOOK(magic_overload_changed)

#undef TN_PENDING_HOOK
