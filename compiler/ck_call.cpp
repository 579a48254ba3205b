// The check of sub calls: the prototype of a sub known at compile time
// checks and coerces the call's arguments.
#include <cstring>
#include <string>

#include "compiler/ck.h"
#include "compiler/ck_util.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_errors.h"
#include "compiler/op_tree.h"
#include "core/messages.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_pending.h"

namespace {

// What a backslashed prototype character accepts; null for a character
// that has no meaning there.
const char* ref_kind_name(char c) {
  switch (c) {
    case '$': return "scalar";
    case '@': return "array";
    case '%': return "hash";
    case '&': return "sub";
    case '*': return "symbol";
    default: return nullptr;
  }
}

// The default case stands for '*', so c must be a character that ref_kind_name has accepted. Only
// whole variables match: an array element does not satisfy '$'.
bool ref_kind_accepts(char c, int32_t type) {
  switch (c) {
    case '$': return type == OP_rv2sv || type == OP_padsv || type == OP_threadsv;
    case '@': return type == OP_rv2av || type == OP_padav;
    case '%': return type == OP_rv2hv || type == OP_padhv;
    case '&': return type == OP_rv2cv;
    default: return type == OP_rv2gv;
  }
}

// Replaces the argument after prev with wrap(argument); the new argument.
OP* wrap_arg(OP* prev, int32_t type, int32_t flags) {
  OP* arg = prev->sibling;
  OP* sib = arg->sibling;
  // The argument is detached before wrapping and its old sibling goes to the wrapper, which keeps
  // the rest of the list in place.
  arg->sibling = nullptr;
  OP* n = op_make_unary(type, flags, arg);
  n->sibling = sib;
  prev->sibling = n;
  return n;
}

bool in_debugger_package() {
  if (!TN_current_package) return false;
  const char* name = sv_hv(TN_current_package)->NAME;
  return name && std::strcmp(name, "DB") == 0;
}

}  // namespace

// Walks the arguments and the prototype side by side, wrapping arguments in place. Without a
// usable prototype p stays null and every argument simply gets list context.
OP* ck_call_proto(OP* o) {
  OP* list = static_cast<UNOP*>(o)->first;
  // The kids hang either directly under the call or under a list op inside it. In both cases the
  // first kid is skipped and the last is the callee, so the arguments lie between them.
  OP* container = list->sibling ? o : list;
  OP* prev = static_cast<UNOP*>(container)->first;
  OP* arg = prev->sibling;
  OP* cvop = prev;
  while (cvop->sibling) cvop = cvop->sibling;

  const char* proto = nullptr;
  CV* cv = nullptr;
  GV* namegv = nullptr;
  if (cvop->type == OP_rv2cv) {
    o->private_ |= static_cast<uint8_t>(cvop->private_ & opp::ENTERSUB_AMPER);
    op_make_null(cvop);
    OP* gvop = op_first_kid(cvop);
    if (gvop && gvop->type == OP_gv) {
      GV* gv = static_cast<GVOP*>(gvop)->gv;
      GP* gp = gv ? sv_gv(gv)->GP : nullptr;
      cv = (gp && gp->CVGEN == 0) ? gp->CV : nullptr;
      // A call carrying the ampersand bit ignores the prototype, which is held as the sub's own
      // string value. An empty prototype is still non-null, so the first argument is then one too
      // many.
      if (cv && (cv->FLAGS & POK) && !(o->private_ & opp::ENTERSUB_AMPER)) {
        namegv = (sv_cv(cv)->FLAGS & CV_ANON) ? gv : sv_cv(cv)->GV;
        proto = sv_PV(cv);
      }
    }
  }
  // The hint bits are masked with the private flag itself, so both must use the same bit position,
  // within one byte.
  o->private_ |= static_cast<uint8_t>(TN_hint_bits & opp::STRICT_REFS);
  if ((TN_debugger_flags & 0x1) && !in_debugger_package()) o->private_ |= opp::ENTERSUB_DB;

  const char* p = proto;
  bool optional = false;
  int32_t argnum = 0;
  while (arg && arg != cvop) {
    if (p) {
      bool next_char = false;
      switch (*p) {
        case '\0':
          return op_err_too_many_args(o, op_gv_display_name(namegv));
        case ';':
          optional = true;
          ++p;
          next_char = true;
          break;
        case ' ':
          ++p;
          next_char = true;
          break;
        case '$':
          ++p;
          ++argnum;
          op_ctx_scalar(arg);
          break;
        case '@':
        case '%':
          // p is not advanced, so this character also takes all the arguments that follow.
          ++argnum;
          op_ctx_list(arg);
          break;
        case '&':
          ++p;
          ++argnum;
          if (arg->type != OP_refgen && arg->type != OP_undef)
            op_err_arg_type(argnum, "block", op_gv_display_name(namegv), arg);
          break;
        case '*':
          ++p;
          ++argnum;
          // Both wraps go through prev, which still points before the argument, so the second one
          // encloses the first and the sub gets a reference to the glob.
          if (arg->type != OP_rv2gv) arg = wrap_arg(prev, OP_rv2gv, 0);
          arg = wrap_arg(prev, OP_refgen, 0);
          break;
        case '\\': {
          ++p;
          ++argnum;
          const char c = *p;
          // A backslash at the very end gives a null kind and fails here, before p could step past
          // the terminator.
          const char* kind = c ? ref_kind_name(c) : nullptr;
          if (!kind) {
            std::string name = op_gv_display_name(namegv);
            fatal_error("Malformed prototype for %s: %s", name.c_str(), proto);
          }
          ++p;
          if (!ref_kind_accepts(c, arg->type))
            op_err_arg_type(argnum, kind, op_gv_display_name(namegv), arg);
          arg = wrap_arg(prev, OP_refgen, 0);
          break;
        }
        default: {
          std::string name = op_gv_display_name(namegv);
          fatal_error("Malformed prototype for %s: %s", name.c_str(), proto);
        }
      }
      // A semicolon or blank consumes no argument, so the same one is tried against the next
      // character.
      if (next_char) continue;
    } else {
      op_ctx_list(arg);
    }
    op_lvalue(arg, OP_entersub);
    // arg may be a wrapper by now, and prev has to be the op that is really in the list.
    prev = arg;
    arg = arg->sibling;
  }
  // The loop may stop before reading a semicolon, hence the test for it. With "$;$" and one
  // argument p rests on ';' and passes; with "$$" it rests on the second '$' and is an error.
  if (p && !optional && *p && *p != '@' && *p != '%' && *p != ';')
    return op_err_too_few_args(o, op_gv_display_name(namegv));
  return o;
}
