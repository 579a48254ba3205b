// The stat cache and the routines that fill it for the file tests.
#include "sys/stat_cache.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/stacks.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

// Runs stat, lstat or fstat for the file tests and keeps the outcome in shared globals: the
// record, the status, the kind of call, and the handle or name it was made on. A test takes its
// operand from the op or the argument stack, then goes by handle or by name. Each path that makes
// a call updates kind, status and operand together, because a later test of _ answers from them
// without a new call.
struct stat TN_stat_result;
int32_t TN_stat_cache_status = -1;
int32_t TN_stat_cache_op = OP_stat;
GV* TN_stat_cache_glob = nullptr;

namespace {

FILE* glob_input_stream(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  if (!gp || !gp->IO) return nullptr;
  return static_cast<FILE*>(sv_io(gp->IO)->IFP);
}

void cache_name_clear() { sv_set_bytes(TN_stat_cache_name, "", 0); }

// The operand of the current test: the op's own glob for a bareword handle
// (bareword set), else the popped value.
SV* take_operand(bool* bareword) {
  // The argument stack is popped only for a non-bareword operand; a bareword test leaves it as it
  // was.
  OP* op = TN_current_op;
  *bareword = (op->flags & opf::REF) != 0;
  if (*bareword) return static_cast<GVOP*>(op)->gv;
  return *TN_argstack_top--;
}

}  // namespace

GV* stat_operand_glob(SV* sv) {
  if (!sv) return nullptr;
  if (sv_kind(sv) == SVt_PVGV) return static_cast<GV*>(sv);
  if ((sv->FLAGS & ROK) && sv_RV(sv) && sv_kind(sv_RV(sv)) == SVt_PVGV)
    return static_cast<GV*>(sv_RV(sv));
  return nullptr;
}

void stat_warn_newline(const char* what, const char* name, int32_t len) {
  if (!TN_warnings_on) return;
  if (len > 0 && std::memchr(name, '\n', static_cast<size_t>(len)))
    warn_message("Unsuccessful %s on filename containing newline", what);
}

int32_t stat_cache_by_name(SV* name_sv, int32_t op_type) {
  int32_t len = 0;
  const char* name = sv_string_of(name_sv, &len);
  // The operand can be the cached name itself, which needs no copy onto itself.
  if (name_sv != TN_stat_cache_name) sv_set_bytes(TN_stat_cache_name, name, static_cast<size_t>(len));
  TN_stat_cache_glob = nullptr;
  TN_stat_cache_op = op_type;
  const char* path = sv_PV(TN_stat_cache_name);
  TN_stat_cache_status =
      op_type == OP_lstat ? lstat(path, &TN_stat_result) : stat(path, &TN_stat_result);
  return TN_stat_cache_status;
}

void stat_set_value(SV* sv, int64_t value) {
  // 2147483647 is stored as an integer, 2147483648 as a number.
  if (value >= INT32_MIN && value <= INT32_MAX)
    sv_set_integer(sv, static_cast<IV>(value));
  else
    sv_set_number(sv, static_cast<NV>(value));
}

int32_t io_stat_for_test() {
  bool bareword = false;
  SV* operand = take_operand(&bareword);
  GV* gv = bareword ? static_cast<GV*>(operand) : stat_operand_glob(operand);
  if (!gv) {
    const int32_t status = stat_cache_by_name(operand, OP_stat);
    if (status < 0) stat_warn_newline("stat", sv_PV(TN_stat_cache_name), sv_CUR(TN_stat_cache_name));
    return status;
  }
  // The stream is looked up before the check for _, so even that glob gets a fresh fstat if it has
  // an open one.
  if (FILE* stream = glob_input_stream(gv)) {
    TN_stat_cache_glob = gv;
    cache_name_clear();
    TN_stat_cache_op = OP_stat;
    TN_stat_cache_status = fstat(fileno(stream), &TN_stat_result);
    return TN_stat_cache_status;
  }
  // This must come before the steps below, which would wipe the result that _ stands for.
  if (gv == TN_underscore_glob) return TN_stat_cache_status;
  if (TN_warnings_on) warn_message("Stat on unopened file <%s>", io_handle_name(gv));
  TN_stat_cache_glob = nullptr;
  cache_name_clear();
  // Recording the failure makes a later test of _ return -1 too, not an older success.
  TN_stat_cache_status = -1;
  return -1;
}

int32_t io_lstat_for_test() {
  OP* op = TN_current_op;
  if (op->flags & opf::REF) {
    if (static_cast<GVOP*>(op)->gv == TN_underscore_glob) {
      // A stat or fstat leaves OP_stat here, as does the start value, so -l _ before any lstat
      // dies.
      if (TN_stat_cache_op != OP_lstat) fatal_error("The stat preceding -l _ wasn't an lstat");
      return TN_stat_cache_status;
    }
    fatal_error("You can't use -l on a filehandle");
  }
  SV* operand = *TN_argstack_top--;
  const int32_t status = stat_cache_by_name(operand, OP_lstat);
  if (status < 0) stat_warn_newline("lstat", sv_PV(TN_stat_cache_name), sv_CUR(TN_stat_cache_name));
  return status;
}
