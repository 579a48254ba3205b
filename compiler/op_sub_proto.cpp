// Prototype comparison and constant subs.
#include <cstring>

#include "compiler/op_sub.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

// Compares prototypes and recognizes subs whose body is a single constant. cv_constant_result
// filters on the empty prototype and hands the first op to op_tree_constant_result, which walks
// the execution order and gives up at the first op that could do anything else.
void cv_compare_proto(CV* cv, GV* gv, const char* proto) {
  const char* old = (cv->FLAGS & POK) ? sv_PV(cv) : nullptr;
  if (!old && !proto) return;
  if (old && proto && std::strcmp(old, proto) == 0) return;
  SV* msg = sv_create(0);
  sv_set_text(msg, "Prototype mismatch:");
  if (gv) {
    SV* full = sv_create(0);
    gv_qualified_name(full, gv, nullptr);
    sv_append_text(msg, " sub ");
    sv_append_value(msg, full);
    sv_release(full);
  }
  if (old) {
    sv_append_text(msg, " (");
    sv_append_text(msg, old);
    sv_append_text(msg, ")");
  }
  sv_append_text(msg, " vs ");
  if (proto) {
    sv_append_text(msg, "(");
    sv_append_text(msg, proto);
    sv_append_text(msg, ")");
  } else {
    sv_append_text(msg, "none");
  }
  warn_message("%_", msg);
  sv_release(msg);
}

SV* cv_constant_result(CV* cv) {
  if (!cv || sv_kind(cv) != SVt_PVCV) return nullptr;
  // An empty prototype is a string of length 0; a sub with no prototype lacks POK and is rejected
  // too.
  if (!(cv->FLAGS & POK) || sv_CUR(cv) != 0) return nullptr;
  return op_tree_constant_result(sv_cv(cv)->START, cv);
}

namespace {

// The depth-1 pad value of a slot of the sub.
SV* first_pad_value(CV* cv, uint32_t slot) {
  AV* padlist = reinterpret_cast<AV*>(sv_cv(cv)->PADLIST);
  if (!padlist) return nullptr;
  // Index 0 of a padlist holds the names, index 1 the pad of the first call depth.
  SV** pad = av_fetch_index(padlist, 1, false);
  if (!pad || *pad == &TN_sv_undef) return nullptr;
  SV** value = av_fetch_index(static_cast<AV*>(*pad), static_cast<int32_t>(slot), false);
  return (value && *value != &TN_sv_undef) ? *value : nullptr;
}

}  // namespace

SV* op_tree_constant_result(OP* o, CV* cv) {
  if (!o) return nullptr;
  // For a lineseq the walk starts at the second kid, skipping the first.
  if (o->type == OP_lineseq && (o->flags & opf::KIDS)) o = static_cast<UNOP*>(o)->first->sibling;
  SV* sv = nullptr;
  for (; o; o = o->next) {
    const uint16_t type = o->type;
    // In a body not yet threaded to a parent, a constant links to itself: the first pass sets sv,
    // the second meets the same op and returns here.
    if (sv && o->next == o) return sv;
    if (type == OP_null || type == OP_pushmark || type == OP_nextstate) {
      // A body left unthreaded by a syntax error links an op to itself.
      if (o->next == o) return nullptr;
      continue;
    }
    if (type == OP_leavesub || type == OP_return) break;
    // A further op after the value was found means the body does more than yield it.
    if (sv) return nullptr;
    if (type == OP_const) {
      sv = static_cast<SVOP*>(o)->sv;
      // With no code value there is no pad to look in, so a padsv then falls through to the
      // rejection below.
      if (!sv) return nullptr;
    } else if (type == OP_padsv && cv) {
      sv = first_pad_value(cv, o->targ);
      // A writable value with a second holder could still change, so it is no constant; a
      // read-only one, or one held just by the pad, is accepted.
      if (!sv || (!(sv->FLAGS & READONLY) && sv->REFCNT > 1)) return nullptr;
    } else {
      return nullptr;
    }
  }
  // Marked read-only because the value now stands for the constant itself.
  if (sv) sv->FLAGS |= READONLY;
  return sv;
}
