// The op-tree dump of -Dx: every op with its sequence number, type,
// successor, target, flags and private flags, a few per-type fields and
// the pattern of pattern ops, kids nested by indentation.
#include "core/op_dump.h"

#include <cstring>
#include <string>

#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "core/lifecycle.h"
#include "core/savestack.h"
#include "regex/regexp.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// Prints compiled op trees to standard error as nested blocks in braces. dump_program prints the
// main tree and then walks the package hashes, where each sub or format found leads back to
// dump_op_tree. That function prints one op, adds the fields of its type and recurses over its
// kids; a pattern op with a replacement tree recurses through dump_pattern_op as well. They all
// share TN_dump_nesting as the indentation, raised and lowered around each body, so an early
// return between the two would shift everything printed later.
int32_t TN_dump_nesting = 0;

void dump_indented_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  // A negative level is taken as 0, since converting it to size_t would ask for an enormous
  // string. Level 3 gives 12 spaces.
  std::string out(static_cast<size_t>(TN_dump_nesting > 0 ? TN_dump_nesting : 0) * 4, ' ');
  format_native(out, fmt, args, nargs);
  std::fputs(out.c_str(), stderr);
}

namespace {

// The bound check keeps a type outside the table from indexing past its end.
const char* op_name(uint32_t type) {
  return type < TN_OP_COUNT ? TN_op_name_strings[type] : "unknown";
}

// "%d\n" of the successor's sequence number, parenthesised when this op
// is not numbered yet; "DONE\n" without one.
void dump_successor(const OP* self, const OP* target) {
  // The parentheses depend on self, not on target: an op without a number whose successor is
  // number 12 prints "(12)".
  if (!target)
    std::fputs("DONE\n", stderr);
  else if (self->seq)
    std::fprintf(stderr, "%d\n", target->seq);
  else
    std::fprintf(stderr, "(%d)\n", target->seq);
}

void dump_link(const OP* self, const char* label, const OP* target) {
  dump_indented_printf("%s ===> ", label);
  dump_successor(self, target);
}

void add(std::string& list, const char* name) { list += name; }

std::string flag_list(uint8_t flags) {
  std::string list;
  // The WANT bits form one field, not separate flags, so they are compared as a whole. Each
  // outcome adds a name, so the list is never empty and dump_op_tree can drop the leading comma by
  // starting at the second character.
  switch (flags & opf::WANT_MASK) {
    case opf::WANT_VOID: add(list, ",VOID"); break;
    case opf::WANT_SCALAR: add(list, ",SCALAR"); break;
    case opf::WANT_LIST: add(list, ",LIST"); break;
    default: add(list, ",UNKNOWN"); break;
  }
  if (flags & opf::KIDS) add(list, ",KIDS");
  if (flags & opf::PARENS) add(list, ",PARENS");
  if (flags & opf::STACKED) add(list, ",STACKED");
  if (flags & opf::REF) add(list, ",REF");
  if (flags & opf::MOD) add(list, ",MOD");
  if (flags & opf::SPECIAL) add(list, ",SPECIAL");
  return list;
}

std::string private_list(const OP* op) {
  const uint8_t p = op->private_;
  std::string list;
  switch (op->type) {
    case OP_aassign:
      if (p & opp::AASSIGN_COMMON) add(list, ",COMMON");
      break;
    case OP_sassign:
      if (p & opp::SASSIGN_BACKWARDS) add(list, ",BACKWARDS");
      break;
    case OP_trans:
      if (p & opp::TRANS_SQUASH) add(list, ",SQUASH");
      if (p & opp::TRANS_DELETE) add(list, ",DELETE");
      if (p & opp::TRANS_COMPLEMENT) add(list, ",COMPLEMENT");
      break;
    case OP_repeat:
      if (p & opp::REPEAT_DOLIST) add(list, ",DOLIST");
      break;
    case OP_entersub:
    case OP_rv2sv:
    case OP_rv2av:
    case OP_rv2hv:
    case OP_rv2gv:
    case OP_aelem:
    case OP_helem:
      // These types share the dereference field below; the entersub bits are read first and for
      // that type alone, because the meaning of a private bit depends on the op type.
      if (op->type == OP_entersub) {
        if (p & opp::ENTERSUB_AMPER) add(list, ",AMPER");
        if (p & opp::ENTERSUB_DB) add(list, ",DB");
      }
      switch (p & opp::DEREF_MASK) {
        case opp::DEREF_SV: add(list, ",SV"); break;
        case opp::DEREF_AV: add(list, ",AV"); break;
        case opp::DEREF_HV: add(list, ",HV"); break;
        default: break;
      }
      // Element ops report LVAL_DEFER here and the remaining types of this group STRICT_REFS, so
      // no op lists both.
      if (op->type == OP_aelem || op->type == OP_helem) {
        if (p & opp::LVAL_DEFER) add(list, ",LVAL_DEFER");
      } else if (p & opp::STRICT_REFS) {
        add(list, ",STRICT_REFS");
      }
      break;
    case OP_const:
      if (p & opp::CONST_BARE) add(list, ",BARE");
      break;
    case OP_flip:
    case OP_flop:
      if (p & opp::FLIP_LINENUM) add(list, ",LINENUM");
      break;
    default:
      break;
  }
  // INTRO is looked for on every op type, but the private bit counts as INTRO only when the
  // general MOD flag is set too.
  if ((op->flags & opf::MOD) && (p & opp::INTRO)) add(list, ",INTRO");
  return list;
}

void dump_glob_field(GV* gv) {
  if (!gv) {
    dump_indented_printf("GV = NULL\n");
    return;
  }
  scope_enter();
  SV* name = sv_make_temp(sv_create(0));
  gv_qualified_name(name, gv, nullptr);
  // %_ takes the scalar itself, so the name needs no conversion to a C string first.
  dump_indented_printf("GV = %_\n", name);
  scope_exit();
}

void dump_type_fields(OP* op) {
  // The type decides which derived struct the op really is. The casts are unchecked, so a type
  // added to a case must be allocated as the struct used there.
  switch (op->type) {
    case OP_const:
      dump_indented_printf("SV = %s\n", sv_peek_text(static_cast<SVOP*>(op)->sv));
      break;
    case OP_gvsv:
    case OP_gv:
      dump_glob_field(static_cast<GVOP*>(op)->gv);
      break;
    case OP_pushre:
    case OP_match:
    case OP_qr:
    case OP_subst:
      dump_pattern_op(static_cast<PMOP*>(op));
      break;
    case OP_grepwhile:
    case OP_mapwhile:
    case OP_and:
    case OP_or:
      // A link prints the target's sequence number and does not descend into it, so a branch back
      // to an earlier op cannot make the dump recurse forever.
      dump_link(op, "OTHER", static_cast<LOGOP*>(op)->other);
      break;
    case OP_cond_expr:
      dump_link(op, "TRUE", static_cast<CONDOP*>(op)->trueop);
      dump_link(op, "FALSE", static_cast<CONDOP*>(op)->falseop);
      break;
    case OP_nextstate:
    case OP_dbstate: {
      COP* cop = static_cast<COP*>(op);
      if (cop->line) dump_indented_printf("LINE = %d\n", static_cast<int32_t>(cop->line));
      if (cop->label) dump_indented_printf("LABEL = \"%s\"\n", cop->label);
      break;
    }
    case OP_enterloop: {
      LOOP* loop = static_cast<LOOP*>(op);
      dump_link(op, "REDO", loop->redoop);
      dump_link(op, "NEXT", loop->nextop);
      dump_link(op, "LAST", loop->lastop);
      break;
    }
    default:
      break;
  }
}

std::string pattern_flag_list(const PMOP* op) {
  const uint16_t f = op->pmflags;
  const regexp* rx = op->pmrx;
  // A pattern may have no compiled regexp, and a regexp no substring info. Below, rx is read only
  // behind this test.
  const bool check = rx && rx->substr_info && rx->substr_info->check_str;
  std::string list;
  if (op->pmrunflags & pmr::USED) add(list, ",USED");
  if (op->pmrunflags & pmr::TAINTED) add(list, ",TAINTED");
  if (f & pmf::ONCE) add(list, ",ONCE");
  // The flag is shown inverted: NOSCAN unset prints SCANFIRST. Without a check string neither
  // SCANFIRST nor ALL appears.
  if (check && !(rx->rx_flags & rxf::NOSCAN)) add(list, ",SCANFIRST");
  if (check && (rx->rx_flags & rxf::ISALL)) add(list, ",ALL");
  if (f & pmf::SKIPWHITE) add(list, ",SKIPWHITE");
  if (f & pmf::CONST) add(list, ",CONST");
  if (f & pmf::KEEP) add(list, ",KEEP");
  if (f & pmf::GLOBAL) add(list, ",GLOBAL");
  if (f & pmf::CONTINUE) add(list, ",CONTINUE");
  if (f & pmf::RETAINT) add(list, ",RETAINT");
  if (f & pmf::EVAL) add(list, ",EVAL");
  return list;
}

// The root op of a sub or format, "<undef>" without one.
void dump_root_or_undef(OP* root) {
  if (root)
    dump_op_tree(root);
  else
    std::fputs("<undef>\n", stderr);
}

std::string qualified_name_of(GV* gv) {
  SV* name = sv_create(0);
  gv_qualified_name(name, gv, nullptr);
  // The text is held in a std::string, so it outlives the scalar released on the next line. An
  // undefined name gives an empty text.
  std::string text = sv_defined_bits(name) ? sv_string_of(name, nullptr) : "";
  sv_release(name);
  return text;
}

}  // namespace

void dump_op_tree(OP* op) {
  dump_indented_printf("{\n");
  // The number fills a column of four characters ahead of the indentation, and an op without one
  // gets four spaces, so the blocks stay aligned. Op 12 at level 1 prints "12", two spaces of
  // padding, four of indentation and then TYPE.
  if (op->seq)
    std::fprintf(stderr, "%-4d", op->seq);
  else
    std::fputs("    ", stderr);
  dump_indented_printf("TYPE = %s  ===> ", op_name(op->type));
  dump_successor(op, op->next);
  // Raised after the opening lines and lowered before the closing brace, so both braces stand at
  // the same level and the fields and kids one level deeper.
  ++TN_dump_nesting;
  if (op->targ) {
    // For an op of type OP_null, targ is read as the number of the type it had before, not as a
    // target.
    if (op->type == OP_null)
      dump_indented_printf("  (was %s)\n", op_name(op->targ));
    else
      dump_indented_printf("TARG = %d\n", static_cast<int32_t>(op->targ));
  }
  if (op->flags) dump_indented_printf("FLAGS = (%s)\n", flag_list(op->flags).c_str() + 1);
  if (op->private_) {
    const std::string list = private_list(op);
    // Private bits can be set that have no name for this op type. The list is then empty, and
    // skipping its first character would step past the text.
    if (!list.empty()) dump_indented_printf("PRIVATE = (%s)\n", list.c_str() + 1);
  }
  dump_type_fields(op);
  // The first field is read only when KIDS is set, since an op without kids need not be a UNOP.
  // The kids form a chain through sibling that ends in null.
  if (op->flags & opf::KIDS)
    for (OP* kid = static_cast<UNOP*>(op)->first; kid; kid = kid->sibling) dump_op_tree(kid);
  --TN_dump_nesting;
  dump_indented_printf("}\n");
}

void dump_pattern_op(PMOP* op) {
  if (!op) {
    dump_indented_printf("{}\n");
    return;
  }
  dump_indented_printf("{\n");
  ++TN_dump_nesting;
  if (regexp* rx = op->pmrx) {
    // A ONCE pattern is shown between question marks, others between slashes: ?foo? or /foo/.
    const char delim = (op->pmflags & pmf::ONCE) ? '?' : '/';
    dump_indented_printf("PMf_PRE %c%s%c%s\n", delim, rx->precomp ? rx->precomp : "", delim,
                         (op->private_ & opp::MATCH_RUNTIME) ? " (RUNTIME)" : "");
  } else {
    dump_indented_printf("PMf_PRE (RUNTIME)\n");
  }
  // On a pushre op this field is not walked as an op tree; for the other pattern ops it is the
  // root of the replacement code.
  if (op->type != OP_pushre && op->pmreplroot) {
    dump_indented_printf("PMf_REPL = ");
    dump_op_tree(op->pmreplroot);
  }
  const bool check = op->pmrx && op->pmrx->substr_info && op->pmrx->substr_info->check_str;
  if (op->pmflags || check)
    dump_indented_printf("PMFLAGS = (%s)\n", pattern_flag_list(op).c_str() + 1);
  --TN_dump_nesting;
  dump_indented_printf("}\n");
}

void dump_named_sub(GV* gv) {
  std::fprintf(stderr, "\nSUB %s = ", qualified_name_of(gv).c_str());
  // A glob without a GP is treated like one without a sub, and both print "<undef>".
  CV* cv = sv_gv(gv)->GP ? sv_gv(gv)->GP->CV : nullptr;
  // A native sub has no op tree, so its function address and XSUBANY value are printed instead.
  if (cv && sv_cv(cv)->XSUB)
    std::fprintf(stderr, "(xsub 0x%lx %d)\n", reinterpret_cast<unsigned long>(sv_cv(cv)->XSUB),
                 static_cast<int>(sv_cv(cv)->XSUBANY));
  else
    dump_root_or_undef(cv ? sv_cv(cv)->ROOT : nullptr);
}

void dump_named_format(GV* gv) {
  std::fprintf(stderr, "\nFORMAT %s = ", qualified_name_of(gv).c_str());
  CV* form = sv_gv(gv)->GP ? sv_gv(gv)->GP->FORM : nullptr;
  dump_root_or_undef(form ? sv_fm(form)->ROOT : nullptr);
}

void dump_package_contents(HV* stash) {
  hv_body* h = sv_hv(stash);
  // A hash can exist without a bucket array, which means there is nothing to walk.
  if (!h->ARRAY) return;
  // MAX is the highest bucket index, not the count: with MAX 7 the loop visits 8 buckets.
  for (int32_t i = 0; i <= h->MAX; ++i) {
    for (hash_entry* e = h->ARRAY[i]; e; e = e->next) {
      SV* value = e->value;
      // Package entries need not be globs, so the kind is checked before the cast and the GP
      // before its members are read.
      if (!value || sv_kind(value) != SVt_PVGV || !sv_gv(value)->GP) continue;
      GV* gv = static_cast<GV*>(value);
      GP* gp = sv_gv(gv)->GP;
      if (gp->CV && gp->CVGEN == 0) dump_named_sub(gv);
      if (gp->FORM) dump_named_format(gv);
      const hash_key* key = e->key;
      // A key ending in a colon, such as "Foo::", holds a nested package. Main is excluded because
      // the walk starts there, and entering it again from an entry below would recurse without
      // end.
      if (key->len > 0 && hash_key_bytes(key)[key->len - 1] == ':' && gp->HV &&
          sv_hv(gp->HV)->NAME && gp->HV != TN_main_package)
        dump_package_contents(gp->HV);
    }
  }
}

void dump_program() {
  std::setvbuf(stderr, nullptr, _IOLBF, 0);
  if (TN_main_root_op) dump_op_tree(TN_main_root_op);
  dump_package_contents(TN_main_package);
}

void dump_eval_root() {
  // Without an eval root nothing is printed.
  if (TN_eval_root_op) dump_op_tree(TN_eval_root_op);
}
