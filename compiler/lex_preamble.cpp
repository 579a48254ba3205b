// The program preamble (the debugger's text, the -M/-m lines, the -n/-p
// loop with -l, -a and -F) and the #! line on the first line of a program.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "compiler/lexer.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/switches.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

const char* lex_debugger_preamble() {
  if (!TN_debugger_flags) return "";
  // The environment variable replaces the default text; set but empty, it adds nothing.
  const char* text = std::getenv("TARN5DB");
  return text ? text : "BEGIN { require 'tarn5db.tl' }";
}

namespace {

// The split statement of -a (with the pattern of -F when given).
std::string split_statement() {
  if (!TN_split_pattern_given || !TN_split_pattern) return "@F=split(' ');";
  const std::string pattern = TN_split_pattern;
  const char first = pattern.empty() ? '\0' : pattern[0];
  // A pattern that brings its own delimiters is pasted in unchanged: "/,/" gives @F=split(/,/);
  if ((first == '/' || first == '\'' || first == '"') && pattern.find(first, 1) != std::string::npos)
    return "@F=split(" + pattern + ");";
  char delim = '\'';
  // Takes the first delimiter that the pattern does not contain. A comma gives split(','), while a
  // lone single quote gives split(q~'~).
  for (const char c : {'\'', '~', '#', static_cast<char>(0x80), static_cast<char>(0x01)}) {
    if (pattern.find(c) == std::string::npos) {
      delim = c;
      break;
    }
  }
  std::string out = "@F=split(";
  if (delim != '\'') out += 'q';
  out += delim;
  for (const char c : pattern) {
    out += c;
    // Backslashes are doubled because the quoted string turns each pair back into one.
    if (c == '\\') out += '\\';
  }
  out += delim;
  out += ");";
  return out;
}

}  // namespace

void lex_build_preamble() {
  TN_preamble_done = 1;
  std::string text = lex_debugger_preamble();
  if (!text.empty()) text += ';';
  if (TN_prelude_lines) {
    // Lines are taken from the front, which keeps their order, and each is released once copied.
    // The array goes too, so a second build does not repeat them.
    while (av_last_index(TN_prelude_lines) >= 0) {
      SV* line = av_remove_first(TN_prelude_lines);
      if (line && (line->FLAGS & POK)) text.append(sv_PV(line), static_cast<size_t>(sv_CUR(line)));
      text += ';';
      if (line) sv_release(line);
    }
    sv_release(TN_prelude_lines);
    TN_prelude_lines = nullptr;
  }
  if (TN_read_loop || TN_print_loop) {
    // The brace stays open here; lex_end_of_text supplies the closing text after the last program
    // line.
    text += "LINE: while (<>) {";
    if (TN_chomp_input) text += "chomp;";
    if (TN_auto_split) {
      GV* gv = gv_ensure_array(gv_lookup("::F", LOOKUP_ADD, SVt_PVAV));
      sv_gv(gv)->FLAGS |= GV_IMPORT_AV;
      text += split_statement();
    }
  }
  text += '\n';
  lex_set_buffer(text.data(), text.size());
  lex_keep_line_for_debugger(0, TN_lex_buf_end);
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Entries start as null, so the slot after the last argument ends the list as execv requires.
char** new_vector(int32_t entries) {
  const size_t bytes = static_cast<size_t>(entries) * sizeof(char*);
  auto** v = static_cast<char**>(guarded_malloc(static_cast<ptrdiff_t>(bytes)));
  std::memset(v, 0, bytes);
  return v;
}

// Cuts the line buffer in place with NULs, which is acceptable only because control never goes
// back to the lexer.
[[noreturn]] void run_other_interpreter(char* path, char* path_end, char* line_end) {
  char* word = path_end;
  while (word < line_end && is_blank(*word)) ++word;
  const int32_t argc = TN_startup_argc;
  char** argv;
  if (word < line_end && !is_white(*word) && *word) {
    char* word_end = word;
    while (word_end < line_end && !is_white(*word_end) && *word_end) ++word_end;
    *path_end = '\0';
    *word_end = '\0';
    // With argc 2 the vector holds the path, the word, the one old argument and two nulls. The old
    // argv[0] gives way to the path.
    argv = new_vector(argc + 3);
    argv[0] = path;
    argv[1] = word;
    for (int32_t i = 1; i < argc; ++i) argv[i + 1] = TN_startup_argv[i];
  } else {
    *path_end = '\0';
    argv = new_vector(argc + 1);
    argv[0] = path;
    for (int32_t i = 1; i < argc; ++i) argv[i] = TN_startup_argv[i];
  }
  execv(path, argv);
  // Reached only when execv fails, since success replaces the process.
  fatal_error("Can't exec %s", path);
}

}  // namespace

void lex_shebang_line() {
  char* const buf = lex_at(0);
  char* const end = buf + TN_lex_buf_end;
  char* d = buf;
  while (d < end && is_white(*d)) ++d;
  // One colon may come before the "#!", but not a double one.
  if (d < end && *d == ':' && !(d + 1 < end && d[1] == ':')) ++d;
  if (end - d < 2 || d[0] != '#' || d[1] != '!') return;

  char* line_end = static_cast<char*>(std::memchr(d, '\n', static_cast<size_t>(end - d)));
  if (!line_end) line_end = end;
  char* path = d + 2;
  while (path < line_end && is_blank(*path)) ++path;
  char* path_end = path;
  while (path_end < line_end && !is_white(*path_end)) ++path_end;

  const std::string_view line(d, static_cast<size_t>(line_end - d));
  // The form with a switch is sought first: in "#!/opt/tarn/run tarn -w" the plain name would
  // match the directory, and the switch would be missed.
  size_t at = line.find("tarn -");
  if (at == std::string_view::npos) at = line.find("tarn");

  if (at == std::string_view::npos) {
    const char* self = TN_startup_argv && TN_startup_argc > 0 ? TN_startup_argv[0] : nullptr;
    // Another interpreter is started only if this program was itself called by a name containing
    // "tarn"; otherwise the line is ignored.
    if (path_end > path && !TN_compile_only && line.find("indir") == std::string_view::npos &&
        self && std::strstr(self, "tarn"))
      run_other_interpreter(path, path_end, line_end);
    return;
  }

  char* p = d + at;
  while (p < line_end && !is_white(*p)) ++p;
  while (p < line_end && is_blank(*p)) ++p;
  if (p >= line_end || *p != '-') return;

  // The settings are saved before parsing, because only a change made by this line calls for a new
  // preamble.
  const int32_t old_debugger = TN_debugger_flags;
  const bool old_loop = TN_read_loop || TN_print_loop;
  char* s = p + 1;
  while (s) {
    // The -M and -m lines belong in the preamble, which has already been built from them by now.
    if (*s == 'M' || *s == 'm') {
      int len = 0;
      while (s[len] && !is_white(s[len])) ++len;
      fatal_error("Too late for \"-%.*s\" option", len, s);
    }
    // Each call returns where the next switch starts, or null to end the loop.
    s = parse_switch(s);
  }
  const bool debugger_on = (TN_debugger_flags & 0x2) && old_debugger == 0;
  if (debugger_on || ((TN_read_loop || TN_print_loop) && !old_loop)) {
    // Emptying the text brings the lexer back to lex_buffer_end, which then sees the cleared flag.
    lex_set_text("");
    TN_preamble_done = 0;
    if (TN_debugger_flags & 0x2) gv_fetch_source_file(TN_program_name ? TN_program_name : "");
  }
}
