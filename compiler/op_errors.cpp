// The compile errors the check routines report, and the display name of a
// sub's glob used in them.
#include "compiler/op_errors.h"

#include <string>

#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/parser.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

OP* op_err_missing_comma(OP* op) {
  op_compile_error("Missing comma after first argument to %s function", TN_op_descriptions[op->type]);
  return op;
}

OP* op_err_too_few_args(OP* op, const char* name) {
  op_compile_error("Not enough arguments for %s", name);
  return op;
}

OP* op_err_too_many_args(OP* op, const char* name) {
  op_compile_error("Too many arguments for %s", name);
  return op;
}

OP* op_err_arg_type(int32_t argnum, const char* kind, const char* name, OP* arg) {
  std::string text = "Type of arg ";
  text += std::to_string(argnum);
  text += " to ";
  text += name ? name : "";
  text += " must be ";
  text += kind;
  text += " (not ";
  text += TN_op_descriptions[arg->type];
  text += ")";
  parse_error_report(text.c_str());
  return arg;
}

const char* op_gv_display_name(GV* gv) {
  // One message uses one name at a time: the text lives until the next call.
  static std::string name;
  name.clear();
  if (!gv) return "";
  SV* tmp = sv_create(0);
  gv_qualified_name(tmp, gv, nullptr);
  if (tmp->FLAGS & POK) name.assign(sv_PV(tmp), static_cast<size_t>(sv_CUR(tmp)));
  sv_release(tmp);
  return name.c_str();
}
