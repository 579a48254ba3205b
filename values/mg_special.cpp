// The hooks of the special variables (magic letter NUL): get copies the
// interpreter's state into the variable before it is read, set carries an
// assigned value into that state, length measures a match variable
// without building it. The variable is chosen by its name's first byte.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/op_dump.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "core/strsearch.h"
#include "core/switches.h"
#include "regex/regexp.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/mg_hooks.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"


namespace {

// The characters $: names, in a buffer of its own (null: the start-up text).
char* g_chop_chars_copy = nullptr;

// A record without a name gives the zero byte, which no switch below has a case for, so the hooks
// leave such a variable alone.
char name_of(const magic_record* mg) { return (mg->PTR && mg->LEN > 0) ? mg->PTR[0] : '\0'; }

bool is_defined(const SV* sv) { return (sv->FLAGS & SV_DEFINED_BITS) != 0; }

void set_undefined(SV* sv) { sv_set_bytes(sv, nullptr, 0); }

// A text global (null: undefined).
void get_text(SV* sv, const char* text) {
  if (text)
    sv_set_text(sv, text);
  else
    set_undefined(sv);
}

// Replaces an owned text global with a copy of the value's text; an
// undefined value gives null when null_if_undef, else the empty text.
void set_owned_text(SV* sv, char** slot, int32_t* len_slot, bool null_if_undef) {
  // The copy is finished before the old text is freed, so if converting the value does not
  // complete, the global still has its old text.
  char* copy = nullptr;
  int32_t len = 0;
  if (is_defined(sv)) {
    const char* text = sv_string_of(sv, &len);
    copy = dup_string_len(text, len);
  } else if (!null_if_undef) {
    copy = dup_string_len("", 0);
  }
  guarded_free(*slot);
  *slot = copy;
  // An undefined value stores length 0, whether the slot became null or empty text.
  if (len_slot) *len_slot = len;
}

// The match bytes, stored untainted; in taint mode the expression is
// tainted afterwards when it was before or the pattern used the locale.
void set_match_value(SV* sv, const char* start, int32_t len) {
  const bool was_tainted = TN_expr_tainted;
  if (TN_taint_mode) TN_expr_tainted = false;
  if (start)
    sv_set_bytes(sv, start, static_cast<size_t>(len));
  else
    set_undefined(sv);
  if (TN_taint_mode) {
    // Without a current match there is no pattern to ask, and only the earlier taint state counts.
    const regexp* rx = TN_current_match ? TN_current_match->pmrx : nullptr;
    TN_expr_tainted = was_tainted || (rx && (rx->rx_flags & rxf::LOCALE_USED));
  }
}

// $!: the error number and its message at once.
void get_error_number(SV* sv) {
  // Both strerror and the store may change errno, and reading the variable must not, so it is
  // saved here and put back at the end.
  const int saved = errno;
  // The text is stored first and the number added to it. With errno 2 the value reads as 2 in
  // arithmetic and as the system's message in text; with 0 it is 0 and the empty text.
  sv_set_text(sv, saved ? std::strerror(saved) : "");
  sv_NV(sv) = static_cast<NV>(saved);
  sv->FLAGS |= NOK | pNOK;
  errno = saved;
}

// The handle read last, when it has an I/O body.
io_body* recent_input_io() {
  // Each link may be absent. A null result makes a read of $. keep its last value and an
  // assignment to it do nothing.
  GV* gv = TN_recent_input_glob;
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  if (!gp || !gp->IO) return nullptr;
  return sv_io(gp->IO);
}

void get_start_time(SV* sv) {
  const int64_t t = TN_start_time;
  // A time above 2147483647 does not fit the integer form used here, so it is stored as a floating
  // number instead.
  if (t >= INT32_MIN && t <= INT32_MAX)
    sv_set_integer(sv, static_cast<IV>(t));
  else
    sv_set_number(sv, static_cast<NV>(t));
}

void set_start_time(SV* sv) {
  // The fraction is cut toward zero: 12.9 gives 12 and -1.7 gives -1. Infinities and values that
  // are not numbers fail the test below.
  const NV t = std::trunc(sv_number_of(sv));
  // Beyond the range a 64-bit time holds exactly, the old time stays.
  if (std::isfinite(t) && t > -9.0e15 && t < 9.0e15) TN_start_time = static_cast<int64_t>(t);
}

void set_debug_flags(SV* sv) {
  const UV bits = static_cast<UV>(sv_integer_of(sv));
  // The ANY bit is added whatever was assigned, even 0; the dump test below looks at the assigned
  // bits alone.
  TN_debug_flags = bits | dbg::ANY;
  if (bits & dbg::x) dump_program();
}

void set_record_separator(SV* sv) {
  sv_release(TN_record_sep_default);
  // Both globals end up on this one copy, independent of the variable. Its first count belongs to
  // TN_record_sep_default, and the count added below belongs to TN_record_sep, so each can be
  // released separately.
  TN_record_sep_default = sv_new_copy(sv);
  sv_release(TN_record_sep);
  TN_record_sep = TN_record_sep_default;
  ++TN_record_sep->REFCNT;
}

void set_chop_chars(SV* sv) {
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  char* copy = dup_string_len(text, len);
  // What is freed is the buffer made by an earlier assignment, never TN_chop_chars itself, which
  // may still point at the start-up text.
  guarded_free(g_chop_chars_copy);
  g_chop_chars_copy = copy;
  TN_chop_chars = copy;
}

// Phase 1 saves the handle pointer and assigns nothing, any other nonzero phase does nothing, and
// phase 0 is a plain assignment, which sets the line count of the handle read last.
void set_line_number(SV* sv) {
  if (TN_localize_phase == 1) {
    // Leaving the scope also restores which handle was read last.
    save_svptr_slot(reinterpret_cast<SV**>(&TN_recent_input_glob));
    return;
  }
  if (TN_localize_phase != 0 || !is_defined(sv)) return;
  if (io_body* io = recent_input_io()) io->LINES = sv_integer_of(sv);
}

void set_format_target(SV* sv) {
  // With no target there is nowhere to put the text, and the assignment is dropped.
  if (!TN_format_body_target) return;
  if (is_defined(sv)) {
    int32_t len = 0;
    const char* text = sv_string_of(sv, &len);
    sv_set_bytes(TN_format_body_target, text, static_cast<size_t>(len));
  } else {
    // An undefined value empties the target but leaves it a text, so get_format_target then
    // reports empty text and not undefined.
    sv_set_bytes(TN_format_body_target, "", 0);
  }
}

void get_format_target(SV* sv) {
  SV* target = TN_format_body_target;
  if (target && (target->FLAGS & POK))
    sv_set_bytes(sv, sv_PV(target), static_cast<size_t>(sv_CUR(target)));
  else
    set_undefined(sv);
}

}  // namespace

int32_t magic_get_special(SV* sv, magic_record* mg) {
  const char* start = nullptr;
  int32_t len = 0;
  // The match test comes first and gets the whole record, since $1 and $10 share their first byte.
  // The later choices need that byte alone.
  if (special_match_span(mg, &start, &len)) {
    set_match_value(sv, start, len);
    return 0;
  }
  const char name = name_of(mg);
  if (special_get_handle_var(sv, name) || special_get_id_var(sv, name)) return 0;
  switch (name) {
    case '\001': get_format_target(sv); break;
    // Only the low fifteen bits are shown, so a flag above them never appears in the value.
    case '\004': sv_set_integer(sv, static_cast<IV>(TN_debug_flags & 0x7fff)); break;
    case '\005':
    case '!': get_error_number(sv); break;
    case '\006': sv_set_integer(sv, TN_exec_keep_fd_limit); break;
    case '\010': sv_set_integer(sv, static_cast<IV>(TN_hint_bits)); break;
    case '\011': get_text(sv, TN_inplace_ext); break;
    case '\017': get_text(sv, TN_os_name); break;
    case '\020': sv_set_integer(sv, TN_debugger_flags); break;
    case '\023':
      // Outside lexing this is 1 within an eval and 0 elsewhere; while source is being lexed the
      // answer is undefined.
      if (TN_lexer_state == lxs::NOTLEXING)
        sv_set_integer(sv, TN_eval_state != 0 ? 1 : 0);
      else
        set_undefined(sv);
      break;
    case '\024': get_start_time(sv); break;
    case '\027': sv_set_integer(sv, TN_warnings_on ? 1 : 0); break;
    case '.':
      if (io_body* io = recent_input_io()) sv_set_integer(sv, io->LINES);
      break;
    case '?': sv_set_integer(sv, TN_child_status); break;
    case '\\':
      if (TN_output_record_sep)
        sv_set_bytes(sv, TN_output_record_sep, static_cast<size_t>(TN_output_record_sep_len));
      else
        set_undefined(sv);
      break;
    case ',':
      if (TN_output_field_sep)
        sv_set_bytes(sv, TN_output_field_sep, static_cast<size_t>(TN_output_field_sep_len));
      else
        set_undefined(sv);
      break;
    case '#': get_text(sv, TN_number_format); break;
    case '[': sv_set_integer(sv, TN_current_stmt ? TN_current_stmt->arybase : 0); break;
    // Names such as $/, $: and $0 have a set case but none here, so they keep the value last
    // stored in the variable.
    default: break;
  }
  return 0;
}

int32_t magic_set_special(SV* sv, magic_record* mg) {
  // The match variables have no case in this function, so assigning to them changes no interpreter
  // state here.
  const char name = name_of(mg);
  if (special_set_handle_var(sv, name) || special_set_id_var(sv, name)) return 0;
  switch (name) {
    case '\001': set_format_target(sv); break;
    case '\004': set_debug_flags(sv); break;
    case '\005': errno = sv_integer_of(sv); break;
    case '\006': TN_exec_keep_fd_limit = sv_integer_of(sv); break;
    case '\010': TN_hint_bits = static_cast<uint32_t>(sv_integer_of(sv)); break;
    // Undefined becomes a null pointer, which get_text later reports as undefined again.
    case '\011': set_owned_text(sv, &TN_inplace_ext, nullptr, true); break;
    case '\017': set_owned_text(sv, &TN_os_name, nullptr, true); break;
    case '\020': TN_debugger_flags = sv_integer_of(sv); break;
    case '\024': set_start_time(sv); break;
    // Only the low eight bits decide: 256 turns warnings off and 257 turns them on.
    case '\027': TN_warnings_on = (static_cast<UV>(sv_integer_of(sv)) & 0xff) != 0; break;
    case '!': errno = is_defined(sv) ? sv_integer_of(sv) : 0; break;
    case '.': set_line_number(sv); break;
    case '?': {
      const IV status = sv_integer_of(sv);
      // -1 is kept whole as a value of its own; anything else is cut to sixteen bits, so 65792
      // becomes 256 and -2 becomes 65534.
      TN_child_status = status == -1 ? -1 : static_cast<IV>(static_cast<UV>(status) & 0xffff);
      break;
    }
    case ':': set_chop_chars(sv); break;
    case '/': set_record_separator(sv); break;
    case '\\':
      if (is_defined(sv)) {
        set_owned_text(sv, &TN_output_record_sep, &TN_output_record_sep_len, false);
      } else {
        // Undefined removes the separator, so it reads back as undefined. The $, case below stores
        // empty text instead and reads back as defined.
        guarded_free(TN_output_record_sep);
        TN_output_record_sep = nullptr;
        TN_output_record_sep_len = 0;
      }
      break;
    case ',': set_owned_text(sv, &TN_output_field_sep, &TN_output_field_sep_len, false); break;
    case '#': set_owned_text(sv, &TN_number_format, nullptr, false); break;
    case '*': TN_multiline_match = sv_integer_of(sv) != 0 ? 1 : 0; break;
    // The value goes to TN_compiling_stmt while the get hook reads TN_current_stmt, so a new base
    // need not read back at once.
    case '[': TN_compiling_stmt.arybase = sv_integer_of(sv); break;
    case '0': {
      int32_t len = 0;
      const char* text = sv_string_of(sv, &len);
      // The text overwrites the process's argument area, and a name longer than that area is cut
      // to fit.
      program_name_set(text, len);
      break;
    }
    default: break;
  }
  return 0;
}

// Match variables and the two separators are answered from lengths already known. Every other name
// runs the get hook and measures the result, so asking for its length also refreshes the variable.
int32_t magic_length_special(SV* sv, magic_record* mg) {
  const char* start = nullptr;
  int32_t len = 0;
  if (special_match_span(mg, &start, &len)) return len;
  switch (name_of(mg)) {
    case ',': return TN_output_field_sep ? TN_output_field_sep_len : 0;
    case '\\': return TN_output_record_sep ? TN_output_record_sep_len : 0;
    default: break;
  }
  magic_get_special(sv, mg);
  // A plain number has no text to measure yet: 120 is turned into text and gives 3. The error
  // variable already carries its message, so the length of that is returned.
  if ((sv->FLAGS & (IOK | NOK)) && !(sv->FLAGS & POK)) sv_to_string(sv, nullptr);
  return (sv->FLAGS & POK) ? sv_CUR(sv) : 0;
}
