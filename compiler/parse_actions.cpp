// The reduction actions of the grammar, by rule number: each builds the
// rule's part of the op tree from the values of its right side and leaves
// the result in TN_parse_result (which starts as the first symbol's value).
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/op_sub.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "compiler/parse_tables.h"
#include "compiler/parser.h"
#include "compiler/scan_text.h"
#include "core/debug.h"
#include "values/sv_pending.h"

namespace {

// The private bit AMPER of entersub, as op_coerce_cv takes it (upper byte).
constexpr int32_t COERCE_AMPER = opp::ENTERSUB_AMPER << 8;
constexpr int32_t STACKED = opf::STACKED;
constexpr int32_t SPECIAL = opf::SPECIAL;

OP* scalar(OP* o) { return op_ctx_scalar(o); }

// capture_value reads this flag to leave out its sharing warnings. Nothing happens when no sub is
// being compiled.
void mark_compiling_sub_unique() {
  if (TN_compiling_sub) sv_cv(TN_compiling_sub)->FLAGS |= CV_UNIQUE;
}

// The number scanner's constant for the text "1": the C-style for loop's
// missing condition. The scanner leaves it in TN_token_value, which holds
// the look-ahead's value meanwhile.
OP* constant_one() {
  static const char one[] = "1";
  // parser_run pushes TN_token_value when it shifts a token, so without this copy the look-ahead
  // token would go on the stack with the constant as its value.
  const parse_cell lookahead_value = TN_token_value;
  scan_num_bytes(one, one + 1);
  OP* op = TN_token_value.opval;
  TN_token_value = lookahead_value;
  return op;
}

// The name must be a constant with text and match exactly in upper case. A null name, as well as
// any other op, gives false.
bool names_unique_block(OP* name) {
  if (!name || name->type != OP_const) return false;
  SV* sv = static_cast<SVOP*>(name)->sv;
  if (!sv || !(sv->FLAGS & POK)) return false;
  const char* text = sv_PV(sv);
  return !std::strcmp(text, "BEGIN") || !std::strcmp(text, "END") || !std::strcmp(text, "INIT");
}

}  // namespace

// parser_run::reduce calls this before it pops the right side, with top at the last symbol's
// value. For a rule of three symbols and top at index 10, v is index 7, so $1 is at 8 and $3 at
// 10. A rule of length 0 has no $k to read, because v[0] then belongs to the symbol before it.
void parse_reduce_action(int32_t rule, parse_cell* top) {
  // $k of the rule is v[k].
  parse_cell* const v = top - TN_parse_rule_length[rule];
  parse_cell& r = TN_parse_result;
  auto op = [v](int k) { return v[k].opval; };
  auto iv = [v](int k) { return v[k].ival; };
  auto line = [v](int k) { return static_cast<uint32_t>(v[k].ival); };

  switch (rule) {
    case 1:
      // This replaces the level that parse_program may have taken from YYDEBUG.
      yydebug = static_cast<int32_t>(TN_debug_flags & dbg::p);
      TN_lexer_expect = xp::STATE;
      break;
    case 2: prog_finish(op(2)); break;
    case 3:
    case 5:
      if (TN_construct_line > line(1)) TN_construct_line = line(1);
      r.opval = block_scope_close(iv(2), op(3));
      break;
    // The result is the scope's mark. It waits on the value stack as an ival until the rule that
    // ends the construct hands it to block_scope_close.
    case 4: r.ival = block_scope_open(true); break;
    case 6: r.ival = block_scope_open(false); break;
    case 7: case 14: case 21: case 26: case 35: case 44: case 46: case 47: case 48: case 49:
    case 52: case 58: case 159: case 161: case 164:
      // A blank cell serves all these rules, whether the result is later read as an op, a label or
      // a number.
      r = parse_cell{};
      break;
    case 8: case 15: case 51: case 60: case 69: case 160: case 162: case 163: case 176:
      r = v[1];
      break;
    case 9:
      // Two real statements in a row set the hint; a null on either side leaves it as it was.
      if (op(1) && op(2)) TN_hint_bits |= hint::BLOCK_SCOPE;
      r.opval = op_join_lists(OP_lineseq, op(1), op(2));
      TN_pad_recycle_pending = 1;
      break;
    case 10: r.opval = op_make_statement(0, v[1].pval, op(2)); break;
    case 12:
      // A label without a statement needs an op to sit on, so it gets a null op. With no label
      // either, the empty statement leaves nothing in the tree.
      if (v[1].pval) {
        r.opval = op_make_statement(0, v[1].pval, op_make_base(OP_null, 0));
      } else {
        r.opval = nullptr;
        TN_construct_line = NO_LINE;
      }
      TN_lexer_expect = xp::STATE;
      break;
    case 13:
      r.opval = op_make_statement(0, v[1].pval, op(2));
      TN_lexer_expect = xp::STATE;
      break;
    // The condition is written last but must run first, so the operands are swapped: print if $x
    // becomes $x and print.
    case 16: r.opval = op_make_logical(OP_and, 0, op(3), op(1)); break;
    // Using or in place of and gives the unless form without a separate negation.
    case 17: r.opval = op_make_logical(OP_or, 0, op(3), op(1)); break;
    case 18: r.opval = op_make_loop_simple(opf::PARENS, 1, scalar(op(3)), op(1)); break;
    case 19: r.opval = op_make_loop_simple(opf::PARENS, 1, op(3), op(1)); break;
    case 20:
      // The modifier form has no label, loop variable or continue block, so those arguments are
      // null.
      r.opval = op_make_foreach(0, nullptr, line(2), nullptr, op(3), op(1), nullptr);
      break;
    case 22: case 27: r.opval = op_wrap_scope(op(2)); break;
    case 23:
      // Set before the statement is built, so that the nested condition can carry its own line and
      // not that of the first if.
      TN_construct_line = line(1);
      r.opval = op_make_statement(0, nullptr,
                                  op_make_cond(0, op(3), op_wrap_scope(op(5)), op(6)));
      TN_hint_bits |= hint::BLOCK_SCOPE;
      break;
    case 24:
    case 25:
      TN_construct_line = line(1);
      // The scope is closed after the whole conditional has been built, so a name declared in the
      // condition can be used in all branches.
      r.opval = block_scope_close(iv(3), op_make_cond(0, op(4), op_wrap_scope(op(6)), op(7)));
      break;
    case 28:
    case 29:
      TN_construct_line = line(2);
      r.opval = block_scope_close(
          iv(4), op_make_statement(0, v[1].pval, op_make_while(0, 1, nullptr, line(2), op(5),
                                                               op(7), op(8))));
      break;
    case 30:
      // The scope mark at $4 comes before the variable at $5, so a variable declared in the loop
      // head belongs to the loop's scope and ends with it.
      r.opval = block_scope_close(
          iv(4), op_make_foreach(0, v[1].pval, line(2), op(5), op(7), op(9), op(10)));
      break;
    case 31:
      // The loop assigns to a variable that already exists, so that variable is marked as modified
      // by OP_enterloop.
      r.opval = block_scope_close(
          iv(5), op_make_foreach(0, v[1].pval, line(2), op_lvalue(op(3), OP_enterloop), op(6),
                                 op(8), op(9)));
      break;
    case 32:
      r.opval = block_scope_close(
          iv(4), op_make_foreach(0, v[1].pval, line(2), nullptr, op(5), op(7), op(8)));
      break;
    case 33: {
      // The step expression at $9 takes the place of the continue block, so next still runs it. A
      // condition that was left out arrives as the constant from rule 37.
      OP* loop = op_make_while(0, 1, nullptr, line(2), scalar(op(7)), op(11), scalar(op(9)));
      // The initial expression is put in front of the loop, inside the same scope, so it runs once
      // and its names reach the condition, step and body.
      OP* list = op_append(OP_lineseq, scalar(op(5)), loop);
      TN_construct_line = line(2);
      r.opval = block_scope_close(iv(4), op_make_statement(0, v[1].pval, list));
      break;
    }
    case 34:
      // A bare block is built as a loop without a condition. It runs once, and last and next work
      // inside it.
      r.opval = op_make_statement(
          0, v[1].pval, op_make_while(0, 1, nullptr, NO_LINE, nullptr, op(2), op(3)));
      break;
    case 37: r.opval = constant_one(); break;
    // Scalar context is applied before the inversion, so rules that take a negated condition can
    // pass it on unchanged.
    case 39: r.opval = op_make_inverted(scalar(op(1))); break;
    case 40: case 41: case 42: case 43:
      r = v[1];
      // Names declared in the condition become visible once it is complete, which lets the block
      // after while (my $x = ...) use $x. The number returned is not needed here.
      pad_intro_pending();
      break;
    case 50:
      format_define(iv(2), op(3), op(4));
      r.opval = nullptr;
      break;
    case 53:
      // The sub is defined during the parse, so the statement itself leaves no op to run.
      define_subroutine(iv(2), op(3), op(4), op(5));
      r.opval = nullptr;
      break;
    // The number returned travels as an ival to the rule that finishes the body. CV_ANON in the
    // next rule is what capture_value later tests.
    case 54: r.ival = begin_subroutine_compile(0, 0); break;
    case 55: r.ival = begin_subroutine_compile(0, CV_ANON); break;
    case 56: r.ival = begin_subroutine_compile(1, 0); break;
    case 57:
      // This runs as soon as the name is reduced, before the body is compiled, so captures made in
      // the body already see the flag.
      if (names_unique_block(op(1))) mark_compiling_sub_unique();
      break;
    case 61:
      r.opval = nullptr;
      TN_lexer_expect = xp::STATE;
      break;
    case 62: package_declare(op(2)); r.opval = nullptr; break;
    case 63: package_declare(nullptr); r.opval = nullptr; break;
    case 64: mark_compiling_sub_unique(); break;
    case 65:
      // $3 is the value of the mid-rule action 64, which is why the ops start at $4.
      module_use(iv(1) != 0, iv(2), op(4), op(5), op(6));
      r.opval = nullptr;
      break;
    case 66: r.opval = op_make_logical(OP_and, 0, op(1), op(3)); break;
    case 67: r.opval = op_make_logical(iv(2), 0, op(1), op(3)); break;
    case 70: r.opval = op_append(OP_list, op(1), op(3)); break;
    case 72:
      // The handle goes in front of the arguments, and STACKED records that it is there. The next
      // rule has an opening parenthesis, which moves both operands by one.
      r.opval = op_convert_to_list(
          iv(1), STACKED, op_prepend(OP_list, op_make_deref_gv(iv(1), op(2)), op(3)));
      break;
    case 73:
      r.opval = op_convert_to_list(
          iv(1), STACKED, op_prepend(OP_list, op_make_deref_gv(iv(1), op(3)), op(4)));
      break;
    case 74:
      // The invocant comes first, then the arguments, and the method op last: $o->m(1, 2) gives
      // the list $o, 1, 2, m.
      r.opval = op_convert_to_list(
          OP_entersub, STACKED,
          op_append(OP_list, op_prepend(OP_list, scalar(op(1)), op(5)),
                    op_make_unary(OP_method, 0, op(3))));
      break;
    case 75:
    case 76:
      // The parenthesis in rule 76 moves the arguments from $3 to $4. The list has the same order
      // as in rule 74.
      r.opval = op_convert_to_list(
          OP_entersub, STACKED,
          op_append(OP_list, op_prepend(OP_list, op(2), op(rule == 75 ? 3 : 4)),
                    op_make_unary(OP_method, 0, op(1))));
      break;
    case 77: r.opval = op_convert_to_list(iv(1), 0, op(2)); break;
    case 78: r.opval = op_convert_to_list(iv(1), 0, op(3)); break;
    case 79:
      // Mid-rule: the block just shifted becomes the anonymous sub.
      top[0].opval = op_make_anon_sub(top[-1].ival, nullptr, top[0].opval);
      break;
    case 80:
      // Rule 79 has already turned $3 into the anonymous sub and itself occupies $4, so the
      // remaining arguments are at $5. The called sub goes last in the list.
      r.opval = op_make_unary(OP_entersub, STACKED,
                              op_append(OP_list, op_prepend(OP_list, op(3), op(5)), op(1)));
      break;
    case 83: r.opval = op_make_assign(STACKED, op(1), iv(2), op(3)); break;
    case 84: case 86: case 87: case 88: case 89: case 90: case 91:
      r.opval = op_make_binary(iv(2), 0, scalar(op(1)), scalar(op(3)));
      break;
    case 85:
      // The left side of a repeat keeps its own context, because (1, 2) x 3 repeats a list. Scalar
      // context would reduce it to one value.
      r.opval = op_make_binary(iv(2), 0, iv(2) == OP_repeat ? op(1) : scalar(op(1)),
                               scalar(op(3)));
      break;
    case 92: r.opval = op_make_range(iv(2), scalar(op(1)), scalar(op(3))); break;
    case 93: r.opval = op_make_logical(OP_and, 0, op(1), op(3)); break;
    case 94: r.opval = op_make_logical(OP_or, 0, op(1), op(3)); break;
    case 95: r.opval = op_make_cond(0, op(1), op(3), op(5)); break;
    case 96: r.opval = op_make_bind(iv(2), op(1), op(3)); break;
    case 97: r.opval = op_make_unary(OP_negate, 0, scalar(op(2))); break;
    case 98: r = v[2]; break;
    case 99: r.opval = op_make_unary(OP_not, 0, scalar(op(2))); break;
    case 100: r.opval = op_make_unary(OP_complement, 0, scalar(op(2))); break;
    // The operand is marked as modifiable, since the target can be changed later through the
    // reference.
    case 101: r.opval = op_make_unary(OP_refgen, 0, op_lvalue(op(2), OP_refgen)); break;
    // Scalar context is applied first and the lvalue marking second, as in the three rules that
    // follow.
    case 102: r.opval = op_make_unary(OP_postinc, 0, op_lvalue(scalar(op(1)), OP_postinc)); break;
    case 103: r.opval = op_make_unary(OP_postdec, 0, op_lvalue(scalar(op(1)), OP_postdec)); break;
    case 104: r.opval = op_make_unary(OP_preinc, 0, op_lvalue(scalar(op(2)), OP_preinc)); break;
    case 105: r.opval = op_make_unary(OP_predec, 0, op_lvalue(scalar(op(2)), OP_predec)); break;
    case 106: r.opval = op_make_local(op(2), iv(1) != 0); break;
    // The mark keeps ($x) = f() apart from $x = f(), as the parentheses make it a list assignment.
    case 107: r.opval = op_mark_parens(op(2)); break;
    case 108: r.opval = op_mark_parens(op_make_empty_list()); break;
    case 109: r.opval = op_make_anon_list(op(2)); break;
    case 110: r.opval = op_make_anon_list(nullptr); break;
    case 111: r.opval = op_make_anon_hash(op(2)); break;
    case 112: r.opval = op_make_anon_hash(nullptr); break;
    case 113: r.opval = op_make_anon_sub(iv(2), op(3), op(4)); break;
    case 115: r.opval = op_make_binary(OP_gelem, 0, op(1), scalar(op(3))); break;
    case 117: r.opval = op_make_binary(OP_aelem, 0, oopsAV(op(1)), scalar(op(3))); break;
    case 118:
    case 119: {
      // Rule 118 has an arrow before the bracket and rule 119 has none, so the subscript is at $4
      // or $3. The form without an arrow has its left side checked first.
      const int k = rule == 118 ? 4 : 3;
      if (rule == 119) op_check_subscript(op(1));
      r.opval = op_make_binary(OP_aelem, 0, op_mark_ref(op_make_deref_av(op(1)), OP_rv2av),
                               scalar(op(k)));
      break;
    }
    case 122:
      r.opval = op_make_unary(OP_av2arylen, 0, op_mark_ref(op(1), OP_av2arylen));
      break;
    case 123:
      // A subscript such as $h{1, 2} has to become one key, which is the work of
      // op_join_subscripts.
      r.opval = op_make_binary(OP_helem, 0, oopsHV(op(1)), op_join_subscripts(op(3)));
      // A closing brace can also end a block. Here it ends a term, so a slash that follows must be
      // read as division and not as the start of a pattern.
      TN_lexer_expect = xp::OPERATOR;
      break;
    case 124:
    case 125: {
      const int k = rule == 124 ? 4 : 3;
      if (rule == 125) op_check_subscript(op(1));
      r.opval = op_make_binary(OP_helem, 0, op_mark_ref(op_make_deref_hv(op(1)), OP_rv2hv),
                               op_join_subscripts(op(k)));
      TN_lexer_expect = xp::OPERATOR;
      break;
    }
    // The subscripts at $5 are passed before the list at $2. The next rule slices an empty list
    // and passes null for it.
    case 126: r.opval = op_make_slice(0, op(5), op(2)); break;
    case 127: r.opval = op_make_slice(0, op(4), nullptr); break;
    case 128:
      // The mark is put in front, then come the subscripts and last the array: @a[1, 2] gives
      // pushmark, 1, 2, @a. The hash slice below keeps the same order.
      r.opval = op_prepend(OP_aslice, op_make_base(OP_pushmark, 0),
                           op_make_list(OP_aslice, 0, op_ctx_list(op(3)),
                                        op_mark_ref(op(1), OP_aslice)));
      break;
    case 129:
      r.opval = op_prepend(OP_hslice, op_make_base(OP_pushmark, 0),
                           op_make_list(OP_hslice, 0, op_ctx_list(op(3)),
                                        op_mark_ref(oopsHV(op(1)), OP_hslice)));
      TN_lexer_expect = xp::OPERATOR;
      break;
    // Without STACKED the call has no argument list of its own, so &foo sees the caller's @_. The
    // next rule, for &foo(), sets the flag and passes an empty list.
    case 131: r.opval = op_make_unary(OP_entersub, 0, scalar(op(1))); break;
    case 132: r.opval = op_make_unary(OP_entersub, STACKED, scalar(op(1))); break;
    case 133:
      r.opval = op_make_unary(OP_entersub, STACKED, op_append(OP_list, op(3), scalar(op(1))));
      break;
    case 134:
      r.opval = op_make_unary(OP_entersub, STACKED, op_append(OP_list, op(3), scalar(op(2))));
      break;
    case 135: r.opval = op_make_unary(OP_dofile, 0, scalar(op(2))); break;
    case 136: r.opval = op_make_unary(OP_null, SPECIAL, op_wrap_scope(op(2))); break;
    case 137:
    case 138:
    case 139: {
      // Rule 139 takes the sub from an expression and passes no private bits; the other two rules
      // set AMPER.
      const int32_t coerce = rule == 139 ? 0 : COERCE_AMPER;
      OP* sub = scalar(op_coerce_cv(coerce, scalar(op(2))));
      // The sub goes after the arguments when there are any. Otherwise it is the sole member of
      // the list.
      OP* args = rule == 138 ? op_append(OP_list, op(4), sub) : op_prepend(OP_list, sub, nullptr);
      r.opval = op_make_unary(OP_entersub, STACKED | SPECIAL, args);
      parse_warn_do_sub();
      break;
    }
    case 140: {
      OP* sub = scalar(op_coerce_cv(0, scalar(op(2))));
      // Prepending $4 to the sub gives the same order as rule 138: arguments first, sub last.
      r.opval = op_make_unary(OP_entersub, STACKED | SPECIAL, op_prepend(OP_list, op(4), sub));
      parse_warn_do_sub();
      break;
    }
    case 141:
      r.opval = op_make_unary(OP_entersub, STACKED, op_coerce_cv(0, scalar(op(1))));
      break;
    case 142:
      r.opval = op_make_unary(OP_entersub, STACKED,
                              op_append(OP_list, op(4), op_coerce_cv(0, scalar(op(1)))));
      break;
    case 143:
      // SPECIAL tells a loop exit without an operand from the form in rule 144, which takes its
      // target from $2.
      r.opval = op_make_base(iv(1), SPECIAL);
      TN_hint_bits |= hint::BLOCK_SCOPE;
      break;
    case 144: r.opval = op_make_loop_exit(iv(1), op(2)); break;
    case 145: r.opval = op_make_unary(OP_not, 0, scalar(op(2))); break;
    case 146: case 150: case 151: r.opval = op_make_base(iv(1), 0); break;
    case 147: case 148: r.opval = op_make_unary(iv(1), 0, op(2)); break;
    case 149:
      r.opval = op_make_unary(OP_entersub, STACKED, op_append(OP_list, op(2), scalar(op(1))));
      break;
    case 152: r.opval = op_make_unary(OP_entersub, STACKED, scalar(op(1))); break;
    // Empty parentheses are recorded with SPECIAL, because eof() and eof mean different things;
    // rule 146 passes no flag.
    case 153: r.opval = op_make_base(iv(1), SPECIAL); break;
    case 154: r.opval = op_make_unary(iv(1), 0, op(3)); break;
    // The null third argument means there is no replacement part; rule 156 passes one from $5.
    case 155: r.opval = op_make_runtime_pattern(op(1), op(3), nullptr); break;
    case 156: r.opval = op_make_runtime_pattern(op(1), op(3), op(5)); break;
    case 165: r.ival = 1; break;
    case 166:
      // The declaration ends with this variable, so the flag is cleared before later names are
      // handled.
      TN_in_my_declaration = 0;
      r.opval = op_mark_my(op(1));
      break;
    case 167: r.opval = op_coerce_cv(iv(1), op(2)); break;
    case 168: r.opval = op_make_deref_sv(op(2)); break;
    case 169: case 171: r.opval = op_make_deref_av(op(2)); break;
    case 170: r.opval = op_make_deref_hv(op(2)); break;
    case 172: r.opval = op_make_deref_gv(0, op(2)); break;
    case 173: case 174: r.opval = scalar(op(1)); break;
    // A block in this place, as in print {$fh} 1, gets a scope of its own, while the simple forms
    // above just need scalar context.
    case 175: r.opval = op_wrap_scope(op(1)); break;
    default:
      // 11, 36, 38, 45, 59, 68, 71, 81, 82, 114, 116, 120, 121, 130, 157,
      // 158: the first symbol's value.
      break;
  }
}
