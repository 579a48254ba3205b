// The scanned-text value shared by the quote, here-document and glob
// scanners: creation, trimming, storing and line-end repair.
#include "compiler/scan_text.h"

#include "compiler/lexer.h"
#include "core/memory.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// Returns an empty, NUL-terminated string whose integer slot carries the delimiter. The type is
// raised first so that this slot exists.
SV* scan_text_new(int32_t delim) {
  SV* text = sv_create(0);
  sv_raise_type(text, SVt_PVIV);
  sv_reserve(text, SCAN_TEXT_START_SIZE);
  sv_CUR(text) = 0;
  sv_PV(text)[0] = '\0';
  sv_IV(text) = delim;
  text->FLAGS = (text->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  return text;
}

void scan_text_trim(SV* text) {
  const int32_t cur = sv_CUR(text);
  // Up to six spare bytes are tolerated to avoid a pointless reallocation; with LEN 80 and cur 10
  // the buffer shrinks to 11.
  if (sv_LEN(text) - cur > 5 + 1) {
    sv_PV(text) = static_cast<char*>(guarded_realloc(sv_PV(text), cur + 1));
    sv_LEN(text) = cur + 1;
  }
}

// The first text of a construct goes to TN_scanned_text, the second to TN_scanned_replacement.
void scan_text_store(SV* text) {
  if (TN_scanned_text)
    TN_scanned_replacement = text;
  else
    TN_scanned_text = text;
}

// Returns the new length, which the caller must store: "a\r\n" goes from 3 to 2. The buffer needs
// len + 1 bytes for the NUL.
int32_t scan_text_fix_line_end(char* text, int32_t len) {
  if (len >= 2 && ((text[len - 2] == '\r' && text[len - 1] == '\n') ||
                   (text[len - 2] == '\n' && text[len - 1] == '\r'))) {
    text[len - 2] = '\n';
    --len;
  } else if (len >= 1 && text[len - 1] == '\r') {
    text[len - 1] = '\n';
  }
  text[len] = '\0';
  return len;
}

uint32_t& scan_current_line() { return TN_current_stmt->line; }

// Only ever lowers TN_construct_line, keeping the earliest line.
void scan_note_construct_line() {
  if (scan_current_line() < TN_construct_line) TN_construct_line = scan_current_line();
}

void scan_keep_line(lex_pos start, lex_pos end) {
  if (TN_debugger_flags & 0x2) lex_keep_line_for_debugger(start, end);
}
