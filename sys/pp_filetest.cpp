// The file tests answered from the stat record: access, ownership, size,
// age, type and mode bits. Each pushes undefined when the stat failed.
#include <sys/stat.h>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/lifecycle.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/proc.h"
#include "sys/stat_cache.h"
#include "values/mg.h"
#include "values/sv_convert.h"

namespace {

OP* push_result(SV* sv) {
  // argstack_room hands back the top to use from here on, so it is stored before the slot above it
  // is written. The next op comes from TN_current_op, which is why the helpers below need no op
  // argument.
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
  return TN_current_op->next;
}

OP* push_truth(bool yes) { return push_result(yes ? &TN_sv_yes : &TN_sv_no); }

OP* push_undef() { return push_result(&TN_sv_undef); }

SV* op_target() { return pad_sv(static_cast<int32_t>(TN_current_op->targ)); }

// Callers store the result in the target first; set magic then runs on the finished value before
// it is pushed.
OP* push_target_set() {
  SV* target = op_target();
  if (target->FLAGS & SMG) mg_run_set(target);
  return push_result(target);
}

// A failed stat gives undefined and a refused access gives false, so a script can tell a missing
// file from a forbidden one. An effective of 1 checks against the effective ids, 0 against the
// real ones.
OP* access_test(int32_t bit, int32_t effective) {
  if (io_stat_for_test() < 0) return push_undef();
  return push_truth(stat_allows_access(bit, effective, &TN_stat_result) != 0);
}

// The type codes share bits, so the whole S_IFMT field is compared. With the usual values S_IFBLK
// (060000) contains S_IFDIR (040000), and a plain mask test would take a block device for a
// directory.
OP* type_test(mode_t type) {
  if (io_stat_for_test() < 0) return push_undef();
  return push_truth((TN_stat_result.st_mode & S_IFMT) == type);
}

// Unlike the type codes, these are independent single bits, so a mask is enough: mode 04755 masked
// with S_ISUID (04000) is nonzero, mode 0755 gives zero.
OP* mode_bit_test(mode_t bit) {
  if (io_stat_for_test() < 0) return push_undef();
  return push_truth((TN_stat_result.st_mode & bit) != 0);
}

// Days between the script's start and a time of the record.
OP* age_test(int64_t (*field)(const struct stat&)) {
  // The stat must come first, as it fills the TN_stat_result that field then reads.
  if (io_stat_for_test() < 0) return push_undef();
  // Times after the script's start come out negative: a file changed 12 hours before it gives
  // 43200 / 86400.0 = 0.5, one changed 6 hours after it gives -0.25.
  const int64_t seconds = TN_start_time - field(TN_stat_result);
  sv_set_number(op_target(), static_cast<NV>(seconds) / 86400.0);
  return push_target_set();
}

int64_t mtime_of(const struct stat& st) { return static_cast<int64_t>(st.st_mtime); }
int64_t atime_of(const struct stat& st) { return static_cast<int64_t>(st.st_atime); }
int64_t ctime_of(const struct stat& st) { return static_cast<int64_t>(st.st_ctime); }

}  // namespace

OP* pp_ftrread(OP*) { return access_test(ACCESS_READ, 0); }
OP* pp_ftrwrite(OP*) { return access_test(ACCESS_WRITE, 0); }
OP* pp_ftrexec(OP*) { return access_test(ACCESS_EXECUTE, 0); }
OP* pp_fteread(OP*) { return access_test(ACCESS_READ, 1); }
OP* pp_ftewrite(OP*) { return access_test(ACCESS_WRITE, 1); }
OP* pp_fteexec(OP*) { return access_test(ACCESS_EXECUTE, 1); }

OP* pp_ftis(OP*) {
  // Existence is the success of the stat itself, so the answer is true or undefined, never false.
  if (io_stat_for_test() < 0) return push_undef();
  return push_truth(true);
}

OP* pp_ftrowned(OP* op) {
  // Both ownership ops end up here, so the op's type, not the function entered, decides which uid
  // is compared.
  const bool effective = op->type == OP_fteowned;
  if (io_stat_for_test() < 0) return push_undef();
  const uid_t uid = effective ? TN_effective_uid : TN_real_uid;
  return push_truth(TN_stat_result.st_uid == uid);
}

OP* pp_fteowned(OP*) { return pp_ftrowned(); }

OP* pp_ftzero(OP*) {
  if (io_stat_for_test() < 0) return push_undef();
  return push_truth(TN_stat_result.st_size == 0);
}

OP* pp_ftsize(OP*) {
  if (io_stat_for_test() < 0) return push_undef();
  stat_set_value(op_target(), static_cast<int64_t>(TN_stat_result.st_size));
  return push_target_set();
}

OP* pp_ftmtime(OP*) { return age_test(mtime_of); }
OP* pp_ftatime(OP*) { return age_test(atime_of); }
OP* pp_ftctime(OP*) { return age_test(ctime_of); }

// No sockets live in the file system here.
OP* pp_ftsock(OP*) {
  // The stat still matters, as it separates undefined for a missing file from false for an
  // existing one.
  if (io_stat_for_test() < 0) return push_undef();
  return push_truth(false);
}

OP* pp_ftchr(OP*) { return type_test(S_IFCHR); }
OP* pp_ftblk(OP*) { return type_test(S_IFBLK); }
OP* pp_ftfile(OP*) { return type_test(S_IFREG); }
OP* pp_ftdir(OP*) { return type_test(S_IFDIR); }
OP* pp_ftpipe(OP*) { return type_test(S_IFIFO); }

OP* pp_ftlink(OP*) {
  // This needs lstat: a plain stat follows the link and reports its target, so S_IFLNK would not
  // show up.
  if (io_lstat_for_test() < 0) return push_undef();
  return push_truth((TN_stat_result.st_mode & S_IFMT) == S_IFLNK);
}

OP* pp_ftsuid(OP*) { return mode_bit_test(S_ISUID); }
OP* pp_ftsgid(OP*) { return mode_bit_test(S_ISGID); }
OP* pp_ftsvtx(OP*) { return mode_bit_test(S_ISVTX); }
