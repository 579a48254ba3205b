// The program source: the PATH search, opening the program, the set-id
// check, skipping to the #! line and starting the lexer.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "compiler/lexer.h"
#include "compiler/op.h"
#include "core/pipe.h"
#include "core/debug.h"
#include "core/identity.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/strsearch.h"
#include "core/switches.h"
#include "sys/io_services.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

namespace {

// Finds the program's text, opens it and hands it to the lexer. open_program settles the name,
// searching PATH if asked, and picks the source: an inherited descriptor, a preprocessing
// pipeline, standard input or a plain file. The result goes into TN_script_stream, which
// check_setid_script inspects, skip_to_shebang reads forward and start_lexer keeps for the parser,
// so open_program has to come first.
constexpr size_t PATH_BUFFER = 512;

bool running_setid() { return TN_effective_uid != TN_real_uid || TN_effective_gid != TN_real_gid; }

void close_on_exec(FILE* stream) {
  if (stream) fcntl(fileno(stream), F_SETFD, FD_CLOEXEC);
}

// One shell word, so a name reaches the command as it is.
std::string shell_quote(const char* text) {
  std::string out = "'";
  for (const char* p = text; *p; ++p) {
    // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    if (*p == '\'')
      out += "'\\''";
    else
      out += *p;
  }
  out += "'";
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char* search_path_for_script(const char* name, int32_t search, const char*, int32_t flags) {
  const char* path = std::getenv("PATH");
  // Even a name used as it stands is returned as a copy, because open_program later releases the
  // result with guarded_free.
  if (!search || std::strchr(name, '/') || !path) return dup_string(name);

  const size_t name_len = std::strlen(name);
  char buf[PATH_BUFFER];
  char* found = nullptr;
  std::string remembered;
  bool dot_seen = false;
  const char* p = path;
  const char* const path_end = path + std::strlen(path);
  while (p < path_end && !found) {
    int32_t len = 0;
    const char* next = copy_until_delim(buf, buf + sizeof buf, p, path_end, ':', &len);
    p = next < path_end ? next + 1 : path_end;
    // Directory, slash, name and terminator must fit in 512 bytes, otherwise the directory is
    // passed over. A name of 10 characters allows a directory of up to 500.
    if (static_cast<size_t>(len) + 1 + name_len >= PATH_BUFFER) continue;
    size_t at = static_cast<size_t>(len);
    if (at == 1 && buf[0] == '.') dot_seen = true;
    // An empty PATH entry gets no slash, so the bare name is tried in the current directory.
    if (at > 0) buf[at++] = '/';
    std::memcpy(buf + at, name, name_len + 1);
    if (TN_debug_flags & dbg::p) debug_printf("Looking for %s\n", buf);
    struct stat st;
    if (stat(buf, &st) != 0) continue;
    if (S_ISREG(st.st_mode) && stat_allows_access(ACCESS_READ, 1, &st) &&
        stat_allows_access(ACCESS_EXECUTE, 1, &st)) {
      found = dup_string(buf);
    } else if (remembered.empty()) {
      // The first match that exists but cannot be used is kept. If nothing better turns up, the
      // error says it cannot be executed rather than that it was not found.
      remembered = buf;
    }
  }
  if (found) return found;
  if (remembered.empty() && !dot_seen) {
    // This also sets dot_seen when the current directory has no such file, so the hint about '.'
    // appears only where adding it to PATH would have found something.
    if (stat(name, &TN_stat_scratch) != 0) dot_seen = true;
  }
  // Bit 0 makes a failed search fatal; without it the caller gets null.
  if (flags & 0x1) {
    const char* hint = (!remembered.empty() || dot_seen) ? "" : ", '.' not in PATH";
    if (!remembered.empty())
      fatal_error("Can't %s %s%s%s", "execute", remembered.c_str(), "", hint);
    fatal_error("Can't %s %s%s%s", "find", name, " on PATH", hint);
  }
  return nullptr;
}

void open_program(const char* name, int32_t search, SV* inc_text, int32_t* fd_out) {
  int32_t fd = -1;
  *fd_out = -1;
  const char* open_name = name;
  guarded_free(TN_program_name);
  if (TN_dash_e_text) {
    TN_program_name = dup_string("-e");
    // With -e there is no program file, yet a stream is still opened, on an empty source.
    open_name = "/dev/null";
  } else {
    TN_program_name = search_path_for_script(name, search, nullptr, 1);
    open_name = TN_program_name;
    if (std::strncmp(open_name, "/dev/fd/", 8) == 0 && is_digit(open_name[8])) {
      const char* p = open_name + 8;
      fd = std::atoi(p);
      while (is_digit(*p)) ++p;
      // Text after the descriptor number becomes the program name: "/dev/fd/5/prog" reads
      // descriptor 5 as "prog". The copy is made before the old name is freed, because p points
      // into it.
      if (*p) {
        char* rest = dup_string(p + 1);
        guarded_free(TN_program_name);
        TN_program_name = rest;
        open_name = TN_program_name;
      }
    }
  }
  *fd_out = fd;

  if (TN_current_stmt) TN_current_stmt->filegv = gv_fetch_source_file(TN_program_name);
  // The source file has been recorded as "-" by now; from here on the empty name stands for
  // standard input.
  if (std::strcmp(open_name, "-") == 0) open_name = "";

  FILE* stream = nullptr;
  if (fd >= 0) {
    stream = fdopen(fd, "r");
    if (stream) fcntl(fd, F_SETFD, FD_CLOEXEC);
  } else if (TN_preprocess_source) {
    std::string includes;
    if (inc_text && (inc_text->FLAGS & POK)) includes.assign(sv_PV(inc_text), sv_CUR(inc_text));
    includes += "-I" + shell_quote(identity::private_lib_dir());
    std::string command = identity::LINE_EDITOR;
    command += " ";
    command += TN_extract_script ? "-e '1,/^#/d\n'" : "";
    // Ordinary lines and preprocessor directives branch past the last expression, which blanks the
    // remaining lines that start with #. They are emptied rather than deleted, so this step does
    // not shift line numbers.
    command +=
        " -e '/^[^#]/b'  -e '/^#[ \t]*include[ \t]/b'  -e '/^#[ \t]*define[ \t]/b'  "
        "-e '/^#[ \t]*if[ \t]/b'  -e '/^#[ \t]*ifdef[ \t]/b'  -e '/^#[ \t]*ifndef[ \t]/b'  "
        "-e '/^#[ \t]*else/b'  -e '/^#[ \t]*elif[ \t]/b'  -e '/^#[ \t]*undef[ \t]/b'  "
        "-e '/^#[ \t]*endif/b'  -e 's/^[ \t]*#.*//'  ";
    command += shell_quote(open_name);
    command += " | ";
    command += shell_quote(identity::preprocessor_path());
    command += " -C ";
    command += includes;
    command += " ";
    // The filter's first expression has already dropped the leading text, so the request to skip
    // it is cleared.
    TN_extract_script = 0;
    stream = pipe_open(command.c_str(), "r");
  } else if (!*open_name) {
    refuse_if_setid("program input from stdin");
    stream = stdin;
  } else {
    stream = std::fopen(open_name, "r");
    // A directory opens but every read fails: refuse it here rather than
    // read it as an empty program.
    struct stat st;
    if (stream && fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fclose(stream);
      stream = nullptr;
      // Set after fclose, which may change errno; the error message below reads it.
      errno = EISDIR;
    }
    close_on_exec(stream);
  }
  TN_script_stream = stream;
  if (!stream) fatal_error("Can't open tarn script \"%s\": %s\n", TN_program_name, std::strerror(errno));
}

void check_setid_script() {
  if (!running_setid() || !TN_script_stream) return;
  if (fstat(fileno(TN_script_stream), &TN_stat_scratch) != 0) return;
  // The raised id counts as coming from the script only if it differs from the real id, equals the
  // file's owner and the file has its set-id bit on.
  const bool setuid_file = TN_effective_uid != TN_real_uid && TN_effective_uid == TN_stat_scratch.st_uid &&
                           (TN_stat_scratch.st_mode & 0x800);
  const bool setgid_file = TN_effective_gid != TN_real_gid && TN_effective_gid == TN_stat_scratch.st_gid &&
                           (TN_stat_scratch.st_mode & 0x400);
  if ((setuid_file || setgid_file) && !TN_core_dump_pending)
    fatal_error(
        "YOU HAVEN'T DISABLED SET-ID SCRIPTS IN THE KERNEL YET!\n"
        "FIX YOUR KERNEL, PUT A C WRAPPER AROUND THIS SCRIPT, OR USE -u AND UNDUMP!\n");
}

void skip_to_shebang() {
  refuse_if_setid("-x");
  char* line = nullptr;
  for (;;) {
    line = sv_read_line(TN_lex_line, TN_script_stream, 0);
    if (!line) fatal_error("No Tarn script found in input\n");
    if (line[0] == '#' && line[1] == '!' && std::strstr(line, "tarn")) break;
  }
  // The #! line is already consumed. With the newline pushed back, the next read gives an empty
  // line in its place.
  ungetc('\n', TN_script_stream);
  TN_extract_script = 0;

  char* word = std::strstr(line, "tarn");
  char* end = word;
  while (*end && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r' && *end != '\f' && *end != '#')
    ++end;
  char* trimmed = end;
  // A version suffix is stripped so that it does not hide the name: "tarn5.6 -w" is cut back to
  // "tarn" and its switches are read, while "tarndoc -w" keeps its ending and they are ignored.
  while (trimmed > word && (is_digit(trimmed[-1]) || trimmed[-1] == '-' || trimmed[-1] == '.' ||
                            trimmed[-1] == '_'))
    --trimmed;
  char* p = end;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-' && trimmed - word >= 4 && std::memcmp(trimmed - 4, "tarn", 4) == 0) {
    char* s = p + 1;
    while (s) s = parse_switch(s);
  }
  // The program is open by now, so a relative program name was resolved against the old directory.
  if (TN_extract_dir && chdir(TN_extract_dir) != 0) fatal_error("Can't chdir to %s", TN_extract_dir);
}

void start_lexer() {
  // The stream is held across lex_begin and put back, so the lexer reads the program whatever
  // lex_begin leaves in TN_script_stream.
  FILE* stream = TN_script_stream;
  lex_begin(TN_lex_line);
  TN_script_stream = stream;
  TN_compiling_sub_name = sv_new_bytes("main", 4);
}
