// The message buffer and the position suffix of messages.
#include <cstring>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/mg.h"
#include "values/sv.h"
#include "values/sv_format.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

// Holds one reusable string value in which messages are built: the text is formatted first, then
// the position is appended to whatever the buffer contains. The buffer is created on first use and
// again after it has been freed. Returned pointers refer to the buffer's own text, so the next
// message may overwrite or move it, and callers must not free it.
SV* TN_message_buffer = nullptr;
uint8_t TN_in_global_destruction = 0;

// Head and body come from guarded_malloc, not from the arenas, so the buffer outlives
// sv_arenas_release and message_buffer_free has to return each block itself. The zeroed body
// starts with no text and no magic.
SV* new_message_buffer() {
  SV* sv = static_cast<SV*>(guarded_malloc(static_cast<ptrdiff_t>(sizeof(SV))));
  void* body = guarded_malloc(static_cast<ptrdiff_t>(sizeof(pvmg_body)));
  std::memset(body, 0, sizeof(pvmg_body));
  sv->body = body;
  sv->REFCNT = MESSAGE_BUFFER_REFCNT;
  sv->FLAGS = SVt_PVMG;
  return sv;
}

void message_buffer_free() {
  SV* sv = TN_message_buffer;
  if (!sv) return;
  TN_message_buffer = nullptr;
  magic_record* mg = sv_MAGIC(sv);
  while (mg) {
    // The link is read before its record is freed.
    magic_record* next = mg->MOREMAGIC;
    // For type 'g' or a negative LEN, PTR is not treated as a block owned by the record.
    if (mg->TYPE != 'g' && mg->LEN >= 0) guarded_free(mg->PTR);
    guarded_free(mg);
    mg = next;
  }
  if (sv->FLAGS & OOK) {
    // With OOK set, the text pointer has been moved forward by the count kept in IV. With a count
    // of 3 it is moved back 3 bytes, because free needs the address the allocator returned.
    sv_PV(sv) -= sv_IV(sv);
    sv->FLAGS &= ~OOK;
  }
  guarded_free(sv_PV(sv));
  guarded_free(sv->body);
  guarded_free(sv);
}

namespace {

SV* message_buffer() {
  if (!TN_message_buffer) TN_message_buffer = new_message_buffer();
  return TN_message_buffer;
}

// The word of the input part: a record separator of exactly one newline
// reads lines, anything else (undefined included) reads chunks.
const char* input_unit_word() {
  SV* rs = TN_record_sep;
  if (rs && (rs->FLAGS & POK) && sv_CUR(rs) == 1 && sv_PV(rs)[0] == '\n') return "line";
  return "chunk";
}

// The I/O body of the handle read last, when it has counted lines.
io_body* recent_input_with_lines() {
  GV* gv = TN_recent_input_glob;
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  if (!gp || !gp->IO || sv_kind(gp->IO) != SVt_PVIO) return nullptr;
  io_body* io = sv_io(gp->IO);
  return io->LINES != 0 ? io : nullptr;
}

}  // namespace

const char* format_message_static_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  SV* buf = message_buffer();
  const fmt_list list{args, nargs};
  sv_set_formatted_list(buf, fmt, std::strlen(fmt), &list, nullptr, 0, nullptr);
  return sv_PV(buf);
}

const char* message_add_position() {
  SV* buf = message_buffer();
  const int32_t len = sv_CUR(buf);
  // A message that ends in a newline counts as complete and gets no suffix: "x\n" stays as it is,
  // while "x" goes on to receive a position.
  if (len > 0 && sv_PV(buf)[len - 1] == '\n') return sv_PV(buf);
  // By the time teardown sets this flag the main op tree is freed, so no file, line or input
  // handle is given.
  if (TN_in_global_destruction) {
    sv_append_text(buf, " during global destruction.\n");
    return sv_PV(buf);
  }
  const COP* cop = TN_current_stmt;
  if (cop && cop->line != 0) {
    const long line = cop->line;
    GV* file = cop->filegv;
    SV* name = file && sv_kind(file) == SVt_PVGV && sv_gv(file)->GP ? sv_gv(file)->GP->SV : nullptr;
    // Only a string is read: converting another value could warn into
    // this very buffer.
    if (name && (name->FLAGS & POK))
      sv_append_formatted(buf, " at %_ line %ld", name, line);
    else
      sv_append_formatted(buf, " at %s line %ld", "", line);
  }
  if (io_body* io = recent_input_with_lines()) {
    GV* gv = TN_recent_input_glob;
    const char* name = gv == TN_argv_glob || !sv_gv(gv)->NAME ? "" : sv_gv(gv)->NAME;
    sv_append_formatted(buf, ", <%s> %s %ld", name, input_unit_word(), static_cast<long>(io->LINES));
  }
  sv_append_text(buf, ".\n");
  return sv_PV(buf);
}

const char* build_message_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  format_message_static_args(fmt, args, nargs);
  return message_add_position();
}
