// The text around the tokens: comments and line ends, the end of the line
// buffer (reading the next line), documentation blocks, the end of the
// text and the __END__ / __DATA__ markers.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "compiler/lexer.h"
#include "compiler/parser.h"
#include "core/messages.h"
#include "core/switches.h"
#include "values/gv.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

bool in_eval() { return (TN_eval_state & 1) != 0; }

bool lexing_format_args() { return TN_format_bracket && TN_bracket_depth <= TN_format_bracket; }

bool buffer_starts_with(lex_pos p, const char* text) {
  const size_t n = std::strlen(text);
  return TN_lex_buf_end - p >= static_cast<lex_pos>(n) && std::memcmp(lex_at(p), text, n) == 0;
}

// A line that begins with "#!" and names this interpreter.
bool is_own_shebang() {
  if (!buffer_starts_with(0, "#!")) return false;
  const std::string line(lex_at(0), static_cast<size_t>(TN_lex_buf_end));
  return line.find("tarn") != std::string::npos;
}

// Just after the next newline at or after p (the buffer end when none).
lex_pos past_newline(lex_pos p) {
  while (p < TN_lex_buf_end && lex_byte(p) != '\n') ++p;
  return p < TN_lex_buf_end ? p + 1 : p;
}

int32_t read_next_line() {
  do {
    if (!lex_read_line(TN_lex_line, TN_script_stream, 0)) return lex_end_of_text();
    TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(TN_lex_line));
    if (TN_extract_script) {
      if (is_own_shebang()) {
        TN_extract_script = 0;
      } else if (buffer_starts_with(0, "=cut")) {
        TN_extract_script = 0;
        lex_set_text("");
      }
    }
    lex_line_directive(0);
  } while (TN_extract_script);
  TN_lexer_cursor = TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
  TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(TN_lex_line));
  lex_keep_line_for_debugger(0, TN_lex_buf_end);
  if (!in_eval() && TN_current_stmt && TN_current_stmt->line == 1) lex_shebang_line();
  if (lexing_format_args()) TN_lexer_state = lxs::PICTURELINES;
  return LEX_AGAIN;
}

}  // namespace

int32_t lex_newline_or_comment(lex_pos p) {
  if (TN_lexer_state == lxs::MAINCODE && !(in_eval() && !TN_script_stream)) {
    // Lines that a look-ahead appended after this one (already counted
    // when they were read) are lexed on; only the last line is cut.
    const lex_pos next = past_newline(p);
    if (next < TN_lex_buf_end) {
      TN_lexer_cursor = TN_line_start = next;
      if (lexing_format_args()) TN_lexer_state = lxs::PICTURELINES;
      return LEX_AGAIN;
    }
    lex_set_length(TN_lex_line, p, __LINE__);
    TN_lex_buf_end = p;
    TN_lexer_cursor = p;
    return LEX_AGAIN;
  }
  p = past_newline(p);
  lex_line_directive(p);
  TN_lexer_cursor = p;
  if (lexing_format_args()) TN_lexer_state = lxs::PICTURELINES;
  return LEX_AGAIN;
}

int32_t lex_buffer_end(lex_pos p) {
  if (!TN_script_stream) {
    TN_last_uniop_pos = TN_last_listop_pos = -1;
    TN_lexer_cursor = p;
    if (p < TN_lex_buf_end) {
      // A NUL inside the text ends the code there, as the end of the text
      // does: the statement before it is closed first.
      lex_set_length(TN_lex_line, p, __LINE__);
      TN_lex_buf_end = p;
      return ';';
    }
    if (TN_bracket_depth != 0) parse_error_report("Missing right bracket");
    return tok::END_OF_INPUT;
  }
  if (p < TN_lex_buf_end) {
    TN_lexer_cursor = p + 1;
    return LEX_AGAIN;
  }
  TN_last_uniop_pos = TN_last_listop_pos = -1;
  if (!in_eval() && !TN_preamble_done) {
    lex_build_preamble();
    return LEX_AGAIN;
  }
  return read_next_line();
}

int32_t lex_doc_block(lex_pos p) {
  if (!in_eval() || TN_script_stream) {
    TN_lexer_cursor = TN_lex_buf_end;
    TN_extract_script = 1;
    return LEX_AGAIN;
  }
  for (;;) {
    p = past_newline(p);
    lex_line_directive(p);
    if (p >= TN_lex_buf_end) break;
    if (buffer_starts_with(p, "=cut")) {
      p = past_newline(p);
      lex_line_directive(p);
      break;
    }
  }
  TN_lexer_cursor = p;
  return LEX_AGAIN;
}

int32_t lex_end_of_text() {
  if (TN_script_stream) {
    lex_close_stream(TN_script_stream, TN_preprocess_source && !in_eval());
    TN_script_stream = nullptr;
  }
  if (in_eval() || !(TN_read_loop || TN_print_loop)) {
    lex_set_text("");
    return ';';
  }
  lex_set_text(TN_print_loop ? ";}continue{print;}" : ";}");
  TN_read_loop = TN_print_loop = 0;
  return LEX_AGAIN;
}

int32_t lex_data_marker(bool is_data) {
  if (TN_script_stream && (is_data || !in_eval())) {
    const char* package = "main";
    if (is_data && TN_current_package && sv_hv(TN_current_package)->NAME)
      package = sv_hv(TN_current_package)->NAME;
    const std::string name = std::string(package) + "::DATA";
    GV* gv = gv_lookup(name.c_str(), LOOKUP_ADD, SVt_PVIO);
    sv_gv(gv)->FLAGS |= GV_MULTI;
    gv_ensure_io(gv);
    io_body* io = sv_io(sv_gv(gv)->GP->IO);
    FILE* stream = TN_script_stream;
    io->IFP = stream;
    const int fd = fileno(stream);
    if (fd > 2) fcntl(fd, F_SETFD, FD_CLOEXEC);
    io->FLAGS |= IO_UNTAINTED;
    io->TYPE = TN_preprocess_source ? '|' : stream == stdin ? '-' : '<';
    lex_stream_handed_over(stream);
    TN_script_stream = nullptr;
  }
  return lex_end_of_text();
}
