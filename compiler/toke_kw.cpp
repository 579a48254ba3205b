// The action of a built-in word: the table's token and op type, the side
// effects some words have first, and the hand-written actions of the rest.
#include "compiler/keywords.h"
#include "compiler/lex_words.h"
#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_pending.h"

namespace {

// Turns a recognized built-in word into a token for the parser. lex_keyword_action applies the
// word's side effects, then either runs the hand-written case for it or falls through to
// table_action, which reads the action and op type from TN_keyword_entries. The token is only part
// of the answer: its value, the next expectation and the cursor are left in globals, mostly by
// value_token. LEX_BAREWORD means that the word is to be treated as an ordinary name here.
constexpr uint32_t HINT_BLOCK_SCOPE = 0x100;

int32_t value_token(int32_t token, int32_t value, int32_t expect, lex_pos p) {
  // Cleared so that no op pointer from an earlier token is left in the value.
  TN_token_value.opval = nullptr;
  TN_token_value.ival = value;
  TN_lexer_expect = expect;
  TN_lexer_cursor = p;
  return token;
}

int32_t line_token(int32_t token, lex_pos p) {
  return value_token(token, static_cast<int32_t>(lex_current_line()), xp::TERM, p);
}

// Globs and flags some words create or set before their action.
void side_effects(int32_t k) {
  // The words listed here have no case of their own in lex_keyword_action, so they go on to
  // table_action afterwards.
  switch (k) {
    case KEY_chdir:
      // In Perl, chdir without an argument looks in %ENV for the home directory, so the hash has
      // to exist.
      gv_lookup("ENV", LOOKUP_ADD, SVt_PVHV);
      break;
    case KEY_write:
      // The one-byte name is control-L (12), that is $^L, the text write puts out between pages.
      gv_lookup("\f", LOOKUP_ADD, SVt_PV);
      break;
    case KEY_dbmopen:
      // Perl's dbmopen ties through AnyDBM_File, whose @ISA selects the DBM library.
      gv_lookup("AnyDBM_File::ISA", LOOKUP_MULTI, SVt_PVAV);
      break;
    case KEY_die:
    case KEY_warn:
      TN_hint_bits |= HINT_BLOCK_SCOPE;
      break;
    case KEY_study:
      ++TN_study_seen;
      break;
    case KEY_vec:
      TN_vec_seen = 1;
      break;
    default:
      break;
  }
}

// The words whose action is the table row alone.
int32_t table_action(int32_t k, lex_pos s) {
  // k indexes the table directly. A new keyword needs either a case in lex_keyword_action or an
  // action in its row, or it ends in the panic below.
  const keyword_entry& e = TN_keyword_entries[k];
  const int32_t op = e.value;
  switch (e.action) {
    case KWACT_UNIOP:
      return lex_named_unary(op, s);
    case KWACT_LIST_TERM:
      return lex_list_operator(op, xp::TERM, s);
    case KWACT_LIST_REF:
      return lex_list_operator(op, xp::REF, s);
    case KWACT_FUNC0:
      return value_token(tok::FUNC0, op, xp::OPERATOR, s);
    case KWACT_LOOPEX: {
      // a following label is queued as a word
      const lex_pos after = lex_queue_word(s, tok::WORD, true, false, false);
      // For next LOOP the parser gets LOOPEX from this call and the queued word LOOP after it.
      return value_token(tok::LOOPEX, op, xp::TERM, after);
    }
    case KWACT_RELOP:
      return value_token(tok::RELOP, op, xp::TERM, s);
    case KWACT_EQOP:
      return value_token(tok::EQOP, op, xp::TERM, s);
    case KWACT_OROP:
      return value_token(tok::OROP, op, xp::TERM, s);
    case KWACT_ANDOP:
      return value_token(tok::ANDOP, op, xp::TERM, s);
    case KWACT_NOTOP:
      return value_token(tok::NOTOP, op, xp::TERM, s);
    default:
      fatal_error("panic: keyword %s has no action", e.word);
  }
}

}  // namespace

int32_t lex_named_unary(int32_t op, lex_pos p) {
  TN_token_value.opval = nullptr;
  TN_token_value.ival = op;
  TN_lexer_expect = xp::TERM;
  TN_last_uniop_pos = TN_lexer_token_start;
  TN_last_op_type = static_cast<uint16_t>(op);
  TN_lexer_cursor = p;
  // A parenthesis, even after blanks, encloses the whole argument: in umask (022) + 1 the + 1
  // stays outside. The cursor remains at p, since the skipping below only looks ahead.
  if (lex_byte(p) == '(') return tok::FUNC1;
  return lex_byte(lex_skip_blanks(p)) == '(' ? tok::FUNC1 : tok::UNIOP;
}

int32_t lex_keyword_action(int32_t k, lex_word_state& w) {
  const lex_pos s = w.after;
  side_effects(k);
  switch (k) {
    case KEY___FILE__:
    case KEY___LINE__:
    case KEY___PACKAGE__:
      return lex_kw_constant(k, s);
    case KEY___DATA__:
    case KEY___END__:
      return lex_data_marker(k == KEY___DATA__);
    case KEY_AUTOLOAD:
    case KEY_BEGIN:
    case KEY_DESTROY:
    case KEY_END:
    case KEY_INIT:
      // These names declare a block only where a statement can start; elsewhere they are plain
      // words. The whole word state is passed on because the word is itself the sub's name and is
      // read again from w.start.
      if (TN_lexer_expect != xp::STATE) return LEX_BAREWORD;
      return lex_kw_declaration(k, w);
    case KEY_sub:
    case KEY_format:
      return lex_kw_declaration(k, w);
    case KEY_CORE:
      return LEX_BAREWORD;
    case KEY_continue:
      // Expecting BLOCK makes lex_open_brace take the next brace as a block without testing for an
      // anonymous hash.
      return value_token(tok::CONTINUE, 0, xp::BLOCK, s);
    case KEY_else:
      return value_token(tok::ELSE, 0, xp::BLOCK, s);
    case KEY_elsif:
      return line_token(tok::ELSIF, s);
    case KEY_if:
      return line_token(tok::IF, s);
    case KEY_unless:
      return line_token(tok::UNLESS, s);
    case KEY_while:
      return line_token(tok::WHILE, s);
    case KEY_until:
      return line_token(tok::UNTIL, s);
    case KEY_for:
    case KEY_foreach:
      return lex_kw_for(s);
    case KEY_local:
      return value_token(tok::LOCAL, 0, xp::TERM, s);
    case KEY_return:
      return value_token(tok::LSTOP, OP_return, xp::TERM, s);
    case KEY_do:
      return lex_kw_do(s);
    case KEY_my:
      return lex_kw_my(s);
    case KEY_package: {
      // The package name is queued here and follows the PACKAGE token.
      const lex_pos after = lex_queue_word(s, tok::WORD, false, true, false);
      return value_token(tok::PACKAGE, 0, xp::TERM, after);
    }
    case KEY_use:
      return lex_kw_use(true, s);
    case KEY_no:
      return lex_kw_use(false, s);
    case KEY_require:
      return lex_kw_require(s);
    case KEY_q:
    case KEY_qq:
    case KEY_qx:
    case KEY_m:
    case KEY_qr:
    case KEY_s:
    case KEY_tr:
    case KEY_y:
      return lex_kw_quote(k, s);
    case KEY_qw:
      return lex_kw_qw(s);
    case KEY_x:
      if (TN_lexer_expect == xp::OPERATOR) {
        // Called for its stores alone; lex_assign_suffix chooses the token to return.
        value_token(tok::MULOP, OP_repeat, xp::TERM, s);
        return lex_assign_suffix(tok::MULOP);
      }
      lex_warn_ambiguous_unary();
      return LEX_BAREWORD;
    case KEY_grep:
      // REF lets lex_open_brace decide whether the brace in grep { ... } @list opens a block or an
      // anonymous hash.
      return lex_list_operator(OP_grepstart, lex_byte(s) == '(' ? xp::TERM : xp::REF, s);
    case KEY_map:
      return lex_list_operator(OP_mapstart, xp::REF, s);
    case KEY_print:
    case KEY_printf:
      lex_comma_after_listop(s, TN_token_text, "filehandle");
      return lex_list_operator(k == KEY_print ? OP_print : OP_prtf, xp::REF, s);
    case KEY_sort:
      return lex_kw_sort(s);
    case KEY_open:
      return lex_kw_open(s);
    case KEY_chmod:
    case KEY_umask:
      return lex_kw_mode(k, s);
    case KEY_eval:
      return lex_kw_eval(s);
    default:
      return table_action(k, s);
  }
}
