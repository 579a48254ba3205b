// -D output: the common debug printer, the op trace, the op profile and
// the argument-stack dump. Everything goes to standard error.
#include "core/debug.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/memory.h"
#include "core/stacks.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

// Writes interpreter state to standard error: located messages, a line per traced op, op counts by
// type and the argument stack. The trace builds on the message printer, which leaves its line open
// so that operand text can follow. The counters stay null until the first count, and dumping them
// before that prints nothing.
uint32_t* TN_op_profile = nullptr;

int debug_printf_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  const char* file = "<free>";
  long line = 0;
  if (COP* stmt = TN_current_stmt) {
    // Without a usable glob the name stays "<free>", yet the statement's line is still reported.
    if (stmt->filegv && sv_kind(stmt->filegv) == SVt_PVGV) {
      const char* name = gv_file_name_of_stmt(stmt);
      file = name ? name : "";
    }
    line = stmt->line;
  }
  std::string text = format_text("(%s:%ld)\t", file, line);
  format_native(text, fmt, args, nargs);
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 0;
}

int debug_trace_op(OP* op) {
  debug_printf("%s", TN_op_name_strings[op->type]);
  if (op->type == OP_const) {
    std::fprintf(stderr, "(%s)", sv_peek_text(static_cast<SVOP*>(op)->sv));
  } else if (op->type == OP_gvsv || op->type == OP_gv) {
    if (GV* gv = static_cast<GVOP*>(op)->gv) {
      SV* name = sv_create(0);
      gv_qualified_name(name, gv, nullptr);
      std::fprintf(stderr, "(%s)", (name->FLAGS & POK) ? sv_PV(name) : "");
      sv_release(name);
    } else {
      std::fputs("(NULL)", stderr);
    }
  }
  std::fputc('\n', stderr);
  return 0;
}

void profile_count_op(OP* op) {
  if (!TN_op_profile) {
    const size_t bytes = TN_OP_COUNT * sizeof(uint32_t);
    TN_op_profile = static_cast<uint32_t*>(guarded_malloc(static_cast<ptrdiff_t>(bytes)));
    // Counting only increments, so the slots must start at zero.
    std::memset(TN_op_profile, 0, bytes);
  }
  ++TN_op_profile[op->type];
}

void profile_dump() {
  if (!TN_op_profile) return;
  for (int type = 0; type < TN_OP_COUNT; ++type) {
    if (TN_op_profile[type] != 0)
      std::fprintf(stderr, "%5lu %s\n", static_cast<unsigned long>(TN_op_profile[type]),
                   TN_op_name_strings[type]);
  }
}

namespace {

// Writes a star for each mark below index i and steps past it; two
// blanks follow when any was written.
void dump_marks_below(int32_t*& mark, ptrdiff_t i) {
  bool any = false;
  while (mark <= TN_mark_top && *mark < i) {
    std::fputc('*', stderr);
    ++mark;
    any = true;
  }
  if (any) std::fputs("  ", stderr);
}

}  // namespace

int debug_dump_argstack() {
  SV** const base = TN_argstack_base;
  SV** const top = TN_argstack_top;
  const ptrdiff_t n = top - base;
  // Items sit at base[1] to base[n]. With n = 40, start is 10 and items 11 to 40 are shown.
  const ptrdiff_t start = n > 30 ? n - 30 : 0;

  // The first mark of this level that falls in the shown range.
  int32_t* mark = TN_current_stack_record->mark_base;
  do {
    // Steps before testing, so the slot at mark_base itself is not taken for a mark.
    ++mark;
  } while (mark <= TN_mark_top && *mark < start);

  std::fputs(start > 0 ? "    =>  ...  " : "    =>  ", stderr);
  if (base[0] != &TN_sv_undef || top < base) {
    std::fputs(" [STACK UNDERFLOW!!!]\n", stderr);
    return 0;
  }
  for (ptrdiff_t i = start + 1; i <= n; ++i) {
    // A mark holds the offset just below its list, so a mark of 12 puts its star before item 13.
    dump_marks_below(mark, i);
    std::fprintf(stderr, "%-4s  ", sv_peek_text(base[i]));
  }
  // A mark equal to n has no item above it; the limit n + 1 lets its star appear at the end.
  dump_marks_below(mark, n + 1);
  std::fputc('\n', stderr);
  return 0;
}
