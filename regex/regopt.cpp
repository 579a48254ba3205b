// The pattern optimiser: the start scan (anchoring, start class), the
// study walk that rewrites the program in place (literal merging, link
// folding, CURLYN and CURLYM, look-behind distances) while it collects the
// least match length and the longest fixed and floating literal
// substrings, and the choice of the check string.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/strsearch.h"
#include "regex/regcomp.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// scan_flags
constexpr uint32_t RUN_AT_EOL = 0x1;
constexpr uint32_t RUN_AT_MEOL = 0x2;
constexpr uint32_t FIXED_AT_EOL = 0x4;
constexpr uint32_t FIXED_AT_MEOL = 0x8;
constexpr uint32_t FLOAT_AT_EOL = 0x10;
constexpr uint32_t FLOAT_AT_MEOL = 0x20;
// Handed down to the walk of a repeat's operand, so that runs inside it start at an unbounded most
// offset when something before the repeat had no upper length.
constexpr uint32_t POSITION_UNBOUNDED = 0x40;
// CONTAINS_GROUPS and ONE_GROUP exclude each other when a walk sets them: ONE_GROUP means a single
// group wraps the whole operand, CONTAINS_GROUPS any other arrangement of groups.
constexpr uint32_t CONTAINS_GROUPS = 0x80;
constexpr uint32_t ONE_GROUP = 0x100;
constexpr uint32_t CONTAINS_CODE = 0x200;
constexpr uint32_t RUN_EOL_BITS = RUN_AT_EOL | RUN_AT_MEOL;
constexpr uint32_t FIXED_EOL_BITS = FIXED_AT_EOL | FIXED_AT_MEOL;
constexpr uint32_t FLOAT_EOL_BITS = FLOAT_AT_EOL | FLOAT_AT_MEOL;
// The end-of-line bits of the run, shifted by these amounts, land on the bits of the slot that
// receives it: 0x2 << 2 is 0x8 (FIXED_AT_MEOL) and 0x2 << 4 is 0x20 (FLOAT_AT_MEOL). The flag
// values and the shifts must change together.
constexpr int FIXED_SHIFT = 2;
constexpr int FLOAT_SHIFT = 4;
constexpr uint32_t PAREN_BITS = CONTAINS_GROUPS | ONE_GROUP;

// walk flags
constexpr uint32_t COLLECT_SUBSTRINGS = 0x400;

// A 64-bit copy of the limit, so that sums and products are formed in 64 bits before clamp32
// brings them back to 32.
constexpr int64_t UNBOUNDED = RE_UNBOUNDED;

// Longest run of literal text a repeat may build by copying its operand.
constexpr int64_t MAX_REPEATED_RUN = int64_t{1} << 20;

// What a walk knows about literal text so far: an open run that adjacent literals extend, and the
// best fixed and floating strings it is compared with when it closes. Records made for branches
// and look-around bodies leave the strings null, which works because those walks don't collect.
struct substring_scan {
  // At the walk's current point, text lies between least_offset and least_offset + offset_spread
  // bytes from the start of the match.
  int32_t least_offset = 0;
  int32_t offset_spread = 0;
  SV* run_text = nullptr;
  // Set to -1 when a run is closed, which tells the next literal to note a new start. The initial
  // 0 serves the first run, whose start offsets are already 0.
  int32_t run_end = 0;
  int32_t run_start_least = 0;
  int32_t run_start_most = 0;
  // Points at best_fixed until something of varying length has been passed, then at best_float for
  // the rest of the walk.
  SV** target_slot = nullptr;
  SV* best_fixed = nullptr;
  int32_t best_fixed_offset = 0;
  SV* best_float = nullptr;
  int32_t best_float_least = 0;
  int32_t best_float_most = 0;
  uint32_t flags = 0;
};

pattern_node* g_program_end = nullptr;  // one past the program being studied

// Offsets and lengths are 32-bit; sums saturate at the unbounded value.
int32_t clamp32(int64_t v) {
  if (v > UNBOUNDED) return RE_UNBOUNDED;
  if (v < -UNBOUNDED) return -RE_UNBOUNDED;
  return static_cast<int32_t>(v);
}

int32_t str_len(SV* sv) { return sv_CUR(sv); }

void use_floating_slot(substring_scan* d) { d->target_slot = &d->best_float; }

// Closes the open run. The run replaces the string in the current slot if it wins the comparison,
// and is emptied either way, so callers use this wherever the next text can't directly follow the
// last.
void study_commit(substring_scan* d) {
  const int32_t l = str_len(d->run_text);
  const int32_t old_l = str_len(*d->target_slot);
  // On equal length the earlier string stays, unless the new run stands before an end of line: in
  // foo.*bar.*baz$ the floating slot takes bar first and then baz. An empty run before an end of
  // line can also win against an empty slot.
  if (l >= old_l && (l > old_l || (d->flags & RUN_EOL_BITS))) {
    sv_set_bytes(*d->target_slot, sv_PV(d->run_text), static_cast<size_t>(l));
    if (d->target_slot == &d->best_fixed) {
      // An empty run has no noted start of its own, so the current offset stands for it.
      d->best_fixed_offset = l ? d->run_start_least : d->least_offset;
      if (d->flags & RUN_EOL_BITS)
        d->flags |= (d->flags & RUN_EOL_BITS) << FIXED_SHIFT;
      else
        d->flags &= ~FIXED_EOL_BITS;
    } else {
      d->best_float_least = l ? d->run_start_least : d->least_offset;
      d->best_float_most =
          l ? d->run_start_most : clamp32(int64_t{d->least_offset} + d->offset_spread);
      if (d->flags & RUN_EOL_BITS)
        d->flags |= (d->flags & RUN_EOL_BITS) << FLOAT_SHIFT;
      else
        d->flags &= ~FLOAT_EOL_BITS;
    }
  }
  sv_set_bytes(d->run_text, "", 0);
  d->run_end = -1;
  d->flags &= ~RUN_EOL_BITS;
}

bool is_start_class_op(uint8_t op) {
  if (op == rop::ANYOF) return true;
  // Relies on the character class opcodes lying in one unbroken range from ALNUM to NDIGIT.
  if (op >= rop::ALNUM && op <= rop::NDIGIT) return true;
  const uint8_t family = re_family(op);
  return family == rop::BOUND || family == rop::NBOUND;
}

// Merges the literal nodes and absorbs the NOTHING-family nodes that
// follow a literal node.
void merge_literals(pattern_node* scan) {
  pattern_node* n = re_successor_node(scan);
  bool string_ok = true;
  pattern_node* stop = scan;
  // The unit right after the literal's text. A successor beyond it is not adjacent, and its text
  // can't be joined on.
  pattern_node* next = scan + re_str_units(re_str_len(scan));
  while (n &&
         (re_family(n->node_op) == rop::NOTHING || (string_ok && n->node_op == scan->node_op)) &&
         n->node_next && int32_t{scan->node_next} + n->node_next < 32767) {
    // From here on text is no longer merged, but links of NOTHING-family nodes are still added to
    // scan's own.
    if (n->node_op == rop::TAIL || n > next) string_ok = false;
    if (re_family(n->node_op) == rop::NOTHING) {
      scan->node_next = static_cast<uint16_t>(scan->node_next + n->node_next);
      next = n + 1;
      if (string_ok) stop = n;
      n = re_successor_node(n);
    } else {
      const int32_t old_len = re_str_len(scan);
      const int32_t add = re_str_len(n);
      // The successor and the link of n are read before the memmove, because the moved text may
      // overwrite n's header. Joining "de" to "abc" writes from byte 3 of scan's text, which can
      // run into the units n occupies.
      pattern_node* after = re_successor_node(n);
      // The length is kept in 8 bits, so a literal that would pass the limit stays a separate
      // node.
      if (old_len + add > RE_MAX_LITERAL_MERGED) break;
      scan->node_next = static_cast<uint16_t>(scan->node_next + n->node_next);
      re_set_str_len(scan, static_cast<uint8_t>(old_len + add));
      next = n + re_str_units(add);
      std::memmove(re_str_bytes(scan) + old_len, re_str_bytes(n), static_cast<size_t>(add) + 1);
      if (string_ok) stop = next - 1;
      n = after;
    }
  }
  // Units swallowed by the longer text's tail or by skipped nodes are turned into OPTIMIZED with
  // no link, so that stale headers aren't taken for live nodes. TAIL nodes keep their opcode.
  for (n = scan + re_str_units(re_str_len(scan)); n <= stop; ++n) {
    if (n->node_op != rop::TAIL && n->node_op != rop::OPTIMIZED) {
      n->node_op = rop::OPTIMIZED;
      n->node_next = 0;
    }
  }
}

// Adds the links of the NOTHING-family and LONGJMP successors to the node's own.
void fold_links(pattern_node* scan) {
  const bool by_arg = re_op_links_by_arg(scan->node_op);
  // Nodes that link through their argument have room for large distances; the others hold the link
  // in 16 bits.
  const int64_t limit = by_arg ? UNBOUNDED : 65535;
  int64_t off = re_link(scan);
  pattern_node* n = scan;
  for (;;) {
    n = re_successor_node(n);
    if (!n) break;
    int64_t step = 0;
    if (re_family(n->node_op) == rop::NOTHING)
      step = n->node_next;
    else if (n->node_op == rop::LONGJMP)
      step = re_arg(n);
    // Stopping early is harmless, since the shorter link still leads to the same place through the
    // remaining nodes. A link of 4 to a NOTHING whose own link is 3 becomes 7.
    if (!step || off + step >= limit) break;
    off += step;
  }
  if (by_arg)
    re_set_arg(scan, static_cast<uint32_t>(off));
  else
    scan->node_next = static_cast<uint16_t>(off);
}

// The NOTHING-family successors of a repeat, folded into its node_next.
void fold_repeat_tail(pattern_node* node) {
  for (;;) {
    pattern_node* next = re_successor_node(node);
    if (!next || re_family(next->node_op) != rop::NOTHING || !next->node_next) break;
    if (int32_t{node->node_next} + next->node_next >= 65535) break;
    // The link is stored on each round because re_successor_node reads it to find the next
    // candidate. LONGJMP is not followed here, unlike in fold_links.
    node->node_next = static_cast<uint16_t>(node->node_next + next->node_next);
  }
}

// Declared ahead because the rewrite of a complex repeat walks its operand again through re_study,
// which itself calls that rewrite.
int32_t re_study(pattern_node** scanp, int32_t* deltap, pattern_node* last, substring_scan* data,
                 uint32_t walk_flags);

// CURLYX rewrites after its operand was studied (a record is present).
void rewrite_complex_repeat(pattern_node* oscan, substring_scan* data, int32_t minnext,
                            int32_t deltanext) {
  // An operand holding a code block keeps the general CURLYX form.
  if (data->flags & CONTAINS_CODE) return;
  // One group around exactly one byte, as in (a) or ([x-z]), becomes CURLYN: the group's nodes are
  // retired and the repeat itself carries the group number.
  if ((data->flags & ONE_GROUP) && deltanext == 0 && minnext == 1) {
    pattern_node* open = oscan + 2;
    pattern_node* body = open->node_op == rop::OPEN ? re_successor_node(open) : nullptr;
    if (body && (re_is_one_byte_op(body->node_op) ||
                 (re_family(body->node_op) == rop::EXACT && re_str_len(body) == 1))) {
      pattern_node* close = re_successor_node(body);
      if (close && close->node_op == rop::CLOSE) {
        // The group number fits these 8 bits because re_study withholds ONE_GROUP from groups
        // numbered above 255.
        oscan->node_flags = static_cast<uint8_t>(re_arg(close));
        oscan->node_op = rop::CURLYN;
        open->node_op = rop::NOTHING;
        open[1].node_op = rop::OPTIMIZED;
        open[1].node_next = 0;
        // With no link the one-byte node stands alone as the operand, instead of leading on to the
        // retired CLOSE.
        body->node_next = 0;
        close->node_op = rop::OPTIMIZED;
        close[1].node_op = rop::OPTIMIZED;
        close[1].node_next = 0;
        return;
      }
    }
  }
  // A fixed-length operand with no groups, or with one group wrapping all of it, becomes CURLYM.
  if (!(data->flags & CONTAINS_GROUPS) && deltanext == 0) {
    pattern_node* nxt = oscan + 2;
    pattern_node* nxt2;
    oscan->node_op = rop::CURLYM;
    while ((nxt2 = re_successor_node(nxt)) && nxt2->node_op != rop::WHILEM) nxt = nxt2;
    // The loop stops with nxt on the node before WHILEM; an operand chain without a WHILEM means a
    // broken program, so compiling stops.
    if (!nxt2) re_compile_fail("panic opt close");
    // The operand now ends by itself instead of returning to a loop node.
    nxt2->node_op = rop::SUCCEED;
    if (data->flags & ONE_GROUP) {
      pattern_node* open = oscan + 2;
      if (nxt->node_op != rop::CLOSE) re_compile_fail("panic opt close");
      oscan->node_flags = static_cast<uint8_t>(re_arg(nxt));
      open->node_op = rop::OPTIMIZED;
      nxt->node_op = rop::OPTIMIZED;
      open[1].node_op = rop::OPTIMIZED;
      nxt[1].node_op = rop::OPTIMIZED;
      open[1].node_next = 0;
      nxt[1].node_next = 0;
      int32_t ignored = 0;
      pattern_node* from = open;
      // With the group's nodes retired, the operand is walked again up to the former CLOSE just
      // for the in-place rewrites; no record is passed, so the outer offsets and flags aren't
      // counted twice.
      re_study(&from, &ignored, nxt, nullptr, 0);
    } else {
      oscan->node_flags = 0;
    }
  }
}

// The run after a repeat: the part the operand added is repeated min times
// and, when the count varies, becomes the new open run.
void update_after_repeat(substring_scan* data, int64_t pos_before, int32_t minnext,
                         int32_t deltanext, int32_t mincount, int32_t maxcount, bool is_inf) {
  SV* part = nullptr;
  // The operand's walk has already added one pass to the offsets when it was collecting, which it
  // does only for a nonzero minimum. That pass is taken out of the sums below.
  const int32_t counted = mincount != 0 ? 1 : 0;
  if (data->run_end > 0 && mincount != 0) {
    // Splits the run where the operand began. For ab(?:cd){3} pos_before is 2 and the run is
    // "abcd", so old is 2 and part is "cd".
    const int64_t b = std::max<int64_t>(pos_before, data->run_start_least);
    TN_ASSERT(sv_kind(data->run_text) >= SVt_PV && (data->run_text->FLAGS & POK));
    const int32_t have = str_len(data->run_text);
    const int32_t old = static_cast<int32_t>(std::min<int64_t>(b - data->run_start_least, have));
    const int32_t l = have - old;
    part = sv_new_bytes("", 0);
    sv_set_bytes(part, sv_PV(data->run_text) + old, static_cast<size_t>(l));
    // Copies join up only if the operand has one length and its text begins right at its start. In
    // (?:.cd){3} the run starts one byte later, so b differs from pos_before and "cd" is not
    // multiplied.
    if (deltanext == 0 && pos_before == b && mincount > 1 &&
        int64_t{l} * mincount + old > MAX_REPEATED_RUN) {
      // Nested fixed repeats multiply the run; past the limit the run
      // ends here instead (what it holds so far is still a valid string).
      study_commit(data);
      // Clearing part also keeps the branch for varying counts from opening a new run with it.
      sv_release(part);
      part = nullptr;
    } else if (deltanext == 0 && pos_before == b && mincount > 1) {
      std::string repeated;
      repeated.reserve(static_cast<size_t>(l) * static_cast<size_t>(mincount));
      for (int32_t i = 0; i < mincount; ++i) repeated.append(sv_PV(part), static_cast<size_t>(l));
      sv_set_bytes(part, repeated.data(), repeated.size());
      // The head is copied out first, since sv_set_bytes overwrites the buffer it comes from.
      // Continuing ab(?:cd){3}, the run becomes "abcdcdcd" and run_end goes from 4 to 8.
      std::string run(sv_PV(data->run_text), static_cast<size_t>(old));
      run += repeated;
      sv_set_bytes(data->run_text, run.data(), run.size());
      data->run_end = clamp32(int64_t{data->run_end} + int64_t{l} * (mincount - 1));
    }
  }
  // For (?:cd){3,5} at the pattern's start, the walk left least_offset at 2; two more passes make
  // it 6, and the spread becomes 2 * 5 - 2 * 3 = 4.
  data->least_offset =
      clamp32(int64_t{data->least_offset} + int64_t{minnext} * (mincount - counted));
  data->offset_spread = clamp32(int64_t{data->offset_spread} - int64_t{counted} * deltanext +
                                (int64_t{minnext} + deltanext) * maxcount -
                                int64_t{minnext} * mincount);
  if (mincount != maxcount) {
    study_commit(data);
    // The last min copies also end where the repeat ends, wherever that is, and later literals can
    // extend them. In (?:cd){3,5} the new run "cdcdcd" starts between 0 and 6 + 4 - 6 = 4.
    if (mincount && part) {
      const int32_t plen = str_len(part);
      sv_set_bytes(data->run_text, sv_PV(part), static_cast<size_t>(plen));
      data->run_end = data->least_offset;
      data->run_start_least = data->least_offset - plen;
      data->run_start_most =
          is_inf ? RE_UNBOUNDED
                 : clamp32(int64_t{data->least_offset} + data->offset_spread - plen);
    }
    use_floating_slot(data);
  }
  sv_release(part);
}

// Walks the nodes from *scanp up to last, rewriting as it goes. Returns the least length, puts the
// possible excess in *deltap and leaves *scanp where it stopped. Repeats, branches and look-around
// bodies recurse. A null data still gives lengths and rewrites; without COLLECT_SUBSTRINGS a
// record receives flags but no text or offsets.
int32_t re_study(pattern_node** scanp, int32_t* deltap, pattern_node* last, substring_scan* data,
                 uint32_t walk_flags) {
  pattern_node* scan = *scanp;
  if (!last) last = g_program_end;
  const bool collect = (walk_flags & COLLECT_SUBSTRINGS) && data;
  int64_t min = 0;
  int64_t delta = 0;
  int32_t pars = 0;
  bool is_inf = collect && (data->flags & POSITION_UNBOUNDED);
  // The group that may wrap the whole stretch; it is dropped below if its CLOSE comes before the
  // stretch ends.
  uint32_t is_par = scan && scan->node_op == rop::OPEN ? re_arg(scan) : 0;

  while (scan && scan->node_op != rop::END && scan < last) {
    uint8_t op = scan->node_op;
    // Merging comes first so that the length read further down covers the joined text. The node's
    // opcode doesn't change, so op stays valid.
    if (re_family(op) == rop::EXACT) merge_literals(scan);
    if (op != rop::CURLYX) fold_links(scan);

    if (op == rop::BRANCH || op == rop::BRANCHJ || op == rop::IFTHEN || op == rop::SUSPEND) {
      pattern_node* next = re_successor_node(scan);
      // A BRANCH with no sibling is no choice at all; the walk just steps inside it.
      if ((next && next->node_op == op) || op == rop::IFTHEN || op == rop::SUSPEND) {
        int64_t max1 = 0;
        int64_t min1 = UNBOUNDED;
        int32_t num = 0;
        // Text inside one alternative isn't common to all of them, so the run can't continue
        // through.
        if (collect) study_commit(data);
        while (scan && scan->node_op == op) {
          ++num;
          substring_scan fake;
          next = re_successor_node(scan);
          pattern_node* alt = scan + (op == rop::BRANCH ? 1 : 2);
          int32_t deltanext = 0;
          // The throwaway record brings back group and code flags without touching the outer run
          // or offsets.
          const int32_t minnext = re_study(&alt, &deltanext, next ? next : last, &fake, 0);
          min1 = std::min<int64_t>(min1, minnext);
          max1 = std::max<int64_t>(max1, int64_t{minnext} + deltanext);
          if (deltanext == RE_UNBOUNDED) is_inf = true;
          scan = next;
          if (fake.flags & PAREN_BITS) ++pars;
          if ((fake.flags & CONTAINS_CODE) && data) data->flags |= CONTAINS_CODE;
          // SUSPEND has a single body, so a SUSPEND right after it is not another alternative.
          if (op == rop::SUSPEND) break;
        }
        // A condition with no second branch may match nothing, so its least length is 0.
        if (op == rop::IFTHEN && num < 2) min1 = 0;
        if (collect) {
          // For (?:ab|cde) min1 is 2 and max1 is 3: the offset grows by 2, the spread by 1, and
          // later strings count as floating.
          data->least_offset = clamp32(data->least_offset + min1);
          data->offset_spread = clamp32(data->offset_spread + max1 - min1);
          if (max1 != min1 || is_inf) use_floating_slot(data);
        }
        min += min1;
        delta += max1 - min1;
      } else if (op == rop::BRANCHJ) {
        scan += 2;
      } else {
        scan += 1;
      }
      // scan already stands on the next node to study, so the common step at the loop's end must
      // be skipped.
      continue;
    }

    if (op == rop::EXACT) {
      const int32_t l = re_str_len(scan);
      min += l;
      if (collect) {
        if (data->run_end == -1) {
          data->run_start_least = data->least_offset;
          data->run_start_most =
              is_inf ? RE_UNBOUNDED : clamp32(int64_t{data->least_offset} + data->offset_spread);
        }
        sv_append_bytes(data->run_text, re_str_bytes(scan), static_cast<size_t>(l));
        data->least_offset = clamp32(int64_t{data->least_offset} + l);
        data->run_end = data->least_offset;
        // Text following an end-of-line node means the run no longer stands directly before one.
        data->flags &= ~RUN_EOL_BITS;
      }
    } else if (re_family(op) == rop::EXACT) {
      const int32_t l = re_str_len(scan);
      // Case-folded text counts for length, but it can't be part of a string searched for byte by
      // byte, so the run is closed around it.
      if (collect) {
        study_commit(data);
        data->least_offset = clamp32(int64_t{data->least_offset} + l);
      }
      min += l;
    } else if (re_is_variable_length_op(op)) {
      pattern_node* oscan = scan;
      pattern_node* next = nullptr;
      int32_t mincount = 0;
      int32_t maxcount = RE_INFINITY;
      const uint8_t family = re_family(op);
      // The end of a CURLYX operand: scan is left just past it, where the outer walk goes on after
      // the repeat.
      if (family == rop::WHILEM) {
        scan += 1;
        break;
      }
      if (family == rop::PLUS || family == rop::STAR) {
        // A literal under PLUS is treated as a repeat of {1,} so that its text reaches the run;
        // other PLUS operands just count one byte.
        if (family == rop::PLUS && collect && scan[1].node_op == rop::EXACT) {
          mincount = 1;
          maxcount = RE_INFINITY;
          next = re_successor_node(scan);
          scan += 1;
          goto do_curly;
        }
        if (family == rop::PLUS) {
          if (collect) data->least_offset = clamp32(int64_t{data->least_offset} + 1);
          ++min;
        }
        is_inf = true;
        scan = re_successor_node(scan);
        if (collect) {
          study_commit(data);
          use_floating_slot(data);
        }
        fold_repeat_tail(oscan);
        continue;
      }
      if (family == rop::CURLY) {
        mincount = re_arg_min(scan);
        maxcount = re_arg_max(scan);
        next = re_successor_node(scan);
        scan += 2;
        goto do_curly;
      }
      // REF family and BACK.
      if (collect) {
        // The length of what these nodes match isn't known here, so nothing is added to min and
        // later positions have no upper bound.
        study_commit(data);
        use_floating_slot(data);
      }
      is_inf = true;
      scan = re_successor_node(scan);
      continue;

    do_curly: {
      int64_t pos_before = 0;
      uint32_t remembered = 0;
      if (collect) {
        // An operand that may be absent can't extend the run before it.
        if (mincount == 0) study_commit(data);
        pos_before = data->least_offset;
      }
      if (data) {
        // Group and code bits seen earlier are set aside so that the rewrite below judges the
        // operand alone; they are merged back afterwards.
        remembered = data->flags;
        data->flags &= ~(CONTAINS_GROUPS | ONE_GROUP | CONTAINS_CODE);
        if (is_inf) data->flags |= POSITION_UNBOUNDED;
      }
      int32_t deltanext = 0;
      const int32_t minnext = re_study(&scan, &deltanext, last, data,
                                       mincount == 0 ? (walk_flags & ~COLLECT_SUBSTRINGS) : walk_flags);
      // A simple operand ends its own chain, leaving scan null, so the walk resumes at the
      // repeat's successor taken beforehand.
      if (!scan) scan = next;
      if (TN_warnings_on && data && int64_t{minnext} + deltanext == 0 &&
          !(data->flags & PAREN_BITS) && maxcount <= 10000)
        warn_message("Strange *+?{} on zero-length expression");
      min += int64_t{minnext} * mincount;
      // An endless count makes the length unbounded only if a pass can consume something; an empty
      // operand stays at length 0.
      if ((maxcount == RE_INFINITY && int64_t{minnext} + deltanext > 0) ||
          deltanext == RE_UNBOUNDED)
        is_inf = true;
      // For a 3-byte operand under {2,4}, min grows by 6 and delta by 3 * 4 - 6 = 6.
      delta += (int64_t{minnext} + deltanext) * maxcount - int64_t{minnext} * mincount;
      if (oscan->node_op == rop::CURLYX && data)
        rewrite_complex_repeat(oscan, data, minnext, deltanext);
      if (data && (remembered & PAREN_BITS)) ++pars;
      if (collect)
        update_after_repeat(data, pos_before, minnext, deltanext, mincount, maxcount, is_inf);
      if (data && (remembered & CONTAINS_CODE)) data->flags |= CONTAINS_CODE;
      if (oscan->node_op != rop::CURLYX) fold_repeat_tail(oscan);
      continue;
    }
    } else if (re_is_one_byte_op(op)) {
      if (collect) {
        study_commit(data);
        data->least_offset = clamp32(int64_t{data->least_offset} + 1);
      }
      ++min;
    } else if (re_family(op) == rop::EOL && collect) {
      data->flags |= op == rop::MEOL ? RUN_AT_MEOL : RUN_AT_EOL;
    } else if ((op == rop::IFMATCH || op == rop::UNLESSM) && (scan->node_flags || data)) {
      substring_scan fake;
      pattern_node* body = scan + 2;
      int32_t deltanext = 0;
      const int32_t minnext = re_study(&body, &deltanext, last, &fake, 0);
      // Nonzero flags mark a look-behind. Its body must have one length, which replaces the mark
      // as the distance to step back: 3 for (?<=abc). The limit keeps that length within 8 bits.
      if (scan->node_flags) {
        if (deltanext) re_compile_fail("variable length lookbehind not implemented");
        if (minnext > RE_MAX_LITERAL_MERGED)
          re_fatal_error("/%.127s/: ", "lookbehind longer than %d not implemented",
                         TN_regex_pattern_text, RE_MAX_LITERAL_MERGED);
        scan->node_flags = static_cast<uint8_t>(minnext);
      }
      if (data && (fake.flags & PAREN_BITS)) ++pars;
      if (data && (fake.flags & CONTAINS_CODE)) data->flags |= CONTAINS_CODE;
    } else if (op == rop::OPEN) {
      ++pars;
    } else if (op == rop::CLOSE && re_arg(scan) == is_par) {
      pattern_node* next = re_successor_node(scan);
      // In (a)b the group closes before the operand ends, so it doesn't wrap the operand and must
      // not count as ONE_GROUP.
      if (next && next->node_op != rop::WHILEM && next < last) is_par = 0;
    } else if (op == rop::EVAL) {
      if (data) data->flags |= CONTAINS_CODE;
    }
    scan = re_successor_node(scan);
  }

  *scanp = scan;
  *deltap = is_inf ? RE_UNBOUNDED : clamp32(delta);
  // CURLYN and CURLYM store the group number in 8 bits.
  if (is_par > 255) is_par = 0;
  if (is_par && pars == 1 && data) {
    data->flags |= ONE_GROUP;
    data->flags &= ~CONTAINS_GROUPS;
  } else if (pars && data) {
    data->flags |= CONTAINS_GROUPS;
    data->flags &= ~ONE_GROUP;
  }
  // Chosen so that least_offset plus the spread gives exactly the unbounded value and doesn't
  // overflow.
  if (collect && is_inf) data->offset_spread = RE_UNBOUNDED - data->least_offset;
  return clamp32(min);
}

// Start scan: anchoring, a start class and the PLUS start.
void scan_start(regexp* rx, bool trace) {
  pattern_node* program = re_program(rx);
  pattern_node* first = program + 1;
  bool saw_plus = false;
  bool saw_open = false;
  // Goes down through nodes that any match has to enter first, such as groups and repeats with a
  // nonzero minimum, and stops at a real alternation, where no single first node exists.
  for (;;) {
    const uint8_t op = first->node_op;
    if (op == rop::OPEN) {
      saw_open = true;
    } else if (op == rop::BRANCH) {
      pattern_node* next = re_successor_node(first);
      if (next && next->node_op == rop::BRANCH) break;
    } else if (op == rop::PLUS) {
      saw_plus = true;
    } else if (op == rop::MINMOD) {
    } else if (re_family(op) == rop::CURLY && re_arg_min(first) > 0) {
    } else {
      break;
    }
    // Moves over the node's argument units to reach its operand; PLUS is followed directly by its
    // operand.
    if (op != rop::PLUS) first += TN_regex_node_arg_units[op];
    first += 1;
  }
  for (;;) {
    const uint8_t op = first->node_op;
    if (op == rop::EXACT) break;
    if (is_start_class_op(op)) {
      rx->start_class = first;
      break;
    }
    if (re_family(op) == rop::BOL) {
      // The loop goes on after an anchor, so one pattern can gain both an anchor and a start
      // class.
      rx->rx_flags |= op == rop::MBOL ? rxf::ANCHORED_MBOL : rxf::ANCHORED_BOL;
      first += 1;
      continue;
    }
    if (op == rop::GPOS) {
      rx->rx_flags |= rxf::ANCHORED_GPOS;
      first += 1;
      continue;
    }
    if (op == rop::STAR && re_family(first[1].node_op) == rop::ANY &&
        !(rx->rx_flags & rxf::ANCHORED_ANY)) {
      // If a leading .* fails from one position, starting later on the same line gives nothing
      // new, so line starts are enough; IMPLICIT marks an anchor the pattern didn't spell out.
      rx->rx_flags |= rxf::ANCHORED_MBOL | rxf::IMPLICIT;
      first += 1;
      continue;
    }
    break;
  }
  // With a group and a back-reference, a start further into the repeated bytes captures different
  // text, which can change the outcome, so the flag is withheld.
  if (saw_plus && (!saw_open || !TN_regex_comp.backref_seen)) rx->rx_flags |= rxf::PLUS_START;
  if (trace) std::fprintf(stderr, "first at %d\n", re_node_number(rx, first));
}

// Before an end-of-line node, in a way that holds under the modifiers.
bool before_eol(uint32_t flags, uint32_t eol_bit, uint32_t meol_bit) {
  return (flags & eol_bit) || ((flags & meol_bit) && (TN_regex_comp.work_flags & rxf::PM_m));
}

void keep_search_string(SV* sv, bool tail) {
  bm_build_table(sv);
  sv_bm(sv)->USEFUL = 100;
  if (tail) sv->FLAGS |= TAIL;
}

}  // namespace

// Appends n consecutive slots to the pattern being built and returns the first index; letters must
// supply n type bytes. re_run_code_block depends on this adjacency when it reads slot n and n + 1.
uint32_t re_data_add(uint32_t n, const char* letters) {
  regexp* rx = TN_regex_comp.building;
  data_slots* d = rx->data_slots;
  if (!d) {
    d = static_cast<data_slots*>(guarded_malloc(sizeof(data_slots)));
    d->count = 0;
    d->types = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(n)));
    d->slot = static_cast<void**>(guarded_malloc(static_cast<ptrdiff_t>(n * sizeof(void*))));
    rx->data_slots = d;
  } else {
    const uint32_t total = d->count + n;
    // Growing may move both arrays, so callers should hold on to the returned index and not to a
    // slot's address.
    d->types = static_cast<char*>(guarded_realloc(d->types, static_cast<ptrdiff_t>(total)));
    d->slot = static_cast<void**>(
        guarded_realloc(d->slot, static_cast<ptrdiff_t>(total * sizeof(void*))));
  }
  const uint32_t first = d->count;
  std::memcpy(d->types + first, letters, n);
  for (uint32_t i = 0; i < n; ++i) d->slot[first + i] = nullptr;
  d->count = first + n;
  return first;
}

// Runs scan_start and then re_study over the program, and turns what they find into the pattern's
// flags, least length and search strings.
void re_optimise(regexp* rx) {
  regex_compile_state& c = TN_regex_comp;
  const bool trace = (TN_debug_flags & dbg::r) != 0;
  pattern_node* program = re_program(rx);
  g_program_end = program + 1 + rx->program_units;
  substr_info* si = static_cast<substr_info*>(guarded_malloc(sizeof(substr_info)));
  // Zeroed so that a string that isn't found stays null.
  std::memset(si, 0, sizeof *si);
  rx->substr_info = si;

  pattern_node* scan = program + 1;
  int32_t delta = 0;
  int32_t minlen;
  // A top-level alternation has no first node or literal common to all its branches, so it gets
  // just a least length.
  if (scan->node_op != rop::BRANCH) {
    // Runs before the study because the ISALL test below reads the ANCHORED_GPOS flag set here.
    scan_start(rx, trace);

    substring_scan data;
    data.run_text = sv_new_bytes("", 0);
    data.best_fixed = sv_new_bytes("", 0);
    data.best_float = sv_new_bytes("", 0);
    data.target_slot = &data.best_fixed;
    minlen = re_study(&scan, &delta, g_program_end, &data, COLLECT_SUBSTRINGS);

    // A run still open from offset 0, with no groups and nothing of varying length, means the
    // pattern is one plain literal. This has to be tested before study_commit, which sets run_end
    // to -1.
    if (c.next_group == 1 && data.target_slot == &data.best_fixed && data.run_start_least == 0 &&
        data.run_end > 0 && c.zero_length_count == 0 &&
        (!(c.seen_features & feature::FEATURE_GPOS) || (rx->rx_flags & rxf::ANCHORED_GPOS)))
      rx->rx_flags |= rxf::ISALL;
    study_commit(&data);
    sv_release(data.run_text);

    int32_t float_len = str_len(data.best_float);
    const bool float_eol = before_eol(data.flags, FLOAT_AT_EOL, FLOAT_AT_MEOL);
    // A floating string is dropped when a fixed one begins at the same offset, since it would add
    // little.
    if ((float_len || float_eol) &&
        !(str_len(data.best_fixed) && data.best_fixed_offset == data.best_float_least)) {
      // The pattern's substr_info takes over a string that is kept; one that isn't is released,
      // and its length is zeroed for the comparison below.
      si->float_str = data.best_float;
      si->float_from = data.best_float_least;
      si->float_to = data.best_float_most;
      keep_search_string(si->float_str, float_eol);
    } else {
      sv_release(data.best_float);
      float_len = 0;
    }

    int32_t fixed_len = str_len(data.best_fixed);
    const bool fixed_eol = before_eol(data.flags, FIXED_AT_EOL, FIXED_AT_MEOL);
    if (fixed_len || fixed_eol) {
      si->fixed_str = data.best_fixed;
      si->fixed_at = data.best_fixed_offset;
      keep_search_string(si->fixed_str, fixed_eol);
    } else {
      sv_release(data.best_fixed);
      fixed_len = 0;
    }

    // The longer string becomes the check string; on a tie the floating one is taken.
    if (fixed_len > float_len) {
      si->check_str = si->fixed_str;
      si->check_from = si->check_to = si->fixed_at;
      // Both the match's start and the string's offset are known here, so there is no need to scan
      // for it.
      if (rx->rx_flags & (rxf::ANCHORED_BOL | rxf::ANCHORED_GPOS)) rx->rx_flags |= rxf::NOSCAN;
    } else {
      si->check_str = si->float_str;
      si->check_from = data.best_float_least;
      si->check_to = data.best_float_most;
    }
  } else {
    if (trace) std::fprintf(stderr, "\n");
    // Without a record the walk still rewrites the program and measures it.
    minlen = re_study(&scan, &delta, g_program_end, nullptr, 0);
  }
  rx->minlen = minlen;
  if (c.seen_features & feature::FEATURE_GPOS) rx->rx_flags |= rxf::GPOS_USED;
  if (c.seen_features & feature::FEATURE_LOOKBEHIND) rx->rx_flags |= rxf::HAS_LOOKBEHIND;
  if (c.seen_features & feature::FEATURE_CODE) rx->rx_flags |= rxf::WITH_EVAL;
  // re_memo_begin turns the failure memo off for patterns with this set, as it does for WITH_EVAL,
  // because their outcome can depend on more than the repeat's state.
  rx->reads_groups = (c.seen_features & feature::FEATURE_GROUP_TEST) != 0;
}
