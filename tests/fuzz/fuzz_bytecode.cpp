// libFuzzer target: feeds random streams to the bytecode loader through
// B::byteload_fh inside an eval, so every malformed stream must end in a
// die, never a crash or an out-of-bounds access. Built only with
// -DTARN_FUZZ=ON and clang; run bounded, for example
//   fuzz_bytecode -max_total_time=60 -max_len=4096 -rss_limit_mb=2048
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/callsub.h"
#include "core/lifecycle.h"
#include "core/stacks.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

std::string stream_path;
CV* load_sub = nullptr;

std::string stream_dir;

void remove_stream_dir() {
  unlink(stream_path.c_str());
  rmdir(stream_dir.c_str());
}

void start_interpreter() {
  char dir_template[] = "/tmp/fuzz_bytecode.XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (!dir) std::abort();
  stream_dir = dir;
  stream_path = stream_dir + "/stream.bc";
  std::atexit(remove_stream_dir);
  static char arg0[] = "tarn";
  static char arg1[] = "-e";
  // The loader is reached through references taken before any stream
  // ran: a stream may give the subs' globs new contents.
  static char arg2[] =
      "use B; my $bl = \\&B::byteload_fh;"
      " sub load { open(IN, $_[0]) || die; eval { &$bl(\\*IN) }; close IN; 1 }";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  interp_handle h = interpreter_create();
  interpreter_init(h);
  if (interpreter_load_program(h, register_static_extensions, 3, argv, nullptr) != 0) std::abort();
  interpreter_execute(h);
  load_sub = get_sub_by_name("main::load", false);
  if (!load_sub) std::abort();
  ++load_sub->REFCNT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start_interpreter();
    started = true;
  }
  FILE* out = std::fopen(stream_path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  SV** sp = TN_argstack_top;
  mark_push(sp);
  sp = argstack_room(sp, 1);
  *++sp = sv_make_temp(sv_new_bytes(stream_path.c_str(), stream_path.size()));
  TN_argstack_top = sp;
  call_sub(load_sub, callf::DISCARD | callf::EVAL);
  release_temps();
  return 0;
}
