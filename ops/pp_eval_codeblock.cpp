// The code of a pattern's code block, compiled as an eval body whose tree
// the pattern keeps.
#include <cstdio>
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_tables.h"
#include "compiler/pad.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp_block.h"
#include "ops/pp_eval.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

[[noreturn]] void code_block_failed() {
  int32_t len = 0;
  const char* error = sv_string_of(sv_gv(TN_eval_error_glob)->GP->SV, &len);
  fatal_error("%sCompilation failed in regexp", len ? error : "Unknown error\n");
}

}  // namespace

OP* eval_compile_code_block(SV* code, OP** root_out, const char* prefix, AV** pad_out) {
  pp_scope_with_floor();
  lex_begin(code);

  if (TN_current_stmt == &TN_compiling_stmt) {
    save_hvptr_slot(&TN_compiling_stmt.stash);
    TN_compiling_stmt.stash = TN_current_package;
  }
  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_stmt.filegv));
  save_i32_slot(reinterpret_cast<int32_t*>(&TN_compiling_stmt.line));
  ++TN_eval_seq;
  // "_<(" + 10 bytes of prefix + "_eval " + up to 20 digits + ")" + NUL.
  char name[48];
  const int name_len = std::snprintf(name, sizeof name, "_<(%.10s_eval %lu)", prefix ? prefix : "",
                                     static_cast<unsigned long>(TN_eval_seq));
  TN_compiling_stmt.filegv = gv_fetch_source_file(name + 2);
  TN_compiling_stmt.line = 1;
  char* doomed = static_cast<char*>(guarded_malloc(static_cast<size_t>(name_len) + 1));
  std::memcpy(doomed, name, static_cast<size_t>(name_len) + 1);
  save_hash_delete(TN_main_package, doomed, name_len);

  eval_save_hints();
  TN_hint_bits = 0;
  save_current_op();
  OP fake{};
  TN_current_op = &fake;

  context_entry* cx = pp_block_push(
      CXT_EVAL, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), CXW_SCALAR);
  cx->eval.old_eval_state = TN_eval_state;
  cx->eval.opener_type = 0;
  cx->eval.required_name = nullptr;
  cx->eval.old_eval_root = TN_eval_root_op;
  cx->eval.source_text = TN_lex_line;

  // A die while the block compiles unwinds to the entry above and comes
  // back here: the pattern fails with the message, wherever it compiles
  // (the main program has no catcher of its own). The return-stack entry
  // is the one that unwinding pops.
  return_stack_push(nullptr);
  jump_record rec;
  jump_push(&rec);
  OP* first = nullptr;
  try {
    first = eval_compile_text(CXW_SCALAR, root_out);
  } catch (const tarn_jump& j) {
    if (TN_top_env != &rec) throw;  // meant for an outer catcher
    jump_pop(&rec);
    if (j.code != JUMP_RESUME) jump_raise(j.code);
    TN_restartop = nullptr;
    code_block_failed();
  }
  jump_pop(&rec);
  return_stack_pop();
  if (!first) code_block_failed();

  const context_entry* popped = pp_block_pop();
  TN_current_match = popped->old_match;
  TN_eval_state = popped->eval.old_eval_state;
  TN_eval_root_op = popped->eval.old_eval_root;
  op_set_type(*root_out, 0);

  lex_finish();
  *pad_out = TN_current_pad;
  if (TN_current_pad) ++TN_current_pad->REFCNT;
  scope_exit();
  return first;
}
