// Destruction: objects destroyed at every level; at level 1 and above every
// value and table freed, at level 2 and above the balance of the stacks
// checked.
#include <cstdio>
#include <cstdlib>

#include "compiler/pad.h"
#include "compiler/op_tree.h"
#include "compiler/lexer.h"
#include "compiler/op.h"
#include "core/debug.h"
#include "core/interp.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "core/strsearch.h"
#include "core/switches.h"
#include "regex/regexec.h"
#include "sys/io_services.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"

namespace {

// Takes a finished interpreter apart in a fixed order: the open scope and the temporaries, the
// main program's op tree, the remaining objects, then the hook values. Level 0 ends there. Other
// levels go on to clear the globals, sweep the values still alive and release the shared string
// table, and only afterwards give back the arenas, the stacks and the message buffer. The stages
// share the TN_ globals, so a slot is emptied as soon as its value is given up, and later stages
// then find null instead of a dead pointer.
void release_and_clear(SV*& slot) {
  SV* sv = slot;
  slot = nullptr;
  sv_release(sv);
}

// The overload for handles such as CV, AV or HV, whose pointers convert to SV* but cannot bind to
// an SV*& parameter. The slot is nulled before the release, so code that runs during the release
// cannot reach the dying value through it.
template <class T>
void release_and_clear(T*& slot) {
  SV* sv = slot;
  slot = nullptr;
  sv_release(sv);
}

// For plain blocks that carry no reference count. Nulling the slot makes a second call harmless.
template <class T>
void free_and_clear(T*& slot) {
  guarded_free(slot);
  slot = nullptr;
}

void release_temps_above_floor() {
  // The watermark is the floor of the current scope. With the floor at -1, a top of 0 releases and
  // a top of -1 does not.
  if (TN_temps_top > TN_temps_watermark) release_temps();
}

// The main program's op tree and the main sub.
void free_main_program() {
  if (TN_main_root_op) {
    // Entry 1 of the main sub's pad list is made the current pad before the tree is freed, so that
    // ops referring to pad slots meet the main program's pad and not that of whichever sub ran
    // last.
    if (TN_main_sub && sv_cv(TN_main_sub)->PADLIST) {
      AV* padlist = reinterpret_cast<AV*>(sv_cv(TN_main_sub)->PADLIST);
      SV** pad = av_fetch_index(padlist, 1, false);
      if (pad && *pad) {
        TN_current_pad = reinterpret_cast<AV*>(*pad);
        TN_pad_slots = sv_av(*pad)->ARRAY;
      }
    }
    op_tree_free(TN_main_root_op);
    TN_main_root_op = nullptr;
  }
  // The current statement may have been an op of the freed tree, and message_add_position reads
  // its line, so it is moved to a statement that stays valid.
  TN_current_stmt = &TN_compiling_stmt;
  TN_main_first_op = nullptr;
  // This comparison has to come before the release below, which nulls TN_main_sub; after it the
  // match would be missed and TN_compiling_sub would keep a dead pointer.
  if (TN_compiling_sub == TN_main_sub) TN_compiling_sub = nullptr;
  release_and_clear(TN_main_sub);
}

// Switch flags, texts and start-up values, and the forgotten globs.
void clear_globals() {
  if (TN_script_stream) {
    // A script read from standard input has stdin itself as its stream, which is forgotten but not
    // closed.
    if (TN_script_stream != stdin) std::fclose(TN_script_stream);
    TN_script_stream = nullptr;
  }
  release_and_clear(TN_source_filters);
  TN_preprocess_source = 0;
  TN_read_loop = 0;
  TN_print_loop = 0;
  TN_chomp_input = 0;
  TN_auto_split = 0;
  TN_split_pattern_given = 0;
  TN_switch_vars = 0;
  TN_warnings_on = false;
  TN_extract_script = 0;
  TN_match_vars_seen = false;
  TN_unsafe_allowed = 0;

  free_and_clear(TN_inplace_ext);
  release_and_clear(TN_dash_e_text);
  free_and_clear(TN_output_field_sep);
  free_and_clear(TN_output_record_sep);
  TN_output_record_sep_len = 0;
  release_and_clear(TN_record_sep);
  release_and_clear(TN_record_sep_default);
  TN_multiline_match = 0;
  release_and_clear(TN_stat_cache_name);
  TN_stat_cache_glob = nullptr;
  release_and_clear(TN_study_last_sv);
  free_and_clear(TN_study_first);
  free_and_clear(TN_study_next);
  // Reset together with the two study arrays, so the old capacity is not taken for memory that is
  // gone.
  TN_study_capacity = -1;
  release_and_clear(TN_begin_subs);
  release_and_clear(TN_end_subs);
  release_and_clear(TN_init_subs);

  // Forgotten without a release: the symbol table owns them.
  TN_env_glob = nullptr;
  TN_sig_glob = nullptr;
  TN_inc_glob = nullptr;
  TN_hint_glob = nullptr;
  TN_eval_error_glob = nullptr;
  TN_argv_glob = nullptr;
  TN_argvout_glob = nullptr;
  TN_stdin_glob = nullptr;
  TN_recent_input_glob = nullptr;
  TN_regex_result_glob = nullptr;

  io_set_default_output(nullptr);

  // The symbol table goes after the glob pointers above are nulled, because its release can free
  // the globs they pointed to.
  HV* main_package = TN_main_package;
  TN_main_package = nullptr;
  sv_release(main_package);
  release_temps_above_floor();
}

// Each figure is compared with its resting value: 0 for scopes and saves, -1 for the temporaries'
// floor and the context index. The last two are therefore printed plus one, so a context index of
// 2 is reported as 3.
void warn_unbalanced() {
  if (TN_scope_depth != 0)
    warn_message("Unbalanced scopes: %ld more ENTERs than LEAVEs\n", static_cast<long>(TN_scope_depth));
  if (TN_save_top != 0)
    warn_message("Unbalanced saves: %ld more saves than restores\n", static_cast<long>(TN_save_top));
  if (TN_temps_watermark != -1)
    warn_message("Unbalanced tmps: %ld more allocs than frees\n",
                 static_cast<long>(TN_temps_watermark) + 1);
  const int32_t cx = TN_current_stack_record ? TN_current_stack_record->context_index : -1;
  if (cx != -1)
    warn_message("Unbalanced context: %ld more PUSHes than POPs\n", static_cast<long>(cx) + 1);
}

// Frees every value still alive. The shared string table passes for a
// freed head meanwhile, so the sweep leaves it alone.
void final_sweep() {
  HV* table = TN_shared_strings;
  if (table) table->FLAGS = (table->FLAGS & ~SV_KIND_MASK) | SV_FREE_KIND;
  // Freeing one value can free others, so the passes repeat until the count reaches 0 or a pass
  // changes nothing. Counts of 9, 4 and 4 mean two passes.
  int32_t before;
  do {
    before = TN_live_sv_count;
    sv_clean_everything();
  } while (TN_live_sv_count != 0 && TN_live_sv_count != before);
  // The table becomes a hash again, as release_shared_strings still has to walk it and release it.
  if (table) table->FLAGS = (table->FLAGS & ~SV_KIND_MASK) | SVt_PVHV;
}

// Reports the keys still shared and frees the table.
void release_shared_strings() {
  HV* table = TN_shared_strings;
  if (!table) return;
  hv_body* b = sv_hv(table);
  if (b->ARRAY) {
    // MAX is the index of the last bucket, hence the inclusive bound: 8 buckets are 0 to 7.
    for (int32_t i = 0; i <= b->MAX; ++i) {
      for (hash_entry* e = b->ARRAY[i]; e; e = e->next) {
        // In this table the value field holds the key's use count as a number, not a pointer.
        const long count = static_cast<long>(reinterpret_cast<uintptr_t>(e->value));
        warn_message("Unbalanced string table refcount: (%d) for \"%s\"", static_cast<int>(count),
                     hash_key_bytes(e->key));
        // Cleared so that freeing the table does not take the count for a value to release.
        e->value = nullptr;
      }
    }
  }
  TN_shared_strings = nullptr;
  sv_release(table);
}

}  // namespace

int32_t effective_destruct_level() {
  int32_t level = TN_destruct_level;
  // The environment can raise the level but not lower it: with TN_destruct_level at 1, "2" gives
  // 2, while "0" or text without a leading number leaves 1.
  if (const char* text = std::getenv("TARN_DESTRUCT_LEVEL")) {
    const int32_t env_level = std::atoi(text);
    if (env_level > level) level = env_level;
  }
  return level;
}

void interpreter_teardown(interp_handle h) {
  // A null handle just clears the active flag, which also ends allocation tracing.
  TN_active_interp = h != nullptr;
  if (!h) return;

  const int32_t level = effective_destruct_level();

  if (TN_debug_flags & dbg::l)
    debug_printf("LEAVE scope %ld at %s:%d\n", static_cast<long>(TN_scope_depth), LIFECYCLE_SOURCE_NAME,
                 __LINE__);
  scope_exit();
  release_temps_above_floor();
  io_inplace_teardown();

  free_main_program();

  // Objects are destroyed while the symbol table and the hooks still exist, so destructors can use
  // them. The flag makes message_add_position write "during global destruction" in place of a file
  // and line.
  if (TN_object_count != 0) {
    TN_in_global_destruction = 1;
    sv_clean_all_objects();
  }

  release_and_clear(TN_warn_handler);
  release_and_clear(TN_die_handler);
  release_and_clear(TN_parse_handler);

  if (level == 0) {
    if (TN_debug_flags & dbg::P) profile_dump();
    return;
  }

  clear_globals();
  // Done before free_stacks, since it reads the context index from the current stack record.
  if (level >= 2) warn_unbalanced();

  final_sweep();
  release_shared_strings();
  if (TN_live_sv_count != 0) warn_message("Scalars leaked: %ld\n", static_cast<long>(TN_live_sv_count));

  sv_arenas_release();
  // These two are nulled without a release, because the arenas that held their values have just
  // gone.
  TN_lex_line = nullptr;
  TN_reaped_status = nullptr;

  free_and_clear(TN_program_name);
  free_and_clear(TN_inc_arch_suffix);
  free_and_clear(TN_regex_saved_starts);
  TN_regex_saved_starts_capacity = 0;
  free_and_clear(TN_tied_key_record);
  free_and_clear(TN_op_mask);

  free_stacks();
  TN_hint_bits = 0;
  if (TN_debug_flags & dbg::P) profile_dump();
  // Comes last, since formatting another message after this would allocate a new buffer.
  message_buffer_free();
}
