// Statement ops: file, line, package and lexical sequence number of each
// statement, and the source-line links the debugger sets breakpoints
// through.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_build.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/memory.h"
#include "core/startup.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_pending.h"

namespace {

constexpr int32_t DEBUGGER_KEEP_LINES = 0x2;

// The package being compiled is the debugger's own.
bool compiling_debugger_package() {
  HV* pkg = TN_current_package;
  if (!pkg) return false;
  if (TN_db_package && pkg == TN_db_package) return true;
  const char* name = sv_hv(pkg)->NAME;
  return name && std::strcmp(name, "DB") == 0;
}

// The source line of the statement is kept for the debugger: mark it as
// breakable and link it to the statement op.
void mark_breakable_line(COP* cop) {
  GV* file = cop->filegv;
  if (!file || !sv_gv(file)->GP) return;
  AV* lines = sv_gv(file)->GP->AV;
  if (!lines) return;
  SV** slot = av_fetch_index(lines, static_cast<int32_t>(cop->line), false);
  if (!slot || !*slot || *slot == &TN_sv_undef) return;
  SV* line = *slot;
  if (line->FLAGS & IOK) return;
  stmt_line_link(line, cop);
}

}  // namespace

static_assert(sizeof(NV) >= sizeof(COP*), "the link is kept in the number slot");

void stmt_line_link(SV* line, COP* stmt) {
  if (sv_kind(line) < SVt_PVNV) sv_raise_type(line, SVt_PVNV);
  sv_IV(line) = 1;
  line->FLAGS |= IOK | pIOK;
  // The number slot is unused while NOK is off: it holds the link.
  line->FLAGS &= ~(NOK | pNOK);
  std::memcpy(&sv_NV(line), &stmt, sizeof stmt);
}

COP* stmt_line_op(SV* line) {
  if (!line || sv_kind(line) < SVt_PVNV || sv_kind(line) >= SVt_PVAV) return nullptr;
  if (!(line->FLAGS & pIOK) || (line->FLAGS & (NOK | pNOK))) return nullptr;
  COP* stmt = nullptr;
  std::memcpy(&stmt, &sv_NV(line), sizeof stmt);
  return stmt;
}

OP* op_make_statement(int32_t flags, char* label, OP* stmt) {
  const uint32_t seq = pad_intro_pending();
  COP* current = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
  const bool debugging = (TN_debugger_flags & DEBUGGER_KEEP_LINES) && !compiling_debugger_package();
  const int32_t type = (debugging && current->line != 0) ? OP_dbstate : OP_nextstate;
  if (op_type_masked(type)) guarded_free(label);
  op_mask_trap(type, stmt, nullptr);
  auto* cop = static_cast<COP*>(op_alloc(type, op_record_size(type, sizeof(COP))));
  cop->flags = static_cast<uint8_t>(flags);
  cop->private_ = static_cast<uint8_t>(flags >> 8);
  cop->next = cop;
  if (label) {
    cop->label = label;
    TN_hint_bits |= hint::BLOCK_SCOPE;
  }
  cop->cop_seq = seq;
  cop->arybase = current->arybase;
  if (TN_construct_line != NO_LINE) {
    cop->line = TN_construct_line;
    TN_construct_line = NO_LINE;
  } else {
    cop->line = current->line;
  }
  cop->filegv = current->filegv;
  if (cop->filegv) ++cop->filegv->REFCNT;
  cop->stash = TN_current_package;
  if (debugging) mark_breakable_line(cop);
  return op_prepend(OP_lineseq, cop, stmt);
}
