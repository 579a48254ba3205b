// Freeing op trees, nulling ops in place and threading execution order.
#include "compiler/op_tree.h"

#include <new>
#include <string>
#include <vector>

#include "compiler/op_registry.h"
#include "compiler/op_tables.h"
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "core/memory.h"
#include "core/messages.h"
#include "regex/regexp.h"
#include "values/sv_free.h"

void op_walk_too_deep() {
  fatal_error("Op tree nested too deeply (more than %d levels)",
              static_cast<int>(OP_WALK_DEPTH_LIMIT));
}

void op_compile_error(const char* fmt, const char* a, const char* b) {
  // Formatted by hand: the reporter builds its own message in the shared
  // message buffer.
  std::string text;
  const char* args[2] = {a, b};
  int next = 0;
  for (const char* p = fmt; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      const char* arg = args[next++];
      text += arg ? arg : "";
      ++p;
    } else {
      text += *p;
    }
  }
  parse_error_report(text.c_str());
}

namespace {

bool op_never_freed(const OP* op) { return op->seq == 0xffff; }

// What one op owns besides its kids, then the record itself. Alone, the
// replacement tree of a substitution stays and no pad slot is given back
// (the pad of a failed compile may be gone already).
void op_free_one(OP* op, bool alone = false) {
  if (alone) op->targ = 0;
  switch (op->type) {
    case OP_null:
    case OP_entereval:
      op->targ = 0;  // a former type or hint bits, not a slot
      break;
    case OP_subst:
      if (!alone) op_tree_free(static_cast<PMOP*>(op)->pmreplroot);
      [[fallthrough]];
    case OP_pushre:
    case OP_match:
    case OP_qr: {
      PMOP* pm = static_cast<PMOP*>(op);
      if (pm->pmrx) regfree(pm->pmrx);
      pm->pmrx = nullptr;
      break;
    }
    case OP_nextstate:
    case OP_dbstate: {
      COP* cop = static_cast<COP*>(op);
      guarded_free(cop->label);
      sv_release(cop->filegv);
      break;
    }
    case OP_last:
    case OP_next:
    case OP_redo:
    case OP_dump:
    case OP_goto:
      if (op->flags & (opf::KIDS | opf::STACKED | opf::SPECIAL)) break;
      [[fallthrough]];
    case OP_trans:
      guarded_free(static_cast<PVOP*>(op)->pv);
      break;
    case OP_const:
      sv_release(static_cast<SVOP*>(op)->sv);
      break;
    case OP_gvsv:
    case OP_gv:
    case OP_aelemfast:
      sv_release(static_cast<GVOP*>(op)->gv);
      break;
    default:
      if (op_record_class(op) == OPC_GVOP) sv_release(static_cast<GVOP*>(op)->gv);
      break;
  }
  if (op->targ) pad_free(static_cast<int32_t>(op->targ));
  op_record_free(op);
}

}  // namespace

namespace {

// The fallback when the work list cannot grow (out of memory): frees by
// native recursion, which allocates nothing.
void op_tree_free_recursively(OP* op) {
  OP* kid = op_first_kid(op);
  while (kid) {
    OP* next = kid->sibling;  // taken before the kid goes
    if (!op_never_freed(kid)) op_tree_free_recursively(kid);
    kid = next;
  }
  op_free_one(op);
}

}  // namespace

void op_tree_free(OP* op) {
  if (!op || op_never_freed(op)) return;
  // Kids before their parent, in sibling order, with an explicit stack so
  // that a deep tree needs no deep native recursion.
  struct pending {
    OP* op;
    OP* next_kid;
  };
  std::vector<pending> stack;
  try {
    stack.reserve(64);
  } catch (const std::bad_alloc&) {
    op_tree_free_recursively(op);
    return;
  }
  stack.push_back({op, op_first_kid(op)});
  while (!stack.empty()) {
    pending& top = stack.back();
    if (OP* kid = top.next_kid) {
      top.next_kid = kid->sibling;  // taken before the kid goes
      if (op_never_freed(kid)) continue;
      try {
        stack.push_back({kid, op_first_kid(kid)});
      } catch (const std::bad_alloc&) {
        op_tree_free_recursively(kid);
      }
      continue;
    }
    OP* done = top.op;
    stack.pop_back();
    op_free_one(done);
  }
}

void op_free_unattached(OP* op) {
  if (!op_never_freed(op)) op_free_one(op, true);
}

void op_make_null(OP* op) {
  if (op->type != OP_null && op->type != OP_threadsv && op->targ)
    pad_free(static_cast<int32_t>(op->targ));
  op->targ = op->type;
  op_set_type(op, OP_null);
}

OP* op_link_exec(OP* op) {
  if (op->next) return op->next;
  op_walk_level level;
  if (OP* first = op_first_kid(op)) {
    op->next = op_link_exec(first);
    for (OP* kid = first; kid; kid = kid->sibling)
      kid->next = kid->sibling ? op_link_exec(kid->sibling) : op;
  } else {
    op->next = op;
  }
  return op->next;
}

OP* op_mark_parens(OP* op) {
  op->flags |= opf::PARENS;
  return op;
}
