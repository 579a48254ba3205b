// The stream the glob op reads its names from: the pattern's words are
// expanded in process and written one a line to a scratch stream. Each word
// has its braces expanded ("{a,b}" gives a word per alternative) and a
// leading tilde replaced by a home directory, as a shell would, and is then
// matched against the file system; a word that matches nothing is kept as
// it is. No shell is run, so a pattern never becomes a command.
#include <glob.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sys/io.h"
#include "values/gv.h"
#include "values/sv_convert.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The index of the '}' closing the '{' at open, or npos.
size_t closing_brace(const std::string& w, size_t open) {
  int depth = 0;
  for (size_t i = open; i < w.size(); ++i) {
    if (w[i] == '\\' && i + 1 < w.size()) {
      ++i;
    } else if (w[i] == '{') {
      ++depth;
    } else if (w[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

// The alternatives between the braces at open and close, split at the
// commas of the top level; fewer than two means the braces are literal.
std::vector<std::string> alternatives(const std::string& w, size_t open, size_t close) {
  std::vector<std::string> alts;
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open + 1; i < close; ++i) {
    if (w[i] == '\\' && i + 1 < close) {
      ++i;
    } else if (w[i] == '{') {
      ++depth;
    } else if (w[i] == '}') {
      --depth;
    } else if (w[i] == ',' && depth == 0) {
      alts.push_back(w.substr(start, i - start));
      start = i + 1;
    }
  }
  alts.push_back(w.substr(start, close - start));
  if (alts.size() < 2) alts.clear();
  return alts;
}

// Appends the words of w's brace expansion, left to right.
void expand_braces(const std::string& w, size_t from, std::vector<std::string>& out) {
  for (size_t open = w.find('{', from); open != std::string::npos; open = w.find('{', open + 1)) {
    if (open > 0 && w[open - 1] == '\\') continue;
    const size_t close = closing_brace(w, open);
    if (close == std::string::npos) break;
    const std::vector<std::string> alts = alternatives(w, open, close);
    if (alts.empty()) continue;
    const std::string head = w.substr(0, open);
    const std::string tail = w.substr(close + 1);
    for (const std::string& alt : alts) expand_braces(head + alt + tail, open, out);
    return;
  }
  out.push_back(w);
}

// A leading "~" or "~user" (up to the first '/') replaced by the home
// directory; an unknown user leaves the word as it is.
std::string expand_tilde(const std::string& w) {
  if (w.empty() || w[0] != '~') return w;
  const size_t slash = w.find('/');
  const std::string user = w.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const char* home = nullptr;
  if (user.empty()) {
    home = std::getenv("HOME");
    if (!home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
  } else if (const passwd* pw = getpwnam(user.c_str())) {
    home = pw->pw_dir;
  }
  if (!home) return w;
  return std::string(home) + (slash == std::string::npos ? std::string() : w.substr(slash));
}

void write_line(FILE* out, const char* text) {
  std::fputs(text, out);
  std::fputc('\n', out);
}

void write_expansion(FILE* out, const std::string& word) {
  std::vector<std::string> words;
  expand_braces(word, 0, words);
  for (const std::string& w : words) {
    const std::string pattern = expand_tilde(w);
    glob_t found{};
    if (glob(pattern.c_str(), GLOB_NOCHECK, nullptr, &found) == 0) {
      for (size_t i = 0; i < found.gl_pathc; ++i) write_line(out, found.gl_pathv[i]);
    } else {
      write_line(out, pattern.c_str());
    }
    globfree(&found);
  }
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
