// The angle operator: <FH>, <$fh> and <> read lines through a handle;
// anything else between the brackets is a file-name pattern.
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/strsearch.h"
#include "values/gv.h"

namespace {

// A handle name: an optional leading '$' (followed by something), then
// only letters, digits, '_', ' and ':'.
bool is_handle_name(const char* text) {
  const char* d = text;
  // A lone '$' is not skipped and then fails the character test, so <$> is taken as a pattern.
  if (d[0] == '$' && d[1]) ++d;
  for (; *d; ++d) {
    const unsigned char c = static_cast<unsigned char>(*d);
    if (!lex_is_word(c) && c != '\'' && c != ':') return false;
  }
  // Empty text passes as well, which is how <> reaches the handle branch.
  return true;
}

OP* handle_op(const char* name) {
  if (name[0] != '$') return op_make_gv(OP_gv, 0, gv_lookup(name, LOOKUP_ADD, SVt_PVIO));
  OP* scalar;
  // The pad is searched with the '$' included, while the global lookup below drops it.
  const int32_t slot = pad_lookup_lexical(name);
  if (slot != -1) {
    scalar = op_make_base(OP_padsv, 0);
    scalar->targ = static_cast<uint32_t>(slot);
  } else {
    scalar = op_make_unary(OP_rv2sv, 0, op_make_gv(OP_gv, 0, gv_lookup(name + 1, LOOKUP_ADD, SVt_PV)));
  }
  // Lexical or global, the scalar's value is turned into a glob at run time.
  return op_make_unary(OP_rv2gv, 0, scalar);
}

}  // namespace

lex_pos scan_angle_operator(lex_pos start) {
  const char* base = sv_PV(TN_lex_line);
  int32_t len = 0;
  const char* stop = copy_until_delim(TN_token_text, TN_token_text + TOKEN_TEXT_SIZE, base + start + 1,
                                      base + TN_lex_buf_end, '>', &len);
  // This check must precede the terminator: a length below TOKEN_TEXT_SIZE leaves room for the
  // zero byte.
  if (len >= TOKEN_TEXT_SIZE) fatal_error("Excessively long <> operator");
  if (stop >= base + TN_lex_buf_end) fatal_error("Unterminated <> operator");
  TN_token_text[len] = '\0';
  // The position just past '>': for <FH> starting at 4, stop is at 7 and 8 is returned.
  const lex_pos after = stop - base + 1;

  if (is_handle_name(TN_token_text)) {
    const char* name = TN_token_text[0] ? TN_token_text : "ARGV";
    TN_scanned_op = op_make_unary(OP_readline, 0, handle_op(name));
    TN_token_value.ival = 0;
    return after;
  }

  TN_token_value.ival = OP_glob;
  // Patterns are scanned again from the opening '<'; the copy in TN_token_text served only to tell
  // the two forms apart.
  const lex_pos s = scan_delimited(start);
  if (s < 0) fatal_error("Glob not terminated");
  return s;
}
