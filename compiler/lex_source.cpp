// Source lines: reading the next line (through the source filters when
// there are any), skipping blanks and comments across line ends, counting
// lines and applying line directives, and keeping lines for the debugger.
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/switches.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

void lex_set_length(SV* buf, lex_pos len, int line) {
  if (sv_kind(buf) < SVt_PV || !sv_PV(buf))
    fatal_error("Assertion failed: file \"%s\", line %d", "toke", line);
  sv_CUR(buf) = static_cast<int32_t>(len);
  sv_PV(buf)[len] = '\0';
}

void lex_set_buffer(const char* text, size_t len) {
  sv_set_bytes(TN_lex_line, text, len);
  if (!sv_PV(TN_lex_line)) sv_set_bytes(TN_lex_line, "", 0);
  TN_lexer_cursor = TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
  TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(TN_lex_line));
}

void lex_set_text(const char* text) { lex_set_buffer(text, std::strlen(text)); }

char* lex_read_line(SV* buf, FILE* stream, size_t append_offset) {
  if (!TN_source_filters) return sv_read_line(buf, stream, static_cast<int32_t>(append_offset));
  if (append_offset == 0) {
    if (!(buf->FLAGS & POK)) sv_set_bytes(buf, "", 0);
    lex_set_length(buf, 0, __LINE__);
  }
  return filter_read(0, buf, 0) > 0 ? sv_PV(buf) : nullptr;
}

lex_pos lex_skip_blanks(lex_pos p) {
  if (TN_format_bracket && TN_bracket_depth <= TN_format_bracket) {
    while (lex_byte(p) == ' ' || lex_byte(p) == '\t') ++p;
    return p;
  }
  for (;;) {
    while (p < TN_lex_buf_end) {
      const unsigned char c = lex_byte(p);
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        ++p;
      } else if (c == '#') {
        while (p < TN_lex_buf_end && lex_byte(p) != '\n') ++p;
        if (p < TN_lex_buf_end) ++p;
      } else {
        break;
      }
    }
    if (p < TN_lex_buf_end) return p;
    // Program text may read on, also while tokens a keyword queued (a sub's
    // name, a module name) wait in front of it; a sub-lexer's text may not.
    const bool program_text =
        TN_lexer_state == lxs::MAINCODE ||
        (TN_lexer_state == lxs::TOKENQUEUED && TN_deferred_state == lxs::MAINCODE);
    if (!TN_script_stream || !program_text) return p;

    const lex_pos line = TN_lex_buf_end;
    lex_set_length(TN_lex_line, line, __LINE__);
    if (lex_read_line(TN_lex_line, TN_script_stream, static_cast<size_t>(line))) {
      TN_lexer_cursor = TN_line_start = line;
      TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(TN_lex_line));
      lex_line_directive(line);
      lex_keep_line_for_debugger(line, TN_lex_buf_end);
      p = line;
      continue;
    }

    // End of input: the closing text goes after what the buffer holds, so
    // that a caller that looked past its word and lexes on from there still
    // reaches it. A last line without a newline gets one first, or a
    // comment on it would swallow the closing text.
    const char* closing = TN_print_loop ? ";}continue{print or die qq(-p destination: $!\\n);}"
                          : TN_read_loop ? ";}"
                                         : ";";
    const lex_pos at = TN_lex_buf_end;
    lex_set_length(TN_lex_line, at, __LINE__);
    if (at > 0 && lex_byte(at - 1) != '\n') sv_append_bytes(TN_lex_line, "\n", 1);
    const lex_pos closing_start = static_cast<lex_pos>(sv_CUR(TN_lex_line));
    sv_append_bytes(TN_lex_line, closing, std::strlen(closing));
    TN_lexer_cursor = TN_line_start = closing_start;
    TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(TN_lex_line));
    TN_print_loop = TN_read_loop = 0;
    lex_close_stream(TN_script_stream, TN_preprocess_source && !(TN_eval_state & 1));
    TN_script_stream = nullptr;
    return closing_start;
  }
}

void lex_line_directive(lex_pos line_start) {
  COP* stmt = TN_current_stmt;
  if (!stmt) return;
  ++stmt->line;
  lex_pos p = line_start;
  if (lex_byte(p) != '#') return;
  ++p;
  while (lex_byte(p) == ' ' || lex_byte(p) == '\t') ++p;
  bool word = false;
  if (TN_lex_buf_end - p >= 5 && std::memcmp(lex_at(p), "line ", 5) == 0) {
    p += 5;
    word = true;
  }
  if (!lex_is_digit(lex_byte(p))) return;
  uint32_t number = 0;
  while (lex_is_digit(lex_byte(p))) {
    number = number * 10u + static_cast<uint32_t>(lex_byte(p) - '0');
    ++p;
  }
  while (lex_byte(p) == ' ' || lex_byte(p) == '\t') ++p;

  lex_pos name = p, name_end = p;
  lex_pos close = -1;
  if (lex_byte(p) == '"') {
    for (lex_pos q = p + 1; q < TN_lex_buf_end && lex_byte(q) != '\n'; ++q) {
      if (lex_byte(q) == '"') {
        close = q;
        break;
      }
    }
  }
  if (close >= 0) {
    name = p + 1;
    name_end = close;
  } else {
    if (!word) return;
    while (name_end < TN_lex_buf_end && !std::strchr(" \t\n\r\f", lex_byte(name_end))) ++name_end;
  }
  if (name_end > name) {
    std::string file(lex_at(name), static_cast<size_t>(name_end - name));
    stmt->filegv = gv_fetch_source_file(file.c_str());
  } else {
    stmt->filegv = gv_fetch_source_file(TN_program_name ? TN_program_name : "");
  }
  stmt->line = number - 1u;
}

void lex_keep_line_for_debugger(lex_pos line_start, lex_pos line_end) {
  if (!(TN_debugger_flags & 0x2)) return;
  const char* package = TN_current_package ? sv_hv(TN_current_package)->NAME : nullptr;
  if (package && std::strcmp(package, "DB") == 0) return;
  COP* stmt = TN_current_stmt;
  if (!stmt || !stmt->filegv) return;
  GV* file = gv_ensure_array(stmt->filegv);
  SV* copy = sv_new_bytes(lex_at(line_start), static_cast<size_t>(line_end - line_start));
  sv_raise_type(copy, SVt_PVMG);
  av_store_index(sv_gv(file)->GP->AV, static_cast<int32_t>(stmt->line), copy);
}
