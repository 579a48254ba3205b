// The scanners of m//, qr//, s/// and tr/// (y///): their texts, the op
// they build and the modifier letters after them.
#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/opcodes.h"
#include "compiler/scan_text.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// Both pointers are cleared as well, because scan_text_store picks its slot by whether
// TN_scanned_text is null.
void release_scanned_texts() {
  sv_release(TN_scanned_text);
  TN_scanned_text = nullptr;
  sv_release(TN_scanned_replacement);
  TN_scanned_replacement = nullptr;
}

// True when c (not NUL) is one of the letters.
bool is_one_of(unsigned char c, const char* letters) {
  // strchr would match the string's own terminator, so NUL is ruled out first.
  return c != 0 && std::strchr(letters, c) != nullptr;
}

// After the first text of s/// or tr///: a self-closing delimiter also
// opens the second text, so the scan of that text starts on it.
lex_pos second_text_start(lex_pos after_first) {
  // In s/a/b/ the second slash closes one text and opens the next, so the position steps back onto
  // it. In s{a}{b} the closing '}' differs from the opener and the position stays. This relies on
  // the delimiter left by the latest scan_delimited call.
  if (static_cast<int32_t>(lex_byte(after_first - 1)) == TN_string_open_delim)
    return after_first - 1;
  return after_first;
}

// s///e: the replacement becomes code, "eval " n-1 times, then
// "do { text }".
void make_replacement_code(int32_t e_count) {
  // The new text keeps the old one's delimiter. s/x/f()/ee has an e_count of 2, so the loop adds
  // one "eval " and the result is "eval do { f() }".
  SV* old = TN_scanned_replacement;
  SV* code = scan_text_new(sv_IV(old));
  std::string head;
  for (int32_t i = 1; i < e_count; ++i) head += "eval ";
  head += "do { ";
  sv_append_bytes(code, head.data(), head.size());
  sv_append_bytes(code, sv_PV(old), static_cast<size_t>(sv_CUR(old)));
  sv_append_bytes(code, " }", 2);
  code->FLAGS |= SCAN_TEXT_IS_CODE;
  sv_release(old);
  TN_scanned_replacement = code;
}

}  // namespace

// A letter outside the switch is ignored without a report, so callers filter the letters first.
void pm_modifier_flag(uint16_t* pmflags, int32_t letter) {
  uint16_t bit = 0;
  switch (letter) {
    case 'i': bit = pmf::MOD_i; break;
    case 'g': bit = pmf::GLOBAL; break;
    case 'c': bit = pmf::CONTINUE; break;
    case 'o': bit = pmf::KEEP; break;
    case 'm': bit = pmf::MOD_m; break;
    case 's': bit = pmf::MOD_s; break;
    case 'x': bit = pmf::MOD_x; break;
    default: return;
  }
  *pmflags = static_cast<uint16_t>(*pmflags | bit);
}

lex_pos scan_match(lex_pos start, int32_t op_type) {
  lex_pos s = scan_delimited(start);
  if (s < 0) {
    release_scanned_texts();
    fatal_error("Search pattern not terminated");
  }
  PMOP* pm = static_cast<PMOP*>(op_make_pattern(op_type, 0));
  // m?...? is marked to match only once.
  if (TN_string_open_delim == '?') pm->pmflags = static_cast<uint16_t>(pm->pmflags | pmf::ONCE);
  // qr takes neither g nor c; such a letter ends the modifiers and is left unread.
  const char* letters = op_type == OP_qr ? "iomsx" : "iogcmsx";
  while (is_one_of(lex_byte(s), letters)) pm_modifier_flag(&pm->pmflags, lex_byte(s++));
  // Copied after the modifiers are read, so that the permanent flags include them and ONCE.
  pm->pmpermflags = pm->pmflags;
  TN_scanned_op = pm;
  TN_token_value.ival = OP_match;
  return s;
}

// The two scan_delimited calls fill TN_scanned_text and then TN_scanned_replacement, so both must
// be null on entry.
lex_pos scan_substitution(lex_pos start) {
  TN_token_value.ival = 0;
  lex_pos s = scan_delimited(start);
  if (s < 0) {
    release_scanned_texts();
    fatal_error("Substitution pattern not terminated");
  }
  s = second_text_start(s);
  // The second scan overwrites the start line, so the line of the pattern is saved here and put
  // back afterwards.
  const int32_t first_line = TN_string_start_line;
  s = scan_delimited(s);
  if (s < 0) {
    release_scanned_texts();
    fatal_error("Substitution replacement not terminated");
  }
  TN_string_start_line = first_line;

  PMOP* pm = static_cast<PMOP*>(op_make_pattern(OP_subst, 0));
  int32_t e_count = 0;
  for (;; ++s) {
    const unsigned char c = lex_byte(s);
    // e has no bit in pm_modifier_flag: it is counted, because each one beyond the first adds an
    // eval. It may be mixed with the other letters in any order.
    if (c == 'e')
      ++e_count;
    else if (is_one_of(c, "iogcmsx"))
      pm_modifier_flag(&pm->pmflags, c);
    else
      break;
  }
  // Runs after the letter loop, since the wrapper depends on the final count.
  if (e_count > 0) {
    pm->pmflags = static_cast<uint16_t>(pm->pmflags | pmf::EVAL);
    make_replacement_code(e_count);
  }
  pm->pmpermflags = pm->pmflags;
  TN_scanned_op = pm;
  TN_token_value.ival = OP_subst;
  return s;
}

lex_pos scan_transliteration(lex_pos start) {
  TN_token_value.ival = 0;
  lex_pos s = scan_delimited(start);
  if (s < 0) {
    release_scanned_texts();
    fatal_error("Transliteration pattern not terminated");
  }
  s = second_text_start(s);
  s = scan_delimited(s);
  if (s < 0) {
    release_scanned_texts();
    fatal_error("Transliteration replacement not terminated");
  }

  // Room for 256 signed 16-bit entries, filled once the replacement has
  // been lexed.
  char* table = static_cast<char*>(guarded_malloc(256 * sizeof(int16_t)));
  std::memset(table, 0, 256 * sizeof(int16_t));
  OP* op = op_make_pv(OP_trans, 0, table);
  uint8_t bits = 0;
  // The letters may come in any order, and a repeat changes nothing because the bits are ORed.
  for (;; ++s) {
    const unsigned char c = lex_byte(s);
    if (c == 'c')
      bits |= opp::TRANS_COMPLEMENT;
    else if (c == 'd')
      bits |= opp::TRANS_DELETE;
    else if (c == 's')
      bits |= opp::TRANS_SQUASH;
    else
      break;
  }
  op->private_ = static_cast<uint8_t>(op->private_ | bits);
  TN_scanned_op = op;
  TN_token_value.ival = OP_trans;
  return s;
}
