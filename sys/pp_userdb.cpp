// The password and group databases and the login name.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// One handler for each database serves lookup by name, lookup by id and the walk to the next
// entry, choosing by op type; the first two pop a key. A list caller gets the fields of the
// record, a scalar caller the id after a lookup by name and the name otherwise. Records sit in C
// library storage that a later call may overwrite, so they are read within the handler. The walk
// position is also kept by the C library, and the set and end ops act on it.
void push(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = sv;
}

bool wants_list() {
  const uint8_t want = TN_current_op->flags & opf::WANT_MASK;
  if (want == opf::WANT_UNKNOWN) return context_want_of_sub() == CXW_LIST;
  return want == opf::WANT_LIST;
}

SV* new_text(const char* text) {
  // strlen must not see a null pointer, so a missing field becomes an empty text.
  if (!text) text = "";
  return sv_make_temp(sv_new_bytes(text, std::strlen(text)));
}

// A database id as a script integer; ids past 2^31 keep their value.
void set_id(SV* sv, unsigned long id) {
  // 2147483647 stays an integer, while 4294967295 is stored as a number instead of turning
  // negative.
  if (id <= static_cast<unsigned long>(INT32_MAX)) {
    sv_set_integer(sv, static_cast<IV>(id));
  } else {
    sv_set_number(sv, static_cast<NV>(id));
  }
}

SV* new_id(unsigned long id) {
  SV* sv = sv_new_temp();
  set_id(sv, id);
  return sv;
}

// An id operand (the number of the value, so ids past 2^31 work too).
unsigned long id_of(SV* sv) {
  const NV nv = sv_number_of(sv);
  // 3000000000 is taken directly from the number. A negative id such as -1 takes the integer path
  // below and wraps to 4294967295.
  if (nv >= 0 && nv <= 4294967295.0) return static_cast<unsigned long>(nv);
  return static_cast<unsigned long>(static_cast<uint32_t>(sv_integer_of(sv)));
}

}  // namespace

OP* pp_gpwnam(OP* op) {
  struct passwd* pw = nullptr;
  switch (op->type) {
    case OP_gpwnam: pw = getpwnam(sv_string_of(*TN_argstack_top--, nullptr)); break;
    case OP_gpwuid: pw = getpwuid(static_cast<uid_t>(id_of(*TN_argstack_top--))); break;
    default: pw = getpwent(); break;
  }
  // On a miss the scalar caller still gets one value, a new temporary with nothing stored in it.
  if (!wants_list()) {
    SV* sv = sv_new_temp();
    if (pw && op->type == OP_gpwnam) set_id(sv, pw->pw_uid);
    if (pw && op->type != OP_gpwnam) sv_set_text(sv, pw->pw_name);
    push(sv);
    return op->next;
  }
  // On a miss the list caller gets nothing, so a loop that assigns the list can end.
  if (!pw) return op->next;
  push(new_text(pw->pw_name));
  push(new_text(pw->pw_passwd));
  push(new_id(pw->pw_uid));
  push(new_id(pw->pw_gid));
  // Positions 4 to 6 are filled without reading the record, which keeps the directory at index 7
  // and the shell at index 8.
  push(new_text(""));
  push(new_text(""));
  SV* third = new_text("");
  if (TN_taint_mode) sv_mark_tainted(third);
  push(third);
  push(new_text(pw->pw_dir));
  push(new_text(pw->pw_shell));
  return op->next;
}

OP* pp_gpwuid(OP*) { return pp_gpwnam(); }
OP* pp_gpwent(OP*) { return pp_gpwnam(); }

OP* pp_spwent(OP* op) {
  // Rewinds the walk to the first entry. The call returns no status, so the op answers yes in
  // every case.
  setpwent();
  push(&TN_sv_yes);
  return op->next;
}

OP* pp_epwent(OP* op) {
  endpwent();
  push(&TN_sv_yes);
  return op->next;
}

OP* pp_ggrnam(OP* op) {
  struct group* gr = nullptr;
  switch (op->type) {
    case OP_ggrnam: gr = getgrnam(sv_string_of(*TN_argstack_top--, nullptr)); break;
    case OP_ggrgid: gr = getgrgid(static_cast<gid_t>(id_of(*TN_argstack_top--))); break;
    default: gr = getgrent(); break;
  }
  if (!wants_list()) {
    SV* sv = sv_new_temp();
    if (gr && op->type == OP_ggrnam) set_id(sv, gr->gr_gid);
    if (gr && op->type != OP_ggrnam) sv_set_text(sv, gr->gr_name);
    push(sv);
    return op->next;
  }
  if (!gr) return op->next;
  push(new_text(gr->gr_name));
  push(new_text(gr->gr_passwd));
  push(new_id(gr->gr_gid));
  SV* members = new_text("");
  // Members become one text: "ann" and "bob" give "ann bob". The separator goes before each name
  // but the first, and a null list gives no names.
  for (char** m = gr->gr_mem; m && *m; ++m) {
    if (m != gr->gr_mem) sv_append_bytes(members, " ", 1);
    sv_append_text(members, *m);
  }
  push(members);
  return op->next;
}

OP* pp_ggrgid(OP*) { return pp_ggrnam(); }
OP* pp_ggrent(OP*) { return pp_ggrnam(); }

OP* pp_sgrent(OP* op) {
  setgrent();
  push(&TN_sv_yes);
  return op->next;
}

OP* pp_egrent(OP* op) {
  endgrent();
  push(&TN_sv_yes);
  return op->next;
}

OP* pp_getlogin(OP* op) {
  // getlogin gives null when no login name can be found, for example without a terminal; the
  // script then sees undef.
  const char* name = getlogin();
  if (!name) {
    push(&TN_sv_undef);
    return op->next;
  }
  SV* targ = pp_target();
  sv_set_text(targ, name);
  return pp_push_target(targ);
}
