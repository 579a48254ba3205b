// truncate, the control requests fcntl and ioctl, and flock.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "sys/io.h"
#include "sys/stat_cache.h"
#include "sys/sysio.h"
#include "values/gv.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

// A length operand as a 64-bit integer (saturating).
int64_t length_of(SV* sv) {
  const NV nv = sv_number_of(sv);
  if (std::isnan(nv)) return 0;
  if (nv >= 9.2e18) return INT64_MAX;
  if (nv <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(nv);
}

// A request code: the operand's number truncated to a 32-bit word (codes
// with the top bit set are common for ioctl).
unsigned long request_code(SV* sv) {
  const NV nv = std::trunc(sv_number_of(sv));
  if (nv >= 0 && nv <= 4294967295.0) return static_cast<unsigned long>(static_cast<uint32_t>(nv));
  if (nv < 0 && nv >= -2147483648.0) return static_cast<unsigned long>(static_cast<long>(nv));
  return 0;
}

void check_taint(const char* what) {
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", what);
}

}  // namespace

char* control_arg_prepare(SV* arg) {
  int32_t len = 0;
  sv_force_string(arg, &len);
  if (len < CONTROL_ARG_ROOM) {
    char* pv = sv_reserve(arg, CONTROL_ARG_ROOM + 1);
    for (int32_t i = len; i < CONTROL_ARG_ROOM; ++i) pv[i] = '\0';
    sv_CUR(arg) = CONTROL_ARG_ROOM;
  }
  char* buffer = sv_PV(arg);
  buffer[sv_CUR(arg)] = CONTROL_ARG_GUARD;
  return buffer;
}

bool control_arg_intact(SV* arg) {
  char* guard = sv_PV(arg) + sv_CUR(arg);
  if (*guard != CONTROL_ARG_GUARD) return false;
  *guard = '\0';
  pp_set_magic(arg);
  return true;
}

OP* pp_truncate(OP* op) {
  const int64_t length = length_of(*TN_argstack_top--);
  SV* operand = *TN_argstack_top--;
  errno = 0;
  GV* gv = nullptr;
  bool is_handle = true;
  if (op->flags & opf::SPECIAL) {
    gv = gv_lookup(sv_string_of(operand, nullptr), 0, SVt_PVIO);
  } else if ((gv = stat_operand_glob(operand)) == nullptr) {
    is_handle = false;
  }
  bool ok = false;
  const char* name = is_handle ? nullptr : sv_string_of(operand, nullptr);
  check_taint("truncate");
  if (!is_handle) {
    ok = ::truncate(name, static_cast<off_t>(length)) == 0;
  } else if (FILE* stream = sysio_input_stream(gv)) {
    ok = ::ftruncate(fileno(stream), static_cast<off_t>(length)) == 0;
  }
  if (!ok && errno == 0) errno = EBADF;
  push(ok ? &TN_sv_yes : &TN_sv_undef);
  return op->next;
}

OP* pp_ioctl(OP* op) {
  const bool is_fcntl = op->type == OP_fcntl;
  SV* arg = *TN_argstack_top--;
  const unsigned long code = request_code(*TN_argstack_top--);
  SV* gv = *TN_argstack_top--;
  FILE* stream = sysio_input_stream(gv);
  if (!stream || !arg) {
    errno = EBADF;
    push(&TN_sv_undef);
    return op->next;
  }
  const bool string_arg = (arg->FLAGS & POK) || !(arg->FLAGS & (IOK | NOK));
  char* buffer = nullptr;
  long value = 0;
  if (string_arg) {
    buffer = control_arg_prepare(arg);
  } else {
    value = static_cast<long>(sv_integer_of(arg));
  }
  const char* name = is_fcntl ? "fcntl" : "ioctl";
  check_taint(name);
  const int fd = fileno(stream);
  int result;
  if (is_fcntl) {
    result = string_arg ? ::fcntl(fd, static_cast<int>(code), buffer) : ::fcntl(fd, static_cast<int>(code), value);
  } else {
    result = string_arg ? ::ioctl(fd, code, buffer) : ::ioctl(fd, code, value);
  }
  if (string_arg && !control_arg_intact(arg)) {
    return die_unwind("Possible memory corruption: %s overflowed 3rd argument", name);
  }
  if (result == -1) {
    push(&TN_sv_undef);
  } else if (result == 0) {
    push(sv_make_temp(sv_new_bytes("0 but true", 10)));
  } else {
    SV* targ = pp_target();
    sv_set_integer(targ, static_cast<IV>(result));
    pp_set_magic(targ);
    push(targ);
  }
  return op->next;
}

OP* pp_fcntl(OP*) { return pp_ioctl(); }

OP* pp_flock(OP* op) {
  const int32_t operation = sv_integer_of(*TN_argstack_top--);
  GV* gv = (op->private_ & 0x07) >= 2 ? static_cast<GV*>(*TN_argstack_top--) : TN_recent_input_glob;
  IV result = 0;
  if (FILE* stream = sysio_input_stream(gv)) {
    std::fflush(stream);
    int rc;
    do {
      rc = flock_via_fcntl(fileno(stream), operation);
    } while (rc < 0 && sysio_retry_interrupted());
    result = rc >= 0 ? 1 : 0;
  }
  SV* targ = pp_target();
  sv_set_integer(targ, result);
  return pp_push_target(targ);
}

int flock_via_fcntl(int fd, int32_t operation) {
  struct flock lock {};
  switch (operation & ~lockop::NONBLOCKING) {
    case lockop::SHARED: lock.l_type = F_RDLCK; break;
    case lockop::EXCLUSIVE: lock.l_type = F_WRLCK; break;
    case lockop::UNLOCK: lock.l_type = F_UNLCK; break;
    default: errno = EINVAL; return -1;
  }
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(fd, (operation & lockop::NONBLOCKING) ? F_SETLK : F_SETLKW, &lock);
}
