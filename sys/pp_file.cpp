// The ops on names in the file system: chdir, the list ops (chmod, chown,
// unlink, utime), rename, symlink, readlink, mkdir and rmdir, and the two
// services this port leaves out (chroot, link). A failed call is a result,
// not an error: it leaves errno for $!.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>

#include "compiler/op.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "sys/proc.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Stores value in the target and pushes it.
OP* push_integer(IV value) {
  SV* targ = pp_target();
  sv_set_integer(targ, value);
  return pp_push_target(targ);
}

// A NUL-terminated name of an operand (the string form keeps its own NUL).
const char* name_of(SV* sv) {
  int32_t len = 0;
  return sv_string_of(sv, &len);
}

// The operand of an op whose operand may be left out; null when it was.
SV* optional_operand() {
  if (!(TN_current_op->flags & opf::KIDS)) return nullptr;
  return *TN_argstack_top--;
}

void check_taint(const char* what) {
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", what);
}

// The value of an environment variable when it is set and not empty.
const char* env_nonempty(const char* key, int32_t len) {
  if (!TN_env_glob) return nullptr;
  GP* gp = sv_gv(TN_env_glob)->GP;
  HV* env = gp ? gp->HV : nullptr;
  if (!env) return nullptr;
  SV** slot = hv_fetch_bytes(env, key, len, false);
  if (!slot || !*slot || !sv_defined_bits(*slot)) return nullptr;
  int32_t vlen = 0;
  const char* value = sv_string_of(*slot, &vlen);
  return vlen > 0 ? value : nullptr;
}

constexpr ptrdiff_t LINK_BUFFER_START = 1024;

}  // namespace

OP* pp_chdir(OP*) {
  SV* operand = optional_operand();
  const char* dir = nullptr;
  if (operand) {
    int32_t len = 0;
    const char* text = sv_string_of(operand, &len);
    if (len > 0) dir = text;
  }
  if (!dir) dir = env_nonempty("HOME", 4);
  if (!dir) dir = env_nonempty("LOGDIR", 6);
  check_taint("chdir");
  if (!dir) return push_integer(0);
  return push_integer(chdir(dir) >= 0 ? 1 : 0);
}

OP* pp_chown(OP*) { return apply_to_list_op(); }
OP* pp_unlink(OP*) { return apply_to_list_op(); }
OP* pp_chmod(OP*) { return apply_to_list_op(); }
OP* pp_utime(OP*) { return apply_to_list_op(); }

OP* pp_rename(OP*) {
  SV* to = *TN_argstack_top--;
  SV* from = *TN_argstack_top--;
  const char* new_name = name_of(to);
  const char* old_name = name_of(from);
  check_taint("rename");
  return push_integer(rename(old_name, new_name) >= 0 ? 1 : 0);
}

OP* pp_symlink(OP*) {
  SV* link_sv = *TN_argstack_top--;
  SV* target_sv = *TN_argstack_top--;
  const char* link_name = name_of(link_sv);
  const char* target = name_of(target_sv);
  check_taint("symlink");
  return push_integer(symlink(target, link_name) >= 0 ? 1 : 0);
}

OP* pp_readlink(OP* op) {
  SV* operand = optional_operand();
  const char* name = operand ? name_of(operand) : "";
  TN_expr_tainted = true;
  // The buffer grows until the contents fit with room to spare, so that a
  // long target is never cut short.
  ptrdiff_t size = LINK_BUFFER_START;
  char* buffer = static_cast<char*>(guarded_malloc(size));
  ssize_t got = 0;
  for (;;) {
    got = readlink(name, buffer, static_cast<size_t>(size));
    if (got < 0 || got < size) break;
    size *= 2;
    buffer = static_cast<char*>(guarded_realloc(buffer, size));
  }
  if (got < 0) {
    guarded_free(buffer);
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = &TN_sv_undef;
    return op->next;
  }
  SV* targ = pp_target();
  sv_set_bytes(targ, buffer, static_cast<size_t>(got));
  guarded_free(buffer);
  return pp_push_target(targ);
}

OP* pp_mkdir(OP*) {
  const IV mode = sv_integer_of(*TN_argstack_top--);
  const char* name = name_of(*TN_argstack_top--);
  check_taint("mkdir");
  return push_integer(mkdir(name, static_cast<mode_t>(static_cast<UV>(mode))) >= 0 ? 1 : 0);
}

OP* pp_rmdir(OP*) {
  SV* operand = optional_operand();
  const char* name = operand ? name_of(operand) : "";
  check_taint("rmdir");
  return push_integer(rmdir(name) >= 0 ? 1 : 0);
}

OP* pp_chroot(OP*) { return die_unwind("The %s function is unimplemented", "chroot"); }

OP* pp_link(OP*) { return die_unwind("The %s function is unimplemented", "Unsupported function link"); }
