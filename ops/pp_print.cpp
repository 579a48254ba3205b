// The print op: a list of values to a handle, or to its tie object's
// PRINT method.
#include <cerrno>
#include <cstdio>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// The tie object's PRINT with the list; its result replaces the list.
OP* print_to_tied(OP* op, magic_record* mg, int32_t mark, bool stacked) {
  SV** top = TN_argstack_top;
  SV** first = TN_argstack_base + mark + 1;
  if (!stacked) {
    top = argstack_room(top, 1);
    first = TN_argstack_base + mark + 1;
    for (SV** p = top; p >= first; --p) p[1] = p[0];
    ++top;
  }
  *first = mg->OBJ;
  TN_argstack_top = top;
  mark_push(TN_argstack_base + mark);
  scope_enter();
  call_method_by_name("PRINT", callf::SCALAR);
  scope_exit();
  SV* result = *TN_argstack_top;
  TN_argstack_top = TN_argstack_base + mark + 1;
  *TN_argstack_top = result;
  return op->next;
}

// Writes the values from..to to the handle's output; the result value.
SV* print_values(GV* gv, SV** from, SV** to) {
  GP* gp = gv && sv_kind(gv) == SVt_PVGV ? sv_gv(gv)->GP : nullptr;
  IO* io = gp ? gp->IO : nullptr;
  if (!io) {
    if (TN_warnings_on) {
      SV* name = sv_new_temp();
      if (gp) gv_qualified_name(name, gv, nullptr);
      int32_t len = 0;
      const char* text = (name->FLAGS & POK) ? sv_string_of(name, &len) : "";
      warn_message("Filehandle %s never opened", text);
    }
    errno = EBADF;
    return &TN_sv_undef;
  }
  io_body* b = sv_io(io);
  auto* out = static_cast<FILE*>(b->OFP);
  if (!out) {
    if (TN_warnings_on) {
      if (b->IFP) {
        warn_message("Filehandle %s opened only for input", io_handle_name(gv));
      } else {
        warn_message("print on closed filehandle %s", io_handle_name(gv));
      }
    }
    errno = EBADF;
    return &TN_sv_undef;
  }
  SV** p = from;
  while (p <= to) {
    if (!io_print_value(*p, out)) break;
    ++p;
    if (p <= to && TN_output_field_sep_len > 0) {
      const size_t n = static_cast<size_t>(TN_output_field_sep_len);
      if (std::fwrite(TN_output_field_sep, 1, n, out) == 0 || std::ferror(out)) {
        --p;
        break;
      }
    }
  }
  if (p <= to) return &TN_sv_undef;
  if (TN_output_record_sep_len > 0) {
    const size_t n = static_cast<size_t>(TN_output_record_sep_len);
    if (std::fwrite(TN_output_record_sep, 1, n, out) == 0 || std::ferror(out)) {
      return &TN_sv_undef;
    }
  }
  if ((b->FLAGS & IO_AUTOFLUSH) && std::fflush(out) == EOF) return &TN_sv_undef;
  return &TN_sv_yes;
}

}  // namespace

OP* pp_print() {
  OP* op = TN_current_op;
  const int32_t mark = mark_pop();
  const bool stacked = (op->flags & opf::STACKED) != 0;
  SV** first = TN_argstack_base + mark + 1;
  GV* gv = stacked ? static_cast<GV*>(*first) : TN_default_output;
  if (gv && (gv->FLAGS & RMG)) {
    if (magic_record* mg = mg_lookup(gv, 'q')) return print_to_tied(op, mg, mark, stacked);
  }
  SV* result = print_values(gv, stacked ? first + 1 : first, TN_argstack_top);
  SV** top = argstack_room(TN_argstack_base + mark, 1);
  *++top = result;
  TN_argstack_top = top;
  return op->next;
}
