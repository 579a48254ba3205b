// chmod, chown, kill, unlink and utime over a list of names or process
// ids: the number of items for which the system call succeeded.
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/switches.h"
#include "ops/pp_conventions.h"
#include "core/taint.h"
#include "sys/proc.h"
#include "values/mg_special.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

// Runs one system call over a slice of the argument stack and counts the successes.
// apply_to_list_op finds the slice from the popped mark and puts the count in its place. In
// apply_to_list, operands shared by all items (mode, ids, times, signal) are read once; the count
// starts at the number of targets and drops by one for each failure. Taint found in the operands
// is noted before any call, and refused then ends the whole op with 0.
const char* text_of(SV* sv) { return sv_string_of(sv, nullptr); }
IV number_of(SV* sv) { return sv_integer_of(sv); }

// In taint mode, a tainted expression refuses the call: dies, or under -U
// warns, and the caller gives up.
bool refused(const char* word) {
  if (!(TN_taint_mode && TN_expr_tainted)) return false;
  taint_check("Insecure dependency in %s%s", word);
  return true;
}

// The signal operand of kill: a name (upper-case first letter, optional
// "SIG" prefix) or an integer.
IV signal_operand(SV* sv) {
  const char* s = text_of(sv);
  // Anything not starting with an upper-case letter is read as a number, so 0 and negative signals
  // can only be given that way.
  if (!(s[0] >= 'A' && s[0] <= 'Z')) return number_of(sv);
  // "SIGINT" and "INT" therefore name the same signal.
  if (std::strncmp(s, "SIG", 3) == 0) s += 3;
  const int32_t n = signal_number(s);
  if (n == 0) fatal_error("Unrecognized signal name \"%s\"", s);
  return n;
}

// Under the superuser without -U, unlink refuses directories and names
// that cannot be stat'ed.
bool unlink_allowed(const char* name) {
  if (TN_effective_uid != 0 || TN_unsafe_allowed) return true;
  // lstat does not follow links, so a symbolic link to a directory can still be removed. The
  // result overwrites the shared TN_stat_scratch.
  if (lstat(name, &TN_stat_scratch) < 0) return false;
  return !S_ISDIR(TN_stat_scratch.st_mode);
}

}  // namespace

int32_t apply_to_list(int32_t op_type, SV** mark, SV** top) {
  if (TN_taint_mode) {
    for (SV** p = mark + 1; p <= top; ++p) {
      SV* sv = *p;
      // Only values with magic flags are asked about taint, and one tainted item is enough to mark
      // the whole expression.
      if (sv && (sv->FLAGS & (GMG | SMG | RMG)) && sv_carries_taint(sv)) {
        TN_expr_tainted = true;
        break;
      }
    }
  }
  // mark points just below the first item: with mark at slot 4 and top at slot 7 there are 3
  // items.
  const int32_t items = top > mark ? static_cast<int32_t>(top - mark) : 0;
  SV** first = mark + 1;
  int32_t count = 0;
  switch (op_type) {
    case OP_chown: {
      // Two ids and at least one file are needed; with fewer, nothing is called.
      if (items < 3) return 0;
      count = items - 2;
      // An id of -1 becomes the all-ones value, which chown takes as "leave this id unchanged".
      const uid_t uid = static_cast<uid_t>(static_cast<UV>(number_of(first[0])));
      const gid_t gid = static_cast<gid_t>(static_cast<UV>(number_of(first[1])));
      for (SV** p = first + 2; p <= top; ++p) {
        if (refused("chown")) return 0;
        if (chown(text_of(*p), uid, gid) != 0) --count;
      }
      break;
    }
    case OP_unlink: {
      count = items;
      for (SV** p = first; p <= top; ++p) {
        if (refused("unlink")) return 0;
        const char* name = text_of(*p);
        // A name that unlink_allowed turns down never reaches unlink and counts as a failure.
        if (!unlink_allowed(name) || unlink(name) != 0) --count;
      }
      break;
    }
    case OP_chmod: {
      if (items < 1) return 0;
      // The mode is not a target: a mode and two files start at 2, and one failure leaves 1.
      count = items - 1;
      const mode_t mode = static_cast<mode_t>(static_cast<UV>(number_of(first[0])));
      for (SV** p = first + 1; p <= top; ++p) {
        if (refused("chmod")) return 0;
        if (chmod(text_of(*p), mode) != 0) --count;
      }
      break;
    }
    case OP_utime: {
      if (items < 3) return 0;
      count = items - 2;
      struct utimbuf times {};
      // The access time comes first, then the modification time, both in whole seconds.
      times.actime = static_cast<time_t>(number_of(first[0]));
      times.modtime = static_cast<time_t>(number_of(first[1]));
      for (SV** p = first + 2; p <= top; ++p) {
        if (refused("utime")) return 0;
        if (utime(text_of(*p), &times) != 0) --count;
      }
      break;
    }
    case OP_kill: {
      if (items < 1) return 0;
      count = items - 1;
      IV sig = signal_operand(first[0]);
      const bool groups = sig < 0;
      // A negative signal addresses process groups: -9 with id 123 becomes kill(-123, 9). Negating
      // as unsigned avoids signed overflow at the lowest value.
      if (groups) sig = static_cast<IV>(0u - static_cast<UV>(sig));
      for (SV** p = first + 1; p <= top; ++p) {
        if (refused("kill")) return 0;
        const IV id = number_of(*p);
        const pid_t pid = groups ? static_cast<pid_t>(0u - static_cast<UV>(id)) : static_cast<pid_t>(id);
        if (kill(pid, static_cast<int>(sig)) != 0) --count;
      }
      break;
    }
    default:
      break;
  }
  return count;
}

OP* apply_to_list_op() {
  // The mark is an offset from the stack base, so it is added to TN_argstack_base to get a
  // pointer.
  const int32_t mark = mark_pop();
  const int32_t count =
      apply_to_list(static_cast<int32_t>(TN_current_op->type), TN_argstack_base + mark, TN_argstack_top);
  SV* targ = pp_target();
  sv_set_integer(targ, count);
  pp_set_magic(targ);
  // The list is replaced only after the count is stored, since apply_to_list reads its operands
  // from those slots.
  pp_replace_list(mark, targ);
  return TN_current_op->next;
}
