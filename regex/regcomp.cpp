// The built-in pattern compiler: the size pass, the allocation of the
// record, the emit pass and the hand-over to the optimiser.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/op.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "regex/regcomp.h"

regex_compile_state TN_regex_comp;
pattern_node TN_regex_dummy;
regex_compile_fn TN_regex_compile_hook = re_compile;
const char* TN_regex_colors[4] = {"", "", "", ""};
bool TN_regex_colors_stale = true;
// Owned copy of the text being compiled, quoted by the error messages; the next re_compile frees
// and replaces it.
char* TN_regex_pattern_text = nullptr;

namespace {

char* g_colors_copy = nullptr;  // owns the strings TN_regex_colors points into

// Bytes of NUL padding after the parse copy, so that a look a few bytes
// ahead of the end stays inside the block.
constexpr int32_t TEXT_PADDING = 8;

// TERMCAP_COLORS holds four strings separated by TABs.
void read_colors() {
  // Splits a private copy in place, so three TABs are needed and any further ones stay in the
  // fourth string. The previous copy is freed only once the split has succeeded, which keeps
  // TN_regex_colors pointing at live strings if this dies.
  const char* env = std::getenv("TERMCAP_COLORS");
  if (!env) {
    for (const char*& colour : TN_regex_colors) colour = "";
    return;
  }
  char* copy = dup_string(env);
  char* parts[4] = {copy, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4; ++i) {
    char* tab = std::strchr(parts[i - 1], '\t');
    if (!tab) {
      guarded_free(copy);
      re_compile_fail("Not enough TABs in TERMCAP_COLORS");
    }
    *tab = '\0';
    parts[i] = tab + 1;
  }
  guarded_free(g_colors_copy);
  g_colors_copy = copy;
  for (int i = 0; i < 4; ++i) TN_regex_colors[i] = parts[i];
}

// Resets what each pass must count afresh, so that groups get the same numbers in both. The unit
// count and long_link_extra are left alone because the emit pass depends on their values from the
// size pass.
void start_pass(char* text, int32_t len, uint16_t flags) {
  regex_compile_state& c = TN_regex_comp;
  c.parse = text;
  c.parse_end = text + len;
  c.expense_score = 0;
  c.next_group = 1;
  c.work_flags = flags;
  c.nesting = 0;
}

void free_half_built(void* arg) {
  auto* rx = static_cast<regexp*>(arg);
  // Cleared before the record is freed, so that building does not point at released memory.
  if (TN_regex_comp.building == rx) TN_regex_comp.building = nullptr;
  regfree(rx);
}

}  // namespace

void re_compile_fail(const char* text) {
  fatal_error("/%.127s/: %s", TN_regex_pattern_text ? TN_regex_pattern_text : "", text);
}

// Parses the text once to count units, allocates the record in one block, then parses again to
// fill it. Returns null if either parse returns null; other failures die. The caller owns the
// result, whose reference count starts at 1. When pm is given, its flags are read at the start and
// updated at the end.
regexp* re_compile(char* start, char* end, PMOP* pm) {
  regex_compile_state& c = TN_regex_comp;
  if (!start) re_compile_fail("NULL regexp argument");
  const ptrdiff_t text_len = end - start;
  // The limit leaves room for the padding: 0x7FFFFFF0 + 8 still fits in 32 signed bits.
  if (text_len < 0 || text_len > 0x7FFFFFF0) re_compile_fail("regexp too big");
  const int32_t len = static_cast<int32_t>(text_len);

  // The text, NUL-terminated and padded; the messages show it.
  char* text = static_cast<char*>(guarded_malloc(len + TEXT_PADDING));
  std::memcpy(text, start, static_cast<size_t>(len));
  std::memset(text + len, 0, TEXT_PADDING);
  guarded_free(TN_regex_pattern_text);
  TN_regex_pattern_text = text;

  const bool trace = (TN_debug_flags & dbg::r) != 0;
  if (trace) std::fprintf(stderr, "compiling RE `%*s'\n", static_cast<int>(len), text);

  const uint16_t pm_flags = pm ? pm->pmflags : 0;
  c.work_flags = pm_flags;
  c.backref_seen = false;
  c.seen_features = 0;
  c.zero_length_count = text[0] == '^' && len > 0 ? -1 : 0;
  c.code_block_count = 0;
  c.long_link_extra = 0;
  c.building = nullptr;

  // Size pass.
  start_pass(text, len, pm_flags);
  c.size = 0;
  // Pointing emit at the dummy is what makes re_in_size_pass true and turns the emission functions
  // into counters.
  c.emit = &TN_regex_dummy;
  c.emit_end = nullptr;
  int32_t flags = 0;
  if (!re_parse_group(0, &flags)) {
    guarded_free(TN_regex_pattern_text);
    TN_regex_pattern_text = nullptr;
    return nullptr;
  }

  if (trace) {
    std::fprintf(stderr, "size %d ", c.size);
    if (TN_regex_colors_stale) {
      read_colors();
      TN_regex_colors_stale = false;
      std::fprintf(stderr, "%s%s%s%s", TN_regex_colors[0], TN_regex_colors[1],
                   TN_regex_colors[2], TN_regex_colors[3]);
    }
  }

  // Below 65536 units no offset inside the program can exceed the 16-bit link, so the short form
  // will do. Otherwise the extra units are added: 70000 counted with 8 extra gives 70008.
  if (c.size >= 65536 && c.long_link_extra != 0) {
    if (c.size > 0x1FFFFFFF - c.long_link_extra) re_compile_fail("regexp too big");
    c.size += c.long_link_extra;
  } else {
    // Zero here makes re_long_links false throughout the emit pass, matching the count that was
    // not enlarged.
    c.long_link_extra = 0;
  }

  // The extra unit is node0, which holds the magic number and the code block count ahead of the
  // program.
  const size_t bytes = sizeof(regexp) + (static_cast<size_t>(c.size) + 1) * sizeof(pattern_node);
  const bool saved_failure_ok = TN_alloc_failure_ok;
  // Lets a failed allocation come back as null, so that the error below can name the pattern; the
  // old setting is restored at once.
  TN_alloc_failure_ok = true;
  regexp* rx = static_cast<regexp*>(guarded_malloc(static_cast<ptrdiff_t>(bytes)));
  TN_alloc_failure_ok = saved_failure_ok;
  if (!rx) re_compile_fail("regexp out of space");
  // Zeroing comes before the cleanup is registered, so regfree finds null pointers in the fields
  // not yet filled.
  std::memset(rx, 0, bytes);
  rx->refcnt = 1;
  rx->precomp_len = len;
  rx->precomp = dup_string_len(start, len);
  rx->subject_copy = nullptr;
  rx->subject_begin = nullptr;
  // next_group started at 1, so (a)(b) leaves it at 3 and gives 2 groups.
  rx->group_count = static_cast<uint32_t>(c.next_group - 1);
  rx->program_units = c.size;
  c.building = rx;
  // A die in the emit pass (a code block that fails to compile) frees the
  // half-built pattern as it unwinds.
  const int32_t half_built = save_cleanup_call(free_half_built, rx);

  // Emit pass.
  start_pass(text, len, pm_flags);
  pattern_node* node0 = re_program(rx);
  node0->node_flags = RE_MAGIC;
  node0->node_op = 0;
  node0->node_next = static_cast<uint16_t>(c.code_block_count > 0xFFFF ? 0xFFFF : c.code_block_count);
  c.emit = node0 + 1;
  c.emit_end = node0 + 1 + c.size;
  rx->data_slots = nullptr;
  if (!re_parse_group(0, &flags)) {
    // The cleanup must be cancelled before the record is freed here, or unwinding would free it a
    // second time.
    save_cleanup_cancel(half_built);
    c.building = nullptr;
    regfree(rx);
    return nullptr;
  }
  // Writing too much already dies in check_room; this also catches an emit pass that wrote fewer
  // units than were counted.
  if (c.emit != c.emit_end)
    fatal_error("/%.127s/: panic: regexp size %d counted but %d units written",
                TN_regex_pattern_text, c.size, static_cast<int32_t>(c.emit - (node0 + 1)));

  rx->rx_flags = static_cast<uint16_t>(pm_flags & rxf::PM_BITS);
  rx->reads_groups = false;
  // A top-level modifier such as (?i) is still in work_flags after the parse and reaches the
  // operator this way.
  if (pm) pm->pmflags = c.work_flags;
  rx->start_class = nullptr;
  rx->expensive = c.expense_score >= 10 ? 1 : 0;
  re_optimise(rx);
  re_find_first_bytes(rx);
  // next_group is one more than the group count, so the arrays can be indexed by group number with
  // 0 included.
  rx->group_start = static_cast<char**>(guarded_malloc(c.next_group * static_cast<ptrdiff_t>(sizeof(char*))));
  rx->group_end = static_cast<char**>(guarded_malloc(c.next_group * static_cast<ptrdiff_t>(sizeof(char*))));
  for (int32_t i = 0; i < c.next_group; ++i) rx->group_start[i] = rx->group_end[i] = nullptr;
  c.building = nullptr;
  // Held until now so that a die in the optimiser also frees the record; from here the caller is
  // responsible for it.
  save_cleanup_cancel(half_built);
  if (trace) re_dump_summary(rx);
  return rx;
}
