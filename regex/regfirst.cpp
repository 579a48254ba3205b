// The first-byte set of a compiled program: every byte a match can begin
// with, found by following the program the way the matcher does until each
// path reaches a node that consumes a byte. Any path that could begin a
// match without consuming a byte first (an assertion, an empty match, a
// backreference, a code block, a locale-dependent test, anything else not
// listed here) leaves the set off.
#include <cstring>

#include "core/strsearch.h"
#include "regex/regcomp.h"
#include "regex/regexec.h"

namespace {

// Limits of the walk; past them the set is left off.
constexpr int MAX_NESTING = 32;
constexpr int MAX_NODES = 1000;

struct first_walk {
  unsigned char set[32];
  int nodes = 0;
};

template <class Test>
void add_bytes(first_walk* w, Test test) {
  for (int c = 0; c < 256; ++c)
    if (test(static_cast<unsigned char>(c))) re_anyof_set(w->set, static_cast<unsigned char>(c));
}

// Adds the bytes the path from n can begin with; false when the path may
// begin some other way.
bool add_first_bytes(first_walk* w, pattern_node* n, int nesting) {
  if (nesting > MAX_NESTING) return false;
  for (;;) {
    if (!n || ++w->nodes > MAX_NODES) return false;
    switch (n->node_op) {
      case rop::OPEN:
      case rop::NOTHING:
      case rop::TAIL:
      case rop::MINMOD:
        n = re_successor_node(n);
        continue;

      case rop::EXACT:
      case rop::EXACTF: {
        const int32_t len = re_str_len(n);
        if (len == 0) {  // matches anywhere: what follows decides
          n = re_successor_node(n);
          continue;
        }
        const unsigned char s0 = static_cast<unsigned char>(re_str_bytes(n)[0]);
        if (n->node_op == rop::EXACT)
          re_anyof_set(w->set, s0);
        else
          add_bytes(w, [s0](unsigned char c) { return c == s0 || TN_fold_table[c] == s0; });
        return true;
      }

      case rop::ANYOF: {
        if (re_anyof_flags(n) & anyof::LOCALE_TESTS) return false;
        add_bytes(w, [n](unsigned char c) { return re_class_test(n, c); });
        return true;
      }
      case rop::ANY: add_bytes(w, [](unsigned char c) { return c != '\n'; }); return true;
      case rop::SANY: add_bytes(w, [](unsigned char) { return true; }); return true;
      case rop::ALNUM: add_bytes(w, re_is_word_byte); return true;
      case rop::NALNUM:
        add_bytes(w, [](unsigned char c) { return !re_is_word_byte(c); });
        return true;
      case rop::SPACE: add_bytes(w, re_is_space_byte); return true;
      case rop::NSPACE:
        add_bytes(w, [](unsigned char c) { return !re_is_space_byte(c); });
        return true;
      case rop::DIGIT: add_bytes(w, re_is_digit_byte); return true;
      case rop::NDIGIT:
        add_bytes(w, [](unsigned char c) { return !re_is_digit_byte(c); });
        return true;

      // Repeats that match their operand at least once begin with it.
      case rop::PLUS: return add_first_bytes(w, n + 1, nesting + 1);
      case rop::CURLY:
        return re_arg_min(n) > 0 && add_first_bytes(w, n + 2, nesting + 1);
      case rop::CURLYN:  // one that captures notes its group before matching
        return re_arg_min(n) > 0 && n->node_flags == 0 && add_first_bytes(w, n + 2, nesting + 1);
      case rop::CURLYM:
        return re_arg_min(n) > 0 && n->node_flags == 0 && add_first_bytes(w, n + 2, nesting + 1);

      case rop::BRANCH: {
        pattern_node* next = re_successor_node(n);
        if (!next || next->node_op != rop::BRANCH) {  // the one alternative left
          n = n + 1;
          continue;
        }
        for (pattern_node* b = n; b && b->node_op == rop::BRANCH; b = re_successor_node(b))
          if (!add_first_bytes(w, b + 1, nesting + 1)) return false;
        return true;
      }

      default: return false;
    }
  }
}

// Whether the program is one run of literals and classes without locale
// tests ending at END (what re_run_walk walks in one step).
bool plain_run(const regexp* rx) {
  if (rx->group_count != 0 || (rx->rx_flags & rxf::WITH_EVAL)) return false;
  const pattern_node* n = re_program(rx) + 1;
  const pattern_node* const end = n + rx->program_units;
  for (;;) {
    if (n->node_op == rop::END) return true;
    if (n->node_op == rop::EXACT || n->node_op == rop::EXACTF) {
      if (re_str_len(n) == 0) return false;
    } else if (n->node_op != rop::ANYOF || (re_anyof_flags(n) & anyof::LOCALE_TESTS)) {
      return false;
    }
    if (n->node_next == 0 || n + n->node_next >= end) return false;
    n += n->node_next;
  }
}

}  // namespace

void re_find_first_bytes(regexp* rx) {
  rx->is_plain_run = plain_run(rx);
  rx->has_first_bytes = false;
  std::memset(rx->first_bytes, 0, sizeof rx->first_bytes);
  // A start class decides the start positions before the loop that reads
  // the set is reached: the set would go unused.
  if (rx->start_class || (rx->rx_flags & (rxf::ANCHORED_ANY | rxf::WITH_EVAL))) return;
  first_walk w;
  std::memset(w.set, 0, sizeof w.set);
  if (!add_first_bytes(&w, re_program(rx) + 1, 0)) return;
  std::memcpy(rx->first_bytes, w.set, sizeof w.set);
  rx->has_first_bytes = true;
}
