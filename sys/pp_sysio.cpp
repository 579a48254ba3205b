// The block I/O ops: sysopen, read and sysread (recv shares them), and
// syswrite (send shares it).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "sys/io.h"
#include "sys/sysio.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Replaces the items above mark by value and goes on.
OP* finish(int32_t mark, SV* value) {
  pp_replace_list(mark, value);
  return TN_current_op->next;
}

OP* finish_count(int32_t mark, int64_t count) {
  if (count < 0) return finish(mark, &TN_sv_undef);
  SV* targ = pp_target();
  sv_set_integer(targ, static_cast<IV>(count));
  pp_set_magic(targ);
  return finish(mark, targ);
}

// Fills up to len bytes at dest from the stream, going on after a caught
// signal; -1 on a read error with nothing read.
int64_t read_buffered(FILE* in, char* dest, size_t len) {
  size_t got = 0;
  for (;;) {
    got += std::fread(dest + got, 1, len - got, in);
    if (got == len || !std::ferror(in) || errno != EINTR) break;
    std::clearerr(in);
    sysio_retry_interrupted();
  }
  if (got == 0 && std::ferror(in)) return -1;
  return static_cast<int64_t>(got);
}

int64_t read_unbuffered(int fd, char* dest, size_t len) {
  for (;;) {
    const ssize_t n = ::read(fd, dest, len);
    if (n >= 0 || !sysio_retry_interrupted()) return n;
  }
}

int64_t write_unbuffered(int fd, const char* src, size_t len) {
  for (;;) {
    const ssize_t n = ::write(fd, src, len);
    if (n >= 0 || !sysio_retry_interrupted()) return n;
  }
}

}  // namespace

OP* pp_sysopen(OP* op) {
  const int32_t count = op->private_ & 0x07;
  int32_t perm = 0666;
  if (count >= 4) perm = sv_integer_of(*TN_argstack_top--);
  const int32_t flags = sv_integer_of(*TN_argstack_top--);
  SV* name_sv = *TN_argstack_top--;
  SV* gv = *TN_argstack_top;
  const char* name = sv_string_of(name_sv, nullptr);
  if (sv_kind(gv) == SVt_PVGV && io_open(static_cast<GV*>(gv), name, 0, true, flags, perm, nullptr)) {
    sv_io(sv_gv(gv)->GP->IO)->LINES = 0;
    *TN_argstack_top = &TN_sv_yes;
  } else {
    *TN_argstack_top = &TN_sv_undef;
  }
  return op->next;
}

OP* pp_sysread(OP* op) {
  const int32_t mark = mark_pop();
  SV** first = TN_argstack_base + mark + 1;
  const int64_t items = TN_argstack_top - first + 1;
  if (op->type != OP_recv && sysio_call_tied(first, mark, "READ")) return op->next;
  SV* buffer = first[1];
  if (!sv_defined_bits(buffer)) sv_set_bytes(buffer, "", 0);
  int32_t cur = 0;
  sv_force_string(buffer, &cur);
  const IV length = sv_integer_of(first[2]);
  if (length < 0) return die_unwind("Negative length");
  errno = 0;
  int64_t offset = items > 3 ? sv_integer_of(first[3]) : 0;
  FILE* in = sysio_input_stream(first[0]);
  if (!in) return finish(mark, &TN_sv_undef);
  if (op->type == OP_recv) return die_unwind("Unsupported socket function \"%s\" called", "recv");
  if (offset < 0) {
    if (-offset > cur) return die_unwind("Offset outside string");
    offset += cur;
  }
  const size_t room = sv_checked_length(static_cast<uint64_t>(offset) + 1, static_cast<uint64_t>(length));
  char* pv = sv_reserve(buffer, room);
  if (offset > cur) std::memset(pv + cur, 0, static_cast<size_t>(offset - cur));
  const int64_t got = op->type == OP_sysread
                          ? read_unbuffered(fileno(in), pv + offset, static_cast<size_t>(length))
                          : read_buffered(in, pv + offset, static_cast<size_t>(length));
  if (got < 0) return finish(mark, &TN_sv_undef);
  sv_CUR(buffer) = static_cast<int32_t>(offset + got);
  sv_PV(buffer)[sv_CUR(buffer)] = '\0';
  buffer->FLAGS = (buffer->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  pp_set_magic(buffer);
  io_body* b = sysio_body(first[0]);
  if (TN_taint_mode && !(b->FLAGS & IO_UNTAINTED)) sv_mark_tainted(buffer);
  return finish_count(mark, got);
}

OP* pp_read(OP*) { return pp_sysread(); }
OP* pp_recv(OP*) { return pp_sysread(); }

OP* pp_syswrite(OP* op) {
  const int32_t mark = mark_pop();
  SV** first = TN_argstack_base + mark + 1;
  const int64_t items = TN_argstack_top - first + 1;
  const bool is_send = op->type == OP_send;
  if (!is_send && sysio_call_tied(first, mark, "WRITE")) return op->next;
  io_body* b = sysio_body(first[0]);
  if (!b) return finish(mark, &TN_sv_undef);
  int32_t blen = 0;
  const char* bytes = sv_string_of(first[1], &blen);
  const IV length = sv_integer_of(first[2]);
  if (length < 0) return die_unwind("Negative length");
  errno = 0;
  auto* out = static_cast<FILE*>(b->IFP);
  int64_t count;
  if (out) {
    if (is_send) return die_unwind("Unsupported socket function \"%s\" called", "send");
    int64_t offset = 0;
    if (items > 3) {
      offset = sv_integer_of(first[3]);
      if (offset < 0) {
        if (-offset > blen) return die_unwind("Offset outside string");
        offset += blen;
      } else if (offset > blen || (offset == blen && blen > 0)) {
        return die_unwind("Offset outside string");
      }
    }
    int64_t n = length;
    if (n > blen - offset) n = blen - offset;
    count = write_unbuffered(fileno(out), bytes + offset, static_cast<size_t>(n));
  } else {
    if (TN_warnings_on) warn_message(is_send ? "Send on closed socket" : "Syswrite on closed filehandle");
    count = -1;
  }
  return finish_count(mark, count);
}

OP* pp_send(OP*) { return pp_syswrite(); }
