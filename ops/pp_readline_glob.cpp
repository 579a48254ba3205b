// The stream the glob op reads its names from: the pattern's words are
// expanded in process (braces and a leading tilde too) and written one a
// line to a scratch stream; no shell is run, so a pattern never becomes a
// command.
#include <glob.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sys/io.h"
#include "values/gv.h"
#include "values/sv_convert.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void write_expansion(FILE* out, const std::string& word) {
  glob_t found{};
  const int rc = glob(word.c_str(), GLOB_BRACE | GLOB_TILDE | GLOB_NOCHECK, nullptr, &found);
  if (rc == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      std::fputs(found.gl_pathv[i], out);
      std::fputc('\n', out);
    }
  } else {
    std::fputs(word.c_str(), out);
    std::fputc('\n', out);
  }
  globfree(&found);
}

}  // namespace

bool line_input_glob_open(GV* gv, SV* pattern) {
  int32_t len = 0;
  const char* text = pattern ? sv_string_of(pattern, &len) : "";
  FILE* out = std::tmpfile();
  if (!out) return false;
  int32_t i = 0;
  while (i < len) {
    while (i < len && is_blank(text[i])) ++i;
    const int32_t start = i;
    while (i < len && !is_blank(text[i])) ++i;
    if (i > start) write_expansion(out, std::string(text + start, static_cast<size_t>(i - start)));
  }
  std::rewind(out);
  gv_ensure_io(gv);
  io_body* b = sv_io(sv_gv(gv)->GP->IO);
  if (b->IFP) io_close_glob(gv, false);
  b->IFP = out;
  b->OFP = nullptr;
  b->TYPE = iot::READ;
  return true;
}
