// The handle ops: open, close, fileno, binmode and select.
#include <cstdio>

#include "compiler/op.h"
#include "compiler/pad.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

SV* op_target(const OP* op) { return pad_sv(static_cast<int32_t>(op->targ)); }

bool is_glob(const SV* sv) { return sv && sv_kind(sv) == SVt_PVGV; }

IO* glob_io(SV* sv) {
  if (!is_glob(sv)) return nullptr;
  GP* gp = sv_gv(sv)->GP;
  return gp ? gp->IO : nullptr;
}

// Operands of a list op without a mark, as the compiler counted them.
uint32_t list_operands(const OP* op) { return static_cast<const LISTOP*>(op)->children; }

bool has_operand(const OP* op) { return (op->flags & opf::KIDS) != 0; }

void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

void set_target_integer(SV* target, IV iv) {
  sv_set_integer(target, iv);
  if (target->FLAGS & SMG) mg_run_set(target);
}

}  // namespace

OP* pp_open(OP* op) {
  SV* target = op_target(op);
  SV* value = nullptr;
  if (list_operands(op) >= 2) value = *TN_argstack_top--;
  SV* gv = *TN_argstack_top--;
  if (!is_glob(gv)) return die_unwind("Can't use an undefined value as %s reference", "filehandle");
  if (!value) value = sv_gv(gv)->GP->SV;
  if (IO* io = glob_io(gv)) sv_io(io)->FLAGS &= static_cast<uint8_t>(~IO_UNTAINTED);
  int32_t len = 0;
  const char* text = sv_string_of(value, &len);
  if (io_open(static_cast<GV*>(gv), text, len, false, 0, 0, nullptr)) {
    set_target_integer(target, TN_fork_pid);
    push(target);
  } else if (TN_fork_pid == 0) {
    set_target_integer(target, 0);
    push(target);
  } else {
    push(&TN_sv_undef);
  }
  return op->next;
}

OP* pp_close(OP* op) {
  GV* gv = has_operand(op) ? static_cast<GV*>(*TN_argstack_top--) : TN_default_output;
  if (gv && (gv->FLAGS & RMG)) {
    if (magic_record* mg = mg_lookup(gv, 'q')) {
      TN_argstack_top = argstack_room(TN_argstack_top, 1);
      mark_push(TN_argstack_top);
      *++TN_argstack_top = mg->OBJ;
      scope_enter();
      call_method_on_level(SR_TIE_METHOD, "CLOSE", callf::SCALAR);
      scope_exit();
      return op->next;
    }
  }
  push(io_close_glob(gv, true) ? &TN_sv_yes : &TN_sv_no);
  return op->next;
}

OP* pp_fileno(OP* op) {
  if (!has_operand(op)) {
    push(&TN_sv_undef);
    return op->next;
  }
  IO* io = glob_io(*TN_argstack_top);
  auto* in = io ? static_cast<FILE*>(sv_io(io)->IFP) : nullptr;
  if (!in) {
    *TN_argstack_top = &TN_sv_undef;
    return op->next;
  }
  SV* target = op_target(op);
  set_target_integer(target, fileno(in));
  *TN_argstack_top = target;
  return op->next;
}

OP* pp_binmode(OP* op) {
  SV* result = &TN_sv_undef;
  if (has_operand(op)) {
    IO* io = glob_io(*TN_argstack_top--);
    if (io && sv_io(io)->IFP) {
      io_body* b = sv_io(io);
      if (io_binmode(static_cast<FILE*>(b->IFP), b->TYPE, 1)) result = &TN_sv_yes;
    }
  }
  push(result);
  return op->next;
}

OP* pp_select(OP* op) {
  SV* target = op_target(op);
  GV* new_gv = list_operands(op) >= 1 ? static_cast<GV*>(*TN_argstack_top--) : nullptr;
  GV* prev = TN_default_output;
  if (prev && sv_gv(prev)->GP && sv_gv(prev)->GP->EGV) prev = sv_gv(prev)->GP->EGV;
  HV* stash = prev ? sv_gv(prev)->GVSTASH : nullptr;
  if (!stash) {
    push(&TN_sv_undef);
  } else {
    gv_body* g = sv_gv(prev);
    SV** entry = hv_fetch_bytes(stash, g->NAME, g->NAMELEN, false);
    if (entry && *entry == prev) {
      gv_effective_qualified_name(target, prev, nullptr);
      if (target->FLAGS & SMG) mg_run_set(target);
      push(target);
    } else {
      push(sv_make_temp(sv_reference_to(prev)));
    }
  }
  if (new_gv) {
    gv_ensure_io(new_gv);
    io_set_default_output(new_gv);
  }
  return op->next;
}
