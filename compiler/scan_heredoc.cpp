// Here-documents: the body is the lines after the current one up to a line
// holding only the terminator. It is read from the script stream, or (in
// an eval text or another here-document's body) cut out of the text
// already in the line buffer. Lexing resumes after the terminator word on
// the << line.
#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/scan_text.h"
#include "core/messages.h"
#include "core/strsearch.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// The terminator word must end before this byte of TN_token_text.
constexpr int32_t TERMINATOR_LIMIT = TOKEN_TEXT_SIZE - 1;

// Rewrites carriage returns from p to the buffer end into newlines (a CR LF
// or LF CR pair becomes one newline).
void rewrite_carriage_returns(lex_pos p) {
  char* b = sv_PV(TN_lex_line);
  const lex_pos end = TN_lex_buf_end;
  if (p >= end || !std::memchr(b + p, '\r', static_cast<size_t>(end - p))) return;
  lex_pos to = p;
  for (lex_pos from = p; from < end;) {
    const char c = b[from];
    const char next = from + 1 < end ? b[from + 1] : '\0';
    if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) {
      b[to++] = '\n';
      from += 2;
    } else {
      b[to++] = c == '\r' ? '\n' : c;
      ++from;
    }
  }
  b[to] = '\0';
  sv_CUR(TN_lex_line) = static_cast<int32_t>(to);
  TN_lex_buf_end = to;
}

// The error cuts the text at its last newline: what is shown is the
// terminator without its final newline (in memory mode after a newline).
[[noreturn]] void missing_terminator() {
  scan_current_line() = static_cast<uint32_t>(TN_string_start_line);
  lex_err_missing_terminator(TN_token_text);
}

// Memory mode: cuts the body out of the line buffer. term is "\nWORD\n";
// rest_start is where the kept rest of the << line starts (one character
// before the resume point).
void body_from_buffer(SV* body, lex_pos rest_start, size_t term_len) {
  const char* b = sv_PV(TN_lex_line);
  const lex_pos end = TN_lex_buf_end;
  const void* nl_hit = std::memchr(b + rest_start, '\n', static_cast<size_t>(end - rest_start));
  const lex_pos line_end = nl_hit ? static_cast<const char*>(nl_hit) - b : end;
  const std::string kept(b + rest_start, static_cast<size_t>(line_end - rest_start));

  lex_pos found = -1;
  for (lex_pos p = line_end; p < end; ++p) {
    if (b[p] != '\n') continue;
    if (static_cast<size_t>(end - p) >= term_len && std::memcmp(b + p, TN_token_text, term_len) == 0) {
      found = p;
      break;
    }
    ++scan_current_line();
  }
  if (found < 0) missing_terminator();

  sv_set_bytes(body, b + line_end + 1, static_cast<size_t>(found + 1 - (line_end + 1)));
  ++scan_current_line();
  const lex_pos after = found + static_cast<lex_pos>(term_len) - 1;  // the terminator line's newline
  std::string rebuilt = kept;
  rebuilt.append(b + after, static_cast<size_t>(end - after));
  sv_set_bytes(TN_lex_line, rebuilt.data(), rebuilt.size());
  TN_lex_buf_end = sv_CUR(TN_lex_line);
  TN_lexer_cursor = TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
}

// Stream mode: reads the body line by line; returns the resume point (the
// space that replaced the terminator line's newline).
lex_pos body_from_stream(SV* body, lex_pos rest_start, size_t term_len) {
  const std::string kept(sv_PV(TN_lex_line) + rest_start,
                         static_cast<size_t>(TN_lex_buf_end - rest_start));
  for (;;) {
    if (!lex_read_line(TN_lex_line, TN_script_stream, 0)) missing_terminator();
    ++scan_current_line();
    sv_CUR(TN_lex_line) = scan_text_fix_line_end(sv_PV(TN_lex_line), sv_CUR(TN_lex_line));
    TN_lex_buf_end = sv_CUR(TN_lex_line);
    TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
    scan_keep_line(0, TN_lex_buf_end);
    const char* line = sv_PV(TN_lex_line);
    if (static_cast<size_t>(TN_lex_buf_end) == term_len &&
        std::memcmp(line, TN_token_text, term_len) == 0) {
      const lex_pos resume = TN_lex_buf_end - 1;
      sv_PV(TN_lex_line)[resume] = ' ';
      sv_append_bytes(TN_lex_line, kept.data(), kept.size());
      TN_lex_buf_end = sv_CUR(TN_lex_line);
      return resume;
    }
    sv_append_bytes(body, line, static_cast<size_t>(TN_lex_buf_end));
  }
}

}  // namespace

lex_pos scan_here_document(lex_pos start) {
  const bool stream_mode = TN_script_stream != nullptr && TN_interp_op_type != OP_scalar;
  char* d = TN_token_text;
  if (!stream_mode) *d++ = '\n';

  lex_pos s = start + 2;
  lex_pos t = s;
  while (lex_byte(t) == ' ' || lex_byte(t) == '\t') ++t;
  int32_t kind;
  int32_t word_len = 0;
  const unsigned char q = lex_byte(t);
  if (q == '`' || q == '\'' || q == '"') {
    kind = q;
    ++t;
    const char* base = sv_PV(TN_lex_line);
    const char* stop = copy_until_delim(d, TN_token_text + TERMINATOR_LIMIT, base + t,
                                        base + TN_lex_buf_end, q, &word_len);
    s = stop - base;
    if (s < TN_lex_buf_end) ++s;  // past the closing quote
  } else {
    kind = '"';
    if (lex_byte(s) == '\\') {
      kind = '\'';
      ++s;
    }
    if (!lex_is_word(lex_byte(s)) && TN_warnings_on) lex_warn_deprecated("bare << to mean <<\"\"");
    for (; lex_is_word(lex_byte(s)); ++s, ++word_len)
      if (d + word_len < TN_token_text + TERMINATOR_LIMIT) d[word_len] = static_cast<char>(lex_byte(s));
  }
  if (d + word_len >= TN_token_text + TERMINATOR_LIMIT)
    fatal_error("Delimiter for here document is too long");
  d += word_len;
  *d++ = '\n';
  *d = '\0';
  const size_t term_len = static_cast<size_t>(d - TN_token_text);

  rewrite_carriage_returns(s);

  SV* body = scan_text_new(0);
  if (kind == '\'') {
    sv_IV(body) = SCAN_TEXT_LITERAL;
    TN_token_value.ival = OP_const;
  } else if (kind == '`') {
    sv_IV(body) = '\\';
    TN_token_value.ival = OP_backtick;
  } else {
    TN_token_value.ival = OP_scalar;
  }
  scan_note_construct_line();
  TN_string_open_delim = TN_string_close_delim = '<';
  TN_string_start_line = static_cast<int32_t>(scan_current_line());

  lex_pos resume;
  if (stream_mode) {
    resume = body_from_stream(body, s, term_len);
  } else {
    body_from_buffer(body, s - 1, term_len);
    resume = 0;
  }

  TN_string_end_line = static_cast<int32_t>(scan_current_line());
  scan_text_trim(body);
  TN_scanned_text = body;
  return resume + 1;
}
