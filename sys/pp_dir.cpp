// The directory-handle ops: opendir, readdir, rewinddir and closedir on the
// directory stream a handle's I/O record holds, and the two positioning
// ops this port leaves out (telldir, seekdir).
#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "compiler/op.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "sys/stat_cache.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

// The handle's I/O record, given one when it has none; a value that is no
// handle dies in gv_ensure_io.
io_body* handle_io(SV* operand) {
  GV* gv = stat_operand_glob(operand);
  if (!gv) gv = static_cast<GV*>(operand);
  gv = gv_ensure_io(gv);
  return sv_io(sv_gv(gv)->GP->IO);
}

void note_bad_handle() {
  if (errno == 0) errno = EBADF;
}

bool wants_list() {
  const uint8_t want = TN_current_op->flags & opf::WANT_MASK;
  if (want == opf::WANT_UNKNOWN) return context_want_of_sub() == CXW_LIST;
  return want == opf::WANT_LIST;
}

// A new temporary value holding an entry's name (tainted in taint mode:
// the name comes from outside the program).
SV* entry_value(const dirent* entry) {
  SV* sv = sv_make_temp(sv_new_bytes(entry->d_name, std::strlen(entry->d_name)));
  if (TN_taint_mode) sv_mark_tainted(sv);
  return sv;
}

}  // namespace

OP* pp_open_dir(OP* op) {
  SV* name_sv = *TN_argstack_top--;
  SV* handle = *TN_argstack_top--;
  io_body* io = handle_io(handle);
  int32_t len = 0;
  const char* name = sv_string_of(name_sv, &len);
  if (io->DIRP) closedir(static_cast<DIR*>(io->DIRP));
  io->DIRP = opendir(name);
  if (io->DIRP) {
    push(&TN_sv_yes);
  } else {
    note_bad_handle();
    push(&TN_sv_undef);
  }
  return op->next;
}

OP* pp_readdir(OP* op) {
  SV* handle = *TN_argstack_top--;
  io_body* io = handle_io(handle);
  const bool list = wants_list();
  DIR* dir = static_cast<DIR*>(io->DIRP);
  if (!dir) {
    note_bad_handle();
    if (!list) push(&TN_sv_undef);
    return op->next;
  }
  if (list) {
    while (const dirent* entry = readdir(dir)) push(entry_value(entry));
    return op->next;
  }
  const dirent* entry = readdir(dir);
  if (entry) {
    push(entry_value(entry));
  } else {
    note_bad_handle();
    push(&TN_sv_undef);
  }
  return op->next;
}

OP* pp_rewinddir(OP* op) {
  io_body* io = handle_io(*TN_argstack_top--);
  if (io->DIRP) {
    rewinddir(static_cast<DIR*>(io->DIRP));
    push(&TN_sv_yes);
  } else {
    note_bad_handle();
    push(&TN_sv_undef);
  }
  return op->next;
}

OP* pp_closedir(OP* op) {
  io_body* io = handle_io(*TN_argstack_top--);
  DIR* dir = static_cast<DIR*>(io->DIRP);
  io->DIRP = nullptr;
  if (dir && closedir(dir) >= 0) {
    push(&TN_sv_yes);
  } else {
    note_bad_handle();
    push(&TN_sv_undef);
  }
  return op->next;
}

OP* pp_telldir(OP*) { return die_unwind("Unsupported directory function \"%s\" called", "telldir"); }

OP* pp_seekdir(OP*) { return die_unwind("Unsupported directory function \"%s\" called", "seekdir"); }
