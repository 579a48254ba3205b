// Accessors of glob and I/O objects.
#include <cstring>

#include "core/messages.h"
#include "ext/B/b_accessor.h"
#include "ext/B/b_op_accessors.h"
#include "values/gv.h"
#include "values/sv_new.h"

namespace {

// Gives scripts read access to the fields of glob and I/O values through the B::GV and B::IO
// methods. Each table row pairs a method name with a native function built by gv_fn or io_fn from
// a shared argument check and one small reader. That check, b_arg_value, proves only that the
// address is a live value, so the readers test the kind themselves through gv_of, gp_of or io_of
// before they touch a body. Nothing here changes the glob or I/O value it reads.
gv_body* gv_of(SV* sv) {
  if (sv_kind(sv) != SVt_PVGV) fatal_error("B: a value of kind %s is not a glob", b_value_class_name(sv_kind(sv)));
  return sv_gv(sv);
}
// Slots such as SV, AV and CV sit in a separate record that the glob points to. A glob without one
// dies here, so callers use the result with no null test.
GP* gp_of(SV* sv) {
  GP* gp = gv_of(sv)->GP;
  if (!gp) fatal_error("B: the glob has no glob record");
  return gp;
}

SV* gv_name(SV* sv) {
  gv_body* b = gv_of(sv);
  if (!b->NAME) return sv_new_temp();
  // A length of 0 makes the text run up to its NUL. A positive length is used as it stands, and a
  // negative one gives an empty string.
  if (b->NAMELEN == 0) return b_temp_text(b->NAME);
  return b_temp_bytes(b->NAME, static_cast<size_t>(b->NAMELEN > 0 ? b->NAMELEN : 0));
}
SV* gv_stash(SV* sv) { return b_value_result(gv_of(sv)->GVSTASH); }
SV* gv_sv(SV* sv) { return b_value_result(gp_of(sv)->SV); }
SV* gv_io(SV* sv) { return b_value_result(gp_of(sv)->IO); }
SV* gv_form(SV* sv) { return b_value_result(gp_of(sv)->FORM); }
SV* gv_av(SV* sv) { return b_value_result(gp_of(sv)->AV); }
SV* gv_hv(SV* sv) { return b_value_result(gp_of(sv)->HV); }
SV* gv_egv(SV* sv) { return b_value_result(gp_of(sv)->EGV); }
SV* gv_cv(SV* sv) { return b_value_result(gp_of(sv)->CV); }
SV* gv_cvgen(SV* sv) { return b_temp_integer(static_cast<IV>(gp_of(sv)->CVGEN)); }
SV* gv_line(SV* sv) { return b_temp_integer(static_cast<IV>(gp_of(sv)->LINE)); }
SV* gv_filegv(SV* sv) { return b_value_result(gp_of(sv)->FILEGV); }
// This count belongs to the glob record; the count of the glob value itself is read by
// B::SV::REFCNT.
SV* gv_gvrefcnt(SV* sv) { return b_temp_integer(static_cast<IV>(gp_of(sv)->REFCNT)); }
// These flags come from the glob's body, so the call works even when the glob has no record.
SV* gv_gvflags(SV* sv) { return b_temp_integer(gv_of(sv)->FLAGS); }

io_body* io_of(SV* sv) {
  if (sv_kind(sv) != SVt_PVIO) fatal_error("B: a value of kind %s is not an I/O value", b_value_class_name(sv_kind(sv)));
  return sv_io(sv);
}
SV* io_lines(SV* sv) { return b_temp_integer(io_of(sv)->LINES); }
SV* io_page(SV* sv) { return b_temp_integer(io_of(sv)->PAGE); }
SV* io_page_len(SV* sv) { return b_temp_integer(io_of(sv)->PAGE_LEN); }
SV* io_lines_left(SV* sv) { return b_temp_integer(io_of(sv)->LINES_LEFT); }
SV* io_top_name(SV* sv) { return b_temp_text(io_of(sv)->TOP_NAME); }
SV* io_top_gv(SV* sv) { return b_value_result(io_of(sv)->TOP_GV); }
SV* io_fmt_name(SV* sv) { return b_temp_text(io_of(sv)->FMT_NAME); }
SV* io_fmt_gv(SV* sv) { return b_value_result(io_of(sv)->FMT_GV); }
SV* io_bottom_name(SV* sv) { return b_temp_text(io_of(sv)->BOTTOM_NAME); }
SV* io_bottom_gv(SV* sv) { return b_value_result(io_of(sv)->BOTTOM_GV); }
SV* io_subprocess(SV* sv) { return b_temp_integer(io_of(sv)->SUBPROCESS); }
// The length is fixed at 1, so a zero type still gives a one-byte string, not an empty one.
SV* io_iotype(SV* sv) {
  const char c = io_of(sv)->TYPE;
  return b_temp_bytes(&c, 1);
}
SV* io_ioflags(SV* sv) { return b_temp_integer(io_of(sv)->FLAGS); }

// The argument name is passed by address because a template argument must be a constant
// expression.
template <SV* (*Read)(SV*)>
constexpr xsub_fn gv_fn = b_accessor<SV, b_arg_value, Read, &b_arg_gv>;
template <SV* (*Read)(SV*)>
constexpr xsub_fn io_fn = b_accessor<SV, b_arg_value, Read, &b_arg_io>;

}  // namespace

// The extern declaration in b_op_accessors.h gives this const array external linkage. New rows go
// before the null row.
const b_function_row b_gv_io_accessor_rows[] = {
    {"B::GV::NAME", gv_fn<gv_name>},
    {"B::GV::STASH", gv_fn<gv_stash>},
    {"B::GV::SV", gv_fn<gv_sv>},
    {"B::GV::IO", gv_fn<gv_io>},
    {"B::GV::FORM", gv_fn<gv_form>},
    {"B::GV::AV", gv_fn<gv_av>},
    {"B::GV::HV", gv_fn<gv_hv>},
    {"B::GV::EGV", gv_fn<gv_egv>},
    {"B::GV::CV", gv_fn<gv_cv>},
    {"B::GV::CVGEN", gv_fn<gv_cvgen>},
    {"B::GV::LINE", gv_fn<gv_line>},
    {"B::GV::FILEGV", gv_fn<gv_filegv>},
    {"B::GV::GvREFCNT", gv_fn<gv_gvrefcnt>},
    {"B::GV::GvFLAGS", gv_fn<gv_gvflags>},
    {"B::IO::LINES", io_fn<io_lines>},
    {"B::IO::PAGE", io_fn<io_page>},
    {"B::IO::PAGE_LEN", io_fn<io_page_len>},
    {"B::IO::LINES_LEFT", io_fn<io_lines_left>},
    {"B::IO::TOP_NAME", io_fn<io_top_name>},
    {"B::IO::TOP_GV", io_fn<io_top_gv>},
    {"B::IO::FMT_NAME", io_fn<io_fmt_name>},
    {"B::IO::FMT_GV", io_fn<io_fmt_gv>},
    {"B::IO::BOTTOM_NAME", io_fn<io_bottom_name>},
    {"B::IO::BOTTOM_GV", io_fn<io_bottom_gv>},
    {"B::IO::SUBPROCESS", io_fn<io_subprocess>},
    {"B::IO::IoTYPE", io_fn<io_iotype>},
    {"B::IO::IoFLAGS", io_fn<io_ioflags>},
    {nullptr, nullptr},
};
