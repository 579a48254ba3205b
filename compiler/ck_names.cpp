// Check routines that resolve names at compile time: dereferences of a
// constant name, file handles given as barewords, module names, and the
// default variables of ops called without arguments.
#include <string>

#include "compiler/ck.h"
#include "compiler/ck_util.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Maps a dereference op to the value type that gv_lookup is asked for under the name. Types not
// listed, such as rv2gv, ask for the glob itself.
uint32_t deref_kind(int32_t type) {
  switch (type) {
    case OP_rv2sv: return SVt_PV;
    case OP_rv2av: return SVt_PVAV;
    case OP_rv2hv: return SVt_PVHV;
    case OP_rv2cv: return SVt_PVCV;
    default: return SVt_PVGV;
  }
}

// An op with no operand, or with "()" as its operand.
bool no_operand(OP* o) {
  OP* kid = op_first_kid(o);
  return !kid || (kid->type == OP_stub && !kid->sibling);
}

}  // namespace

// Turns a dereference of a constant name into a direct glob reference by rewriting the const kid
// in place as a gv op. With any other kid, only the strict-refs bit is recorded.
OP* ck_deref_name(OP* o) {
  o->private_ |= static_cast<uint8_t>(TN_hint_bits & opp::STRICT_REFS);
  OP* kid = op_first_kid(o);
  if (!kid || kid->type != OP_const) return o;
  const char* name = ck_const_text(kid);
  // Only a bareword is rejected here, and only for scalar, array and hash dereferences; rv2cv and
  // the remaining types leave `badthing` null and go on to the lookup.
  if ((TN_hint_bits & hint::STRICT_REFS) && (kid->private_ & opp::CONST_BARE)) {
    const char* badthing = nullptr;
    switch (o->type) {
      case OP_rv2sv: badthing = "a SCALAR"; break;
      case OP_rv2av: badthing = "an ARRAY"; break;
      case OP_rv2hv: badthing = "a HASH"; break;
      default: break;
    }
    if (badthing)
      fatal_error("Can't use bareword (\"%s\") as %s ref while \"strict refs\" in use", name,
                  badthing);
  }
  int32_t flags = o->type == OP_rv2cv ? LOOKUP_MULTI : 0;
  // A constant marked CONST_VARNAME is looked up without LOOKUP_ADD. The lookup may then give
  // null, in which case the kid stays a const op.
  if (!(kid->private_ & opp::CONST_VARNAME)) flags |= LOOKUP_ADD;
  GV* gv = gv_lookup(name, flags, deref_kind(o->type));
  if (gv) {
    auto* svop = static_cast<SVOP*>(kid);
    // The old constant is released last because `name` is its text, which the lookup still needs.
    // The glob's count goes up for the reference the op now holds.
    SV* old = svop->sv;
    op_set_type(kid, OP_gv);
    ++gv->REFCNT;
    static_cast<GVOP*>(kid)->gv = gv;
    if (old) sv_release(old);
  }
  return o;
}

OP* ck_filetest(OP* o) {
  const int32_t type = o->type;
  // The glob forms built below carry REF and already have their operand, so they pass through
  // unchanged.
  if (o->flags & opf::REF) return o;
  if (!no_operand(o)) {
    OP* kid = op_first_kid(o);
    if (ck_is_bareword(kid)) {
      // The glob must be found before the tree is freed, since the bareword's text belongs to that
      // tree.
      GV* gv = gv_lookup(ck_const_text(kid), LOOKUP_ADD, SVt_PVIO);
      OP* n = op_make_gv(type, opf::REF, gv);
      op_tree_free(o);
      return n;
    }
    return o;
  }
  op_tree_free(o);
  // Without an operand, the terminal test looks at STDIN and every other file test at `$_`.
  if (type == OP_fttty)
    return op_make_gv(type, opf::REF, gv_lookup("main::STDIN", LOOKUP_ADD, SVt_PVIO));
  return op_make_unary(type, 0, op_make_default_sv());
}

// Rewrites a bareword module name as a relative file name before the general argument check:
// `Foo::Bar` becomes `Foo/Bar.tm`. A single colon is copied as it is, and a quoted string is left
// alone.
OP* ck_require_bareword(OP* o) {
  OP* kid = op_first_kid(o);
  if (ck_is_bareword(kid)) {
    SV* sv = static_cast<SVOP*>(kid)->sv;
    std::string file;
    for (const char* s = ck_const_text(kid); *s; ++s) {
      if (s[0] == ':' && s[1] == ':') {
        file += '/';
        ++s;
      } else {
        file += *s;
      }
    }
    file += ".tm";
    // The constant may be read-only, so the bit is lifted for the assignment and put back only if
    // it was set.
    const uint32_t readonly = sv->FLAGS & READONLY;
    sv->FLAGS &= ~READONLY;
    sv_set_bytes(sv, file.data(), file.size());
    sv->FLAGS |= readonly;
  }
  return ck_builtin_args(o);
}

OP* ck_truncate_bareword(OP* o) {
  OP* kid = op_first_kid(o);
  if (kid && kid->type == OP_null) kid = kid->sibling;
  if (ck_is_bareword(kid)) o->flags |= opf::SPECIAL;
  return ck_builtin_args(o);
}

OP* ck_default_argv(OP* o) {
  OP* kid = op_first_kid(o);
  if (kid && kid->type == OP_stub) {
    const int32_t type = o->type;
    op_tree_free(o);
    GV* argv = gv_lookup("main::ARGV", LOOKUP_ADD, SVt_PVAV);
    // The rebuilt op runs this check again, with the handle as its kid.
    return op_make_unary(type, opf::SPECIAL, op_make_gv(OP_gv, 0, argv));
  }
  return ck_builtin_args(o);
}

OP* ck_print_handle(OP* o) {
  auto* l = static_cast<LISTOP*>(o);
  // A mark is added when there are no kids, so that ck_arg_slot below returns a slot that can be
  // read and filled.
  if (!(o->flags & opf::KIDS) || !l->first) {
    l->first = l->last = op_make_base(OP_pushmark, 0);
    o->flags |= opf::KIDS;
  }
  OP** slot = ck_arg_slot(o);
  // With STACKED set, the first argument is already the handle, so the search for something to
  // print starts behind it.
  if (*slot && (o->flags & opf::STACKED)) {
    slot = &(*slot)->sibling;
  } else if (*slot && !(*slot)->sibling && ck_is_bareword(*slot)) {
    // "print HANDLE;": the lone bareword is the handle.
    o->flags |= opf::STACKED;
    OP* kid = *slot;
    OP* handle = op_make_unary(OP_rv2gv, opf::REF, op_ctx_scalar(kid));
    *slot = handle;
    // Nothing follows the new handle, so the next step puts `$_` there: `print HANDLE;` prints
    // `$_` to HANDLE.
    slot = &handle->sibling;
  }
  if (!*slot) *slot = op_make_default_sv();
  ck_fix_last(o);
  op_ctx_list_kids(o);
  ck_set_locale_private(o);
  return o;
}

OP* ck_exec_indirect(OP* o) {
  if (!(o->flags & opf::STACKED)) return op_ctx_list_kids(o);
  o = ck_builtin_args(o);
  OP* first = op_first_kid(o);
  OP* kid = first ? first->sibling : nullptr;
  // Nulling the rv2gv lets the program operand through as a plain value instead of turning it into
  // a glob.
  if (kid && kid->type == OP_rv2gv) op_make_null(kid);
  return o;
}

OP* ck_shift_default(OP* o) {
  const int32_t type = o->type;
  if (!(o->flags & opf::KIDS)) {
    op_tree_free(o);
    // The default array is `@ARGV` at file level, which includes subs marked CV_UNIQUE, and `@_`
    // inside an ordinary sub.
    const bool file_level =
        !TN_compiling_sub || (sv_cv(TN_compiling_sub)->FLAGS & CV_UNIQUE);
    GV* gv = file_level ? gv_lookup("ARGV", LOOKUP_ADD, SVt_PVAV) : TN_underscore_glob;
    OP* av = op_make_unary(OP_rv2av, 0, op_ctx_scalar(op_make_gv(OP_gv, 0, gv)));
    return op_make_unary(type, 0, op_ctx_scalar(av));
  }
  return op_ctx_scalar(op_lvalue_kids(ck_builtin_args(o), type));
}

OP* ck_delete_elem(OP* o) {
  o = ck_builtin_args(o);
  o->private_ = 0;
  if (OP* kid = op_first_kid(o)) {
    if (kid->type == OP_hslice)
      o->private_ |= opp::DELETE_SLICE;
    else if (kid->type != OP_helem)
      fatal_error("%s argument is not a HASH element or slice", ck_desc(o));
    // The element or slice op is nulled so that its hash and key operands reach delete, not the
    // value fetched from them.
    op_make_null(kid);
  }
  return o;
}

OP* ck_exists_elem(OP* o) {
  o = ck_builtin_args(o);
  if (OP* kid = op_first_kid(o)) {
    if (kid->type != OP_helem) fatal_error("%s argument is not a HASH element", ck_desc(o));
    op_make_null(kid);
  }
  return o;
}

// Switches a list op to its one-scalar variant when it has no kids or a single scalar argument.
// Several arguments, an array, a hash or an op without a scalar result keep the list form.
OP* ck_single_variant(OP* o) {
  if (o->flags & opf::KIDS) {
    const int32_t type = o->type;
    o = op_lvalue_kids(ck_builtin_args(o), type);
    OP* list = op_first_kid(o);
    OP* mark = op_first_kid(list);
    OP* arg = mark ? mark->sibling : nullptr;
    if (arg && (arg->sibling || !(op_spec_bits(arg->type) & ops::SPEC_SCALAR_RESULT) ||
                arg->type == OP_padav || arg->type == OP_padhv || arg->type == OP_rv2av ||
                arg->type == OP_rv2hv))
      return o;
    if (mark) {
      // The mark is unlinked first; otherwise freeing it could take the argument with it.
      mark->sibling = nullptr;
      op_tree_free(mark);
      static_cast<UNOP*>(list)->first = arg;
      if (!arg) list->flags &= static_cast<uint8_t>(~opf::KIDS);
      else ck_fix_last(list);
    }
  }
  // Relies on the opcode order: the scalar variant must come directly after the list op. The
  // arguments are then checked again under the new type.
  op_set_type(o, static_cast<uint16_t>(o->type + 1));
  return ck_builtin_args(o);
}

OP* ck_select_form(OP* o) {
  if (o->flags & opf::KIDS) {
    OP* kid = ck_first_arg(o);
    // Two or more arguments mean the form that waits on file handles; none or one means the form
    // that selects the output handle.
    if (kid && kid->sibling) {
      op_set_type(o, OP_sselect);
      return op_fold_constant_subtree(ck_builtin_args(o));
    }
  }
  o = ck_builtin_args(o);
  if (o->type == OP_select && (o->flags & opf::KIDS)) {
    OP* kid = ck_first_arg(o);
    // Clearing the bit lets `select($name)` take a handle by name even under strict refs.
    if (kid && kid->type == OP_rv2gv) kid->private_ &= static_cast<uint8_t>(~opp::STRICT_REFS);
  }
  return o;
}
