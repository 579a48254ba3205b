// The pattern compiler: its per-interpreter state, the recursive-descent
// parse functions, the lexical helpers and the emission functions.
//
// The text is parsed twice by the same functions. In the size pass `emit`
// points at a one-unit dummy and every emission only adds to `size`; in the
// emit pass the nodes are written into the record allocated from that
// count. Every write is checked against the end of the allocation.
#pragma once

#include <cstdint>

#include "regex/regexp.h"

// piece_flags, reported by every parse function through its out-parameter.
namespace piece {
constexpr int32_t NON_EMPTY = 0x1;           // cannot match the empty string
constexpr int32_t SINGLE_NODE = 0x2;         // one node: an operand of STAR, PLUS or CURLY
constexpr int32_t STARTS_WITH_REPEAT = 0x4;
constexpr int32_t NO_NODE = 0x8;             // a comment or an inline-modifier group
}  // namespace piece

// seen_features
namespace feature {
constexpr uint32_t FEATURE_LOOKBEHIND = 0x2;
constexpr uint32_t FEATURE_GPOS = 0x4;
constexpr uint32_t FEATURE_CODE = 0x8;
constexpr uint32_t FEATURE_GROUP_TEST = 0x10;  // a backreference or a group condition
}  // namespace feature

// Deepest nesting of groups the compiler accepts (it recurses per level).
constexpr int32_t RE_MAX_NESTING = 1000;

struct regex_compile_state {
  uint16_t work_flags;      // working pmflags: 0x0800 locale, m, s, i, x
  char* parse;              // current position
  char* parse_end;          // one past the last byte of the text
  pattern_node* emit;       // next unit to write (the dummy in the size pass)
  pattern_node* emit_end;   // one past the last unit of the allocation
  int32_t size;             // units counted by the size pass
  int32_t next_group;       // number of the next capturing group
  int32_t expense_score;
  int32_t zero_length_count;
  uint32_t seen_features;
  bool backref_seen;
  int32_t code_block_count;
  int32_t long_link_extra;  // units the long-link form needs beyond the short form
  regexp* building;         // the record being filled by the emit pass
  int32_t nesting;          // current group nesting depth
};

extern regex_compile_state TN_regex_comp;
// The one-unit dummy that `emit` points at during the size pass.
extern pattern_node TN_regex_dummy;

inline bool re_in_size_pass() { return TN_regex_comp.emit == &TN_regex_dummy; }
// Long-link form (BRANCHJ, LONGJMP) in the emit pass.
inline bool re_long_links() { return TN_regex_comp.long_link_extra != 0 && !re_in_size_pass(); }

// ---- messages ----

// Dies with "/%.127s/: " (the pattern text) and the text.
[[noreturn]] void re_compile_fail(const char* text);

// ---- parse functions: each returns its first node (the dummy in the size
// pass) or null, and reports piece_flags ----

// paren: 0 top level, 1 after '('.
pattern_node* re_parse_group(int paren, int32_t* flags_out);
pattern_node* re_parse_branch(bool first, int32_t* flags_out);
pattern_node* re_parse_quantified(int32_t* flags_out);
// Atoms, literal runs and classes (regclass*.cpp).
pattern_node* re_parse_atom(int32_t* flags_out);
// Called with parse just after '['; returns the ANYOF node.
pattern_node* re_parse_class();
// The byte values of the escapes literal runs and classes share; each reads
// from p (bounded by end) and moves p past what it used.
unsigned char re_hex_escape(char*& p, const char* end);      // up to 2 hex digits
unsigned char re_octal_escape(char*& p, const char* end);    // up to 3 octal digits
unsigned char re_control_escape(char*& p, const char* end);  // the letter of \cX

// ---- lexical functions ----

// Returns the current position, steps past that character and then past
// (?#...) comments and, under x, white space and #-comments.
char* re_next_token();
// Skips (?#...) comments and, under x, white space and #-comments, without
// first stepping past a character.
void re_skip_comments();
// Skips white space and #-comments (as under x), bounded by end.
char* re_skip_extended_space(char* p, char* end);
// "{", digits, optionally "," and digits, "}" at p (bounded by the text end).
bool re_is_braced_count(const char* p);

// ---- emission ----

// One node: flags 0xDE, the opcode, next 0. Counts 1.
pattern_node* re_emit_node(uint8_t op);
// The same plus a u32 argument unit. Counts 2.
pattern_node* re_emit_arg_node(uint8_t op, uint32_t arg);
// Stores a byte at a place inside the program; nothing in the size pass.
void re_emit_byte(uint8_t byte, char* place);
// Adds units to a node just emitted (the bytes of a literal, the body of a
// class): counts them in the size pass, advances emit in the emit pass.
void re_emit_advance(int32_t units);
// Moves the units from operand to the end up to make room for a node with
// its argument units and writes it there (flags byte kept, arguments 0).
void re_insert_node(uint8_t op, pattern_node* operand);
// Points the link of the last node of node's chain at target.
void re_chain_tail(pattern_node* node, pattern_node* target);
// re_chain_tail on the operand of a BRANCH-family or BRANCHJ-family node.
void re_branch_tail(pattern_node* node, pattern_node* target);
// Writes a link (node_next or the argument, by opcode), checking its range.
void re_set_link(pattern_node* node, pattern_node* target);

// ---- optimiser services used by the compiler ----

// Extends the record's data slots by n with the given letters; returns the
// index of the first new slot.
uint32_t re_data_add(uint32_t n, const char* letters);
// Start scan, collection walk and results, run after the emit pass.
void re_optimise(regexp* rx);
// Fills the record's first-byte set from the finished program, or leaves
// it off where a match could begin in a way the set cannot describe; notes
// whether the program is one plain run of literals and classes.
void re_find_first_bytes(regexp* rx);
