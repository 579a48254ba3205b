// The walk of <> through @ARGV. Each name is opened as a plain file for
// reading ("-" is standard input), whatever characters it holds, so that
// outside names never become commands or writes. With -i each file is also
// edited in place (sys/io_inplace.cpp).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "core/switches.h"
#include "sys/io.h"
#include "sys/io_inplace.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

FILE* io_next_argv_file(GV* gv) {
  inplace_finish_pending();
  gv_ensure_array(gv);
  GP* gp = sv_gv(gv)->GP;
  for (;;) {
    if (av_last_index(gp->AV) < 0) {
      if (TN_inplace_ext) inplace_end_of_list();
      return nullptr;
    }
    SV* name_sv = av_remove_first(gp->AV);
    if (!name_sv) name_sv = &TN_sv_undef;
    SV* argv_sv = gp->SV;
    sv_assign(argv_sv, name_sv);
    if (argv_sv->FLAGS & SMG) mg_run_set(argv_sv);
    if (name_sv != &TN_sv_undef) sv_release(name_sv);
    int32_t len = 0;
    const char* name = sv_string_of(argv_sv, &len);
    const bool dash = len == 1 && name[0] == '-';
    const bool ok = dash ? io_open(gv, "-", 1, false, 0, 0, nullptr)
                         : io_open(gv, name, len, true, O_RDONLY, 0, nullptr);
    if (!ok) {
      std::fprintf(stderr, "Can't open %s: %s\n", name, std::strerror(errno));
      continue;
    }
    FILE* in = static_cast<FILE*>(sv_io(gp->IO)->IFP);
    if (!TN_inplace_ext) return in;
    if (inplace_begin(argv_sv, dash)) return in;
    io_close_glob(gv, false);
  }
}
