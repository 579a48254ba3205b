// Start-up globals: ids, the main package, @INC, the standard handles and
// the program's variables.
#include "core/startup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "compiler/op.h"
#include "core/identity.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/switches.h"
#include "sys/io_services.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// Fills in the globals a program finds when it starts: process ids, the main package, the library
// search list, the standard handles, and the argument and environment variables. Most of it works
// by looking up a glob by name and then setting the scalar, array, hash or handle in its body.
// create_main_stash has to come before the steps that look up globs, because it makes the package
// that holds them. capture_ids has to come before setup_inc_path, which ignores the environment
// when taint mode is on.
extern char** environ;

uid_t TN_real_uid = 0;
uid_t TN_effective_uid = 0;
gid_t TN_real_gid = 0;
gid_t TN_effective_gid = 0;

char* TN_inc_arch_suffix = nullptr;
char* TN_program_name = nullptr;
FILE* TN_script_stream = nullptr;
struct stat TN_stat_scratch;

SV* TN_package_name = nullptr;
HV* TN_db_package = nullptr;
HV* TN_core_global_package = nullptr;
GV* TN_inc_glob = nullptr;
GV* TN_underscore_glob = nullptr;
GV* TN_stdin_glob = nullptr;
SV* TN_stat_cache_name = nullptr;
char* TN_os_name = nullptr;
SV* TN_format_top_output = nullptr;
SV* TN_format_body_target = nullptr;
SV* TN_format_output = nullptr;

int32_t TN_startup_argc = 0;
char** TN_startup_argv = nullptr;
char** TN_startup_environ = nullptr;

namespace {

// The body is shared, not copied, so writing through the result changes the glob for all its
// users. The callers first look up the glob or ensure the part they need.
GP* record(GV* gv) { return sv_gv(gv)->GP; }

GV* multi_glob(const char* name, uint32_t kind) { return gv_lookup(name, LOOKUP_MULTI, kind); }

// The scalar still belongs to the glob; no count is taken for the caller.
SV* glob_scalar(const char* name) { return record(gv_lookup(name, LOOKUP_ADD, SVt_PV))->SV; }

// The array is ensured on each call, not just when the glob is first found, so the result can be
// appended to at once.
AV* inc_array() {
  if (!TN_inc_glob) TN_inc_glob = gv_ensure_array(multi_glob("INC", SVt_PVAV));
  return record(gv_ensure_array(TN_inc_glob))->AV;
}

// A path that cannot be examined counts as no directory. Symbolic links are followed.
bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void inc_push(const std::string& dir) { av_append(inc_array(), sv_new_bytes(dir.data(), dir.size())); }

// An I/O glob whose handle reads in and writes out.
GV* std_handle(const char* name, FILE* in, FILE* out) {
  GV* gv = gv_ensure_io(multi_glob(name, SVt_PVIO));
  IO* io = record(gv)->IO;
  sv_io(io)->IFP = in;
  sv_io(io)->OFP = out;
  return gv;
}

// The glob alias shares the I/O handle of gv.
void share_io(const char* alias, GV* gv) {
  GV* other = multi_glob(alias, SVt_PV);  // no handle of its own to drop
  IO* io = record(gv)->IO;
  GP* gp = record(other);
  // When both globs already share the handle there is nothing to do, and a second count would
  // never be dropped.
  if (gp->IO == io) return;
  // The new handle gains its count before the old one is released, since that release may free a
  // handle.
  ++io->REFCNT;
  if (gp->IO) sv_release(gp->IO);
  gp->IO = io;
}

// The rule is applied after the text is set. setup_program_vars keeps TN_expr_tainted on around
// its calls, so that arguments and environment values are treated as outside data.
SV* tainted_text(const char* text) {
  SV* sv = sv_create(0);
  sv_set_text(sv, text);
  sv_apply_taint_rule(sv);
  return sv;
}

}  // namespace

void capture_ids() {
  TN_real_uid = getuid();
  TN_effective_uid = geteuid();
  TN_real_gid = getgid();
  TN_effective_gid = getegid();
  // Turns taint mode on when a user other than root runs with a different effective user or group:
  // real 1000 with effective 0 does, real 0 with effective 1000 does not. The mode is never turned
  // off here.
  if (TN_real_uid != 0 && (TN_effective_uid != TN_real_uid || TN_effective_gid != TN_real_gid))
    TN_taint_mode = true;
}

void create_main_stash() {
  // The shared string table must exist before the first hash and the names entered into it.
  if (!TN_shared_strings) shared_strings_create();

  TN_main_package = hv_create();
  TN_current_package = TN_main_package;
  TN_package_name = sv_new_bytes("main", 4);

  GV* main_glob = gv_lookup("main::", LOOKUP_ADD, SVt_PVHV);
  GP* gp = record(main_glob);
  // The main package is made reachable from within itself under its own name. A hash the lookup
  // may have put in the glob is dropped first, and the added count covers the glob as second owner
  // beside TN_main_package.
  if (gp->HV) sv_release(gp->HV);
  gp->HV = TN_main_package;
  ++TN_main_package->REFCNT;
  main_glob->FLAGS |= READONLY;
  guarded_free(sv_hv(TN_main_package)->NAME);
  sv_hv(TN_main_package)->NAME = dup_string("main");

  TN_inc_glob = gv_ensure_hash(gv_ensure_array(multi_glob("INC", SVt_PVAV)));
  TN_hint_glob = multi_glob("\010", SVt_PV);
  // With its array, so that "@_" in a string compiles before any call.
  TN_underscore_glob = gv_lookup("_", LOOKUP_ADD, SVt_PVAV);
  TN_eval_error_glob = gv_ensure_hash(multi_glob("@", SVt_PVHV));
  TN_regex_result_glob = multi_glob("\022", SVt_PV);

  format_message_static("%240s", "");
  SV* errsv = record(TN_eval_error_glob)->SV;
  // Room is reserved while starting up, then the text is set to empty, so a short error message
  // can be stored later without first growing the buffer.
  sv_reserve(errsv, 240);
  sv_set_bytes(errsv, "", 0);

  TN_current_package = TN_main_package;
  TN_compiling_stmt.stash = TN_main_package;

  // A package is the hash of the glob whose name ends in two colons, so ensuring that hash creates
  // the package.
  TN_db_package = record(gv_ensure_hash(multi_glob("DB::", SVt_PVHV)))->HV;
  TN_core_global_package = record(gv_ensure_hash(multi_glob("CORE::GLOBAL::", SVt_PVHV)))->HV;

  sv_set_text(glob_scalar("/"), "\n");
}

// Takes a colon-separated list and skips empty parts: "a::b" adds a and b. With with_arch set, the
// subdirectories that exist go in ahead of their parent, the versioned one first, so they are
// searched first.
void add_inc_dirs(const char* list, int32_t with_arch) {
  if (!list) return;
  // Built once and kept for later calls.
  if (with_arch && !TN_inc_arch_suffix) {
    const std::string suffix = format_text("/%s/%s/auto", identity::ARCH_NAME,
                                           TN_version_string ? TN_version_string : "5.00501");
    TN_inc_arch_suffix = dup_string(suffix.c_str());
  }
  const char* p = list;
  for (;;) {
    while (*p == ':') ++p;
    if (!*p) break;
    const char* end = std::strchr(p, ':');
    if (!end) end = p + std::strlen(p);
    const std::string dir(p, static_cast<size_t>(end - p));
    if (with_arch) {
      std::string path = dir + TN_inc_arch_suffix;
      // The test is made on the path ending in "/auto", and those 5 characters are cut off again:
      // "/lib/x/1/auto" is added as "/lib/x/1".
      if (is_directory(path)) inc_push(path.substr(0, path.size() - 5));
      path = dir + "/" + identity::ARCH_NAME + "/auto";
      if (is_directory(path)) inc_push(path.substr(0, path.size() - 5));
    }
    inc_push(dir);
    // This is the colon or the end of the list; the top of the loop skips the one and stops at the
    // other.
    p = end;
  }
}

void setup_inc_path() {
  // The first variable hides the second as soon as it is set, even to nothing. Only the first also
  // gets its architecture directories added.
  if (!TN_taint_mode) {
    if (const char* lib = std::getenv("TARN5LIB"))
      add_inc_dirs(lib, 1);
    else
      add_inc_dirs(std::getenv("TARNLIB"), 0);
  }
  for (int i = 0; i < identity::LIB_DIR_COUNT; ++i) add_inc_dirs(identity::lib_dirs()[i], 0);
  if (!TN_taint_mode) add_inc_dirs(".", 0);
}

void create_std_handles() {
  sv_set_text(glob_scalar("\""), " ");

  // With no output stream, the input handle has nothing to write to.
  TN_stdin_glob = std_handle("STDIN", stdin, nullptr);
  share_io("stdin", TN_stdin_glob);

  GV* out = std_handle("STDOUT", stdout, stdout);
  io_set_default_output(out);
  share_io("stdout", TN_default_output);

  GV* err = std_handle("STDERR", stderr, stderr);
  share_io("stderr", err);

  TN_stat_cache_name = sv_create(0);
  if (!TN_os_name) TN_os_name = dup_string(identity::OS_NAME);
}

void setup_program_vars(int32_t argc, char** argv, char** env) {
  --argc;
  ++argv;
  if (TN_switch_vars) {
    // Turns leading switches into variables: "-x=5" sets main::x to "5" and "-x" sets it to 1. The
    // scan ends at a lone "-", which stays an argument, or at one starting with two dashes, which
    // is consumed.
    while (argc > 0 && argv[0][0] == '-') {
      char* s = argv[0] + 1;
      if (!*s) break;
      if (*s == '-') {
        --argc;
        ++argv;
        break;
      }
      const std::string name = std::string("main::");
      // The equals sign is overwritten with a terminator, so the argument string itself is changed
      // and splits into name and value.
      if (char* eq = std::strchr(s, '=')) {
        *eq = '\0';
        sv_set_text(glob_scalar((name + s).c_str()), eq + 1);
      } else {
        sv_set_integer(glob_scalar((name + s).c_str()), 1);
      }
      --argc;
      ++argv;
    }
  }

  TN_format_top_output = sv_create(0);
  sv_raise_type(TN_format_top_output, SVt_PVFM);
  sv_set_bytes(TN_format_top_output, "", 0);
  TN_format_body_target = sv_create(0);
  sv_raise_type(TN_format_body_target, SVt_PVFM);
  sv_set_bytes(TN_format_body_target, "", 0);
  TN_format_output = TN_format_body_target;

  // Stays on until the arguments and environment are stored, and goes off before the process id is
  // set.
  TN_expr_tainted = true;

  SV* program = glob_scalar("0");
  sv_set_text(program, TN_program_name ? TN_program_name : "");
  sv_apply_taint_rule(program);
  attach_magic_by_name("0", "0", 1);

  SV* self = glob_scalar("\030");
  sv_set_text(self, TN_startup_argv && TN_startup_argv[0] ? TN_startup_argv[0] : "");
  sv_apply_taint_rule(self);

  TN_argv_glob = gv_ensure_array(multi_glob("ARGV", SVt_PVAV));
  AV* args = record(TN_argv_glob)->AV;
  // Emptied first, so the array holds just the arguments left after the switches.
  av_empty(args);
  for (int32_t i = 0; i < argc; ++i) av_append(args, tainted_text(argv[i]));

  TN_env_glob = gv_ensure_hash(multi_glob("ENV", SVt_PVHV));
  HV* env_hash = record(TN_env_glob)->HV;
  sv_attach_magic(env_hash, nullptr, 'E', nullptr, 0);
  // When another environment is passed in, the process's own list is cut to nothing. If both are
  // the same list it must stay whole, because the loop below reads it.
  if (env && env != environ && environ) environ[0] = nullptr;
  char** entries = env ? env : environ;
  for (char** e = entries; e && *e; ++e) {
    // Splits at the first equals sign, so "A=b=c" stores "b=c" under "A". An entry without one is
    // skipped.
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    hv_store_bytes(env_hash, *e, static_cast<int32_t>(eq - *e), tainted_text(eq + 1), 0);
  }

  TN_expr_tainted = false;
  sv_set_integer(glob_scalar("$"), static_cast<IV>(getpid()));
}

// Attaches to the named scalar, creating it if needed, with no object and type 0; name and len are
// passed on unchanged.
void attach_magic_by_name(const char* variable, const char* name, int32_t len) {
  sv_attach_magic(glob_scalar(variable), nullptr, 0, name, len);
}
