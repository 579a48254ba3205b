// The glob op, umask, pipe and the four-operand select.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "compiler/op.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"

namespace {

void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

bool is_glob(const SV* sv) { return sv && sv_kind(sv) == SVt_PVGV; }

// The handle's I/O body, given one when it has none; an open handle is
// closed first.
io_body* fresh_io(GV* gv) {
  gv_ensure_io(gv);
  io_body* b = sv_io(sv_gv(gv)->GP->IO);
  if (b->IFP) io_close_glob(gv, false);
  return b;
}

}  // namespace

// Names come from the expansion stream that line input opens on the op's
// own handle, one a line; globbing counts as reading outside data.
OP* pp_glob(OP*) {
  GV* gv = static_cast<GV*>(*TN_argstack_top--);
  scope_enter();
  if (TN_taint_mode) {
    TN_expr_tainted = true;
    taint_check("Insecure dependency in %s%s", "glob");
  }
  save_svptr_slot(reinterpret_cast<SV**>(&TN_recent_input_glob));
  TN_recent_input_glob = gv;
  save_svptr_slot(&TN_record_sep);
  TN_record_sep = sv_make_temp(sv_new_bytes("\n", 1));
  OP* next = do_line_input();
  scope_exit();
  return next;
}

OP* pp_umask(OP* op) {
  mode_t previous;
  if (op->flags & opf::KIDS) {
    const IV mask = sv_integer_of(*TN_argstack_top--);
    previous = umask(static_cast<mode_t>(mask));
  } else {
    previous = umask(0);
    umask(previous);
  }
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "umask");
  SV* targ = pp_target();
  sv_set_integer(targ, static_cast<IV>(previous));
  return pp_push_target(targ);
}

OP* pp_pipe_op(OP* op) {
  SV* write_sv = *TN_argstack_top--;
  SV* read_sv = *TN_argstack_top--;
  if (!write_sv || !read_sv) {
    push(&TN_sv_undef);
    return op->next;
  }
  if (!is_glob(write_sv) || !is_glob(read_sv)) {
    return die_unwind("Can't use an undefined value as %s reference", "filehandle");
  }
  io_body* rb = fresh_io(static_cast<GV*>(read_sv));
  io_body* wb = fresh_io(static_cast<GV*>(write_sv));
  int fds[2];
  if (pipe(fds) < 0) {
    push(&TN_sv_undef);
    return op->next;
  }
  // As for every open: descriptors above $^F are closed across exec.
  for (int fd : fds) {
    if (fd > TN_exec_keep_fd_limit) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  FILE* in = fdopen(fds[0], "r");
  FILE* out = fdopen(fds[1], "w");
  if (!in || !out) {
    if (in) std::fclose(in); else ::close(fds[0]);
    if (out) std::fclose(out); else ::close(fds[1]);
    push(&TN_sv_undef);
    return op->next;
  }
  rb->IFP = in;
  rb->OFP = nullptr;
  rb->TYPE = iot::READ;
  wb->IFP = out;
  wb->OFP = out;
  wb->TYPE = iot::WRITE;
  push(&TN_sv_yes);
  return op->next;
}

OP* pp_sselect(OP*) { return die_unwind("select not implemented"); }
