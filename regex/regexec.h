// The pattern executor: the match driver (re_execute, re_try_at), the
// backtracking matcher and its helpers, the executor state they share and
// the byte classes of the matching rules.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/strsearch.h"

#include "regex/regexp.h"

// match_flags of the executor state.
namespace rmf {
constexpr uint32_t LOCALE_SEEN = 0x1;   // a locale-dependent test ran
constexpr uint32_t LIMIT_WARNED = 0x2;  // the repeat-limit warning was given
}  // namespace rmf

// Save-stack kind of a capture block (a raw block skipped by leave_scope).
constexpr intptr_t RE_CAPTURE_BLOCK_KIND = 21;

// Iteration limit of a complex repeat, and the count its warnings name.
constexpr int32_t RE_LOOP_LIMIT = 32767;

// One active complex repeat (CURLYX), owned by the matcher frame that
// created it.
struct loop_record {
  uint32_t group_floor;  // last_group when the loop began
  int32_t count;         // iterations completed when the current one began; -1 at first
  int32_t min;
  int32_t max;  // RE_LOOP_LIMIT when unlimited
  bool minimal;
  pattern_node* body_node;
  pattern_node* next;   // what follows the loop
  char* last_position;  // input at the start of the latest iteration, or null
  loop_record* outer;
};

// The state of the running match, written by the driver and read by the
// matcher. One match runs at a time; a match started by a code block
// saves and restores it (see the EVAL node).
struct regex_exec_state {
  char* input;              // current position; the end of a successful sub-match
  char* match_start;        // the start argument: where \G and \A look
  char* subject_begin;      // start of the whole subject
  char* subject_end;        // end of the subject (exclusive)
  char* min_end;            // a match must not end before this
  unsigned char prev_char;  // the byte before match_start, as anchors see it
  uint32_t match_flags;     // rmf bits
  bool eval_scope_set;      // the code-block scope of this match is open
  loop_record* loop;        // innermost active complex repeat
  char* pattern_text;       // precomp, for messages
  pattern_node* program;    // node 0, for node numbers in the trace
  bool narrate;             // the pattern trace is on
  uint32_t group_count;
  uint32_t groups_opened;  // highest group opened in the current attempt
  char** group_starts;
  char** group_ends;
  uint32_t* last_group;
  data_slots* data;
  regexp* pattern;  // the record being matched
  uint32_t memo_generation;  // this match's entries in the loop memo; 0: none kept
};

extern regex_exec_state TN_regex_exec;

// Where an open group notes its start until it closes; only grows.
extern char** TN_regex_saved_starts;
extern int32_t TN_regex_saved_starts_capacity;
// Recursion depth of the matcher, for the trace indent.
extern int32_t TN_regex_depth;

// ---- driver ----

// One attempt at one position; 1 with group 0 set on success.
int re_try_at(regexp* rx, char* position);

// ---- matcher ----

// 1 when the program from node matches at input (input is left at the end
// of the match), else 0.
int re_backtrack(pattern_node* node);
// How many bytes in a row from input the single-byte node matches, at most
// max (RE_LOOP_LIMIT: no limit); input moves past them.
int32_t re_repeat_simple(pattern_node* node, int32_t max);
// How many times in a row the fixed-length sub-program at node matches;
// the length of one match goes to *length when one was found.
int32_t re_repeat_fixed(pattern_node* node, int32_t max, int32_t* length);
// Pushes a capture block of the groups above floor; returns the save-stack
// top before the push.
int32_t re_save_captures(uint32_t floor);
// Pops the capture block on top of the save stack; returns its input.
char* re_restore_captures();
// Grows the save stack until words more fit.
void re_save_room(int32_t words);
// Undoes the save stack down to base (capture blocks are dropped here,
// everything else through leave_scope).
void re_unwind_saves(int32_t base);
// Dies cleanly when the native stack is nearly used up.
void re_check_native_stack();

// Runs the code block of data slot n (an EVAL node). With *logical set it
// clears it and stores the block's truth in *sw; otherwise $^R receives
// the block's result for the current scope.
void re_run_code_block(uint32_t n, bool* logical, int* sw);
// Runs the pending signal handlers in the middle of a match, keeping the
// match's state; a handler's die unwinds out of the match.
void re_dispatch_signals();

// The failure memo of complex repeats below their minimum: a generation
// for a new match of rx (0 when the pattern reads captured text and may
// keep none), the test and the note of a failed state of a loop node.
uint32_t re_memo_begin(const regexp* rx);
bool re_memo_failed(const void* node, int32_t count, const char* position);
void re_memo_note_failure(const void* node, int32_t count, const char* position);

// ---- pattern trace (standard error) ----

// Indent of the trace lines that follow the matcher's depth.
inline int re_trace_indent() { return 24 + 2 * TN_regex_depth; }
// The line of a node reached at locinput.
void re_trace_node(const char* locinput, const pattern_node* node);
// Noting a save-stack top before a trial, and undoing to it.
void re_trace_set_mark();
void re_trace_clear_mark(int32_t mark);

// ---- classes ----

// Whether byte c belongs to the class operand of an ANYOF node.
bool re_class_test(const pattern_node* klass, unsigned char c);

inline bool re_is_word_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool re_is_space_byte(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline bool re_is_digit_byte(unsigned char c) { return c >= '0' && c <= '9'; }
// Locale forms: the platform's classification under the current locale.
// They note that the result depended on the locale.
inline bool re_is_locale_word_byte(unsigned char c) {
  TN_regex_exec.match_flags |= rmf::LOCALE_SEEN;
  return std::isalnum(c) || c == '_';
}
inline bool re_is_locale_space_byte(unsigned char c) {
  TN_regex_exec.match_flags |= rmf::LOCALE_SEEN;
  return std::isspace(c) != 0;
}

// ---- quick rejection ----

// Walks the leading run of literals and classes without locale tests on
// the path from n at p (the subject ending at end). Returns null when one of
// them does not match, else the node after the run, with p moved past it.
// Such nodes read nothing but the input and change no state, so a walk of
// the path fails exactly where this does without touching any state. Not
// for the trace, which shows every node walked.
[[gnu::always_inline]] inline const pattern_node* re_run_walk(const pattern_node* n, const char*& p,
                                                             const char* end) {
  for (;;) {
    switch (n->node_op) {
      case rop::EXACT:
      case rop::EXACTF: {
        const int32_t len = re_str_len(n);
        if (len == 0) return n;
        if (end - p < len) return nullptr;
        const char* s = re_str_bytes(n);
        if (n->node_op == rop::EXACT) {
          if (s[0] != p[0] || std::memcmp(s, p, static_cast<size_t>(len)) != 0) return nullptr;
        } else if (!bytes_equal_folded(s, p, len, TN_fold_table)) {
          return nullptr;
        }
        p += len;
        break;
      }
      case rop::ANYOF: {
        if (p >= end) return nullptr;
        const uint8_t flags = re_anyof_flags(n);
        const unsigned char c = static_cast<unsigned char>(*p);
        if (flags == 0) {
          if (!re_anyof_test(re_anyof_bitmap(n), c)) return nullptr;
        } else if (flags & anyof::LOCALE_TESTS) {
          return n;
        } else if (!re_class_test(n, c)) {
          return nullptr;
        }
        ++p;
        break;
      }
      default: return n;
    }
    const uint16_t next = n->node_next;
    if (next == 0) return n;
    n += next;
  }
}

// Whether the path from n fails at once at p: its leading run does.
inline bool re_run_fails(const pattern_node* n, const char* p, const char* end) {
  return re_run_walk(n, p, end) == nullptr;
}

// The same for a whole program from its first node: every alternative of a
// leading alternation fails at once, or the leading run does.
inline bool re_start_fails(const pattern_node* n, const char* p, const char* end) {
  if (n->node_op != rop::BRANCH) return n->node_op != rop::BRANCHJ && re_run_fails(n, p, end);
  const uint16_t first_link = n->node_next;
  if (!first_link || n[first_link].node_op != rop::BRANCH) return false;  // one alternative
  for (;;) {
    if (!re_run_fails(n + 1, p, end)) return false;
    const uint16_t link = n->node_next;
    if (!link) return true;
    n += link;
    if (n->node_op != rop::BRANCH) return true;
  }
}
