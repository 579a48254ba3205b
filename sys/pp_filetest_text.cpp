// -t (is the handle a terminal) and -T/-B (does the file start with text
// or binary bytes).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/io.h"
#include "sys/stat_cache.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// Upper limit of the sample; the verdict rests on one read from the start of the file.
constexpr int32_t TEXT_BLOCK = 512;

OP* push_result(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
  return TN_current_op->next;
}

// Null covers a missing glob, one without an I/O record and a handle with no input stream, so
// pp_fttty can pass on a failed lookup unchecked.
FILE* glob_input_stream(GV* gv) {
  GP* gp = gv ? sv_gv(gv)->GP : nullptr;
  if (!gp || !gp->IO) return nullptr;
  return static_cast<FILE*>(sv_io(gp->IO)->IFP);
}

// True when the bytes read look binary: an odd byte is one of 128 or more
// or a control byte other than the usual white space and escape; a NUL
// counts as the whole block.
bool block_is_binary(const unsigned char* bytes, int32_t n) {
  int64_t odd = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char c = bytes[i];
    if (c == 0) {
      // Adding n puts odd * 3 above n whatever came before, so the rest of the block need not be
      // scanned.
      odd += n;
      break;
    }
    if (c >= 128) {
      ++odd;
    } else if (c < 32 && c != '\n' && c != '\r' && c != '\b' && c != '\t' && c != '\f' &&
               c != 27) {
      ++odd;
    }
  }
  // Binary means more than a third of the bytes are odd: of 9 bytes, 3 odd ones still pass as text
  // (9 > 9 fails), while 4 make it binary.
  return odd * 3 > n;
}

// -T (want_binary false) or -B (true) on the named file.
OP* text_test_name(const char* name, int32_t len, bool want_binary) {
  // The copy is taken before the cached name is overwritten below, since name may point into a
  // buffer that this changes.
  const std::string path(name, static_cast<size_t>(len));
  // The cache is first set up as a failed stat of this path, so a failed open leaves status -1
  // behind; fstat replaces it on success. OP_stat fits because open, like stat, follows symbolic
  // links.
  TN_stat_cache_glob = nullptr;
  TN_stat_cache_status = -1;
  TN_stat_cache_op = OP_stat;
  sv_set_bytes(TN_stat_cache_name, path.data(), path.size());
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    stat_warn_newline("open", path.data(), static_cast<int32_t>(path.size()));
    return push_result(&TN_sv_undef);
  }
  TN_stat_cache_status = fstat(fd, &TN_stat_result);
  if (TN_stat_cache_status < 0) {
    // close may change errno, and the script should see the reason fstat failed.
    const int saved = errno;
    close(fd);
    errno = saved;
    return push_result(&TN_sv_undef);
  }
  unsigned char block[TEXT_BLOCK];
  ssize_t got;
  // A read interrupted by a signal before any data arrived is simply repeated.
  do {
    got = read(fd, block, sizeof block);
  } while (got < 0 && errno == EINTR);
  const int saved = errno;
  close(fd);
  errno = saved;
  // With no bytes to judge, an empty file passes both -T and -B. A directory, whose read typically
  // fails, passes only -B.
  if (got <= 0) {
    const bool dir = S_ISDIR(TN_stat_result.st_mode);
    if (want_binary) return push_result(&TN_sv_yes);
    return push_result(dir ? &TN_sv_no : &TN_sv_yes);
  }
  const bool binary = block_is_binary(block, static_cast<int32_t>(got));
  return push_result(binary == want_binary ? &TN_sv_yes : &TN_sv_no);
}

OP* text_test(bool want_binary) {
  OP* op = TN_current_op;
  // With the REF flag the handle is held in the op itself and nothing is popped; otherwise the
  // operand is on the stack.
  SV* operand = (op->flags & opf::REF) ? static_cast<SV*>(static_cast<GVOP*>(op)->gv)
                                       : *TN_argstack_top--;
  GV* gv = stat_operand_glob(operand);
  if (!gv) {
    int32_t len = 0;
    const char* name = sv_string_of(operand, &len);
    return text_test_name(name, len, want_binary);
  }
  GV* handle = gv;
  // The underscore handle repeats the test on whatever was cached last: the saved name when no
  // glob is cached, else that glob. Another handle becomes the cached one, with status -1 and an
  // empty name, so a later underscore test finds it.
  if (gv == TN_underscore_glob) {
    if (!TN_stat_cache_glob) {
      const std::string name(sv_PV(TN_stat_cache_name), static_cast<size_t>(sv_CUR(TN_stat_cache_name)));
      return text_test_name(name.data(), static_cast<int32_t>(name.size()), want_binary);
    }
    handle = TN_stat_cache_glob;
  } else {
    TN_stat_cache_glob = gv;
    TN_stat_cache_status = -1;
    sv_set_bytes(TN_stat_cache_name, "", 0);
  }
  // Past this point the handle has no input stream, and the result is undefined with errno set to
  // EBADF.
  if (glob_input_stream(handle)) return die_unwind("-T and -B not implemented on filehandles");
  if (TN_warnings_on) warn_message("Test on unopened file <%s>", io_handle_name(gv));
  errno = EBADF;
  return push_result(&TN_sv_undef);
}

}  // namespace

OP* pp_fttty(OP* op) {
  SV* operand = (op->flags & opf::REF) ? static_cast<SV*>(static_cast<GVOP*>(op)->gv)
                                       : *TN_argstack_top--;
  GV* gv = stat_operand_glob(operand);
  const char* name = nullptr;
  if (!gv) {
    int32_t len = 0;
    name = sv_string_of(operand, &len);
    // A string operand is tried as a handle name first; name stays set for the numeric form below.
    gv = gv_lookup(name, 0, SVt_PVIO);
  }
  int fd = -1;
  if (FILE* stream = glob_input_stream(gv)) {
    // An open stream wins over the numeric reading. Only a name starting with a digit is taken as
    // a descriptor, so "3" without an open handle of that name tests descriptor 3, while "-1"
    // leaves fd at -1 and gives undefined.
    fd = fileno(stream);
  } else if (name && *name >= '0' && *name <= '9') {
    const IV n = sv_decimal_atol(name);
    if (n >= 0) fd = static_cast<int>(n);
  }
  if (fd < 0) return push_result(&TN_sv_undef);
  return push_result(isatty(fd) ? &TN_sv_yes : &TN_sv_no);
}

OP* pp_fttext(OP*) { return text_test(false); }
OP* pp_ftbinary(OP*) { return text_test(true); }
