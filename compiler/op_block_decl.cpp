// Small constructors the parser uses for declarations and subscripts:
// the global $_, `my`/`local` lists, and multi-key hash subscripts.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/gv.h"

OP* op_make_default_sv() { return op_make_deref_sv(op_make_gv(OP_gv, 0, TN_underscore_glob)); }

namespace {

// "my $x, $y = 1": a list that was meant to be in parentheses.
void warn_missing_parens(bool is_my) {
  if (!TN_lex_line) return;
  const lex_pos cursor = TN_lexer_cursor;
  if (cursor <= 0 || lex_byte(cursor - 1) != ',') return;
  lex_pos p = cursor;
  for (unsigned char c = lex_byte(p); c && (lex_is_word(c) || std::strchr("@$%, ", c));
       c = lex_byte(++p)) {
  }
  const unsigned char stop = lex_byte(p);
  if (stop == ';' || stop == '=')
    warn_message("Parens missing around \"%s\" list", is_my ? "my" : "local");
}

}  // namespace

OP* op_make_local(OP* decl, bool is_my) {
  if (decl->flags & opf::PARENS)
    op_ctx_list(decl);
  else if (TN_warnings_on)
    warn_missing_parens(is_my);
  TN_in_my_declaration = 0;
  TN_my_class_stash = nullptr;
  return is_my ? op_mark_my(decl) : op_lvalue(decl, 0);
}

OP* op_join_subscripts(OP* subscript) {
  if (!subscript || subscript->type != OP_list) return subscript;
  GV* separator = gv_lookup(";", LOOKUP_ADD, SVt_PV);
  OP* sep = op_make_deref_sv(op_make_gv(OP_gv, 0, separator));
  return op_convert_to_list(OP_join, 0, op_prepend(OP_list, sep, subscript));
}
