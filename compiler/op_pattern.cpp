// Pattern ops: creation, completion with a constant or run-time pattern and
// the replacement of a substitution.
#include "compiler/op_pattern.h"

#include <cstring>

#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "regex/regexp.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

bool touches_vars(const OP* o) { return (TN_op_specs[o->type] & ops::SPEC_TOUCHES_VARS) != 0; }

// A glob whose name (of its effective glob when it has one) is a match
// variable: the replacement must be evaluated for each match.
bool is_match_variable(GV* gv) {
  // An aliased glob is judged by the name of its effective glob, so an alias of a match variable
  // is found as well.
  GP* gp = sv_gv(gv)->GP;
  GV* named = (gp && gp->EGV) ? gp->EGV : gv;
  const char* name = sv_gv(named)->NAME;
  // Only the first character counts, so "1" and "12" both match. The test of name[0] is needed
  // because strchr also finds the terminating zero of its list.
  return name && name[0] && std::strchr("&`'123456789+", name[0]) != nullptr;
}

// Whether a replacement tree can be computed once: walks its execution
// chain; *reached_root tells whether the walk got to the end.
bool replacement_reads_only_plain(OP* first, OP* root, bool* read_var, bool* reached_root) {
  OP* prev = nullptr;
  *read_var = false;
  *reached_root = false;
  for (OP* o = first; o; prev = o, o = o->next) {
    if (touches_vars(o)) {
      switch (o->type) {
        case OP_gv:
          *read_var = true;
          if (is_match_variable(static_cast<GVOP*>(o)->gv)) return false;
          break;
        // Looking up a sub rules the replacement out, as its result may differ from one match to
        // the next.
        case OP_rv2cv:
          return false;
        case OP_rv2sv:
        case OP_rv2av:
        case OP_rv2hv:
        case OP_rv2gv:
          // A dereference is plain only right after a gv, where the variable is fixed at compile
          // time. In `$$x` the name comes from a value, so the walk gives up.
          if (!prev || prev->type != OP_gv) return false;
          break;
        case OP_padsv:
        case OP_padav:
        case OP_padhv:
        case OP_padany:
          *read_var = true;
          break;
        case OP_pushre:
          break;
        default:
          return false;
      }
    }
    // The root is compared after the switch, so it has passed the same tests as the ops before it.
    if (o == root) {
      *reached_root = true;
      return true;
    }
  }
  return false;
}

// The new op's next is left for the caller to link.
LOGOP* make_logop(int32_t type, OP* first, PMOP* other) {
  auto* lo = static_cast<LOGOP*>(op_alloc(type, sizeof(LOGOP)));
  lo->first = first;
  lo->flags = opf::KIDS;
  lo->private_ = 1;
  lo->other = other;
  return lo;
}

void complete_constant_pattern(PMOP* pm, OP* expr) {
  SV* pat = static_cast<SVOP*>(expr)->sv;
  int32_t len = 0;
  char* text = sv_to_string(pat, &len);
  // A lone space with SPECIAL set is rewritten as the three bytes \s+. The text is fetched again
  // because setting the value may move its buffer.
  if ((pm->flags & opf::SPECIAL) && len == 1 && text[0] == ' ') {
    sv_set_bytes(pat, "\\s+", 3);
    text = sv_to_string(pat, &len);
    pm->pmflags |= pmf::SKIPWHITE;
  }
  pm->pmrx = TN_regex_compile_hook(text, text + len, pm);
  // The compiled source is tested, so a pattern written as \s+ gets SPACE_ONLY just as a rewritten
  // space does, but without SKIPWHITE.
  if (pm->pmrx && pm->pmrx->precomp_len == 3 && std::memcmp(pm->pmrx->precomp, "\\s+", 3) == 0)
    pm->pmflags |= pmf::SPACE_ONLY;
  op_tree_free(expr);
}

void complete_runtime_pattern(PMOP* pm, OP* expr) {
  const bool re_eval = (TN_hint_bits & hint::RE_EVAL) != 0;
  OP* wrapper = nullptr;
  // Without RE_EVAL the wrapper is regcreset; with RE_EVAL and KEEP it is regcmaybe. With RE_EVAL
  // alone there is none, and the expression leads straight to regcomp.
  if ((pm->pmflags & pmf::KEEP) || !re_eval) {
    wrapper = op_make_unary(re_eval ? OP_regcmaybe : OP_regcreset, 0, expr);
  }
  OP* body = wrapper ? wrapper : expr;
  LOGOP* rcop = make_logop(OP_regcomp, op_ctx_scalar(body), pm);
  if (re_eval) rcop->flags |= opf::SPECIAL;
  if (wrapper) {
    // The wrapper runs first, then the expression, then regcomp.
    OP* kid = static_cast<UNOP*>(wrapper)->first;
    // These links are set by hand because the wrapper is the expression's parent in the tree yet
    // has to run before it.
    rcop->next = wrapper;
    wrapper->next = op_link_exec(kid);
    kid->next = rcop;
  } else {
    rcop->next = op_link_exec(expr);
    expr->next = rcop;
  }
  op_prepend(pm->type, op_ctx_scalar(rcop), pm);
}

void complete_replacement(PMOP* pm, OP* repl) {
  bool constant = false;
  bool reached_root = false;
  OP* first = op_link_exec(repl);
  if (pm->pmflags & pmf::EVAL) {
    constant = false;
  } else if (repl->type == OP_const) {
    constant = true;
  } else {
    bool read_var = false;
    const bool plain = replacement_reads_only_plain(first, repl, &read_var, &reached_root);
    if (plain && reached_root) {
      // With a pattern already compiled and free of embedded code, `s/a/$x/` counts as constant.
      // `s/$p/$x/` does not, since pmrx is still null, and gets REPL_VARS_ONLY below instead.
      constant = !read_var || (pm->pmrx && !(pm->pmrx->rx_flags & rxf::WITH_EVAL));
    }
  }
  if (constant) {
    pm->pmflags |= pmf::CONST;
    pm->pmpermflags |= pmf::CONST;
    op_prepend(pm->type, op_ctx_scalar(repl), pm);
    return;
  }
  if (reached_root && !pm->pmrx) {
    pm->pmflags |= pmf::REPL_VARS_ONLY;
    pm->pmpermflags |= pmf::REPL_VARS_ONLY;
  }
  // The replacement runs from pmreplstart and ends in substcont. Its tree hangs on pmreplroot and
  // not among the kids of pm, so op_compile_keep has to visit it separately.
  LOGOP* sc = make_logop(OP_substcont, op_ctx_scalar(repl), pm);
  repl->next = sc;
  pm->pmreplroot = op_ctx_scalar(sc);
  pm->pmreplstart = first;
  sc->next = nullptr;
}

}  // namespace

OP* op_make_pattern(int32_t type, int32_t flags) {
  auto* pm = static_cast<PMOP*>(op_alloc(type, sizeof(PMOP)));
  pm->flags = static_cast<uint8_t>(flags);
  pm->private_ = static_cast<uint8_t>(flags >> 8);
  if (TN_hint_bits & hint::RE_TAINT) pm->pmpermflags |= pmf::RETAINT;
  if (TN_hint_bits & hint::LOCALE) pm->pmpermflags |= pmf::UNDER_LOCALE;
  // The hints go into the permanent flags first, so that this copy starts with them.
  pm->pmflags = pm->pmpermflags;
  if (TN_current_package) {
    hv_body* stash = sv_hv(TN_current_package);
    // The op goes to the front of its package's pattern list; with no current package it is on no
    // list.
    pm->pmnext = stash->PMROOT;
    stash->PMROOT = pm;
  }
  return pm;
}

OP* op_make_runtime_pattern(OP* o, OP* expr, OP* repl) {
  if (o->type == OP_trans) return op_make_trans_table(o, expr, repl);
  auto* pm = static_cast<PMOP*>(o);
  TN_hint_bits |= hint::BLOCK_SCOPE;
  if (expr->type == OP_const)
    complete_constant_pattern(pm, expr);
  else
    complete_runtime_pattern(pm, expr);
  // The pattern has to be completed first, because complete_replacement reads pm->pmrx to choose
  // its form.
  if (repl) complete_replacement(pm, repl);
  return pm;
}
