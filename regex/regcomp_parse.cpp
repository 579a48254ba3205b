// The grammar of the pattern compiler above the atoms: groups and
// alternations, inline modifiers, look-arounds, independent groups,
// conditionals, code blocks, branches and quantifiers.
//
// pattern = alternation; alternation = branch { "|" branch };
// branch = { piece }; piece = atom [ quantifier [ "?" ] ].
#include <cstring>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/runloop.h"
#include "regex/regcomp.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

regex_compile_state& comp() { return TN_regex_comp; }

// The character at the parse position plus k, NUL beyond the end.
char peek(int32_t k = 0) {
  // A NUL inside the text looks the same as the end, so callers that must tell them apart also
  // compare parse with parse_end.
  const regex_compile_state& c = comp();
  return c.parse_end - c.parse > k ? c.parse[k] : '\0';
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The expense score only matters up to 10; it doubles with nesting, so it
// is kept from overflowing.
void add_expense(int32_t amount) {
  // Callers pass amounts that grow with the score itself. Testing against CAP - score before
  // adding keeps the sum within range, and a score that reaches CAP stays there.
  int32_t& score = comp().expense_score;
  constexpr int32_t CAP = 1 << 28;
  score = amount >= CAP - score ? CAP : score + amount;
}

// Reads a decimal number at p, saturating far above any count the
// compiler accepts; advances p past the digits.
uint32_t read_number(char*& p) {
  const char* end = comp().parse_end;
  uint32_t value = 0;
  while (p < end && is_digit(*p)) {
    // Once the value reaches 100000000 further digits are skipped but still consumed, so the
    // result is at most 999999999 and cannot wrap.
    if (value < 100000000u) value = value * 10 + static_cast<uint32_t>(*p - '0');
    ++p;
  }
  return value;
}

// Bit of an inline modifier letter (0 for 'o' and anything else).
uint16_t modifier_bit(char letter) {
  switch (letter) {
    case 'i': return pmf::MOD_i;
    case 'g': return pmf::GLOBAL;
    case 'c': return pmf::CONTINUE;
    case 'm': return pmf::MOD_m;
    case 's': return pmf::MOD_s;
    case 'x': return pmf::MOD_x;
    default: return 0;
  }
}

pattern_node* parse_group_body(int paren, int32_t* flags_out);

// (?{ code }): parse is just after the '{'.
pattern_node* parse_code_block() {
  // Finds the closing brace by counting, then emits an EVAL node whose argument is the index of
  // three data slots. The size pass makes the permission checks and counts the blocks; the emit
  // pass compiles the code. Both emit the same two units.
  regex_compile_state& c = comp();
  ++c.zero_length_count;
  c.seen_features |= feature::FEATURE_CODE;
  char* code = c.parse;
  int32_t depth = 1;
  while (depth && c.parse < c.parse_end && *c.parse) {
    const char ch = *c.parse;
    // Steps over the backslash here and the escaped byte below, so \{ and \} do not change the
    // depth.
    if (ch == '\\' && peek(1))
      ++c.parse;
    else if (ch == '{')
      ++depth;
    else if (ch == '}')
      --depth;
    ++c.parse;
  }
  if (peek() != ')') re_compile_fail("Sequence (?{...}) not terminated or not {}-balanced");
  uint32_t slot = 0;
  if (re_in_size_pass()) {
    ++c.code_block_count;
    // Checked while counting, so a block that is not permitted dies before any code is compiled or
    // the record is allocated.
    if (c.code_block_count > TN_regex_code_ok && TN_current_stmt != &TN_compiling_stmt)
      re_compile_fail("Eval-group not allowed at runtime, use re 'eval'");
    if (TN_expr_tainted) re_compile_fail("Eval-group in insecure regular expression");
  } else {
    // parse is now just after the closing brace, so 1 is taken off: for the text abc} the
    // difference is 4 and the length 3.
    const size_t len = static_cast<size_t>(c.parse - 1 - code);
    SV* text = len ? sv_new_bytes(code, len) : sv_new_bytes("", 0);
    OP* root = nullptr;
    AV* pad = nullptr;
    // The code may compile patterns of its own: keep this compile's state
    // and text out of their reach.
    const regex_compile_state saved = c;
    char* saved_text = TN_regex_pattern_text;
    TN_regex_pattern_text = nullptr;
    // A die out of the block's compile takes this pattern's text with it.
    const int32_t text_owner = save_cleanup_call(guarded_free, saved_text);
    OP* first = eval_compile_code_block(text, &root, "re", &pad);
    save_cleanup_cancel(text_owner);
    // Frees whatever text a pattern compiled inside the block left behind, before this pattern's
    // own text is put back.
    guarded_free(TN_regex_pattern_text);
    TN_regex_pattern_text = saved_text;
    // Brings back emit and building, which re_data_add and the following emission need to work on
    // this record again.
    c = saved;
    slot = re_data_add(3, "nso");
    // Fetched after re_data_add, because that call extends the slots.
    data_slots* d = c.building->data_slots;
    d->slot[slot] = first;
    d->slot[slot + 1] = pad;
    d->slot[slot + 2] = root;
    sv_release(text);
  }
  re_next_token();
  return re_emit_arg_node(rop::EVAL, slot);
}

// (?( condition ) yes | no ): parse is just after the second '('.
pattern_node* parse_conditional(int32_t* flags_out) {
  // Lays out the condition, an IFTHEN, the yes branch and a LONGJMP, then optionally a second
  // IFTHEN with the no branch, and a closing TAIL. Returns the condition node; the closing
  // parenthesis is consumed here, so parse_group_body returns the result directly.
  regex_compile_state& c = comp();
  pattern_node* cond;
  if (peek() == '?') {
    const char kind = peek(1);
    if (kind != '=' && kind != '!' && kind != '<' && kind != '{')
      re_compile_fail("Sequence (? incomplete");
    cond = re_emit_node(rop::LOGICAL);
    int32_t ignored = 0;
    // The caller has consumed the '(' already, so the group parser starts at the '?' and takes the
    // matching ')' itself.
    re_chain_tail(cond, re_parse_group(1, &ignored));
  } else if (peek() >= '1' && peek() <= '9') {
    uint32_t group = read_number(c.parse);
    cond = re_emit_arg_node(rop::GROUPP, group);
    c.seen_features |= feature::FEATURE_GROUP_TEST;
    const char after = *re_next_token();
    if (after != ')') re_fatal_error("/%.127s/: ", "Switch (?(number%c not recognized",
                                     TN_regex_pattern_text, after);
  } else {
    char shown[3] = {peek(0), peek(0) ? peek(1) : '\0', '\0'};
    re_fatal_error("/%.127s/: ", "Unknown condition for (?(%.2s", TN_regex_pattern_text,
                   static_cast<const char*>(shown));
  }

  re_chain_tail(cond, re_emit_arg_node(rop::IFTHEN, 0));
  int32_t flags = 0;
  pattern_node* yes = re_parse_branch(true, &flags);
  if (!yes)
    yes = re_emit_arg_node(rop::LONGJMP, 0);
  else
    re_chain_tail(yes, re_emit_arg_node(rop::LONGJMP, 0));
  // Reads the delimiter that ended the branch: '|' starts the no branch and ')' finishes. At the
  // end of the text it is NUL, which fails the check below.
  char ch = *re_next_token();
  pattern_node* second = nullptr;
  if (ch == '|') {
    second = re_emit_arg_node(rop::IFTHEN, 0);
    re_parse_branch(true, &flags);
    // The walk goes from cond to the first IFTHEN, whose link is still unset, and points it at the
    // second IFTHEN.
    re_chain_tail(cond, second);
    ch = *re_next_token();
  }
  if (ch != ')') re_compile_fail("Switch (?(condition)... contains too many branches");
  pattern_node* tail = re_emit_node(rop::TAIL);
  re_chain_tail(yes, tail);
  if (second) {
    re_chain_tail(second, tail);
    // Two units on is the first node of the no branch, past IFTHEN and its argument. There is
    // always one, since re_parse_branch emits NOTHING for an empty branch.
    re_chain_tail(second + 2, tail);
  } else {
    // With no second branch the first IFTHEN links straight to the tail.
    re_chain_tail(cond, tail);
  }
  *flags_out = 0;
  return cond;
}

// Handles what follows an opening parenthesis, or the whole pattern when paren is 0. It works out
// the kind of group, parses the branches, links them to a closing node, wraps look-arounds and
// independent groups, then consumes the ')'. A null return with NO_NODE set means that text was
// consumed without producing a node; without it, the parse failed.
pattern_node* parse_group_body(int paren, int32_t* flags_out) {
  regex_compile_state& c = comp();
  // Kept so that modifiers set inside a group end with it: in (a(?i)b)c the i flag covers b but
  // not c.
  const uint16_t entry_flags = c.work_flags;
  int kind = paren;  // 0, 1 (capturing), or the character of a (? group
  pattern_node* ret = nullptr;
  uint32_t group = 0;
  int32_t flags = 0;
  *flags_out = 0;

  if (paren == 1 && peek() == '?') {
    ++c.parse;
    const char sel = peek();
    if (c.parse < c.parse_end) ++c.parse;
    switch (sel) {
      case '#':
        while (c.parse < c.parse_end && *c.parse && *c.parse != ')') ++c.parse;
        if (peek() != ')') re_compile_fail("Sequence (?#... not terminated");
        re_next_token();
        *flags_out = piece::NO_NODE;
        return nullptr;
      case '$':
      case '@':
        re_fatal_error("/%.127s/: ", "Sequence (?%c...) not implemented", TN_regex_pattern_text,
                       sel);
      case ':':
      case '>':
        kind = sel;
        break;
      case '=':
      case '!':
        ++c.zero_length_count;
        kind = sel;
        break;
      case '<':
        c.seen_features |= feature::FEATURE_LOOKBEHIND;
        if (peek() == '=' || peek() == '!') {
          ++c.zero_length_count;
          // ',' stands for a negative look-behind, because '!' already means the look-ahead.
          kind = peek() == '=' ? '<' : ',';
          ++c.parse;
          break;
        }
        if (peek() != ')')
          re_fatal_error("/%.127s/: ", "Sequence (?%c...) not recognized", TN_regex_pattern_text,
                         peek());
        re_next_token();
        *flags_out = piece::NO_NODE;
        return nullptr;
      case '{':
        return parse_code_block();
      case '(':
        return parse_conditional(flags_out);
      case '\0':
        re_compile_fail("Sequence (? incomplete");
      default: {
        // Puts the selector back, since it may be the first modifier letter or the '-'.
        --c.parse;
        uint16_t set = 0, clear = 0;
        uint16_t* list = &set;
        for (;;) {
          // The peek() test also stops strchr from matching its own terminating NUL at the end of
          // the text.
          while (peek() && std::strchr("iogcmsx", peek())) {
            *list = static_cast<uint16_t>(*list | modifier_bit(peek()));
            ++c.parse;
          }
          // Switches to the clear list once; a second '-' ends the loop and is reported as not
          // recognized.
          if (peek() == '-' && list != &clear) {
            list = &clear;
            ++c.parse;
            continue;
          }
          break;
        }
        // Clearing is applied last, so a letter given on both sides, as in (?i-i), ends up off.
        c.work_flags = static_cast<uint16_t>((c.work_flags | set) & ~clear);
        if (peek() == ':') {
          ++c.parse;
          kind = ':';
          break;
        }
        if (peek() != ')')
          re_fatal_error("/%.127s/: ", "Sequence (?%c...) not recognized", TN_regex_pattern_text,
                         peek());
        // Runs after the flags are stored, so a (?x) already lets white space right behind it be
        // skipped.
        re_next_token();
        *flags_out = piece::NO_NODE;
        return nullptr;
      }
    }
  } else if (paren == 1) {
    // Numbered at the opening parenthesis, before the body is parsed: in ((a)b) the outer group is
    // 1 and the inner one 2.
    group = static_cast<uint32_t>(c.next_group++);
    ret = re_emit_arg_node(rop::OPEN, group);
  }

  // The branches, linked together.
  pattern_node* br = re_parse_branch(true, &flags);
  if (!br) return nullptr;
  bool alternation = false;
  if (peek() == '|' && c.parse < c.parse_end) {
    // The first branch was parsed without a node of its own, as nothing showed yet that a '|'
    // would follow; the node is put in front of it now. This comes before OPEN is linked, so no
    // link crosses the insertion point.
    re_insert_node(re_long_links() ? rop::BRANCHJ : rop::BRANCH, br);
    alternation = true;
    // BRANCHJ takes one unit more than BRANCH. The other additions to long_link_extra likewise
    // record what the long form adds at that spot.
    if (re_in_size_pass()) c.long_link_extra += 1;
  } else if (kind == ':') {
    *flags_out |= flags & piece::SINGLE_NODE;
  }
  if (ret)
    re_chain_tail(ret, br);
  else
    ret = br;
  *flags_out |= flags & (piece::NON_EMPTY | piece::STARTS_WITH_REPEAT);

  pattern_node* last = br;
  while (c.parse < c.parse_end && peek() == '|') {
    // Ends the previous branch with a jump of its own, so that the distance to the group's end
    // goes in a 32-bit argument instead of a 16-bit link. The operand starts two units after
    // BRANCHJ.
    if (re_long_links()) re_chain_tail(last + 2, re_emit_arg_node(rop::LONGJMP, 0));
    if (re_in_size_pass()) c.long_link_extra += 2;
    re_next_token();
    br = re_parse_branch(false, &flags);
    if (!br) return nullptr;
    // Links the branch nodes to each other; the ends of their operands are joined to the closing
    // node later.
    re_chain_tail(last, br);
    last = br;
    *flags_out |= flags & (piece::NON_EMPTY | piece::STARTS_WITH_REPEAT);
  }

  // A plain (?:...) without alternatives needs no closing node, which leaves a single-node body
  // usable as a simple repeat operand.
  if (alternation || kind != ':') {
    pattern_node* ender = nullptr;
    switch (kind) {
      case ':':
        ender = re_emit_node(rop::TAIL);
        break;
      case 1:
        ender = re_emit_arg_node(rop::CLOSE, group);
        break;
      case '<':
      case ',':
      case '=':
      case '!':
        *flags_out &= ~piece::NON_EMPTY;
        ender = re_emit_node(rop::SUCCEED);
        break;
      case '>':
        ender = re_emit_node(rop::SUCCEED);
        break;
      default:
        ender = re_emit_node(rop::END);
        break;
    }
    // The closing node is linked after the last branch, then the loop below walks the chain from
    // ret and ties the end of each branch operand to it as well.
    re_chain_tail(last, ender);
    if (alternation && !re_in_size_pass())
      for (pattern_node* b = ret; b; b = re_successor_node(b)) re_branch_tail(b, ender);
  }

  if (kind == '=' || kind == '!' || kind == '<' || kind == ',' || kind == '>') {
    const uint8_t op = (kind == '=' || kind == '<') ? rop::IFMATCH
                       : (kind == '>')              ? rop::SUSPEND
                                                    : rop::UNLESSM;
    // Goes in front of the finished body. Its own link is 0, so chaining from ret reaches the TAIL
    // directly and passes over the body.
    re_insert_node(op, ret);
    // A flags byte of 1 marks a look-behind and 0 the other kinds; it has to be written because
    // the insertion leaves the old byte in place.
    if (!re_in_size_pass()) ret->node_flags = (kind == '<' || kind == ',') ? 1 : 0;
    re_chain_tail(ret, re_emit_node(rop::TAIL));
  }

  if (kind != 0) {
    // Restored before the ')' is stepped past, so that text after the group is skipped under the
    // outer flags.
    c.work_flags = entry_flags;
    if (c.parse >= c.parse_end || *re_next_token() != ')')
      re_compile_fail("unmatched () in regexp");
  } else if (c.parse < c.parse_end) {
    if (*c.parse == ')') {
      ++c.parse;
      re_compile_fail("unmatched () in regexp");
    }
    re_compile_fail("junk on end of regexp");
  }
  return ret;
}

}  // namespace

pattern_node* re_parse_group(int paren, int32_t* flags_out) {
  regex_compile_state& c = comp();
  // The parser recurses for each group, so this bounds the stack it uses. The count is not lowered
  // when a parse dies; start_pass zeroes it for the next one.
  if (++c.nesting > RE_MAX_NESTING)
    re_fatal_error("/%.127s/: ", "regexp nested too deeply (more than %d levels of groups)",
                   TN_regex_pattern_text, RE_MAX_NESTING);
  pattern_node* ret = parse_group_body(paren, flags_out);
  --c.nesting;
  return ret;
}

// Parses pieces up to '|', ')' or the end and chains each to the one before. A first branch gets
// no BRANCH node, since the caller inserts one if an alternative follows; later branches begin
// with theirs.
pattern_node* re_parse_branch(bool first, int32_t* flags_out) {
  regex_compile_state& c = comp();
  pattern_node* ret = nullptr;
  if (!first) {
    ret = re_long_links() ? re_emit_arg_node(rop::BRANCHJ, 0) : re_emit_node(rop::BRANCH);
    if (re_in_size_pass()) c.long_link_extra += 1;
  }
  *flags_out = 0;
  re_skip_comments();

  pattern_node* chain = nullptr;
  int32_t pieces = 0;
  int32_t only_flags = 0;
  while (c.parse < c.parse_end && *c.parse != '|' && *c.parse != ')') {
    int32_t flags = 0;
    pattern_node* latest = re_parse_quantified(&flags);
    if (!latest) {
      // A comment or modifier group adds nothing to the chain, so parsing goes on; a null without
      // this flag is a failure and is passed up.
      if (flags & piece::NO_NODE) continue;
      return nullptr;
    }
    if (!ret) ret = latest;
    *flags_out |= flags & piece::NON_EMPTY;
    if (!chain) {
      *flags_out |= flags & piece::STARTS_WITH_REPEAT;
    } else {
      add_expense(1);
      // Done only after the piece and its quantifier are complete, because a quantifier is
      // inserted in front of its atom and shifts it.
      re_chain_tail(chain, latest);
    }
    chain = latest;
    only_flags = flags;
    ++pieces;
  }
  if (!chain) {
    // An empty branch, as in a|, still needs a node for the links to reach.
    chain = re_emit_node(rop::NOTHING);
    if (!ret) ret = chain;
  }
  // With two or more pieces the branch is a sequence, which STAR, PLUS and CURLY cannot take as
  // their operand.
  if (pieces == 1) *flags_out |= only_flags & piece::SINGLE_NODE;
  return ret;
}

// Parses an atom, then looks for a quantifier and inserts the repeat node in front of what was
// just emitted. A single-node atom gets STAR, PLUS or CURLY; a larger one is wrapped in CURLYX and
// WHILEM. ret keeps pointing at the first unit, so it names the outermost node after each
// insertion.
pattern_node* re_parse_quantified(int32_t* flags_out) {
  regex_compile_state& c = comp();
  char* piece_start = c.parse;
  int32_t flags = 0;
  *flags_out = 0;
  pattern_node* ret = re_parse_atom(&flags);
  if (!ret) {
    if (flags & piece::NO_NODE) *flags_out |= piece::NO_NODE;
    return nullptr;
  }

  const char op = peek();
  uint32_t min = 0;
  uint32_t max = RE_INFINITY;
  bool braced = false;

  if (op == '{' && re_is_braced_count(c.parse)) {
    char* p = c.parse + 1;
    min = read_number(p);
    bool unbounded = false;
    if (*p == ',') {
      ++p;
      if (is_digit(*p))
        max = read_number(p);
      else
        unbounded = true;
    } else {
      // {3} has equal bounds.
      max = min;
    }
    if (unbounded)
      max = RE_INFINITY;
    else if (max >= RE_INFINITY)
      re_fatal_error("/%.127s/: ", "Quantifier in {,} bigger than %d", TN_regex_pattern_text,
                     RE_MAX_FINITE_COUNT);
    // The lower bound is stored in 16 bits; only an upper bound of 0 lets a
    // larger one through the checks below.
    if (min > 0xFFFF && max == 0)
      re_fatal_error("/%.127s/: ", "Quantifier in {,} bigger than %d", TN_regex_pattern_text,
                     RE_MAX_FINITE_COUNT);
    // re_is_braced_count has already checked the form, so p must be at the closing brace, which
    // re_next_token then steps past.
    c.parse = p;  // at the '}'
    re_next_token();
    braced = true;
  } else if (op == '*' || op == '+' || op == '?') {
    re_next_token();
    *flags_out = op != '+' ? (piece::NON_EMPTY | piece::STARTS_WITH_REPEAT) : piece::NON_EMPTY;
    if (op == '*' && (flags & piece::SINGLE_NODE)) {
      re_insert_node(rop::STAR, ret);
      ret->node_flags = 0;
      add_expense(4);
      goto after_quantifier;
    }
    if (op == '+' && (flags & piece::SINGLE_NODE)) {
      re_insert_node(rop::PLUS, ret);
      ret->node_flags = 0;
      add_expense(3);
      goto after_quantifier;
    }
    min = op == '+' ? 1 : 0;
    max = op == '?' ? 1 : RE_INFINITY;
  } else {
    *flags_out = flags;
    return ret;
  }

  // A repeat with bounds.
  if (flags & piece::SINGLE_NODE) {
    // Half the current score is added on top, so repeats around costly pieces weigh more: a score
    // of 10 becomes 17.
    add_expense(2 + c.expense_score / 2);
    re_insert_node(rop::CURLY, ret);
  } else {
    pattern_node* w = re_emit_node(rop::WHILEM);
    if (!re_in_size_pass()) w->node_flags = 0;
    // Ties the end of the repeated body to WHILEM, so this must come before CURLYX is inserted and
    // ret means something else.
    re_chain_tail(ret, w);
    if (re_long_links()) {
      re_insert_node(rop::LONGJMP, ret);
      re_insert_node(rop::NOTHING, ret);
      // Leads over NOTHING and the two-unit LONGJMP to the start of the body.
      ret->node_next = 3;
    }
    re_insert_node(rop::CURLYX, ret);
    // Leads over the NOTHING to the LONGJMP, so the chaining below stores the exit distance in
    // that jump's 32-bit argument.
    if (re_long_links()) ret->node_next = 3;
    re_chain_tail(ret, re_emit_node(rop::NOTHING));
    // The units of the long form counted here are LONGJMP with its argument and NOTHING, 2 + 1.
    if (re_in_size_pass()) c.long_link_extra += 3;
    // Adding the score to itself doubles it at each level of complex repeats: 10 becomes 24 and
    // then 52.
    add_expense(4 + c.expense_score);
  }
  if (!re_in_size_pass()) ret->node_flags = 0;
  if (braced) {
    *flags_out = max > 0 ? piece::NON_EMPTY : 0;
  } else {
    if (min > 0) *flags_out = 0;
    if (max > 0) *flags_out |= piece::NON_EMPTY;
  }
  // {3,2} dies here; an upper bound of 0 is exempt whatever the lower bound.
  if (max != 0 && max < min) re_compile_fail("Can't do {n,m} with n > m");
  // In the size pass ret is the one-unit dummy, which has no argument unit to write the bounds to.
  if (!re_in_size_pass()) {
    re_set_arg_min(ret, static_cast<uint16_t>(min));
    re_set_arg_max(ret, static_cast<uint16_t>(max));
  }

after_quantifier:
  // Limited to the emit pass so that it appears once, and to counts above 10000 on an atom that
  // was not reported as NON_EMPTY.
  if (TN_warnings_on && !re_in_size_pass() && !(flags & piece::NON_EMPTY) && max > 10000)
    warn_message("%.*s matches null string many times", static_cast<int>(c.parse - piece_start),
                 piece_start);
  if (peek() == '?') {
    re_next_token();
    // Placed in front of the repeat node, which moves up one unit; the link of 1 then leads from
    // MINMOD to it.
    re_insert_node(rop::MINMOD, ret);
    re_chain_tail(ret, ret + 1);
  }
  // Checked after the optional '?', so a*? is accepted while a** and a*?+ die. A '{' that does not
  // form a count is left for the next atom.
  if (peek() == '*' || peek() == '+' || peek() == '?' || (peek() == '{' && re_is_braced_count(c.parse)))
    re_compile_fail("nested *?+ in regexp");
  return ret;
}
