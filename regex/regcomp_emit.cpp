// Emission and lexical functions of the pattern compiler.
//
// In the size pass every emission only adds to the unit count; in the emit
// pass it writes into the record, and every write is checked against the
// end of the allocation so that a disagreement between the passes dies
// instead of writing past the block.
#include <cstring>

#include "core/messages.h"
#include "regex/regcomp.h"

namespace {

// Largest unit count the compiler accepts (the record size stays far
// below the limits of a 32-bit count).
constexpr int32_t MAX_PROGRAM_UNITS = 0x1FFFFFFF;

// Compares against the limit minus units before adding, so the sum cannot overflow.
void count_units(int32_t units) {
  regex_compile_state& c = TN_regex_comp;
  if (c.size > MAX_PROGRAM_UNITS - units) re_compile_fail("regexp too big");
  c.size += units;
}

// Room for units more units at the emission point.
void check_room(const pattern_node* at, int32_t units) {
  // Subtracting pointers avoids forming an address beyond the block, and a position already past
  // emit_end gives a negative difference that fails too.
  const regex_compile_state& c = TN_regex_comp;
  if (units < 0 || at < re_program(c.building) || c.emit_end - at < units)
    re_compile_fail("panic: regexp emission beyond the counted size");
}

bool is_extended_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

}  // namespace

// ---- emission ----

pattern_node* re_emit_node(uint8_t op) {
  // In the size pass this returns the dummy and leaves emit in place, so callers get a non-null
  // pointer that stands for no real node.
  regex_compile_state& c = TN_regex_comp;
  pattern_node* ret = c.emit;
  if (re_in_size_pass()) {
    count_units(1);
    return ret;
  }
  check_room(ret, 1);
  ret->node_flags = RE_FILLER;
  ret->node_op = op;
  ret->node_next = 0;
  c.emit = ret + 1;
  return ret;
}

pattern_node* re_emit_arg_node(uint8_t op, uint32_t arg) {
  regex_compile_state& c = TN_regex_comp;
  pattern_node* ret = c.emit;
  if (re_in_size_pass()) {
    count_units(2);
    return ret;
  }
  check_room(ret, 2);
  ret->node_flags = RE_FILLER;
  ret->node_op = op;
  ret->node_next = 0;
  re_set_arg(ret, arg);
  c.emit = ret + 2;
  return ret;
}

void re_emit_byte(uint8_t byte, char* place) {
  // Must come first: in the size pass the place is worked out from the dummy and building is null.
  if (re_in_size_pass()) return;
  const regex_compile_state& c = TN_regex_comp;
  char* lo = reinterpret_cast<char*>(re_program(c.building));
  char* hi = reinterpret_cast<char*>(c.emit_end);
  if (place < lo || place >= hi) re_compile_fail("panic: regexp emission beyond the counted size");
  *place = static_cast<char>(byte);
}

void re_emit_advance(int32_t units) {
  regex_compile_state& c = TN_regex_comp;
  if (re_in_size_pass()) {
    count_units(units);
    return;
  }
  check_room(c.emit, units);
  c.emit += units;
}

// Opens a gap at operand by moving everything up to emit. With operand at unit 5, emit at 8 and a
// two-unit node, units 5 to 7 move to 7 to 9 and emit becomes 10. Links inside the moved block
// survive because they are relative offsets. A link from before operand to beyond it would go
// stale, so callers insert first and chain the preceding node afterwards.
void re_insert_node(uint8_t op, pattern_node* operand) {
  regex_compile_state& c = TN_regex_comp;
  const int32_t units = 1 + (op < rop::COUNT ? TN_regex_node_arg_units[op] : 0);
  if (re_in_size_pass()) {
    count_units(units);
    return;
  }
  pattern_node* src = c.emit;
  check_room(src, units);
  // The lower bound skips node0, which has to stay first; operand may equal emit, and then nothing
  // is moved.
  if (operand < re_program(c.building) + 1 || operand > src)
    re_compile_fail("panic: regexp insertion outside the program");
  // The two ranges can overlap, which memcpy does not allow.
  std::memmove(operand + units, operand, static_cast<size_t>(src - operand) * sizeof(pattern_node));
  c.emit = src + units;
  operand->node_op = op;
  operand->node_next = 0;
  for (int32_t i = 1; i < units; ++i) std::memset(operand + i, 0, sizeof(pattern_node));
}

// Stores the distance in units from node to target, which must not be negative. A 16-bit link
// takes 65535 and dies at 65536; opcodes that link through their argument are bounded by
// RE_UNBOUNDED instead.
void re_set_link(pattern_node* node, pattern_node* target) {
  const ptrdiff_t offset = target - node;
  if (re_op_links_by_arg(node->node_op)) {
    if (offset < 0 || offset > RE_UNBOUNDED) re_compile_fail("regexp too big: link out of range");
    re_set_arg(node, static_cast<uint32_t>(offset));
  } else {
    if (offset < 0 || offset > 0xFFFF)
      re_compile_fail("regexp too big: link beyond 65535 units");
    node->node_next = static_cast<uint16_t>(offset);
  }
}

// Follows links until a node has no successor, then links that one. New nodes start with a link of
// 0, so a freshly emitted or inserted node is its own tail. The size pass returns early because
// the dummy has no chain to walk.
void re_chain_tail(pattern_node* node, pattern_node* target) {
  if (re_in_size_pass() || !node) return;
  pattern_node* scan = node;
  for (;;) {
    pattern_node* next = re_successor_node(scan);
    if (!next) break;
    scan = next;
  }
  re_set_link(scan, target);
}

// The operand begins after the node itself: one unit for BRANCH, two for BRANCHJ with its
// argument. Other opcodes are ignored, which lets parse_group_body call this on each node of a
// chain.
void re_branch_tail(pattern_node* node, pattern_node* target) {
  if (!node || re_in_size_pass()) return;
  const uint8_t family = re_family(node->node_op);
  if (family == rop::BRANCH)
    re_chain_tail(node + 1, target);
  else if (family == rop::BRANCHJ)
    re_chain_tail(node + 2, target);
}

// ---- lexical functions ----

// Skips (?#...) comments and, under x, white space and #-comments.
void re_skip_comments() {
  // Starts again after each skipped item, so mixed runs of comments and white space disappear
  // together. The x flag is read from work_flags each time, so a modifier takes effect as soon as
  // it is stored there.
  regex_compile_state& c = TN_regex_comp;
  for (;;) {
    if (c.parse + 2 < c.parse_end && c.parse[0] == '(' && c.parse[1] == '?' && c.parse[2] == '#') {
      while (c.parse < c.parse_end && *c.parse && *c.parse != ')') ++c.parse;
      if (c.parse < c.parse_end) ++c.parse;
      continue;
    }
    if ((c.work_flags & rxf::PM_x) && c.parse < c.parse_end) {
      if (is_extended_space(*c.parse)) {
        ++c.parse;
        continue;
      }
      if (*c.parse == '#') {
        while (c.parse < c.parse_end && *c.parse != '\n') ++c.parse;
        if (c.parse < c.parse_end) ++c.parse;
        continue;
      }
    }
    return;
  }
}

// The returned pointer may equal parse_end, where the padded copy holds a NUL; callers can
// therefore dereference it and see a character that matches no delimiter.
char* re_next_token() {
  regex_compile_state& c = TN_regex_comp;
  char* ret = c.parse;
  if (c.parse < c.parse_end) ++c.parse;
  re_skip_comments();
  return ret;
}

char* re_skip_extended_space(char* p, char* end) {
  while (p < end) {
    if (is_extended_space(*p)) {
      ++p;
    } else if (*p == '#') {
      while (p < end && *p != '\n') ++p;
      if (p < end) ++p;
    } else {
      break;
    }
  }
  return p;
}

// Only looks ahead and moves nothing. {3}, {3,} and {3,5} qualify; {,5} and {x} do not, so their
// brace is not a quantifier.
bool re_is_braced_count(const char* p) {
  const char* end = TN_regex_comp.parse_end;
  auto digit = [&](const char* q) { return q < end && *q >= '0' && *q <= '9'; };
  if (p >= end || *p != '{') return false;
  ++p;
  if (!digit(p)) return false;
  while (digit(p)) ++p;
  if (p < end && *p == ',') ++p;
  while (digit(p)) ++p;
  return p < end && *p == '}';
}
