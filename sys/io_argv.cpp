// The walk of <> through @ARGV, in its least form: each name is opened as
// a plain file for reading ("-" is standard input), whatever characters
// it holds, so that outside names never become commands or writes.
// In-place editing (-i, ARGVOUT, backups) is not part of this walk yet.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "sys/io.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

FILE* io_next_argv_file(GV* gv) {
  gv_ensure_array(gv);
  GP* gp = sv_gv(gv)->GP;
  for (;;) {
    if (av_last_index(gp->AV) < 0) return nullptr;
    SV* name_sv = av_remove_first(gp->AV);
    if (!name_sv) name_sv = &TN_sv_undef;
    SV* argv_sv = gp->SV;
    sv_assign(argv_sv, name_sv);
    if (argv_sv->FLAGS & SMG) mg_run_set(argv_sv);
    int32_t len = 0;
    const char* name = sv_string_of(name_sv, &len);
    bool ok;
    if (len == 1 && name[0] == '-') {
      ok = io_open(gv, "-", 1, false, 0, 0, nullptr);
    } else {
      ok = io_open(gv, name, len, true, O_RDONLY, 0, nullptr);
    }
    if (ok) {
      if (name_sv != &TN_sv_undef) sv_release(name_sv);
      return static_cast<FILE*>(sv_io(gp->IO)->IFP);
    }
    std::fprintf(stderr, "Can't open %s: %s\n", name, std::strerror(errno));
    if (name_sv != &TN_sv_undef) sv_release(name_sv);
  }
}
