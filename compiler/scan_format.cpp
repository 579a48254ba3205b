// Format pictures: collects picture lines up to one that needs arguments
// (or the end of the format) and queues the formline call that prints
// them.
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// A line of '.' or '}' followed only by blanks and a newline ends the format.
bool is_format_end(lex_pos s) {
  const unsigned char c = lex_byte(s);
  if (c != '.' && c != '}') return false;
  lex_pos t = s + 1;
  while (lex_byte(t) == ' ' || lex_byte(t) == '\t') ++t;
  return lex_byte(t) == '\n';
}

lex_pos line_end(lex_pos s) {
  if (TN_eval_state != 0 && !TN_script_stream) {
    const char* b = sv_PV(TN_lex_line);
    for (lex_pos t = s; t < TN_lex_buf_end; ++t)
      if (b[t] == '\n') return t + 1;
  }
  return TN_lex_buf_end;
}

// The line buffer in which the last format ran out of input: the call
// that follows the lines it still collected ends the format there
// without a second report.
const SV* g_ran_out_in = nullptr;

}  // namespace

lex_pos scan_format_lines(lex_pos s) {
  SV* pictures = sv_create(0);
  sv_set_bytes(pictures, "", 0);
  bool needs_args = false;
  const bool ran_out = g_ran_out_in == TN_lex_line && s >= TN_lex_buf_end;
  g_ran_out_in = nullptr;
  while (!needs_args && !ran_out) {
    if (is_format_end(s)) break;
    const lex_pos eol = line_end(s);
    bool refused = false;
    if (lex_byte(s) != '#') {
      bool args = false;
      for (lex_pos t = s; t < eol; ++t) {
        const unsigned char c = lex_byte(t);
        if (c == '~' && lex_byte(t + 1) == '~' && sv_CUR(pictures) > 0) {
          refused = true;
          break;
        }
        if (c == '@' || c == '^') args = true;
      }
      if (refused) break;
      needs_args = args;
      sv_append_bytes(pictures, sv_PV(TN_lex_line) + s, static_cast<size_t>(eol - s));
    }
    s = eol;
    if (TN_script_stream) {
      const bool got = lex_read_line(TN_lex_line, TN_script_stream, 0) != nullptr;
      TN_lex_buf_end = got ? sv_CUR(TN_lex_line) : 0;
      s = TN_lexer_cursor = TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
      if (!got) {
        parse_error_report("Format not terminated");
        g_ran_out_in = TN_lex_line;
        needs_args = false;
        break;
      }
    } else if (!needs_args && s >= TN_lex_buf_end) {
      parse_error_report("Format not terminated");
      g_ran_out_in = TN_lex_line;
      needs_args = false;
      break;
    }
    lex_line_directive(s);
  }

  if (sv_CUR(pictures) > 0) {
    TN_lexer_expect = xp::TERM;
    parse_cell cell{};
    if (needs_args) {
      TN_lexer_state = lxs::MAINCODE;
      cell.ival = 0;
      lex_queue_push(',', cell);
    } else {
      TN_lexer_state = lxs::PICTURELINES;
    }
    cell.opval = op_make_sv(OP_const, 0, pictures);
    lex_queue_push(tok::THING, cell);
    cell = parse_cell{};
    cell.ival = OP_formline;
    lex_queue_push(tok::LSTOP, cell);
  } else {
    sv_release(pictures);
    TN_format_bracket = 0;
    TN_lexer_cursor = s;
  }
  return s;
}
