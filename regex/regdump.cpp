// Services every part of the pattern engine uses on a compiled program:
// the successor of a node, the display text of a node, the program dump
// with its optimisation summary, and the two-part message builder.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "regex/regcomp.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// The link counts in node units, not bytes, and is added unsigned, so a successor always lies
// after its node. A link of 0 marks a node without one, and the shared dummy node has none either.
pattern_node* re_successor_node(pattern_node* n) {
  if (!n || n == &TN_regex_dummy) return nullptr;
  const uint32_t offset = re_link(n);
  if (!offset) return nullptr;
  return n + offset;
}

void re_describe_node(SV* sv, const pattern_node* n) {
  const uint8_t op = n->node_op;
  // Must come before the switch, since the opcode indexes the name table in every case below.
  if (op >= rop::COUNT) re_compile_fail("corrupted regexp opcode");
  std::string text;
  switch (op) {
    case rop::EXACT:
    case rop::EXACTF:
    case rop::EXACTFL:
      text = format_text("%s <%s%s%s>", TN_regex_node_names[op], TN_regex_colors[0],
                         re_str_bytes(n), TN_regex_colors[1]);
      break;
    case rop::CURLY:
    case rop::CURLYX:
      text = format_text("%s {%d,%d}", TN_regex_node_names[op], re_arg_min(n), re_arg_max(n));
      break;
    case rop::CURLYN:
    case rop::CURLYM:
      text = format_text("%s[%d] {%d,%d}", TN_regex_node_names[op], n->node_flags, re_arg_min(n),
                         re_arg_max(n));
      break;
    case rop::REF:
    case rop::REFF:
    case rop::REFFL:
    case rop::OPEN:
    case rop::CLOSE:
    case rop::GROUPP:
      text = format_text("%s%d", TN_regex_node_names[op], re_arg(n));
      break;
    case rop::IFMATCH:
    case rop::UNLESSM:
      text = format_text("%s[-%d]", TN_regex_node_names[op], n->node_flags);
      break;
    default:
      text = TN_regex_node_names[op];
      break;
  }
  sv_set_bytes(sv, text.data(), text.size());
}

// Dumps nodes from node up to stop, or through END when stop is null, and returns the first
// position not dumped. Operators with a nested body recurse, and the caller resumes from the
// returned position.
pattern_node* re_dump_nodes(pattern_node* program, pattern_node* node, pattern_node* stop,
                            SV* scratch, int32_t indent) {
  // The loop tests the opcode of the node just handled, so END itself is still printed before the
  // walk stops.
  uint8_t op = rop::EXACT;  // anything but END
  while (op != rop::END && (!stop || node < stop)) {
    op = node->node_op;
    // Lowered before printing, so that a CLOSE lines up with its OPEN: an OPEN at indent 1 puts
    // its body at 2 and its CLOSE back at 1.
    if (op == rop::CLOSE) --indent;
    pattern_node* next = re_successor_node(node);
    // Optimized-away nodes are not printed, but the walk still has to step over them.
    if (op != rop::OPTIMIZED) {
      re_describe_node(scratch, node);
      std::fprintf(stderr, "%4d:%*s%s", static_cast<int>(node - program), 2 * indent + 1, "",
                   sv_PV(scratch));
      // 0 can stand for "no successor" because links only lead forward, so no node has the
      // program's first slot as its successor.
      std::fprintf(stderr, "(%d)\n", next ? static_cast<int>(next - program) : 0);
    }
    const uint8_t family = re_family(op);
    if (family == rop::BRANCHJ) {
      // When the branch links to a LONGJMP, the body runs on to that jump's target. The limit is
      // then clipped to stop, or the nested call would run past the range this call was given.
      pattern_node* until = next && next->node_op == rop::LONGJMP ? re_successor_node(next) : next;
      if (stop && (!until || until > stop)) until = stop;
      node = re_dump_nodes(program, node + 2, until, scratch, indent + 1);
    } else if (family == rop::BRANCH) {
      node = re_dump_nodes(program, node + 1, next, scratch, indent + 1);
    } else if (op == rop::CURLY) {
      // A stop one unit on still dumps the whole operand, as stop is tested only before a node
      // begins.
      node = re_dump_nodes(program, node + 2, node + 3, scratch, indent + 1);
    } else if (family == rop::CURLY && op != rop::CURLYX) {
      node = re_dump_nodes(program, node + 2, next, scratch, indent + 1);
    } else if (op == rop::PLUS || op == rop::STAR) {
      node = re_dump_nodes(program, node + 1, node + 2, scratch, indent + 1);
    } else {
      // Advances by the node's size rather than its link, so nodes that the links jump over are
      // listed too.
      node += re_node_units(node);
    }
    // CURLYX does not recurse: its body is walked by this same loop, one level deeper until
    // WHILEM, which is itself printed at the inner level. The saved op is tested because node has
    // already moved on.
    if (op == rop::CURLYX || op == rop::OPEN)
      ++indent;
    else if (op == rop::WHILEM)
      --indent;
  }
  return node;
}

void re_dump_summary(regexp* rx) {
  SV* scratch = sv_new_temp();
  pattern_node* program = re_program(rx);
  // Starts one past the program's first node, which holds the magic number in its flags.
  re_dump_nodes(program, program + 1, nullptr, scratch, 0);

  const substr_info* si = rx->substr_info;
  const char* c0 = TN_regex_colors[0];
  const char* c1 = TN_regex_colors[1];
  if (si && si->fixed_str)
    std::fprintf(stderr, "anchored `%s%s%s'%s at %d ", c0, sv_PV(si->fixed_str), c1,
                 (si->fixed_str->FLAGS & TAIL) ? "$" : "", si->fixed_at);
  if (si && si->float_str)
    std::fprintf(stderr, "floating `%s%s%s'%s at %d..%u ", c0, sv_PV(si->float_str), c1,
                 (si->float_str->FLAGS & TAIL) ? "$" : "", si->float_from,
                 static_cast<unsigned>(si->float_to));
  // With a check string, the noscan and isall words fall inside the parenthesis opened here and
  // closed after them; without one they are printed bare.
  const bool check = si && si->check_str;
  if (check)
    std::fprintf(stderr, "%s",
                 si->check_str == si->float_str ? "(checking floating" : "(checking anchored");
  if (rx->rx_flags & rxf::NOSCAN) std::fprintf(stderr, " noscan");
  if (rx->rx_flags & rxf::ISALL) std::fprintf(stderr, " isall");
  if (check) std::fprintf(stderr, ") ");
  if (rx->start_class) {
    // The scratch scalar can be reused, since the dump has already printed its text.
    re_describe_node(scratch, rx->start_class);
    std::fprintf(stderr, "stclass `%s' ", sv_PV(scratch));
  }
  if (rx->rx_flags & rxf::ANCHORED_ANY) {
    std::fprintf(stderr, "anchored");
    if (rx->rx_flags & rxf::ANCHORED_BOL) std::fprintf(stderr, "(BOL)");
    if (rx->rx_flags & rxf::ANCHORED_MBOL) std::fprintf(stderr, "(MBOL)");
    if (rx->rx_flags & rxf::ANCHORED_GPOS) std::fprintf(stderr, "(GPOS)");
    std::fprintf(stderr, " ");
  }
  if (rx->rx_flags & rxf::GPOS_USED) std::fprintf(stderr, "GPOS ");
  if (rx->rx_flags & rxf::PLUS_START) std::fprintf(stderr, "plus ");
  if (rx->rx_flags & rxf::IMPLICIT) std::fprintf(stderr, "implicit ");
  std::fprintf(stderr, "minlen %ld ", static_cast<long>(rx->minlen));
  if (rx->rx_flags & rxf::WITH_EVAL) std::fprintf(stderr, "with eval ");
  std::fprintf(stderr, "\n");
}

// Joins both parts into one format string, so directives in either part draw on args in order.
void re_fatal_error_args(const char* first, const char* second, const fmt_arg* args,
                         size_t nargs) {
  constexpr size_t BUFFER = 512;
  constexpr size_t TEXT_ROOM = BUFFER - 2;  // room for the newline and the NUL
  char buf[BUFFER];
  size_t l1 = std::strlen(first);
  if (l1 > TEXT_ROOM) l1 = TEXT_ROOM;
  size_t l2 = std::strlen(second);
  // Clamping l1 first keeps this subtraction from wrapping. With lengths 500 and 50, l2 becomes
  // 10, the newline lands at index 510 and the NUL at 511.
  if (l2 > TEXT_ROOM - l1) l2 = TEXT_ROOM - l1;
  std::memcpy(buf, first, l1);
  std::memcpy(buf + l1, second, l2);
  buf[l1 + l2] = '\n';
  buf[l1 + l2 + 1] = '\0';
  // Expanded into a separate string, because buf is still being read as the format.
  std::string message;
  format_native(message, buf, args, nargs);
  // Expansion can outgrow the buffer, so at most 511 bytes are kept; a longer message loses its
  // tail, newline included.
  const size_t keep = message.size() < BUFFER - 1 ? message.size() : BUFFER - 1;
  std::memcpy(buf, message.data(), keep);
  buf[keep] = '\0';
  // Passed through "%s" so that percent signs brought in by the arguments are not read as
  // directives again.
  fatal_error("%s", static_cast<const char*>(buf));
}
