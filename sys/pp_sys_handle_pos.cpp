// The position ops of a handle: eof, tell, seek and sysseek.
#include <cstdio>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/io.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// The handle of an op with an optional glob operand: the operand (also
// the handle read last from now on), else the handle read last.
GV* optional_handle(const OP* op) {
  if (op->flags & opf::KIDS) TN_recent_input_glob = static_cast<GV*>(*TN_argstack_top--);
  return TN_recent_input_glob;
}

void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

// A file position as a script number: an integer when it fits 32 bits.
void set_position(SV* sv, int64_t pos) {
  if (pos >= INT32_MIN && pos <= INT32_MAX) {
    sv_set_integer(sv, static_cast<IV>(pos));
  } else {
    sv_set_number(sv, static_cast<NV>(pos));
  }
}

// The integer of an offset operand, widened for the platform call.
int64_t offset_of(SV* sv) {
  const NV nv = sv_number_of(sv);
  if (!(nv > -9.2e18 && nv < 9.2e18)) return nv < 0 ? INT64_MIN : INT64_MAX;
  return static_cast<int64_t>(nv);
}

}  // namespace

OP* pp_eof(OP* op) {
  GV* gv = optional_handle(op);
  push(!gv || io_at_eof(gv) ? &TN_sv_yes : &TN_sv_no);
  return op->next;
}

OP* pp_tell(OP* op) {
  GV* gv = optional_handle(op);
  SV* target = pad_sv(static_cast<int32_t>(op->targ));
  set_position(target, io_tell(gv));
  if (target->FLAGS & SMG) mg_run_set(target);
  push(target);
  return op->next;
}

OP* pp_seek(OP* op) {
  const int32_t whence = sv_integer_of(*TN_argstack_top--);
  const int64_t offset = offset_of(*TN_argstack_top--);
  GV* gv = static_cast<GV*>(*TN_argstack_top--);
  TN_recent_input_glob = gv;
  if (op->type == OP_seek) {
    push(io_seek(gv, offset, whence) ? &TN_sv_yes : &TN_sv_no);
    return op->next;
  }
  const int64_t pos = io_sysseek(gv, offset, whence);
  if (pos < 0) {
    push(&TN_sv_undef);
  } else if (pos == 0) {
    push(sv_make_temp(sv_new_bytes("0 but true", 10)));
  } else {
    SV* sv = sv_new_temp();
    set_position(sv, pos);
    push(sv);
  }
  return op->next;
}

OP* pp_sysseek(OP*) { return pp_seek(); }
