// `package` declarations and `use`/`no`, which compile into a BEGIN block
// of require, version check and import.
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/op_sub.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {


SV* const_value(OP* o) { return static_cast<SVOP*>(o)->sv; }

bool is_numeric_const(OP* o) {
  return o && o->type == OP_const && const_value(o) && (const_value(o)->FLAGS & (IOK | NOK));
}

OP* new_const_text(const char* text, size_t len) {
  return op_make_sv(OP_const, 0, sv_new_bytes(text, len));
}

// A method call as `use` builds it: the package name, the arguments (in
// list context, may be null) and the method, called with STACKED|SPECIAL.
OP* method_call(SV* package, OP* args, const char* method, size_t method_len) {
  OP* pack = op_make_sv(OP_const, 0, sv_new_copy(package));
  OP* list = op_prepend(OP_list, pack, args ? op_ctx_list(args) : nullptr);
  OP* meth = op_make_unary(OP_method, 0, new_const_text(method, method_len));
  return op_convert_to_list(OP_entersub, opf::STACKED | opf::SPECIAL,
                            op_append(OP_list, list, meth));
}

}  // namespace

void package_declare(OP* name) {
  save_hvptr_slot(&TN_current_package);
  save_svptr_slot(&TN_package_name);
  if (name) {
    SV* text = const_value(name);
    TN_current_package = gv_stash_by_value(text, true);
    ++text->REFCNT;
    TN_package_name = text;
    op_tree_free(name);
  } else {
    TN_package_name = sv_new_bytes("<none>", 6);
    TN_current_package = nullptr;
  }
  // The name given here lives until the block ends.
  save_release_scalar(TN_package_name);
  TN_construct_line = NO_LINE;
  TN_lexer_expect = xp::STATE;
}

CV* module_use(bool is_use, int32_t floor, OP* version, OP* module, OP* args) {
  if (!module || module->type != OP_const) fatal_error("Module name must be constant");
  SV* name = const_value(module);
  // Copies of the name for the method calls: require may change the constant.
  SV* package = sv_new_copy(name);
  const bool bare_version = (name->FLAGS & (IOK | NOK)) != 0;

  OP* version_call = nullptr;
  if (version) {
    if (!args && !is_numeric_const(version)) {
      args = version;  // not a version: the argument list
    } else {
      if (!is_numeric_const(version)) {
        sv_release(package);
        fatal_error("Version number must be constant number");
      }
      version_call = method_call(package, version, "VERSION", 7);
    }
  }

  OP* import_call = nullptr;
  if (args && args->type == OP_stub) {
    op_tree_free(args);  // use Module (): no import
  } else if (bare_version) {
    op_tree_free(args);
  } else if (is_use) {
    import_call = method_call(package, args, "import", 6);
  } else {
    import_call = method_call(package, args, "unimport", 8);
  }
  sv_release(package);

  OP* body = op_make_statement(0, nullptr, op_make_unary(OP_require, 0, module));
  if (version_call)
    body = op_join_lists(OP_lineseq, body, op_make_statement(0, nullptr, version_call));
  if (import_call)
    body = op_join_lists(OP_lineseq, body, op_make_statement(0, nullptr, import_call));

  CV* cv = define_subroutine(floor, new_const_text("BEGIN", 5), nullptr, body);
  TN_construct_line = NO_LINE;
  TN_lexer_expect = xp::STATE;
  return cv;
}
