// print and printf: a list of values, or a format and its values, to a
// handle, or to its tie object's PRINT or PRINTF method.
#include <cerrno>
#include <cstdio>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_list_format.h"
#include "sys/io.h"
#include "sys/pp_tie.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"
#include "values/sv_new.h"

namespace {

// The tie object's method with the list; its result replaces the list.
OP* print_to_tied(OP* op, magic_record* mg, int32_t mark, bool stacked, const char* method) {
  // With STACKED set the slot at mark + 1 already holds the handle, so the list needs no shifting
  // to leave a slot there.
  if (!stacked) {
    // Room for the object before the list.
    SV** top = argstack_room(TN_argstack_top, 1);
    // Worked out from the mark's offset after the room request, because growing the stack may move
    // it.
    SV** first = TN_argstack_base + mark + 1;
    // Copies from the top down so that no item is overwritten before it has moved. An empty list
    // skips the loop, and the top still rises by one.
    for (SV** p = top; p >= first; --p) p[1] = p[0];
    TN_argstack_top = top + 1;
  }
  tie_call_handle_method(mg->OBJ, mark, method);
  return op->next;
}

// The handle's output stream; null (with the error number bad-file and,
// under -w, the warning naming what was tried) when it has none.
FILE* output_stream(GV* gv, const char* what, io_body** body) {
  // A null gv, one that is not a glob, and a glob without an IO all end up as a null io here, so
  // the later lines need just one test.
  GP* gp = gv && sv_kind(gv) == SVt_PVGV ? sv_gv(gv)->GP : nullptr;
  IO* io = gp ? gp->IO : nullptr;
  if (!io) {
    if (TN_warnings_on) {
      // The name stays an empty string when there is no glob body to take it from.
      SV* name = sv_new_temp();
      if (gp) gv_qualified_name(name, gv, nullptr);
      int32_t len = 0;
      const char* text = (name->FLAGS & POK) ? sv_string_of(name, &len) : "";
      warn_message("Filehandle %s never opened", text);
    }
    // Set after the warning, so that nothing the warning does can replace the error number the
    // caller will see.
    errno = EBADF;
    return nullptr;
  }
  io_body* b = sv_io(io);
  auto* out = static_cast<FILE*>(b->OFP);
  if (!out) {
    if (TN_warnings_on) {
      // An input stream without an output stream means the handle is open for reading; with
      // neither, it counts as closed.
      if (b->IFP) {
        warn_message("Filehandle %s opened only for input", io_handle_name(gv));
      } else {
        warn_message("%s on closed filehandle %s", what, io_handle_name(gv));
      }
    }
    errno = EBADF;
    return nullptr;
  }
  *body = b;
  return out;
}

// Writes the values from..to to the handle's output; the result value.
SV* print_values(GV* gv, SV** from, SV** to) {
  io_body* b = nullptr;
  FILE* out = output_stream(gv, "print", &b);
  if (!out) return &TN_sv_undef;
  SV** p = from;
  // p records how far the list got: it passes to only when each item was written. An empty list
  // starts with p beyond to, so it counts as success and still gets the record separator.
  while (p <= to) {
    if (!io_print_value(*p, out)) break;
    ++p;
    // Tested after the step to the next item, so separators go between items only: three items get
    // two.
    if (p <= to && TN_output_field_sep_len > 0) {
      const size_t n = static_cast<size_t>(TN_output_field_sep_len);
      // With an item size of 1, fwrite returns 0 only if nothing was written; ferror catches a
      // write that stopped partway.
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
  // Buffered output may fail only when it is flushed, so on an autoflush handle a failed flush
  // makes the whole print fail.
  if ((b->FLAGS & IO_AUTOFLUSH) && std::fflush(out) == EOF) return &TN_sv_undef;
  return &TN_sv_yes;
}

}  // namespace

OP* pp_print(OP* op) {
  const int32_t mark = mark_pop();
  const bool stacked = (op->flags & opf::STACKED) != 0;
  SV** first = TN_argstack_base + mark + 1;
  // A stacked op has its handle in the first slot above the mark, and the values start one slot
  // later.
  GV* gv = stacked ? static_cast<GV*>(*first) : TN_default_output;
  if (gv && (gv->FLAGS & RMG)) {
    if (magic_record* mg = mg_lookup(gv, 'q')) return print_to_tied(op, mg, mark, stacked, "PRINT");
  }
  SV* result = print_values(gv, stacked ? first + 1 : first, TN_argstack_top);
  // The result replaces the handle and the list. An empty list without a handle leaves no slot
  // above the mark, so room is asked for first.
  SV** top = argstack_room(TN_argstack_base + mark, 1);
  *++top = result;
  TN_argstack_top = top;
  return op->next;
}

OP* pp_prtf(OP* op) {
  const int32_t mark = mark_pop();
  const bool stacked = (op->flags & opf::STACKED) != 0;
  SV** first = TN_argstack_base + mark + 1;
  GV* gv = stacked ? static_cast<GV*>(*first) : TN_default_output;
  if (gv && (gv->FLAGS & RMG)) {
    if (magic_record* mg = mg_lookup(gv, 'q')) return print_to_tied(op, mg, mark, stacked, "PRINTF");
  }
  // Stays undefined unless the stream exists, the write succeeds and any autoflush succeeds.
  SV* result = &TN_sv_undef;
  io_body* b = nullptr;
  if (FILE* out = output_stream(gv, "printf", &b)) {
    // The numeric locale has to be settled before do_format_list runs, since it decides the
    // decimal point in formatted numbers.
    if (op->private_ & 0x40) {
      if (!TN_numeric_is_user) numeric_locale_local();
    } else {
      numeric_locale_ensure_standard();
    }
    SV** items = stacked ? first + 1 : first;
    // Counts the format as well as its values: a format with two values gives 3. A count of 0
    // leaves the text empty.
    const auto count = static_cast<int32_t>(TN_argstack_top - items + 1);
    SV* text = sv_create(0);
    if (count > 0) do_format_list(text, count, items);
    // The flush is tried only after a successful write, and its failure leaves the result
    // undefined.
    if (io_print_value(text, out) && !((b->FLAGS & IO_AUTOFLUSH) && std::fflush(out) == EOF))
      result = &TN_sv_yes;
    // The text is not a temporary, so it is released here whether or not the write worked.
    sv_release(text);
  }
  SV** top = argstack_room(TN_argstack_base + mark, 1);
  *++top = result;
  TN_argstack_top = top;
  return op->next;
}

OP* pp_getc(OP* op) {
  GV* gv = TN_stdin_glob;
  // Without an operand the op reads standard input; a null operand selects the ARGV glob instead.
  if (op->flags & opf::KIDS) {
    SV* item = *TN_argstack_top--;
    gv = item ? static_cast<GV*>(item) : TN_argv_glob;
  }
  if (gv && (gv->FLAGS & RMG)) {
    if (magic_record* mg = mg_lookup(gv, 'q')) {
      // Kept as an offset because the method call may move the stack. It is taken after the
      // operand is popped, so it marks the level before anything is returned.
      const int32_t base = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
      SV** top = argstack_room(TN_argstack_top, 1);
      mark_push(top);
      *++top = mg->OBJ;
      TN_argstack_top = top;
      scope_enter();
      const uint8_t want = pp_want_of_sub_call();
      call_method_on_level(SR_TIE_METHOD, "GETC", want == CXW_LIST ? callf::LIST : callf::SCALAR);
      scope_exit();
      // Outside list want the op must yield one value, so a method that left nothing gets an
      // undefined one.
      if (want != CXW_LIST && TN_argstack_top == TN_argstack_base + base) {
        TN_argstack_top = argstack_room(TN_argstack_top, 1);
        argstack_push(&TN_sv_undef);
      }
      return op->next;
    }
  }
  SV** top = argstack_room(TN_argstack_top, 1);
  if (!gv || io_at_eof(gv)) {
    *++top = &TN_sv_undef;
    TN_argstack_top = top;
    return op->next;
  }
  auto* in = static_cast<FILE*>(sv_io(sv_gv(gv)->GP->IO)->IFP);
  // Held as an int so that EOF stays distinct from a byte of value 255.
  const int c = std::getc(in);
  if (c == EOF) {
    *++top = &TN_sv_undef;
    TN_argstack_top = top;
    return op->next;
  }
  // The byte came from outside the program, so the expression is marked tainted before the target
  // is set and its magic runs.
  TN_expr_tainted = true;
  SV* targ = pp_target();
  const char byte = static_cast<char>(c);
  sv_set_bytes(targ, &byte, 1);
  pp_set_magic(targ);
  *++top = targ;
  TN_argstack_top = top;
  return op->next;
}
