// The generic check of built-in functions: arguments are checked and
// coerced against the argument codes of the op's type.
#include <cstdint>

#include "compiler/ck.h"
#include "compiler/ck_util.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_errors.h"
#include "compiler/op_tree.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

// Walks an op's arguments against a packed word of 4-bit codes, lowest first, giving each argument
// its context or swapping it for the op its code demands. The small helpers also serve other check
// routines, which read a constant's text, repair a list's last pointer or reset the private bits.
// The check can hand back a different op from the one it was given, so callers must go on with the
// result. The counter numbers the glob calls that ck_glob_override turns into sub calls.
int32_t TN_glob_call_index = 0;

const char* ck_const_text(OP* o) {
  SV* sv = static_cast<SVOP*>(o)->sv;
  if (!sv) return "";
  const char* text = sv_string_of(sv, nullptr);
  return text ? text : "";
}

// The last pointer goes stale when the final kid is replaced, wrapped or freed, so this must run
// after such edits. Other record classes are left alone, as the write goes through a LISTOP cast.
void ck_fix_last(OP* o) {
  switch (op_record_class(o)) {
    case OPC_LISTOP:
    case OPC_PMOP:
    case OPC_LOOP:
      if (o->flags & opf::KIDS) static_cast<LISTOP*>(o)->last = op_last_kid(o);
      break;
    default:
      break;
  }
}

// Clears the whole private byte first, so it must run before any other private bit is set.
void ck_set_locale_private(OP* o) {
  o->private_ = 0;
  if (TN_hint_bits & hint::LOCALE) o->private_ |= opp::LOCALE;
}

namespace {

constexpr uint32_t CODE_MASK = 0x7;

// An array or hash named by a bareword: the variable of that name, with a
// warning about the missing sigil.
OP* bareword_aggregate(OP* kid, int32_t argnum, int32_t type, bool hash) {
  const char* name = ck_const_text(kid);
  GV* gv = gv_lookup(name, LOOKUP_ADD, hash ? SVt_PVHV : SVt_PVAV);
  OP* gvop = op_make_gv(OP_gv, 0, gv);
  if (TN_warnings_on) {
    if (hash)
      warn_message("Hash %%%s missing the %% in argument %ld of %s()", name,
                   static_cast<long>(argnum), TN_op_descriptions[type]);
    else
      warn_message("Array @%s missing the @ in argument %ld of %s()", name,
                   static_cast<long>(argnum), TN_op_descriptions[type]);
  }
  return hash ? op_make_deref_hv(gvop) : op_make_deref_av(gvop);
}

}  // namespace

OP* ck_builtin_args(OP* o) {
  const int32_t type = o->type;
  const uint32_t spec = TN_op_specs[type];
  uint32_t codes = spec >> ops::ARG_SHIFT;

  if (o->flags & opf::STACKED) {
    // STACKED is accepted only where an optional first code is followed by a required one.
    // Clearing the optional bit then makes that first argument compulsory.
    if ((codes & ARG_OPTIONAL) && (codes >> 4) && !((codes >> 4) & ARG_OPTIONAL))
      codes &= ~static_cast<uint32_t>(ARG_OPTIONAL);
    else
      return op_err_missing_comma(o);
  }

  if (o->flags & opf::KIDS) {
    // slot holds the address of the link to the current argument, so a replacement can be written
    // through it without tracking the previous op.
    OP** slot = ck_first_slot(o);
    if (ck_is_mark(*slot)) slot = &(*slot)->sibling;
    if (!*slot && (spec & ops::SPEC_DEFAULT_TOPIC)) *slot = op_make_default_sv();
    int32_t numargs = 0;
    while (codes && *slot) {
      OP* kid = *slot;
      ++numargs;
      switch (codes & CODE_MASK) {
        case ARG_SCALAR:
          op_ctx_scalar(kid);
          break;
        case ARG_LIST:
          // Below 16 no further code is left. The null slot ends the walk with codes still set,
          // and numargs counts the whole tail as one argument.
          if (codes < 16) {
            // The last code takes every remaining argument as it is.
            slot = nullptr;
            break;
          }
          op_ctx_list(kid);
          break;
        case ARG_ARRAY:
        case ARG_HASH: {
          const bool hash = (codes & CODE_MASK) == ARG_HASH;
          if (ck_is_bareword(kid)) {
            OP* repl = bareword_aggregate(kid, numargs, type, hash);
            op_tree_free(ck_replace(slot, repl));
            kid = repl;
          } else if (hash ? (kid->type != OP_rv2hv && kid->type != OP_padhv)
                          : (kid->type != OP_rv2av && kid->type != OP_padav)) {
            op_err_arg_type(numargs, hash ? "hash" : "array", TN_op_descriptions[type], kid);
          }
          op_lvalue(kid, type);
          break;
        }
        case ARG_CODE: {
          // ck_grep relies on this null wrapper: it panics if the first argument is anything else,
          // and takes the block from under it.
          OP* sib = kid->sibling;
          kid->sibling = nullptr;
          op_link_exec(kid);
          OP* wrap = op_make_unary(OP_null, 0, kid);
          wrap->next = wrap;
          wrap->sibling = sib;
          *slot = wrap;
          kid = wrap;
          break;
        }
        case ARG_HANDLE:
          if (kid->type != OP_gv && kid->type != OP_rv2gv) {
            // The saved sibling moves to the replacement, otherwise the later arguments would drop
            // off the list.
            OP* sib = kid->sibling;
            OP* repl;
            if (ck_is_bareword(kid)) {
              repl = op_make_gv(OP_gv, 0, gv_lookup(ck_const_text(kid), LOOKUP_ADD, SVt_PVIO));
              kid->sibling = nullptr;
              op_tree_free(kid);
            } else {
              kid->sibling = nullptr;
              repl = op_make_unary(OP_rv2gv, 0, op_ctx_scalar(kid));
            }
            repl->sibling = sib;
            *slot = repl;
            kid = repl;
          }
          op_ctx_scalar(kid);
          break;
        case ARG_SCALAR_LVALUE:
          op_lvalue(op_ctx_scalar(kid), type);
          break;
        default:
          break;
      }
      if (!slot) break;
      codes >>= 4;
      // kid must already name the replacement here, or the walk would go on from an op no longer
      // in the list.
      slot = &kid->sibling;
    }
    o->private_ = static_cast<uint8_t>(o->private_ | numargs);
    ck_fix_last(o);
    if (slot && *slot) return op_err_too_many_args(o, TN_op_descriptions[type]);
    op_ctx_list_kids(o);
  } else if (spec & ops::SPEC_DEFAULT_TOPIC) {
    op_tree_free(o);
    return op_make_unary(type, 0, op_make_default_sv());
  }

  if (codes) {
    while (codes & ARG_OPTIONAL) codes >>= 4;
    // Unused optional codes were skipped above. With a required and an optional scalar and one
    // argument given, codes ends at 0 and passes; with two required scalars, one code is left and
    // is an error. A lone list code may match nothing.
    if (codes && codes != ARG_LIST) return op_err_too_few_args(o, TN_op_descriptions[type]);
  }
  return o;
}
