// write: runs a handle's format into the body accumulator and sends the
// text to the handle, with page handling (the top-of-page format and the
// form feed when a record does not fit on what is left of the page).
//
// enterwrite pushes a format context and jumps into the format's ops; the
// format ends in leavewrite, which pages and writes. A top of page is run
// the same way, its own leavewrite coming back to the body's.
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "compiler/op_sub.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/stacks.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "sys/io_services.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// The name the scope trace gives for this file.
constexpr const char kSourceName[] = "pp_write.cpp";

namespace {

// Lines left on a page once a handle is known to have no top format, so
// that no page break happens again.
constexpr int32_t kNoPageBreaks = 100000000;

io_body* io_of(GV* gv) {
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  return gp && gp->IO ? sv_io(gp->IO) : nullptr;
}

CV* format_of(GV* gv) {
  GP* gp = gv ? sv_gv(gv)->GP : nullptr;
  return gp ? gp->FORM : nullptr;
}

const char* qualified_name(GV* gv) {
  SV* name = sv_new_temp();
  gv_qualified_name(name, gv, nullptr);
  return (name->FLAGS & POK) ? sv_PV(name) : "";
}

// A closure prototype runs as a temporary clone.
CV* runnable_format(CV* form) {
  if (sv_fm(form)->FLAGS & CV_CLONE) return static_cast<CV*>(sv_make_temp(cv_clone(form)));
  return form;
}

// Finds the handle's top-of-page format glob; false when there is none.
bool find_top_glob(GV* gv, io_body* io) {
  if (!io->TOP_NAME) {
    if (!io->FMT_NAME) {
      const gv_body* g = sv_gv(gv);
      io->FMT_NAME = dup_string_len(g->NAME ? g->NAME : "", g->NAME ? g->NAMELEN : 0);
    }
    std::string candidate = std::string(io->FMT_NAME) + "_TOP";
    GV* named = gv_lookup(candidate.c_str(), 0, SVt_PVFM);
    if (!format_of(named) && gv_lookup("top", 0, SVt_PVFM)) candidate = "top";
    io->TOP_NAME = dup_string_len(candidate.data(), static_cast<ptrdiff_t>(candidate.size()));
  }
  GV* top = gv_lookup(io->TOP_NAME, 0, SVt_PVFM);
  if (!top || !format_of(top)) return false;
  io->TOP_GV = top;
  return true;
}

// Writes n bytes; false on a short write or a stream error.
bool put_bytes(FILE* fp, const char* bytes, size_t n) {
  if (n == 0) return true;
  return std::fwrite(bytes, 1, n, fp) == n && !std::ferror(fp);
}

// With a top already printed on this page, the first lines of the record
// fill up the page. False when the page has no room left at all, or when
// the text holds fewer line ends than that (its line count came from
// pictures without a final newline): breaking the page again could never
// make it fit, so the record is written as it is.
bool fill_page(SV* acc, io_body* io, FILE* fp) {
  if (io->LINES_LEFT < 1) return false;
  const char* text = sv_PV(acc);
  const auto len = static_cast<size_t>(sv_CUR(acc));
  int32_t seen = 0;
  size_t end = 0;
  for (size_t i = 0; i < len; ++i) {
    if (text[i] == '\n' && ++seen == io->LINES_LEFT) {
      end = i + 1;
      break;
    }
  }
  if (end == 0) return false;
  if (fp) put_bytes(fp, text, end);
  sv_drop_front(acc, sv_PV(acc) + end);
  sv_fm(acc)->LINES -= io->LINES_LEFT;
  return true;
}

// Enters the format with a context entry that makes gv the default output
// handle until the format's leavewrite; returns the format's first op.
OP* format_push_context(CV* form, GV* gv, OP* retop) {
  const uint8_t want = pp_want_of_sub_call();
  pp_scope_with_floor(kSourceName, __LINE__);
  return_stack_push(retop);
  const auto offset = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  context_entry* cx = pp_block_push(CXT_SUB, offset, want);
  pp_block_fill_sub(cx, form, 0);
  // An unwound entry gives back the count of a sub not running before.
  if (cx->sub.saved_depth == 0) ++form->REFCNT;
  cx->sub.glob = gv;
  cx->sub.saved_output_glob = TN_default_output;
  if (TN_default_output) ++TN_default_output->REFCNT;
  fm_body* b = sv_fm(form);
  AV* const padlist = reinterpret_cast<AV*>(b->PADLIST);
  if (!padlist || sv_av(padlist)->FILL < 1) fatal_error("panic: format_push_context: no pad");
  pp_enter_pad(static_cast<AV*>(sv_av(padlist)->ARRAY[1]));
  io_set_default_output(gv);
  return b->START;
}

}  // namespace

OP* pp_enterwrite(OP* op) {
  GV* gv = nullptr;
  if (op->flags & opf::KIDS) gv = static_cast<GV*>(*TN_argstack_top--);
  if (!gv) gv = TN_default_output;
  io_body* io = io_of(gv);
  if (!io) {
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = &TN_sv_no;
    TN_argstack_top = top;
    return op->next;
  }
  GV* fgv = io->FMT_GV ? io->FMT_GV : gv;
  CV* form = format_of(fgv);
  if (!form) {
    if (fgv) return die_unwind("Undefined format \"%s\" called", qualified_name(fgv));
    return die_unwind("Not a format reference");
  }
  form = runnable_format(form);
  io->FLAGS &= static_cast<uint8_t>(~IO_TOP_DONE);
  return format_push_context(form, gv, op->next);
}

OP* pp_leavewrite(OP* op) {
  const context_entry* const entry = TN_innermost_context;
  if (entry->type != CXT_SUB) fatal_error("panic: leavewrite outside a format");
  GV* const gv = entry->sub.glob;
  io_body* io = io_of(gv);
  FILE* fp = io ? static_cast<FILE*>(io->OFP) : nullptr;
  SV* const acc = TN_format_output;

  if (io) {
    if (TN_debug_flags & dbg::f)
      std::fprintf(stderr, "left=%ld, todo=%ld\n", static_cast<long>(io->LINES_LEFT),
                   static_cast<long>(sv_fm(acc)->LINES));
    const bool page_break = io->LINES_LEFT < sv_fm(acc)->LINES && acc != TN_format_top_output;
    bool has_top = page_break && (io->TOP_GV || find_top_glob(gv, io));
    if (page_break && !has_top) io->LINES_LEFT = kNoPageBreaks;
    if (has_top && (io->FLAGS & IO_TOP_DONE)) has_top = fill_page(acc, io, fp);
    if (has_top) {
      if (io->LINES_LEFT >= 0 && io->PAGE > 0 && fp && TN_formfeed_sv) {
        int32_t len = 0;
        const char* ff = sv_string_of(TN_formfeed_sv, &len);
        put_bytes(fp, ff, static_cast<size_t>(len));
      }
      io->LINES_LEFT = io->PAGE_LEN;
      ++io->PAGE;
      TN_format_output = TN_format_top_output;
      io->FLAGS |= IO_TOP_DONE;
      if (!io->TOP_GV) return die_unwind("bad top format reference");
      CV* top = format_of(io->TOP_GV);
      if (!top) return die_unwind("Undefined top format \"%s\" called", qualified_name(io->TOP_GV));
      return format_push_context(runnable_format(top), gv, op);
    }
  }

  const context_entry* cx = pp_block_pop();
  const int32_t base = cx->argstack_offset;
  CV* const form = cx->sub.sub;
  const bool counted = cx->sub.saved_depth == 0;
  GV* const saved_output = cx->sub.saved_output_glob;
  PMOP* const old_match = cx->old_match;
  TN_argstack_top = TN_argstack_base + base;
  io_set_default_output(saved_output);
  if (saved_output) sv_release(saved_output);
  TN_current_match = old_match;
  if (form && counted) sv_release(form);
  scope_exit_at(kSourceName, __LINE__);

  SV* result = &TN_sv_no;
  if (fp) {
    io->LINES_LEFT -= sv_fm(acc)->LINES;
    if (io->LINES_LEFT < 0 && TN_warnings_on) warn_message("page overflow");
    const auto len = static_cast<size_t>(sv_CUR(acc));
    if (len > 0 && put_bytes(fp, sv_PV(acc), len)) {
      sv_fm(acc)->LINES = 0;
      sv_CUR(acc) = 0;
      sv_PV(acc)[0] = '\0';
      if (!(io->FLAGS & IO_AUTOFLUSH) || std::fflush(fp) != EOF) result = &TN_sv_yes;
    }
  } else if (TN_warnings_on) {
    warn_message(io && io->IFP ? "Filehandle only opened for input" : "Write on closed filehandle");
  }
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = result;
  TN_argstack_top = top;
  TN_format_output = TN_format_body_target;
  return return_stack_pop();
}
