// The compiled pattern: the regexp record, its optimisation data and the
// node program of 4-byte units that the matcher interprets.
//
// A record is one allocation: the header below, node 0 (the magic unit)
// and then `program_units` units of program starting at node 1. Node and
// successor numbers in the dumps and traces are unit offsets from node 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/fmt_args.h"
#include "values/sv.h"

struct PMOP;

// ---- rx_flags ----
namespace rxf {
constexpr uint16_t ANCHORED_BOL = 0x0001;
constexpr uint16_t ANCHORED_MBOL = 0x0002;
constexpr uint16_t ANCHORED_GPOS = 0x0004;
constexpr uint16_t ANCHORED_ANY = 0x0007;  // any of the three anchorings
constexpr uint16_t PLUS_START = 0x0008;
constexpr uint16_t IMPLICIT = 0x0010;
constexpr uint16_t NOSCAN = 0x0020;
constexpr uint16_t GPOS_USED = 0x0040;
constexpr uint16_t ISALL = 0x0080;
constexpr uint16_t HAS_LOOKBEHIND = 0x0100;
constexpr uint16_t WITH_EVAL = 0x0200;
constexpr uint16_t LOCALE_USED = 0x0400;
// The pattern op's modifiers as compiled (pmflags & 0xF800).
constexpr uint16_t PM_BITS = 0xF800;
constexpr uint16_t PM_LOCALE = 0x0800;
constexpr uint16_t PM_m = 0x1000;
constexpr uint16_t PM_s = 0x2000;
constexpr uint16_t PM_i = 0x4000;
constexpr uint16_t PM_x = 0x8000;
}  // namespace rxf

// ---- exec_flags, the last argument of the exec hook ----
namespace exf {
constexpr uint32_t COPY_SUBJECT = 0x1;  // keep a private copy of the subject
constexpr uint32_t CHECK_DONE = 0x2;    // the caller already tested the check string
}  // namespace exf

// ---- anyof_flags ----
namespace anyof {
constexpr uint8_t INVERT = 0x40;
constexpr uint8_t FOLD = 0x20;
constexpr uint8_t LOCALE_FOLD = 0x10;
constexpr uint8_t RT_WORD = 0x08;
constexpr uint8_t RT_NONWORD = 0x04;
constexpr uint8_t RT_SPACE = 0x02;
constexpr uint8_t RT_NONSPACE = 0x01;
// The bits whose tests depend on the locale at match time.
constexpr uint8_t LOCALE_TESTS = LOCALE_FOLD | RT_WORD | RT_NONWORD | RT_SPACE | RT_NONSPACE;
}  // namespace anyof

// ---- opcodes ----
namespace rop {
enum re_op : uint8_t {
  END = 0,
  SUCCEED = 1,
  BOL = 2,
  MBOL = 3,
  SBOL = 4,
  EOS = 5,
  EOL = 6,
  MEOL = 7,
  SEOL = 8,
  BOUND = 9,
  BOUNDL = 10,
  NBOUND = 11,
  NBOUNDL = 12,
  GPOS = 13,
  ANY = 14,
  SANY = 15,
  ANYOF = 16,
  ALNUM = 17,
  ALNUML = 18,
  NALNUM = 19,
  NALNUML = 20,
  SPACE = 21,
  SPACEL = 22,
  NSPACE = 23,
  NSPACEL = 24,
  DIGIT = 25,
  NDIGIT = 26,
  BRANCH = 27,
  BACK = 28,
  EXACT = 29,
  EXACTF = 30,
  EXACTFL = 31,
  NOTHING = 32,
  TAIL = 33,
  STAR = 34,
  PLUS = 35,
  CURLY = 36,
  CURLYN = 37,
  CURLYM = 38,
  CURLYX = 39,
  WHILEM = 40,
  OPEN = 41,
  CLOSE = 42,
  REF = 43,
  REFF = 44,
  REFFL = 45,
  IFMATCH = 46,
  UNLESSM = 47,
  SUSPEND = 48,
  IFTHEN = 49,
  GROUPP = 50,
  LONGJMP = 51,
  BRANCHJ = 52,
  EVAL = 53,
  MINMOD = 54,
  LOGICAL = 55,
  RENUM = 56,
  OPTIMIZED = 57,
};
constexpr int COUNT = 58;
}  // namespace rop

// Name of each opcode as the dumps print it.
inline constexpr const char* TN_regex_node_names[rop::COUNT] = {
    "END",     "SUCCEED", "BOL",     "MBOL",    "SBOL",    "EOS",     "EOL",     "MEOL",
    "SEOL",    "BOUND",   "BOUNDL",  "NBOUND",  "NBOUNDL", "GPOS",    "ANY",     "SANY",
    "ANYOF",   "ALNUM",   "ALNUML",  "NALNUM",  "NALNUML", "SPACE",   "SPACEL",  "NSPACE",
    "NSPACEL", "DIGIT",   "NDIGIT",  "BRANCH",  "BACK",    "EXACT",   "EXACTF",  "EXACTFL",
    "NOTHING", "TAIL",    "STAR",    "PLUS",    "CURLY",   "CURLYN",  "CURLYM",  "CURLYX",
    "WHILEM",  "OPEN",    "CLOSE",   "REF",     "REFF",    "REFFL",   "IFMATCH", "UNLESSM",
    "SUSPEND", "IFTHEN",  "GROUPP",  "LONGJMP", "BRANCHJ", "EVAL",    "MINMOD",  "LOGICAL",
    "RENUM",   "OPTIMIZED"};

// Family of each opcode, given as the opcode that names the family.
inline constexpr uint8_t TN_regex_node_family[rop::COUNT] = {
    rop::END,     rop::END,     rop::BOL,     rop::BOL,     rop::BOL,     rop::EOL,
    rop::EOL,     rop::EOL,     rop::EOL,     rop::BOUND,   rop::BOUND,   rop::NBOUND,
    rop::NBOUND,  rop::GPOS,    rop::ANY,     rop::ANY,     rop::ANYOF,   rop::ALNUM,
    rop::ALNUM,   rop::NALNUM,  rop::NALNUM,  rop::SPACE,   rop::SPACE,   rop::NSPACE,
    rop::NSPACE,  rop::DIGIT,   rop::NDIGIT,  rop::BRANCH,  rop::BACK,    rop::EXACT,
    rop::EXACT,   rop::EXACT,   rop::NOTHING, rop::NOTHING, rop::STAR,    rop::PLUS,
    rop::CURLY,   rop::CURLY,   rop::CURLY,   rop::CURLY,   rop::WHILEM,  rop::OPEN,
    rop::CLOSE,   rop::REF,     rop::REF,     rop::REF,     rop::BRANCHJ, rop::BRANCHJ,
    rop::BRANCHJ, rop::BRANCHJ, rop::GROUPP,  rop::LONGJMP, rop::BRANCHJ, rop::EVAL,
    rop::MINMOD,  rop::LOGICAL, rop::BRANCHJ, rop::NOTHING};

// Argument units after the node's own unit. Literal nodes (EXACT family)
// have a variable length and show 0 here: see re_node_units.
inline constexpr uint8_t TN_regex_node_arg_units[rop::COUNT] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // END .. SANY
    9,                                               // ANYOF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // ALNUM .. NDIGIT
    0, 0,                                            // BRANCH, BACK
    0, 0, 0,                                         // EXACT, EXACTF, EXACTFL (variable)
    0, 0, 0, 0,                                      // NOTHING, TAIL, STAR, PLUS
    1, 1, 1, 1,                                      // CURLY, CURLYN, CURLYM, CURLYX
    0,                                               // WHILEM
    1, 1, 1, 1, 1,                                   // OPEN, CLOSE, REF, REFF, REFFL
    1, 1, 1, 1,                                      // IFMATCH, UNLESSM, SUSPEND, IFTHEN
    1, 1, 1, 1,                                      // GROUPP, LONGJMP, BRANCHJ, EVAL
    0, 0,                                            // MINMOD, LOGICAL
    1,                                               // RENUM
    0};                                              // OPTIMIZED

// ---- constants of the program format ----
constexpr uint8_t RE_MAGIC = 0x9C;          // flags byte of node 0
constexpr uint8_t RE_FILLER = 0xDE;         // flags byte as emitted
constexpr uint16_t RE_INFINITY = 0x7FFF;    // max of a repeat that is unbounded
constexpr int32_t RE_MAX_FINITE_COUNT = 32766;
constexpr int32_t RE_UNBOUNDED = 0x7FFFFFFF;  // offset or length without bound
constexpr int32_t RE_MAX_LITERAL_PARSED = 127;  // bytes per literal node from the parser
constexpr int32_t RE_MAX_LITERAL_MERGED = 255;  // bytes per literal node after merging
constexpr int32_t RE_ANYOF_UNITS = 10;          // an ANYOF node in all
constexpr int32_t RE_ANYOF_BITMAP_BYTES = 32;

// ---- the node unit ----
struct pattern_node {
  uint8_t node_flags;
  uint8_t node_op;
  uint16_t node_next;  // units to the next node; 0 for none
};
static_assert(sizeof(pattern_node) == 4);
static_assert(alignof(pattern_node) <= 8);

// Opcodes whose link is their 32-bit argument instead of node_next.
inline bool re_op_links_by_arg(uint8_t op) {
  constexpr uint64_t by_arg = (uint64_t{1} << rop::IFMATCH) | (uint64_t{1} << rop::UNLESSM) |
                              (uint64_t{1} << rop::SUSPEND) | (uint64_t{1} << rop::IFTHEN) |
                              (uint64_t{1} << rop::LONGJMP) | (uint64_t{1} << rop::BRANCHJ) |
                              (uint64_t{1} << rop::RENUM);
  return op < 64 && ((by_arg >> op) & 1) != 0;
}

inline uint8_t re_family(uint8_t op) { return op < rop::COUNT ? TN_regex_node_family[op] : op; }

// Nodes that match exactly one byte.
inline bool re_is_one_byte_op(uint8_t op) {
  switch (op) {
    case rop::ANY: case rop::SANY: case rop::ANYOF: case rop::ALNUM: case rop::ALNUML:
    case rop::NALNUM: case rop::NALNUML: case rop::SPACE: case rop::SPACEL: case rop::NSPACE:
    case rop::NSPACEL: case rop::DIGIT: case rop::NDIGIT:
      return true;
    default:
      return false;
  }
}

// Nodes whose match length is not fixed.
inline bool re_is_variable_length_op(uint8_t op) {
  switch (op) {
    case rop::BRANCH: case rop::BACK: case rop::STAR: case rop::PLUS: case rop::CURLY:
    case rop::CURLYX: case rop::REF: case rop::REFF: case rop::REFFL: case rop::WHILEM:
    case rop::CURLYM: case rop::CURLYN: case rop::BRANCHJ: case rop::IFTHEN: case rop::SUSPEND:
      return true;
    default:
      return false;
  }
}

// ---- argument accessors (the unit after the node) ----

// u32 argument: group number, data-slot index, or the 32-bit link.
inline uint32_t re_arg(const pattern_node* n) {
  uint32_t v;
  std::memcpy(&v, n + 1, sizeof v);
  return v;
}
inline void re_set_arg(pattern_node* n, uint32_t v) { std::memcpy(n + 1, &v, sizeof v); }

// Repeat bounds: u16 min, then u16 max, in the argument unit.
inline uint16_t re_arg_min(const pattern_node* n) {
  uint16_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(n + 1), sizeof v);
  return v;
}
inline uint16_t re_arg_max(const pattern_node* n) {
  uint16_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(n + 1) + 2, sizeof v);
  return v;
}
inline void re_set_arg_min(pattern_node* n, uint16_t v) {
  std::memcpy(reinterpret_cast<unsigned char*>(n + 1), &v, sizeof v);
}
inline void re_set_arg_max(pattern_node* n, uint16_t v) {
  std::memcpy(reinterpret_cast<unsigned char*>(n + 1) + 2, &v, sizeof v);
}

// Literal nodes: a length byte, the bytes, a NUL, padded to whole units.
inline uint8_t re_str_len(const pattern_node* n) {
  return *reinterpret_cast<const unsigned char*>(n + 1);
}
inline void re_set_str_len(pattern_node* n, uint8_t len) {
  *reinterpret_cast<unsigned char*>(n + 1) = len;
}
inline char* re_str_bytes(pattern_node* n) { return reinterpret_cast<char*>(n + 1) + 1; }
inline const char* re_str_bytes(const pattern_node* n) {
  return reinterpret_cast<const char*>(n + 1) + 1;
}
// Units of a literal node of len bytes, its own unit included.
constexpr int32_t re_str_units(int32_t len) { return 1 + (len + 5) / 4; }

// Class nodes: the flags byte, the 32-byte bitmap, 3 spare bytes.
inline uint8_t& re_anyof_flags(pattern_node* n) { return *reinterpret_cast<uint8_t*>(n + 1); }
inline uint8_t re_anyof_flags(const pattern_node* n) {
  return *reinterpret_cast<const uint8_t*>(n + 1);
}
inline unsigned char* re_anyof_bitmap(pattern_node* n) {
  return reinterpret_cast<unsigned char*>(n + 1) + 1;
}
inline const unsigned char* re_anyof_bitmap(const pattern_node* n) {
  return reinterpret_cast<const unsigned char*>(n + 1) + 1;
}
inline bool re_anyof_test(const unsigned char* bitmap, unsigned char c) {
  return (bitmap[c >> 3] >> (c & 7)) & 1;
}
inline void re_anyof_set(unsigned char* bitmap, unsigned char c) {
  bitmap[c >> 3] = static_cast<unsigned char>(bitmap[c >> 3] | (1u << (c & 7)));
}

// The node's link in units (argument or node_next by opcode).
inline uint32_t re_link(const pattern_node* n) {
  return re_op_links_by_arg(n->node_op) ? re_arg(n) : n->node_next;
}

// Units the node occupies, its argument units included.
inline int32_t re_node_units(const pattern_node* n) {
  uint8_t op = n->node_op;
  if (op == rop::EXACT || op == rop::EXACTF || op == rop::EXACTFL) return re_str_units(re_str_len(n));
  if (op >= rop::COUNT) return 1;
  return 1 + TN_regex_node_arg_units[op];
}
// The node after the node's own units.
inline pattern_node* re_operand(pattern_node* n) { return n + re_node_units(n); }

// ---- optimisation data ----

// The literal substrings: fixed, floating and the check string (which is
// one of the other two and holds no reference of its own).
struct substr_info {
  int32_t fixed_at;
  int32_t fixed_at_max;  // always 0
  SV* fixed_str;
  int32_t float_from;
  int32_t float_to;      // RE_UNBOUNDED when unbounded
  SV* float_str;
  int32_t check_from;
  int32_t check_to;
  SV* check_str;
};

// Extra data of the program. Each slot's letter says how it is released:
// 'n' nothing, 's' drop a value reference, 'o' free an op tree.
struct data_slots {
  uint32_t count;
  char* types;  // count letters, not NUL-terminated
  void** slot;  // count entries
};

// ---- the record ----
struct regexp {
  uint32_t refcnt;
  char** group_start;  // group_count + 1 entries
  char** group_end;
  // The class node a match begins with outside an alternation (also \b
  // and locale classes), or null; its scan skips the runs of a leading
  // PLUS and works under the trace, as the first-byte set does not.
  pattern_node* start_class;
  int32_t minlen;
  int32_t precomp_len;
  uint32_t group_count;
  uint32_t last_group;
  char* precomp;
  char* subject_copy;
  char* subject_begin;
  char* subject_end;
  uint16_t expensive;
  uint16_t rx_flags;
  bool reads_groups;  // a backreference or group condition: the matcher reads captured text
  ::substr_info* substr_info;
  ::data_slots* data_slots;
  int32_t program_units;  // units after node 0
  // Bytes a match can begin with, when the program shows every way it can
  // begin (has_first_bytes); the start loop skips positions outside it.
  // For programs without a start class: alternations and folded literals,
  // which one class node cannot stand for. Left off where there is one.
  bool has_first_bytes;
  unsigned char first_bytes[32];
  // The program is one run of literals and classes without locale tests,
  // then END, with no groups: an attempt is that run's test alone.
  bool is_plain_run;
};

// Node 0 (the magic unit); the program proper starts at node 1.
inline pattern_node* re_program(regexp* rx) { return reinterpret_cast<pattern_node*>(rx + 1); }
inline const pattern_node* re_program(const regexp* rx) {
  return reinterpret_cast<const pattern_node*>(rx + 1);
}
// Number of a node: its distance in units from node 0.
inline int32_t re_node_number(const regexp* rx, const pattern_node* n) {
  return static_cast<int32_t>(n - re_program(rx));
}
// Count of code blocks, kept in node 0's next field.
inline uint16_t re_code_block_count(const regexp* rx) { return re_program(rx)->node_next; }

// ---- the two replaceable entry points ----

// (pattern start, pattern end, pattern op) -> a new record holding one
// reference; reads the op's pmflags and writes them back.
using regex_compile_fn = regexp* (*)(char* start, char* end, PMOP* pm);
// (record, string start, string end, subject begin, minimum end offset,
// studied value or null, data (unused), exec_flags) -> 1 on a match, else 0.
using regex_exec_fn = int (*)(regexp* rx, char* stringarg, char* strend, char* strbeg,
                              int32_t minend, SV* screamer, void* data, uint32_t flags);

extern regex_compile_fn TN_regex_compile_hook;  // starts as re_compile
extern regex_exec_fn TN_regex_exec_hook;        // starts as re_execute

// The built-in compiler (regcomp.cpp) and executor (regexec.cpp).
regexp* re_compile(char* start, char* end, PMOP* pm);
int re_execute(regexp* rx, char* stringarg, char* strend, char* strbeg, int32_t minend,
               SV* screamer, void* data, uint32_t flags);

// Drops one reference; at 0 frees the record and all it owns. Null is ignored.
void regfree(regexp* rx);

// The node the node links to, or null (link 0, or the size-pass dummy).
pattern_node* re_successor_node(pattern_node* n);
// Sets the value to the node's display text.
void re_describe_node(SV* sv, const pattern_node* n);
// Prints the whole program and its summary to standard error.
void re_dump_summary(regexp* rx);
// Prints nodes from first up to (not including) stop, or to END; returns
// the node after the last one printed.
pattern_node* re_dump_nodes(pattern_node* program, pattern_node* first, pattern_node* stop,
                            SV* scratch, int32_t indent);

// Joins the two formats ("/%.127s/: " and the message) and dies with the
// result; the text ends in a newline, so no position is added.
[[noreturn]] void re_fatal_error_args(const char* first, const char* second, const fmt_arg* args,
                                      size_t nargs);
template <class... A>
[[noreturn]] void re_fatal_error(const char* first, const char* second, A&&... a) {
  if constexpr (sizeof...(A) == 0) {
    re_fatal_error_args(first, second, nullptr, 0);
  } else {
    const fmt_arg args[] = {fmt_arg(a)...};
    re_fatal_error_args(first, second, args, sizeof...(A));
  }
}

// ---- globals shared by the compiler, the dumps and the matcher ----

// The four colour strings of TERMCAP_COLORS (empty by default).
extern const char* TN_regex_colors[4];
// Set when the colours must be read again (start-up and each re::install).
extern bool TN_regex_colors_stale;
// Text of the pattern compiled last, for messages of the engine.
extern char* TN_regex_pattern_text;
