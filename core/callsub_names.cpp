// Variables, subs and modules by name, for native code.
#include <cstring>
#include <string>

#include "compiler/parser.h"
#include "compiler/op_sub.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/stacks.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

SV* get_scalar_by_name(const char* name, bool create) {
  GV* gv = gv_lookup(name, create ? 1 : 0, SVt_PV);
  return gv ? sv_gv(gv)->GP->SV : nullptr;
}

CV* get_sub_by_name(const char* name, bool create) {
  GV* gv = gv_lookup(name, create ? 1 : 0, SVt_PVCV);
  CV* cv = nullptr;
  if (gv) {
    GP* gp = sv_gv(gv)->GP;
    // A cached method found through inheritance is not the glob's own sub.
    if (gp && gp->CVGEN == 0) cv = gp->CV;
  }
  if (create && !cv) {
    // Declared as a forward declaration of the name would declare it.
    SV* sub_name = sv_new_bytes(name, std::strlen(name));
    return define_subroutine(begin_subroutine_compile(0, 0), op_make_sv(OP_const, 0, sub_name),
                             nullptr, nullptr);
  }
  return cv;
}

void require_file_by_name(const char* name) {
  stack_level_push(SR_REQUIRE);
  // The name goes into a single-quoted string: quotes and backslashes are
  // escaped so that it stays one literal, whatever it contains.
  std::string code = "require '";
  for (const char* p = name; *p; ++p) {
    if (*p == '\'' || *p == '\\') code += '\\';
    code += *p;
  }
  code += '\'';
  SV* text = sv_new_temp();
  sv_set_bytes(text, code.data(), code.size());
  eval_string_value(text, callf::DISCARD);
  stack_level_pop();
}
