// The peephole optimiser: one walk over an execution chain that numbers
// the ops it keeps, cuts null ops out of the chain and fuses a few common
// sequences into cheaper ops; it descends into every branch.
#include "compiler/peep.h"

#include <cstring>

#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "ops/pp_aassign.h"
#include "ops/pp_call.h"
#include "ops/pp_fused.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// An op's seq of 0 means it has not been walked, so the counter is moved from 0 to 1 before the
// first op is numbered.
uint16_t TN_peephole_seq = 0;

namespace {

// Sequence numbers run 1 .. 0xfffe; 0xffff marks ops that are never freed.
constexpr uint16_t PEEP_SEQ_LAST = 0xfffe;

void number(OP* o) {
  o->seq = TN_peephole_seq;
  // The wrap goes from 0xfffe to 1, since 0 would make a finished op look unwalked and 0xffff is
  // reserved.
  TN_peephole_seq = TN_peephole_seq >= PEEP_SEQ_LAST ? 1 : static_cast<uint16_t>(TN_peephole_seq + 1);
}

bool is_stmt_type(uint32_t type) { return type == OP_nextstate || type == OP_dbstate; }

// gv rv2sv  ->  gvsv
bool fuse_gvsv(OP* o) {
  OP* next = o->next;
  // An rv2sv that must also supply a reference for a further dereference does more than fetch a
  // scalar, so it stays separate.
  if (!next || next->type != OP_rv2sv || (next->private_ & opp::DEREF_MASK)) return false;
  op_make_null(next);
  // INTRO is carried over so that a localised variable stays localised once the rv2sv is out of
  // the chain.
  o->private_ |= next->private_ & opp::INTRO;
  o->next = next->next;
  op_set_type(o, OP_gvsv);
  return true;
}

// gv rv2av const aelem  ->  aelemfast (index 0..255 after $[)
bool fuse_aelemfast(OP* o) {
  OP* av = o->next;
  if (!av || av->type != OP_rv2av) return false;
  OP* index_op = av->next;
  if (!index_op || index_op->type != OP_const) return false;
  OP* elem = index_op->next;
  // All the checks come before the first change, so a refusal leaves the four ops as they were.
  // Any of the upper four private bits on the aelem asks for more than a plain element fetch.
  if (!elem || elem->type != OP_aelem || (elem->private_ & 0xf0)) return false;
  SVOP* c = static_cast<SVOP*>(index_op);
  if (!c->sv) return false;
  // The base is folded in here: with $[ at 1, a constant index of 3 is stored as 2. Negative
  // results are refused, so $a[-1] keeps the general form.
  const int64_t i = static_cast<int64_t>(sv_integer_of(c->sv)) - TN_compiling_stmt.arybase;
  if (i < 0 || i > 255) return false;
  sv_release(c->sv);
  c->sv = nullptr;
  op_make_null(av);
  op_make_null(index_op);
  op_make_null(elem);
  // An element used as an lvalue must still be marked as one on the fused op.
  o->flags |= elem->flags & opf::MOD;
  o->next = elem->next;
  op_set_type(o, OP_aelemfast);
  // The whole private byte now holds the index, which is why the range stops at 255 and earlier
  // private bits are overwritten.
  o->private_ = static_cast<uint8_t>(i);
  gv_ensure_array(static_cast<GVOP*>(o)->gv);
  return true;
}

// A constant key of a typed lexical hash becomes the field's array index.
void resolve_field(OP* o) {
  if (o->private_ & 0xe0) return;
  BINOP* helem = static_cast<BINOP*>(o);
  OP* container = helem->first;
  OP* key = op_last_kid(o);
  if (!container || !key || key->type != OP_const || container->type != OP_rv2hv) return;
  OP* var = op_first_kid(container);
  if (!var || var->type != OP_padsv) return;
  SV* entry = pad_name_at(TN_pad_names, static_cast<int32_t>(var->targ));
  // Only a lexical declared with a class carries a stash on its pad name; others stay ordinary
  // hash lookups.
  if (!entry || !(entry->FLAGS & OBJECT) || !sv_STASH(entry)) return;
  const char* class_name = sv_hv(sv_STASH(entry))->NAME;
  if (!class_name) return;
  SV* fields_name = sv_new_formatted("%s::FIELDS", class_name);
  // The lookup does not ask for creation, so a class without a FIELDS hash simply leaves the op
  // unchanged.
  GV* fields = gv_lookup(sv_string_of(fields_name, nullptr), 0, SVt_PVHV);
  sv_release(fields_name);
  if (!fields || sv_kind(fields) != SVt_PVGV || !sv_gv(fields)->GP->HV) return;
  SVOP* key_op = static_cast<SVOP*>(key);
  int32_t len = 0;
  const char* text = sv_string_of(key_op->sv, &len);
  SV** found = hv_fetch_bytes(sv_gv(fields)->GP->HV, text, len, false);
  // For a class with FIELDS, an unknown key is a compile-time error instead of a missing element
  // at run time.
  if (!found || *found == &TN_sv_undef)
    fatal_error("No such field \"%s\" in variable %s of type %s", text, sv_PV(entry), class_name);
  const IV index = sv_integer_of(*found);
  if (index < 1) fatal_error("Bad index while coercing array into hash");
  // Container, element op and key change together: $obj->{name} with a field index of 2 runs as
  // element 2 of an array.
  op_set_type(container, OP_rv2av);
  op_set_type(o, OP_aelem);
  // The old key is released only now, because text points into it and the error message above
  // prints it.
  sv_release(key_op->sv);
  key_op->sv = sv_new_integer(index);
}

void warn_after_exec(OP* o) {
  OP* next = o->next;
  if (!TN_warnings_on || !next || next->type != OP_nextstate || !next->sibling) return;
  const uint16_t type = next->sibling->type;
  // These statements are the usual handling of a failed exec, so they draw no warning.
  if (type == OP_exit || type == OP_warn || type == OP_die) return;
  COP* old = TN_current_stmt;
  // The unreachable statement is made current while the warnings are issued, then the old one is
  // put back.
  TN_current_stmt = static_cast<COP*>(next);
  warn_message("Statement unlikely to be reached");
  warn_message("(Maybe you meant system() when you said exec()?)\n");
  TN_current_stmt = old;
}

// Sets the fused handler of each sequence that has one on its first op,
// over the ops of a chain just walked (first up to stop). Not under the
// debugger, whose hooks want each statement's ops as they are.
void install_fused(OP* first, OP* stop) {
  if (TN_debugger_flags) return;
  for (OP* p = first; p && p != stop; p = p->next) {
    // An op whose handler already differs from the table entry for its type keeps it.
    if (p->ppaddr != TN_op_handlers[p->type]) continue;
    if (op_handler h = fused_handler_for(p)) p->ppaddr = h;
    else if (op_handler c = call_fused_handler(p)) p->ppaddr = c;
  }
}

// The walk of one chain; each branch is a walk of its own, which puts the
// current op and statement back when it ends.
void peep_chain(OP* o) {
  op_walk_level level;
  OP* const start = o;
  OP* prev = nullptr;
  // The walk ends at a null link or at an op already numbered, which also stops it on chains that
  // loop back.
  while (o && o->seq == 0) {
    if (TN_peephole_seq == 0) TN_peephole_seq = 1;
    TN_current_op = o;
    bool cut = false;
    switch (o->type) {
      case OP_nextstate:
      case OP_dbstate:
        TN_current_stmt = static_cast<COP*>(o);
        number(o);
        break;
      case OP_const: case OP_concat: case OP_ucfirst: case OP_lcfirst:
      case OP_uc: case OP_lc: case OP_quotemeta: case OP_join:
        // The op's result is already a string, so the stringify is redundant; once nulled, it is
        // cut by the next step of this walk.
        if (o->next && o->next->type == OP_stringify) op_make_null(o->next);
        number(o);
        break;
      case OP_stub:
        // Only a stub in list context can be dropped; in another context it has to stay and run.
        if ((o->flags & opf::WANT_MASK) != opf::WANT_LIST) {
          number(o);
          break;
        }
        [[fallthrough]];
      case OP_null:
        // A nulled statement op keeps its former type in targ and still supplies the position for
        // later messages.
        if (o->type == OP_null && is_stmt_type(o->targ)) TN_current_stmt = static_cast<COP*>(o);
        [[fallthrough]];
      case OP_scalar:
      case OP_lineseq:
      case OP_scope:
        // Cutting needs a predecessor to relink and a successor to link to, so the first or last
        // op of a chain is numbered and kept instead.
        if (prev && o->next) {
          prev->next = o->next;
          cut = true;
        } else {
          number(o);
        }
        break;
      case OP_gv:
        // Both fusions start from the same gv, so the array form is tried only when the scalar one
        // did not apply.
        if (!fuse_gvsv(o)) fuse_aelemfast(o);
        number(o);
        break;
      case OP_padav:
      case OP_padhv: {
        const uint16_t deref = o->type == OP_padav ? OP_rv2av : OP_rv2hv;
        OP* next = o->next;
        if (next && next->type == deref && (next->flags & opf::REF)) {
          op_make_null(next);
          o->next = next->next;
        }
        number(o);
        break;
      }
      case OP_and:
      case OP_or:
      case OP_grepwhile:
      case OP_mapwhile: {
        // Numbering before descending makes a branch that leads back here stop at this op.
        number(o);
        // Cutting repairs only next links, so null ops at the head of the branch have to be
        // skipped through other itself.
        LOGOP* l = static_cast<LOGOP*>(o);
        while (l->other && l->other->type == OP_null) l->other = l->other->next;
        op_peephole(l->other);
        break;
      }
      case OP_cond_expr: {
        number(o);
        CONDOP* c = static_cast<CONDOP*>(o);
        op_peephole(c->trueop);
        op_peephole(c->falseop);
        break;
      }
      case OP_enterloop: {
        number(o);
        LOOP* l = static_cast<LOOP*>(o);
        op_peephole(l->redoop);
        op_peephole(l->nextop);
        op_peephole(l->lastop);
        break;
      }
      case OP_match:
      case OP_qr:
      case OP_subst:
        number(o);
        op_peephole(static_cast<PMOP*>(o)->pmreplstart);
        break;
      case OP_exec:
        number(o);
        warn_after_exec(o);
        break;
      case OP_helem:
        resolve_field(o);
        number(o);
        break;
      case OP_aassign:
        number(o);
        aassign_fuse(o);
        break;
      default:
        number(o);
        break;
    }
    if (cut) {
      // prev stays put, so a run of null ops collapses: in A, n1, n2, B, A is linked first to n2
      // and then to B.
      o = o->next;
      continue;
    }
    prev = o;
    o = o->next;
  }
  // Fused handlers are chosen last, when types and links in this chain are settled; o is the op
  // where the walk stopped, and its own walk covers it.
  install_fused(start, o);
}

}  // namespace

void op_peephole(OP* o) {
  // Callers may pass a null or already walked branch without checking.
  if (!o || o->seq) return;
  scope_enter_at("peep", __LINE__);
  // The walk overwrites the current op and statement; saving them inside this scope gives the
  // outer walk its own values back after each branch.
  save_current_op();
  save_svptr_slot(reinterpret_cast<SV**>(&TN_current_stmt));
  peep_chain(o);
  scope_exit_at("peep", __LINE__);
}
