// The backtracking matcher: walks the node program along one path and
// recurses wherever an alternative stays open (alternations, repeats,
// assertions, loop iterations).
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/savestack.h"
#include "core/strsearch.h"
#include "regex/regexec.h"
#include "values/signals.h"

namespace {

// The byte at p; the end of the subject reads as NUL.
inline unsigned char byte_at(const char* p) {
  return p < TN_regex_exec.subject_end ? static_cast<unsigned char>(*p) : 0;
}

// The link counts nodes forward from n, and a link of 0 means the chain ends, which comes back as
// null. Callers test for null before they read the node.
inline pattern_node* successor(pattern_node* n) {
  const uint32_t off = re_link(n);
  return off ? n + off : nullptr;
}

[[noreturn]] void die_corrupted(const char* what) {
  fatal_error("/%.127s/: %s", TN_regex_exec.pattern_text ? TN_regex_exec.pattern_text : "", what);
}

// Prints the node's address and opcode to stderr first, because the fatal message that follows
// carries the pattern text but not the place in the program.
[[noreturn]] void die_bad_node(const pattern_node* n) {
  std::fprintf(stderr, "%lx %d\n", reinterpret_cast<unsigned long>(n),
               static_cast<int>(n->node_op));
  die_corrupted("regexp memory corruption");
}

// A group number taken from the program must index the group arrays.
inline uint32_t checked_group(const pattern_node* n, uint32_t g) {
  if (g > TN_regex_exec.group_count) die_bad_node(n);
  return g;
}

// The byte before p as the word-boundary tests see it.
inline unsigned char byte_before(const char* p) {
  const regex_exec_state& st = TN_regex_exec;
  // At the match start the byte comes from st.prev_char instead of memory. This test must stay
  // ahead of the subject_begin test, which would otherwise answer with a newline when both
  // positions are the same.
  if (p == st.match_start) return st.prev_char;
  if (p <= st.subject_begin) return '\n';  // nothing before the subject
  return static_cast<unsigned char>(p[-1]);
}

// The first byte of a literal that follows a repeat, and its fold, for
// the lookahead that skips hopeless continuations; false when there is
// none to use.
bool lookahead_bytes(const pattern_node* next, int* c1, int* c2) {
  // An empty literal has no first byte to look for, so it is refused along with nodes outside the
  // EXACT family. The caller then tries the continuation at each count.
  if (!next || re_family(next->node_op) != rop::EXACT || re_str_len(next) == 0) return false;
  const unsigned char c = static_cast<unsigned char>(re_str_bytes(next)[0]);
  *c1 = c;
  if (next->node_op == rop::EXACTF) {
    *c2 = TN_fold_table[c];
  } else if (next->node_op == rop::EXACTFL) {
    // A locale fold was consulted, so the outcome now depends on the locale. The flag records that
    // for the whole match.
    TN_regex_exec.match_flags |= rmf::LOCALE_SEEN;
    *c2 = TN_locale_fold_table[c];
  } else {
    *c2 = c;
  }
  return true;
}

// A cheap filter ahead of re_backtrack: a continuation that starts with a literal can only match
// where the byte at `at` is c1 or c2. With use false nothing is filtered.
inline bool lookahead_allows(bool use, int c1, int c2, const char* at) {
  if (!use) return true;
  const int c = byte_at(at);
  return c == c1 || c == c2;
}

// Sets (k > 0) or unsets (k = 0) group g after k repeats of length len
// ending at input.
inline void set_repeat_group(uint32_t g, int32_t k, int32_t len) {
  regex_exec_state& st = TN_regex_exec;
  if (k > 0) {
    st.group_starts[g] = st.input - len;
    st.group_ends[g] = st.input;
  } else {
    // Clearing the end alone is enough to unset the group, since REF and GROUPP both test
    // group_ends. The old start is left in place.
    st.group_ends[g] = nullptr;
  }
}

// Both counters have to cover g before the group is set: re_save_captures saves up to
// groups_opened, and REF and GROUPP refuse numbers above *st.last_group.
inline void raise_groups(uint32_t g) {
  regex_exec_state& st = TN_regex_exec;
  if (st.groups_opened < g) st.groups_opened = g;
  if (*st.last_group < g) *st.last_group = g;
}

// Notes the save stack height before a trial. Pass the result to undo_to_mark if the trial fails,
// so that whatever the trial pushed is undone and older entries stay.
inline int32_t note_mark() {
  if (TN_regex_exec.narrate) re_trace_set_mark();
  return TN_save_top;
}

inline void undo_to_mark(int32_t mark) {
  if (TN_regex_exec.narrate) re_trace_clear_mark(mark);
  if (TN_save_top > mark) re_unwind_saves(mark);
}

// Repeats of a single-byte node: STAR, PLUS, CURLY and CURLYN.
int match_simple_repeat(pattern_node* single, pattern_node* next, char* locinput, int32_t min,
                        int32_t max, uint32_t group, bool minimal) {
  regex_exec_state& st = TN_regex_exec;
  int c1 = 0, c2 = 0;
  // The filter bytes are worked out once, before the loops, because next does not change between
  // counts.
  const bool use_la = lookahead_bytes(next, &c1, &c2);
  st.input = locinput;
  if (minimal) {
    if (min > 0 && re_repeat_simple(single, min) < min) return 0;
    const int32_t mark = note_mark();
    int32_t k = min;
    // A max of RE_LOOP_LIMIT stands for no upper bound, so the loop may run past it and ends when
    // the node stops matching or the continuation succeeds.
    while (k <= max || (max == RE_LOOP_LIMIT && k > 0)) {
      if (lookahead_allows(use_la, c1, c2, st.input)) {
        if (group) set_repeat_group(group, k, 1);
        if (re_backtrack(next)) return 1;
        undo_to_mark(mark);
      }
      // The failed trial may have moved st.input, so it is set again from locinput and k. Each
      // repeat takes one byte, which makes locinput + k the position after k repeats.
      st.input = locinput + k;
      if (re_repeat_simple(single, 1) == 0) return 0;
      ++k;
      st.input = locinput + k;
    }
    return 0;
  }
  // Takes as many as possible, then gives back one byte at a time. For a{1,3} followed by b on
  // "aaac", k starts at 3; the bytes seen at k = 3, 2 and 1 are c, a and a, so the filter rejects
  // each one and no recursion happens.
  int32_t k = re_repeat_simple(single, max);
  if (min < k && next && re_family(next->node_op) == rop::EOL &&
      (!TN_multiline_match || next->node_op == rop::SEOL))
    min = k;  // backing off cannot help before an end of line
  const int32_t mark = note_mark();
  while (k >= min) {
    if (lookahead_allows(use_la, c1, c2, st.input)) {
      if (group) set_repeat_group(group, k, 1);
      if (re_backtrack(next)) return 1;
      undo_to_mark(mark);
    }
    if (--k < min) break;
    st.input = locinput + k;
  }
  return 0;
}

// A fixed-length sub-program repeated (CURLYM), capturing group g or none.
int match_fixed_repeat(pattern_node* scan, pattern_node* next, char* locinput, bool minimal) {
  regex_exec_state& st = TN_regex_exec;
  int32_t min = re_arg_min(scan);
  const int32_t max = re_arg_max(scan);
  // The group number sits in node_flags, and 0 means the repeat captures nothing.
  const uint32_t g = checked_group(scan, scan->node_flags);
  if (g) raise_groups(g);
  pattern_node* body = scan + 2;
  if (g) {
    // Skip the group's former opening node.
    pattern_node* after = successor(body);
    body = after ? after : body + 2;
  }
  int32_t len = 0;
  int c1 = 0, c2 = 0;
  bool use_la = false;
  st.input = locinput;
  if (minimal) {
    if (min > 0 && re_repeat_fixed(body, min, &len) < min) return 0;
    // The required repeats matched without consuming anything, so further counts would end at the
    // same place. Raising min to max leaves a single count to try.
    if (min > 0 && len == 0 && max >= min) min = max;
    // From here on locinput means the end of the repeats taken so far, not the start of the node.
    // It has to follow st.input after each successful repeat.
    locinput = st.input;
    use_la = lookahead_bytes(next, &c1, &c2);
    const int32_t mark = note_mark();
    int32_t k = min;
    while (k <= max || (max == RE_LOOP_LIMIT && k > 0 && len != 0)) {
      // A body that matches nothing: counts past one end where one did.
      if (len == 0 && k > min && k > 1) return 0;
      if (lookahead_allows(use_la, c1, c2, st.input)) {
        if (g) set_repeat_group(g, k, len);
        if (re_backtrack(next)) return 1;
        undo_to_mark(mark);
      }
      // Undoes any movement by the failed trial, so the extra repeat starts exactly where the
      // previous one ended.
      st.input = locinput;
      if (re_repeat_fixed(body, 1, &len) == 0) return 0;
      ++k;
      locinput = st.input;
    }
    return 0;
  }
  int32_t k = re_repeat_fixed(body, max, &len);
  // With an empty body each count ends at the same position, so one trial will do. The exception
  // is a capturing group with min 0: count 0 leaves the group unset, which the continuation can
  // tell apart from an empty capture.
  if (k > 0 && len == 0 && (g == 0 || min > 0)) min = k;
  locinput = st.input;
  if (st.narrate)
    std::fprintf(stderr, "%*s  matched %ld times, len=%ld...\n", re_trace_indent(), "",
                 static_cast<long>(k), static_cast<long>(len));
  if (k >= min) use_la = lookahead_bytes(next, &c1, &c2);
  const int32_t mark = note_mark();
  while (k >= min) {
    if (lookahead_allows(use_la, c1, c2, st.input)) {
      if (st.narrate)
        std::fprintf(stderr, "%*s  trying tail with n=%ld...\n", re_trace_indent(), "",
                     static_cast<long>(k));
      if (g) set_repeat_group(g, k, len);
      if (re_backtrack(next)) return 1;
      undo_to_mark(mark);
    }
    if (--k < min) break;
    // A body that matches nothing: every count above the minimum ends
    // where this one did, so only the minimum is left to try.
    if (len == 0) k = min;
    // Every repeat has the same length, so one step back is a subtraction and the body need not be
    // matched again. With len 2 and three repeats the tail is tried at offsets 6, 4 and 2.
    locinput -= len;
    st.input = locinput;
  }
  return 0;
}

// The loop point of a complex repeat: decides between another iteration
// of the body and the continuation after the loop.
int match_whilem(const pattern_node* scan, char* locinput) {
  regex_exec_state& st = TN_regex_exec;
  loop_record* cc = st.loop;
  // A loop record must have an outer one, because leaving the loop makes cc->outer current and
  // reads its count. The outermost loop therefore hangs off a base record whose own outer is null.
  if (!cc || !cc->outer) die_bad_node(scan);
  // n is the number of iterations finished so far. CURLYX starts count at -1, so the first arrival
  // gives n = 0 before the body has run. With a minimum of 2, arrivals with n = 0 and n = 1 must
  // run the body, and n = 2 is the first with a choice.
  const int32_t n = cc->count + 1;
  // Kept so that a failed trial can put last_position back. An earlier level that resumes would
  // otherwise compare against a position from an abandoned iteration.
  char* const entry_position = cc->last_position;
  st.input = locinput;
  if (st.narrate)
    std::fprintf(stderr, "%*s  %ld out of %ld..%ld  cc=%lx\n", re_trace_indent(), "",
                 static_cast<long>(n), static_cast<long>(cc->min), static_cast<long>(cc->max),
                 reinterpret_cast<unsigned long>(cc));

  // The last iteration matched nothing: leave the loop.
  if (locinput == cc->last_position && n >= cc->min) {
    // The continuation lies outside this loop, so a WHILEM met there must find the outer record.
    // On failure both the outer count and the current record are put back.
    st.loop = cc->outer;
    const int32_t outer_count = st.loop->count;
    if (st.narrate)
      std::fprintf(stderr, "%*s  empty match detected, try continuation...\n", re_trace_indent(),
                   "");
    if (re_backtrack(cc->next)) return 1;
    if (st.narrate) std::fprintf(stderr, "%*s  failed...\n", re_trace_indent(), "");
    st.loop->count = outer_count;
    st.loop = cc;
    return 0;
  }

  // Below the minimum: the body must match again. In the outermost loop
  // the rest depends on the count and the position alone (see the memo).
  if (n < cc->min) {
    // True when cc->outer is the base record, that is, when no other loop is active around this
    // one. In a nested loop the outer counts would matter too, so the memo is left out.
    const bool memo = !cc->outer->outer;
    if (memo && re_memo_failed(scan, n, locinput)) return 0;
    cc->count = n;
    cc->last_position = locinput;
    if (re_backtrack(cc->body_node)) return 1;
    if (memo) re_memo_note_failure(scan, n, locinput);
    cc->count = n - 1;
    cc->last_position = entry_position;
    if (st.narrate) std::fprintf(stderr, "%*s  failed...\n", re_trace_indent(), "");
    return 0;
  }

  if (cc->minimal) {
    // Least first: try the continuation, then one more iteration.
    st.loop = cc->outer;
    const int32_t outer_count = st.loop->count;
    // The block goes on the save stack before the mark is taken. undo_to_mark then stops just
    // above it and re_restore_captures finds it on top.
    int32_t block = re_save_captures(cc->group_floor);
    int32_t mark = note_mark();
    if (re_backtrack(cc->next)) {
      // On success the block is dropped without being restored, so the groups set by the winning
      // path survive.
      re_unwind_saves(block);
      return 1;
    }
    // The order matters: entries pushed by the trial must go first, because re_restore_captures
    // insists that the capture block is the top entry.
    undo_to_mark(mark);
    re_restore_captures();
    st.loop->count = outer_count;
    st.loop = cc;
    // Tested after the continuation has failed, so the continuation still gets its try at exactly
    // max iterations. The flag limits the warning to one while it stays set.
    if (n >= cc->max) {
      if (TN_warnings_on && n >= RE_LOOP_LIMIT && !(st.match_flags & rmf::LIMIT_WARNED)) {
        st.match_flags |= rmf::LIMIT_WARNED;
        warn_message("%s limit (%d) exceeded", "Complex regular subexpression recursion",
                     RE_LOOP_LIMIT - 1);
      }
      return 0;
    }
    if (st.narrate) std::fprintf(stderr, "%*s  trying longer...\n", re_trace_indent(), "");
    st.input = locinput;
    cc->count = n;
    cc->last_position = locinput;
    block = re_save_captures(cc->group_floor);
    mark = note_mark();
    if (re_backtrack(cc->body_node)) {
      re_unwind_saves(block);
      return 1;
    }
    if (st.narrate) std::fprintf(stderr, "%*s  failed...\n", re_trace_indent(), "");
    undo_to_mark(mark);
    re_restore_captures();
    cc->count = n - 1;
    cc->last_position = entry_position;
    return 0;
  }

  // Greedy: prefer another iteration, then the continuation.
  if (n < cc->max) {
    const int32_t block = re_save_captures(cc->group_floor);
    cc->count = n;
    cc->last_position = locinput;
    const int32_t mark = note_mark();
    if (re_backtrack(cc->body_node)) {
      re_unwind_saves(block);
      return 1;
    }
    undo_to_mark(mark);
    re_restore_captures();
    st.input = locinput;
    if (st.narrate)
      std::fprintf(stderr, "%*s  failed, try continuation...\n", re_trace_indent(), "");
  }
  if (TN_warnings_on && n >= RE_LOOP_LIMIT && !(st.match_flags & rmf::LIMIT_WARNED)) {
    st.match_flags |= rmf::LIMIT_WARNED;
    warn_message("count exceeded %d", RE_LOOP_LIMIT - 1);
  }
  // Reached when the body failed or the maximum was hit. The record is unlinked only for the
  // continuation and linked again below, so the iteration that led here can go on backtracking
  // with its own count.
  st.loop = cc->outer;
  const int32_t outer_count = st.loop->count;
  if (re_backtrack(cc->next)) return 1;
  if (st.narrate) std::fprintf(stderr, "%*s  failed...\n", re_trace_indent(), "");
  st.loop->count = outer_count;
  st.loop = cc;
  cc->count = n - 1;
  cc->last_position = entry_position;
  return 0;
}

// The walk itself; re_backtrack wraps it with the depth bookkeeping.
int walk(pattern_node* scan) {
  regex_exec_state& st = TN_regex_exec;
  char* locinput = st.input;
  // nextchr mirrors the byte at locinput. A case that moves locinput must reload it before the
  // next node is tested.
  unsigned char nextchr = byte_at(locinput);
  bool minmod = false;   // MINMOD seen: the next repeat is minimal
  bool logical = false;  // LOGICAL seen: the next assertion or block sets sw
  int sw = 0;            // condition switch read by IFTHEN

  for (;;) {
    if (TN_signal_pending) [[unlikely]] re_dispatch_signals();
    if (!scan) die_corrupted("corrupted regexp pointers");
    if (st.narrate) re_trace_node(locinput, scan);
    // The default way on: a case that breaks continues at next, and cases such as IFTHEN or a lone
    // BRANCH replace it first. Returning 0 fails this path and sends control back to the nearest
    // open choice.
    pattern_node* next = successor(scan);
    const bool at_end = locinput >= st.subject_end;

    switch (scan->node_op) {
      case rop::END:
        // A match that ends before min_end is refused here, which makes the callers backtrack for
        // a longer one. SUCCEED skips this test, so an inner sub-program can end anywhere.
        if (locinput < st.min_end) return 0;
        [[fallthrough]];
      case rop::SUCCEED: st.input = locinput; return 1;

      case rop::BOL:
        // At the subject's start prev_char decides. Elsewhere a preceding newline counts only in
        // multiline mode and not at the very end, so the position after a final newline is not
        // taken as a new line.
        if (locinput == st.subject_begin
                ? st.prev_char == '\n'
                : (TN_multiline_match && !(nextchr == 0 && at_end) && locinput[-1] == '\n'))
          break;
        return 0;
      case rop::MBOL:
        if (locinput == st.subject_begin ? st.prev_char == '\n'
                                         : (!(nextchr == 0 && at_end) && locinput[-1] == '\n'))
          break;
        return 0;
      case rop::SBOL:
        if (locinput == st.match_start && st.prev_char == '\n') break;
        return 0;
      case rop::GPOS:
        if (locinput == st.match_start) break;
        return 0;
      case rop::EOS:
        if (at_end) break;
        return 0;
      case rop::EOL:
        // In multiline mode any newline or the end will do. Otherwise the SEOL rule applies, where
        // a newline counts only as the last byte: in "a\nb\n" offset 3 passes and offset 1 does
        // not.
        if (TN_multiline_match) {
          if ((nextchr == 0 && at_end) || nextchr == '\n') break;
          return 0;
        }
        [[fallthrough]];
      case rop::SEOL:
        if (((nextchr == 0 && at_end) || nextchr == '\n') && st.subject_end - locinput <= 1) break;
        return 0;
      case rop::MEOL:
        if ((nextchr == 0 && at_end) || nextchr == '\n') break;
        return 0;

      case rop::BOUND:
      case rop::NBOUND: {
        // A boundary lies where exactly one of the two neighbours is a word byte. The end of the
        // subject reads as NUL, so "ab" has one after b.
        const bool differ = re_is_word_byte(byte_before(locinput)) != re_is_word_byte(nextchr);
        if (differ == (scan->node_op == rop::BOUND)) break;
        return 0;
      }
      case rop::BOUNDL:
      case rop::NBOUNDL: {
        const bool before = re_is_locale_word_byte(byte_before(locinput));
        const bool differ = before != re_is_locale_word_byte(nextchr);
        if (differ == (scan->node_op == rop::BOUNDL)) break;
        return 0;
      }

      case rop::ANY:
        if (at_end || nextchr == '\n') return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::SANY:
        if (at_end) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::ANYOF:
        if (at_end) return 0;
        // A class without flags is answered by its bitmap alone; any flag sends the byte through
        // the fuller re_class_test.
        if (re_anyof_flags(scan) == 0 ? !re_anyof_test(re_anyof_bitmap(scan), nextchr)
                                      : !re_class_test(scan, nextchr))
          return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::ALNUM:
        // No end test is needed, since the NUL read at the end is not a word byte. The negated
        // classes below do need one, because that same NUL would satisfy them.
        if (!re_is_word_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::ALNUML:
        if (nextchr == 0 || !re_is_locale_word_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::NALNUM:
        if (at_end || re_is_word_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::NALNUML:
        if (at_end || re_is_locale_word_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::SPACE:
        if (at_end || !re_is_space_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::SPACEL:
        if (at_end || !re_is_locale_space_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::NSPACE:
        if (at_end || re_is_space_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::NSPACEL:
        if (at_end || re_is_locale_space_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::DIGIT:
        if (at_end || !re_is_digit_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;
      case rop::NDIGIT:
        if (at_end || re_is_digit_byte(nextchr)) return 0;
        nextchr = byte_at(++locinput);
        break;

      case rop::EXACT: {
        const int32_t n = re_str_len(scan);
        if (n == 0) break;  // an empty literal matches anywhere
        const char* s = re_str_bytes(scan);
        if (static_cast<unsigned char>(s[0]) != nextchr) return 0;
        // The first-byte test alone does not prove that bytes remain: a literal starting with NUL
        // also agrees with the NUL read at the end. This check also keeps memcmp inside the
        // subject.
        if (st.subject_end - locinput < n) return 0;
        if (n > 1 && std::memcmp(s, locinput, static_cast<size_t>(n)) != 0) return 0;
        locinput += n;
        nextchr = byte_at(locinput);
        break;
      }
      case rop::EXACTF:
      case rop::EXACTFL: {
        const int32_t n = re_str_len(scan);
        if (n == 0) break;
        const bool loc = scan->node_op == rop::EXACTFL;
        if (loc) st.match_flags |= rmf::LOCALE_SEEN;
        const unsigned char* fold = loc ? TN_locale_fold_table : TN_fold_table;
        const char* s = re_str_bytes(scan);
        const unsigned char s0 = static_cast<unsigned char>(s[0]);
        // The subject byte is accepted as it stands or after folding. The literal's own byte is
        // not folded here, so the comparison works in one direction only.
        if (s0 != nextchr && s0 != fold[nextchr]) return 0;
        if (st.subject_end - locinput < n) return 0;
        if (n > 1 && !bytes_equal_folded(s + 1, locinput + 1, n - 1, fold)) return 0;
        locinput += n;
        nextchr = byte_at(locinput);
        break;
      }

      // These nodes consume nothing and serve only as links to follow.
      case rop::BACK:
      case rop::NOTHING:
      case rop::TAIL:
      case rop::LONGJMP: break;

      case rop::OPEN: {
        const uint32_t n = checked_group(scan, re_arg(scan));
        // The start is only provisional until CLOSE copies it to group_starts. Until then a
        // reference to the group still sees the last complete start and end.
        TN_regex_saved_starts[n] = locinput;
        if (n > st.groups_opened) st.groups_opened = n;
        break;
      }
      case rop::CLOSE: {
        const uint32_t n = checked_group(scan, re_arg(scan));
        st.group_starts[n] = TN_regex_saved_starts[n];
        st.group_ends[n] = locinput;
        if (n > *st.last_group) *st.last_group = n;
        break;
      }
      case rop::REF:
      case rop::REFF:
      case rop::REFFL: {
        const uint32_t n = checked_group(scan, re_arg(scan));
        const char* s = st.group_starts[n];
        const char* e = st.group_ends[n];
        // A group that has not taken part fails the reference. That differs from a group that
        // captured nothing, which gives ln = 0 and matches without moving.
        if (n > *st.last_group || !s || !e || e < s) return 0;
        const ptrdiff_t ln = e - s;
        if (ln == 0) break;
        const uint8_t op = scan->node_op;
        if (op == rop::REFFL) st.match_flags |= rmf::LOCALE_SEEN;
        const unsigned char s0 = static_cast<unsigned char>(*s);
        if (s0 != nextchr &&
            (op == rop::REF ||
             s0 != (op == rop::REFF ? TN_fold_table : TN_locale_fold_table)[nextchr]))
          return 0;
        if (st.subject_end - locinput < ln) return 0;
        if (ln > 1) {
          const int32_t len = static_cast<int32_t>(ln);
          const int differs = op == rop::REF    ? std::memcmp(s, locinput, static_cast<size_t>(ln))
                              : op == rop::REFF ? compare_nocase(s, locinput, len)
                                                : compare_nocase_locale(s, locinput, len);
          if (differs) return 0;
        }
        locinput += ln;
        nextchr = byte_at(locinput);
        break;
      }
      case rop::GROUPP: {
        const uint32_t n = checked_group(scan, re_arg(scan));
        // Leaves the answer in sw for a following IFTHEN; the node itself does not fail.
        sw = n <= *st.last_group && st.group_ends[n] != nullptr;
        break;
      }

      case rop::EVAL: re_run_code_block(re_arg(scan), &logical, &sw); break;
      case rop::LOGICAL: logical = true; break;
      case rop::MINMOD: minmod = true; break;

      case rop::BRANCH:
      case rop::BRANCHJ: {
        const uint8_t op = scan->node_op;
        // With no sibling left there is nothing to come back to, so the walk goes on inline and
        // saves a recursion. BRANCH is followed directly by its body, while BRANCHJ has one more
        // node to step over.
        if (!next || next->node_op != op) {
          next = op == rop::BRANCH ? scan + 1 : scan + 2;  // the one alternative left
          break;
        }
        const uint32_t floor = *st.last_group;
        const int32_t mark = note_mark();
        do {
          st.input = locinput;
          pattern_node* alt = op == rop::BRANCH ? scan + 1 : scan + 2;
          // re_run_fails can reject an alternative without recursion. While narrating it is
          // bypassed, so the trace shows each alternative being tried.
          if (st.narrate || !re_run_fails(alt, locinput, st.subject_end)) {
            if (re_backtrack(alt)) return 1;
            undo_to_mark(mark);
            // Groups closed inside the failed alternative must not look set to the next one. Those
            // above floor lose their end, and the counter then returns to its value at entry.
            for (uint32_t p = *st.last_group; p > floor; --p) st.group_ends[p] = nullptr;
            *st.last_group = floor;
          }
          scan = next;
          if (!scan) break;
          next = successor(scan);
        } while (scan->node_op == op);
        return 0;
      }

      case rop::STAR: {
        // The flag is cleared as it is read, so a MINMOD applies to one repeat only.
        const bool minimal = minmod;
        minmod = false;
        return match_simple_repeat(scan + 1, next, locinput, 0, RE_LOOP_LIMIT, 0, minimal);
      }
      case rop::PLUS: {
        const bool minimal = minmod;
        minmod = false;
        return match_simple_repeat(scan + 1, next, locinput, 1, RE_LOOP_LIMIT, 0, minimal);
      }
      case rop::CURLY: {
        const bool minimal = minmod;
        minmod = false;
        return match_simple_repeat(scan + 2, next, locinput, re_arg_min(scan), re_arg_max(scan), 0,
                                   minimal);
      }
      case rop::CURLYN: {
        const bool minimal = minmod;
        minmod = false;
        const uint32_t g = checked_group(scan, scan->node_flags);
        if (g) raise_groups(g);
        // The node after scan + 2 is the group's opening node, so its successor is the single-byte
        // node to repeat. The group itself is set from the count, not by OPEN and CLOSE.
        pattern_node* single = successor(scan + 2);
        if (!single) die_corrupted("corrupted regexp pointers");
        return match_simple_repeat(single, next, locinput, re_arg_min(scan), re_arg_max(scan), g,
                                   minimal);
      }
      case rop::CURLYM: {
        const bool minimal = minmod;
        minmod = false;
        return match_fixed_repeat(scan, next, locinput, minimal);
      }

      case rop::CURLYX: {
        if (next && (next - 1)->node_op == rop::NOTHING) next += re_arg(next);  // long-link form
        if (!next) die_corrupted("corrupted regexp pointers");
        // The record lives in this stack frame and is linked into st.loop. That works because the
        // body, the continuation and their backtracking all run inside the re_backtrack call
        // below, before the frame goes away.
        loop_record cc;
        // Groups up to this number were closed before the loop began, so the capture blocks of its
        // iterations start above it.
        cc.group_floor = *st.last_group;
        cc.count = -1;
        cc.min = re_arg_min(scan);
        cc.max = re_arg_max(scan);
        cc.minimal = minmod;
        minmod = false;
        cc.body_node = scan + 2;
        cc.next = next;
        cc.last_position = nullptr;
        cc.outer = st.loop;
        st.loop = &cc;
        const int32_t mark = TN_save_top;
        st.input = locinput;
        // The result covers the rest of the pattern too, because WHILEM runs the continuation
        // itself. That is why this case returns instead of breaking.
        const int r = re_backtrack(next - 1);  // the loop's WHILEM
        re_unwind_saves(mark);
        st.loop = cc.outer;
        return r;
      }
      case rop::WHILEM: return match_whilem(scan, locinput);

      case rop::IFMATCH:
      case rop::UNLESSM:
      case rop::SUSPEND: {
        const uint8_t op = scan->node_op;
        // For lookahead d is 0; for lookbehind it is how many bytes before locinput the assertion
        // starts.
        const int32_t d = op == rop::SUSPEND ? 0 : scan->node_flags;
        bool holds;
        if (locinput - st.subject_begin < d) {
          holds = op == rop::UNLESSM;  // too near the start to look behind
        } else {
          st.input = locinput - d;
          const int r = re_backtrack(scan + 2);
          holds = op == rop::UNLESSM ? !r : r != 0;
          // SUSPEND keeps the text it matched, so the walk goes on from its end. The choices left
          // inside it are gone once the call returns, so it is never re-entered for a shorter
          // match. The other two leave locinput where it was.
          if (r && op == rop::SUSPEND) {
            locinput = st.input;
            nextchr = byte_at(locinput);
          }
        }
        if (holds) {
          // Under LOGICAL the outcome goes to sw and the walk continues either way; without it, a
          // failed assertion fails the path.
          if (logical) {
            logical = false;
            sw = 1;
          }
        } else {
          if (!logical) return 0;
          logical = false;
          sw = 0;
        }
        break;
      }
      case rop::IFTHEN:
        // The yes-branch starts after this node and its argument. With sw 0 and no second IFTHEN,
        // next is simply what follows the condition.
        if (sw) {
          next = scan + 2;
        } else if (next && next->node_op == rop::IFTHEN) {
          next += 2;  // the no-branch
        }
        break;

      default: die_bad_node(scan);
    }
    scan = next;
  }
}

}  // namespace

// Runs the program from node at st.input, which the caller must set first. It returns 1 once the
// path reaches END or SUCCEED, with st.input at the end of the match. After 0 the callers reset
// st.input themselves.
int re_backtrack(pattern_node* node) {
  // The native stack is measured every 16 levels only: the frames of 16
  // levels take a small part of the reserve the check keeps free.
  if ((++TN_regex_depth & 15) == 0) [[unlikely]]
    re_check_native_stack();
  const int r = walk(node);
  --TN_regex_depth;
  return r;
}
