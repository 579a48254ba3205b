// Run-time pattern preparation: the wrappers that reset or keep the
// code-block permission, the run-time compile of an interpolated pattern,
// and qr, which turns a compiled pattern into a pattern object.
#include <cstring>

#include "core/messages.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_regex.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// The compiled pattern a pattern object holds, or null when the value is
// not a reference to one.
regexp* pattern_of_object(SV* sv) {
  if (!(sv->FLAGS & ROK)) return nullptr;
  SV* referent = sv_RV(sv);
  if (!referent || sv_kind(referent) < SVt_PVMG || !sv_MAGIC(referent)) return nullptr;
  magic_record* mg = mg_lookup(referent, 'r');
  return mg ? reinterpret_cast<regexp*>(mg->OBJ) : nullptr;
}

bool same_text(const regexp* rx, const char* text, int32_t len) {
  if (!rx || rx->precomp_len != len) return false;
  return len == 0 || (rx->precomp && std::memcmp(rx->precomp, text, static_cast<size_t>(len)) == 0);
}

}  // namespace

OP* pp_regcmaybe(OP* op) { return op->next; }

OP* pp_regcreset(OP* op) {
  TN_regex_code_ok = 0;
  return op->next;
}

OP* pp_regcomp(OP*) {
  auto* op = static_cast<LOGOP*>(TN_current_op);
  auto* pm = static_cast<PMOP*>(op->other);
  SV* src = *TN_argstack_top;

  if (regexp* object_rx = pattern_of_object(src)) {
    ++object_rx->refcnt;
    regfree(pm->pmrx);
    pm->pmrx = object_rx;
  } else {
    int32_t len = 0;
    char* text = sv_string_of(src, &len);
    if (!same_text(pm->pmrx, text, len)) {
      regfree(pm->pmrx);
      pm->pmrx = nullptr;
      if (op->flags & opf::SPECIAL) TN_regex_code_ok = INT32_MAX;
      pm->pmflags = pm->pmpermflags;
      pm->pmrx = TN_regex_compile_hook(text, text + len, pm);
      TN_regex_code_ok = 0;
    }
  }

  if (TN_taint_mode) {
    if (TN_expr_tainted)
      pm->pmrunflags |= pmr::TAINTED;
    else
      pm->pmrunflags &= static_cast<uint8_t>(~pmr::TAINTED);
  }

  PMOP* effective = pm;
  regexp* rx = pm->pmrx;
  if (rx && rx->precomp_len == 0 && TN_current_match) {
    effective = TN_current_match;
  } else if (rx && rx->precomp_len == 3 && std::memcmp(rx->precomp, "\\s+", 3) == 0) {
    pm->pmflags |= pmf::SPACE_ONLY;
  }

  if (effective->pmflags & pmf::KEEP) {
    effective->private_ &= static_cast<uint8_t>(~opp::MATCH_RUNTIME);
    op->first->next = op->next;  // compiled once: later passes skip this op
  }

  --TN_argstack_top;
  return op->next;
}

OP* pp_qr(OP* op) {
  auto* pm = static_cast<PMOP*>(op);
  SV** top = argstack_room(TN_argstack_top, 1);
  SV* ref = sv_new_temp();
  SV* holder = sv_refer_to_new_value(ref, "Regexp");
  regexp* rx = pm->pmrx;
  if (rx) ++rx->refcnt;
  sv_attach_magic(holder, reinterpret_cast<SV*>(rx), 'r', nullptr, 0);
  *++top = ref;
  TN_argstack_top = top;
  return pm->next;
}
