// Delimited texts: the body of a quoting construct, copied up to its
// closing delimiter across as many source lines as it needs.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/scan_text.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"

namespace {

// Opening brackets and, five places on, their closing partners.
constexpr char DELIM_PAIRS[] = "([{< )]}> )]}>";

int32_t closing_delimiter(int32_t open) {
  if (open == 0) return 0;
  const char* hit = std::strchr(DELIM_PAIRS, open);
  return hit ? static_cast<unsigned char>(hit[5]) : open;
}

// Copies from the line buffer at s into text until the closing delimiter
// or the buffer end. Returns the position of the delimiter, or the buffer
// end; *depth carries the nesting count of a bracket pair between lines.
lex_pos copy_delimited(SV* text, lex_pos s, int32_t open, int32_t close, int32_t* depth) {
  const lex_pos end = TN_lex_buf_end;
  char* to = sv_reserve(text, static_cast<size_t>(sv_CUR(text) + (end - s) + 1)) + sv_CUR(text);
  const char* from = sv_PV(TN_lex_line);
  const bool count_lines = TN_script_stream == nullptr;
  for (; s < end; ++s) {
    const char c = from[s];
    const int32_t uc = static_cast<unsigned char>(c);
    if (c == '\n' && count_lines) ++scan_current_line();
    if (open == close) {
      if (c == '\\' && s + 1 < end && close != '\\') {
        const int32_t next = static_cast<unsigned char>(from[s + 1]);
        if (next != close) *to++ = c;
        *to++ = from[++s];
        if (from[s] == '\n' && count_lines) ++scan_current_line();
        continue;
      }
      if (uc == close) break;
    } else {
      if (c == '\\' && s + 1 < end) {
        const int32_t next = static_cast<unsigned char>(from[s + 1]);
        if (next != open && next != close) *to++ = c;
        *to++ = from[++s];
        if (from[s] == '\n' && count_lines) ++scan_current_line();
        continue;
      }
      if (uc == close) {
        if (--*depth == 0) break;
      } else if (uc == open) {
        ++*depth;
      }
    }
    *to++ = c;
  }
  sv_CUR(text) = static_cast<int32_t>(to - sv_PV(text));
  *to = '\0';
  return s;
}

}  // namespace

lex_pos scan_delimited(lex_pos start) {
  lex_pos s = start;
  const unsigned char first = lex_byte(s);
  if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == '\f')
    s = lex_skip_blanks(s);

  scan_note_construct_line();
  TN_string_start_line = static_cast<int32_t>(scan_current_line());

  const int32_t open = lex_byte(s);
  const int32_t close = closing_delimiter(open);
  TN_string_open_delim = open;
  TN_string_close_delim = close;

  SV* text = scan_text_new(close);
  ++s;
  int32_t depth = 1;
  for (;;) {
    s = copy_delimited(text, s, open, close, &depth);
    if (s < TN_lex_buf_end) break;

    sv_CUR(text) = scan_text_fix_line_end(sv_PV(text), sv_CUR(text));
    if (!TN_script_stream || !lex_read_line(TN_lex_line, TN_script_stream, 0)) {
      sv_release(text);
      scan_current_line() = static_cast<uint32_t>(TN_string_start_line);
      return -1;
    }
    s = 0;
    TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
    TN_lex_buf_end = sv_CUR(TN_lex_line);
    ++scan_current_line();
    scan_keep_line(0, TN_lex_buf_end);
  }

  TN_string_end_line = static_cast<int32_t>(scan_current_line());
  scan_text_trim(text);
  scan_text_store(text);
  return s + 1;
}
