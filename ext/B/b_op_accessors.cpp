// Accessors of op objects: each reads one field of the op record.
#include <cstddef>

#include "compiler/op_registry.h"
#include "core/messages.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "ext/B/b_accessor.h"
#include "ext/B/b_op_accessors.h"
#include "regex/regexp.h"
#include "values/sv_new.h"

namespace {

// The op, checked to have a record that holds the field.
size_t field_end(const OP* o, const void* field, size_t size) {
  // The result is the number of bytes the record must have for the field to fit: a field of 8
  // bytes at offset 40 gives 48.
  return static_cast<size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(o)) + size;
}
// Must come before the field is read, in a function whose op parameter is called o. The cast to
// Rec serves only to take the field's address and size, so no memory of a shorter record is read.
// The failure message names the field.
#define TN_B_FIELD(Rec, field)                                                               \
  b_require_op_bytes(o, field_end(o, &static_cast<Rec*>(o)->field, sizeof(static_cast<Rec*>(o)->field)), \
                     #field)

// The fields read from here to o_private belong to the base OP record that the larger records
// extend, so these readers make no size check of their own.
SV* o_next(OP* o) { return b_op_result(o->next); }
SV* o_sibling(OP* o) { return b_op_result(o->sibling); }
// The result is text, not a function address: the op's name with pp_ in front, so an op named null
// gives pp_null.
SV* o_ppaddr(OP* o) {
  return sv_make_temp(sv_new_formatted("pp_%s", TN_op_name_strings[o->type]));
}
SV* o_desc(OP* o) { return b_temp_text(TN_op_descriptions[o->type]); }
// Only the low 16 bits are reported: 0x12345 gives 0x2345.
SV* o_targ(OP* o) { return b_temp_integer(static_cast<IV>(o->targ & 0xffffu)); }
SV* o_type(OP* o) { return b_temp_integer(o->type); }
SV* o_seq(OP* o) { return b_temp_integer(o->seq); }
SV* o_flags(OP* o) { return b_temp_integer(o->flags); }
SV* o_private(OP* o) { return b_temp_integer(o->private_); }

// The check looks at the size of the record and not at its class, so it accepts any op whose
// record is long enough to hold first.
SV* unop_first(OP* o) {
  TN_B_FIELD(UNOP, first);
  return b_op_result(static_cast<UNOP*>(o)->first);
}
SV* binop_last(OP* o) {
  TN_B_FIELD(BINOP, last);
  return b_op_result(static_cast<BINOP*>(o)->last);
}
SV* logop_other(OP* o) {
  TN_B_FIELD(LOGOP, other);
  return b_op_result(static_cast<LOGOP*>(o)->other);
}
SV* condop_true(OP* o) {
  TN_B_FIELD(CONDOP, trueop);
  return b_op_result(static_cast<CONDOP*>(o)->trueop);
}
SV* condop_false(OP* o) {
  TN_B_FIELD(CONDOP, falseop);
  return b_op_result(static_cast<CONDOP*>(o)->falseop);
}
SV* listop_children(OP* o) {
  TN_B_FIELD(LISTOP, children);
  return b_temp_integer(static_cast<IV>(static_cast<LISTOP*>(o)->children));
}

SV* pmop_pmreplroot(OP* o) {
  TN_B_FIELD(PMOP, pmreplroot);
  OP* root = static_cast<PMOP*>(o)->pmreplroot;
  // Only for pushre does the field hold a value in place of an op. Handing that pointer to
  // b_op_result would treat a glob as an op, so the two cases part here.
  if (o->type != OP_pushre) return b_op_result(root);
  // split's pattern op keeps its target glob in the field.
  auto* gv = reinterpret_cast<SV*>(root);
  SV* target = sv_new_temp();
  // An absent glob gives a B::SV object with address 0. sv_wrap_object would have made it a
  // B::SPECIAL object, as it does for null.
  if (!gv) return b_set_object(target, "B::SV", nullptr);
  // The live check has to precede sv_kind, which reads the value.
  if (!b_live_value(gv)) fatal_error("B: field does not hold a live value (0x%lx)", gv);
  return b_set_object(target, b_value_class_name(sv_kind(gv)), gv);
}
SV* pmop_pmreplstart(OP* o) {
  TN_B_FIELD(PMOP, pmreplstart);
  return b_op_result(static_cast<PMOP*>(o)->pmreplstart);
}
SV* pmop_pmnext(OP* o) {
  TN_B_FIELD(PMOP, pmnext);
  return b_op_result(static_cast<PMOP*>(o)->pmnext);
}
SV* pmop_pmflags(OP* o) {
  TN_B_FIELD(PMOP, pmflags);
  return b_temp_integer(static_cast<PMOP*>(o)->pmflags);
}
SV* pmop_pmpermflags(OP* o) {
  TN_B_FIELD(PMOP, pmpermflags);
  return b_temp_integer(static_cast<PMOP*>(o)->pmpermflags);
}
SV* pmop_precomp(OP* o) {
  TN_B_FIELD(PMOP, pmrx);
  // Size alone shows that bytes exist at this offset, not that they are a regexp pointer. The
  // class test settles that before the pointer is followed.
  if (op_record_class(o) != OPC_PMOP) fatal_error("B: op %s is not a pattern op", TN_op_name_strings[o->type]);
  const regexp* rx = static_cast<PMOP*>(o)->pmrx;
  // An op with no compiled pattern, or a pattern with no source text, gives a temporary with no
  // text set.
  if (!rx || !rx->precomp) return sv_new_temp();
  // The stored length is used, so a pattern that contains a NUL byte is returned whole.
  return b_temp_bytes(rx->precomp, static_cast<size_t>(rx->precomp_len));
}

SV* svop_sv(OP* o) {
  TN_B_FIELD(SVOP, sv);
  return b_value_result(static_cast<SVOP*>(o)->sv);
}
SV* gvop_gv(OP* o) {
  TN_B_FIELD(GVOP, gv);
  return b_value_result(static_cast<GVOP*>(o)->gv);
}
SV* pvop_pv(OP* o) {
  TN_B_FIELD(PVOP, pv);
  // As in pmop_precomp, the class must be right before the field is followed as a pointer.
  if (op_record_class(o) != OPC_PVOP) fatal_error("B: op %s has no text", TN_op_name_strings[o->type]);
  const char* pv = static_cast<PVOP*>(o)->pv;
  // Here pv points to a table of 256 two-byte entries, 512 bytes in all. Measuring it as text
  // would stop at the first zero byte.
  if (o->type == OP_trans) return b_temp_bytes(pv, 256 * sizeof(int16_t));
  return b_temp_text(pv);
}

SV* loop_redoop(OP* o) {
  TN_B_FIELD(LOOP, redoop);
  return b_op_result(static_cast<LOOP*>(o)->redoop);
}
SV* loop_nextop(OP* o) {
  TN_B_FIELD(LOOP, nextop);
  return b_op_result(static_cast<LOOP*>(o)->nextop);
}
SV* loop_lastop(OP* o) {
  TN_B_FIELD(LOOP, lastop);
  return b_op_result(static_cast<LOOP*>(o)->lastop);
}

// The common gate for the statement accessors: the record must reach to the end of line and its
// class must be OPC_COP. The callers below then read their own field with no further check, so a
// new statement accessor should go through here too.
COP* cop_of(OP* o) {
  TN_B_FIELD(COP, line);
  if (op_record_class(o) != OPC_COP) fatal_error("B: op %s is not a statement", TN_op_name_strings[o->type]);
  return static_cast<COP*>(o);
}
// A statement without a label gives a temporary with no text set, because b_temp_text accepts
// null.
SV* cop_label(OP* o) { return b_temp_text(cop_of(o)->label); }
SV* cop_stash(OP* o) { return b_value_result(cop_of(o)->stash); }
SV* cop_filegv(OP* o) { return b_value_result(cop_of(o)->filegv); }
SV* cop_cop_seq(OP* o) { return b_temp_integer(static_cast<IV>(cop_of(o)->cop_seq)); }
SV* cop_arybase(OP* o) { return b_temp_integer(cop_of(o)->arybase); }
SV* cop_line(OP* o) { return b_temp_integer(static_cast<IV>(cop_of(o)->line)); }

#undef TN_B_FIELD

// Joins a reader to b_arg_op, which has already refused dead ops by the time the reader runs. The
// readers can therefore use o without testing it for null.
template <SV* (*Read)(OP*)>
constexpr xsub_fn op_fn = b_accessor<OP, b_arg_op, Read, &b_arg_o>;

}  // namespace

// A method that reads a field beyond the base record needs TN_B_FIELD or cop_of in its reader
// before it is listed here.
const b_function_row b_op_accessor_rows[] = {
    {"B::OP::next", op_fn<o_next>},
    {"B::OP::sibling", op_fn<o_sibling>},
    {"B::OP::ppaddr", op_fn<o_ppaddr>},
    {"B::OP::desc", op_fn<o_desc>},
    {"B::OP::targ", op_fn<o_targ>},
    {"B::OP::type", op_fn<o_type>},
    {"B::OP::seq", op_fn<o_seq>},
    {"B::OP::flags", op_fn<o_flags>},
    {"B::OP::private", op_fn<o_private>},
    {"B::UNOP::first", op_fn<unop_first>},
    {"B::BINOP::last", op_fn<binop_last>},
    {"B::LOGOP::other", op_fn<logop_other>},
    {"B::CONDOP::true", op_fn<condop_true>},
    {"B::CONDOP::false", op_fn<condop_false>},
    {"B::LISTOP::children", op_fn<listop_children>},
    {"B::PMOP::pmreplroot", op_fn<pmop_pmreplroot>},
    {"B::PMOP::pmreplstart", op_fn<pmop_pmreplstart>},
    {"B::PMOP::pmnext", op_fn<pmop_pmnext>},
    {"B::PMOP::pmflags", op_fn<pmop_pmflags>},
    {"B::PMOP::pmpermflags", op_fn<pmop_pmpermflags>},
    {"B::PMOP::precomp", op_fn<pmop_precomp>},
    {"B::SVOP::sv", op_fn<svop_sv>},
    {"B::GVOP::gv", op_fn<gvop_gv>},
    {"B::PVOP::pv", op_fn<pvop_pv>},
    {"B::LOOP::redoop", op_fn<loop_redoop>},
    {"B::LOOP::nextop", op_fn<loop_nextop>},
    {"B::LOOP::lastop", op_fn<loop_lastop>},
    {"B::COP::label", op_fn<cop_label>},
    {"B::COP::stash", op_fn<cop_stash>},
    {"B::COP::filegv", op_fn<cop_filegv>},
    {"B::COP::cop_seq", op_fn<cop_cop_seq>},
    {"B::COP::arybase", op_fn<cop_arybase>},
    {"B::COP::line", op_fn<cop_line>},
    {nullptr, nullptr},
};
