// Back-quotes: runs a command and gives its output, as one string, as
// lines, or (in void context) reads and drops it.
#include <cstdio>

#include "compiler/op.h"
#include "core/pipe.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "values/signals.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

// Reads the next line into sv after its first keep bytes; a read broken
// by a caught signal runs its handler and reads on.
bool next_line(SV* sv, FILE* stream, int32_t keep) {
  for (;;) {
    if (sv_read_line(sv, stream, keep)) return true;
    if (!signal_retry_interrupted(stream)) return false;
  }
}

// Gives back the spare room of a line's buffer when it is large.
void trim_buffer(SV* sv) {
  if (sv_kind(sv) < SVt_PV || !sv_PV(sv) || (sv->FLAGS & OOK)) return;
  const int32_t cur = sv_CUR(sv);
  if (sv_LEN(sv) - cur <= 20) return;
  sv_PV(sv) = static_cast<char*>(guarded_realloc(sv_PV(sv), static_cast<ptrdiff_t>(cur) + 1));
  sv_LEN(sv) = cur + 1;
}

void drain(FILE* stream) {
  char block[256];
  for (;;) {
    if (std::fread(block, 1, sizeof block, stream) > 0) continue;
    if (!signal_retry_interrupted(stream)) return;
  }
}

void read_lines(FILE* stream) {
  SV* line = sv_create(79);
  while (next_line(line, stream, 0)) {
    trim_buffer(line);
    if (TN_taint_mode) sv_mark_tainted(line);
    push(sv_make_temp(line));
    line = sv_create(79);
  }
  sv_release(line);
}

void read_all(SV* target, FILE* stream) {
  sv_set_text(target, "");
  while (next_line(target, stream, sv_CUR(target))) {
  }
}

}  // namespace

OP* pp_backtick(OP* op) {
  SV* target = pp_target();
  const uint8_t want = pp_want_of_sub_call();
  SV* command = *TN_argstack_top--;
  const char* text = sv_string_of(command, nullptr);
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "``");
  FILE* stream = pipe_open(text, "r");
  if (!stream) {
    TN_child_status = -1;
    if (want == CXW_SCALAR) push(&TN_sv_undef);
    return op->next;
  }
  if (want == CXW_VOID) {
    drain(stream);
  } else if (want == CXW_LIST) {
    read_lines(stream);
  } else {
    read_all(target, stream);
    if (TN_taint_mode) sv_mark_tainted(target);
    push(target);
  }
  const int32_t status = pipe_close(stream);
  TN_child_status = status == -1 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(status) & 0xffff);
  TN_expr_tainted = true;
  return op->next;
}
