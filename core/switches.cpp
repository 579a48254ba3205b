// Command-line switches.
#include "compiler/lexer.h"
#include "core/switches.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/debug.h"
#include "core/identity.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numutil.h"
#include "core/startup.h"
#include "values/mg_special.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// Turns switch text into the global settings that the later start-up steps read, and picks the
// program to run. switches_read_command_line walks the arguments and itself handles the switches
// that may take the next argument or are refused elsewhere; the others go to parse_switch, which
// also serves TARN5OPT and the #! line. Each handler consumes its own text and returns where the
// next switch letter is expected, or null when the switches are over. The ids must be captured
// beforehand, because the set-id checks compare them, and the command line must be read before
// TARN5OPT, since -T there causes the environment to be ignored.
SV* TN_record_sep_default = nullptr;
uint8_t TN_auto_split = 0;
uint8_t TN_compile_only = 0;
// The default pattern lives in static storage; -F compares against this address to know whether
// the old pattern may be freed.
static char split_pattern_start[] = " ";
char* TN_split_pattern = split_pattern_start;
uint8_t TN_split_pattern_given = 0;
char* TN_inplace_ext = nullptr;
uint8_t TN_chomp_input = 0;
char* TN_output_record_sep = nullptr;
int32_t TN_output_record_sep_len = 0;
AV* TN_prelude_lines = nullptr;
uint8_t TN_read_loop = 0;
uint8_t TN_print_loop = 0;
uint8_t TN_preprocess_source = 0;
uint8_t TN_switch_vars = 0;
uint8_t TN_core_dump_pending = 0;
uint8_t TN_unsafe_allowed = 0;
uint8_t TN_extract_script = 0;
char* TN_extract_dir = nullptr;
int32_t TN_debugger_flags = 0;
SV* TN_dash_e_text = nullptr;

AV* TN_db_args = nullptr;
GV* TN_db_db_glob = nullptr;
GV* TN_db_dbline_glob = nullptr;
GV* TN_db_sub_glob = nullptr;
SV* TN_db_single = nullptr;
SV* TN_db_trace = nullptr;
SV* TN_db_signal = nullptr;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_module_char(char c) { return is_alpha(c) || is_digit(c) || c == '_' || c == ':'; }

char* end_of(char* s) { return s + std::strlen(s); }

// Lines are appended, so the generated code keeps the order in which the switches were given.
void prelude_add(const std::string& line) {
  if (!TN_prelude_lines) TN_prelude_lines = av_create();
  av_append(TN_prelude_lines, sv_new_bytes(line.data(), line.size()));
}

const char* const USAGE_TABLE[] = {
    "-0[octal]       specify record separator (\\0, if no argument)",
    "-a              autosplit mode with -n or -p (splits $_ into @F)",
    "-c              check syntax only (runs BEGIN and END blocks)",
    "-d[:debugger]   run scripts under debugger",
    "-D[number/list] set debugging flags (argument is a bit mask or flags)",
    "-e 'command'    one line of script. Several -e's allowed. Omit [programfile].",
    "-F/pattern/     split() pattern for autosplit (-a). The //'s are optional.",
    "-i[extension]   edit <> files in place (make backup if extension supplied)",
    "-Idirectory     specify @INC/#include directory (may be used more than once)",
    "-l[octal]       enable line ending processing, specifies line terminator",
    "-[mM][-]module.. executes `use/no module...' before executing your script.",
    "-n              assume 'while (<>) { ... }' loop around your script",
    "-p              assume loop like -n but print line also like sed",
    "-P              run script through C preprocessor before compilation",
    "-s              enable some switch parsing for switches after script name",
    "-S              look for the script using PATH environment variable",
    "-T              turn on tainting checks",
    "-u              dump core after parsing script",
    "-U              allow unsafe operations",
    "-v              print version number, patchlevel plus VERY IMPORTANT tarn info",
    "-V[:variable]   print tarn configuration information",
    "-w              TURN WARNINGS ON FOR COMPILATION OF YOUR SCRIPT. Recommended.",
    "-x[directory]   strip off text before #!tarn line and perhaps cd to directory",
    "\n",
};

[[noreturn]] void print_version_and_exit() {
  std::printf("\nThis is tarn, version 5.%03d_%02d built for %s", identity::VERSION_MAJOR,
              identity::VERSION_PATCH, identity::ARCH_NAME);
  std::fputs(identity::COPYING_NOTICE, stdout);
  std::fflush(stdout);
  std::exit(0);
}

[[noreturn]] void print_usage_and_exit() {
  print_usage(TN_startup_argv && TN_startup_argv[0] ? TN_startup_argv[0] : "tarn");
  std::fflush(stdout);
  std::exit(0);
}

// The text of TARN5OPT being scanned.
char* env_options_text = nullptr;

// The same test as refuse_if_setid, as a plain answer, so that -e can report its own message.
bool running_setid() { return TN_effective_uid != TN_real_uid || TN_effective_gid != TN_real_gid; }

// -0: the record separator from up to three octal digits after the "0".
char* switch_record_sep(char* s) {
  size_t len = 0;
  const uint32_t value = parse_octal_digits(s, 4, &len);
  if (len == 0) len = 1;  // cannot happen: the text starts with "0"
  if (TN_record_sep_default) sv_release(TN_record_sep_default);
  if (value > 255) {
    TN_record_sep_default = &TN_sv_undef;
    // The shared undefined value is stored here like an owned one, so it needs a reference of its
    // own to balance the sv_release at the next -0.
    ++TN_sv_undef.REFCNT;
  } else if (value == 0 && len >= 2) {
    TN_record_sep_default = sv_new_bytes("", 0);
    sv_set_bytes(TN_record_sep_default, "", 0);
  } else {
    const char byte = static_cast<char>(value);
    TN_record_sep_default = sv_create(1);
    sv_set_bytes(TN_record_sep_default, &byte, 1);
  }
  return s + len;
}

// -l: chomp input and set $\.
char* switch_line_endings(char* s) {
  TN_chomp_input = 1;
  guarded_free(TN_output_record_sep);
  TN_output_record_sep = nullptr;
  TN_output_record_sep_len = 0;
  ++s;
  if (is_digit(*s)) {
    size_t len = 0;
    // A leading zero does not use up one of the three digits, so -l012 and -l12 both give byte 10.
    const uint32_t value = parse_octal_digits(s, *s == '0' ? 4 : 3, &len);
    TN_output_record_sep = static_cast<char*>(guarded_malloc(2));
    TN_output_record_sep[0] = static_cast<char>(value & 0xffu);
    TN_output_record_sep[1] = '\0';
    TN_output_record_sep_len = 1;
    return s + len;
  }
  SV* rs = TN_record_sep_default;
  // An empty record separator stands for paragraph mode, where records end in blank lines, so the
  // output gets two newlines rather than nothing.
  if (rs && sv_defined_bits(rs) && (rs->FLAGS & POK) && sv_CUR(rs) == 0) {
    TN_output_record_sep = dup_string_len("\n\n", 2);
    TN_output_record_sep_len = 2;
  } else if (rs && sv_defined_bits(rs)) {
    int32_t len = 0;
    const char* text = sv_string_of(rs, &len);
    TN_output_record_sep = dup_string_len(text, len);
    TN_output_record_sep_len = len;
  } else {
    // With no record separator, or an undefined one, nothing is added to the output.
    TN_output_record_sep = dup_string_len("", 0);
    TN_output_record_sep_len = 0;
  }
  return s;
}

// -D: letters or a number.
char* switch_debug(char* s) {
  refuse_if_setid("-D");
  ++s;
  if (is_alpha(*s)) {
    // Testing *s first matters: strchr would match the NUL at the end of DEBUG_LETTERS. The scan
    // stops at the first byte that is not in that list, which the caller then takes as the next
    // switch.
    for (; *s; ++s) {
      const char* at = std::strchr(DEBUG_LETTERS, *s);
      if (!at) break;
      TN_debug_flags |= 1u << (at - DEBUG_LETTERS);
    }
  } else {
    // A number replaces the whole mask, whereas letters are added to the bits already set.
    TN_debug_flags = static_cast<uint32_t>(std::atoi(s));
    while (is_digit(*s)) ++s;
  }
  // Set in both forms, even after -D0.
  TN_debug_flags |= DEBUG_ANY;
  return s;
}

// -i: the backup extension; further switches are read from its copy.
char* switch_inplace(char* s) {
  guarded_free(TN_inplace_ext);
  TN_inplace_ext = dup_string(s + 1);
  char* p = TN_inplace_ext;
  while (*p && !is_space(*p)) ++p;
  if (!*p) return p;
  *p++ = '\0';
  // For "i.bak -p" the copy is cut after ".bak" and the result points at the "p" in the same
  // buffer. The returned pointer is therefore valid only as long as TN_inplace_ext is kept.
  if (*p == '-') ++p;
  return p;
}

// -I from the #! line or TARN5OPT.
char* switch_include(char* s) {
  refuse_if_setid("-I");
  ++s;
  while (is_space(*s)) ++s;
  if (!*s) fatal_error("No space allowed after -I");
  char* start = s;
  while (*s && !is_space(*s)) ++s;
  // The directory is followed by more switch text, so it needs a terminated copy of its own for
  // add_inc_dirs.
  char* dir = dup_string_len(start, s - start);
  add_inc_dirs(dir, 1);
  guarded_free(dir);
  return s;
}

// -M and -m: a use or no line before the program.
char* switch_module(char* s) {
  refuse_if_setid("-M");
  refuse_if_setid("-m");
  const char letter = *s;
  ++s;
  if (!*s) fatal_error("No space allowed after -%c", letter);
  std::string line = "use ";
  if (*s == '-') {
    line = "no ";
    ++s;
  }
  char* name = s;
  char* end = name;
  while (is_module_char(*end)) ++end;
  // An equals sign right after the name starts an import list: -MFoo=a,b becomes "use Foo
  // split(/,/,q{a,b})", so the list is split when the line runs.
  if (*end == '=') {
    line.append(name, end - name);
    line += " split(/,/,q{";
    line += end + 1;
    line += "})";
  } else {
    if (letter == 'm' && *end) fatal_error("Can't use '%c' after -mname", *end);
    line += name;
    if (letter == 'm') line += " ()";
  }
  prelude_add(line);
  return end_of(s);
}

// -V: the configuration report.
void switch_config(char* s) {
  prelude_add("use Config qw(myconfig config_vars)");
  if (s[1] == ':') {
    prelude_add(std::string("config_vars(qw(") + (s + 2) + "))");
    return;
  }
  std::string line = "print myconfig();";
  line += "print \"\\nCharacteristics of this binary (from libtarn): \\n\",";
  line += "\"  Compile-time options:";
  line += " DEBUGGING";
  line += "\\n\",";
  line += format_text("\"  Built under %s\\n\"", identity::OS_NAME);
  line += format_text(",\"  Compiled at %s %s\\n\"", identity::BUILD_DATE, identity::BUILD_TIME);
  // The list separator $" is set to a newline and spaces so that @env and @INC, interpolated in
  // the strings below, print one entry per line.
  line +=
      "; $\"=\"\\n    \"; @env = map { \"$_=\\\"$ENV{$_}\\\"\" } sort grep {/^TARN/} keys %ENV; "
      "print \"  \\%ENV:\\n    @env\\n\" if @env; print \"  \\@INC:\\n    @INC\\n\";";
  prelude_add(line);
}

}  // namespace

// Expects s at a switch letter, with no dash before it. The result is where scanning goes on,
// possibly at the final NUL, or null when no switch follows.
char* parse_switch(char* s) {
  switch (*s) {
    case '0':
      return switch_record_sep(s);
    case 'a':
      TN_auto_split = 1;
      return s + 1;
    case 'c':
      TN_compile_only = 1;
      return s + 1;
    case 'n':
      TN_read_loop = 1;
      return s + 1;
    case 'p':
      TN_print_loop = 1;
      return s + 1;
    case 'u':
      TN_core_dump_pending = 1;
      return s + 1;
    case 'U':
      TN_unsafe_allowed = 1;
      return s + 1;
    case 'w':
      TN_warnings_on = true;
      return s + 1;
    case 'd':
      refuse_if_setid("-d");
      if (s[1] == ':' || s[1] == '=') {
        // The text after the colon or equals sign goes in unchanged, so -d:Foo stores "use
        // Devel::Foo;" in TARN5DB. It uses up the whole text, while a plain -d lets other switches
        // follow.
        const std::string use = format_text("use Devel::%s;", s + 2);
        env_set("TARN5DB", use.c_str());
        s = end_of(s);
      } else {
        ++s;
      }
      // A repeated -d keeps the existing flags and does not reset the debugger variables.
      if (TN_debugger_flags == 0) {
        TN_debugger_flags = 0x3f;
        setup_debugger_vars();
      }
      return s;
    case 'D':
      return switch_debug(s);
    case 'F':
      TN_split_pattern_given = 1;
      if (TN_split_pattern != split_pattern_start) guarded_free(TN_split_pattern);
      TN_split_pattern = dup_string(s + 1);
      return end_of(s);
    case 'h':
      print_usage_and_exit();
    case 'i':
      return switch_inplace(s);
    case 'I':
      return switch_include(s);
    case 'l':
      return switch_line_endings(s);
    case 'M':
    case 'm':
      return switch_module(s);
    case 's':
      refuse_if_setid("-s");
      TN_switch_vars = 1;
      return s + 1;
    case 'T':
      // Taint mode has to be on before this point, through the command line or a set-id start,
      // because earlier steps already depend on it. Here -T can only confirm it.
      if (!TN_taint_mode) fatal_error("Too late for \"-T\" option");
      return s + 1;
    case 'v':
      print_version_and_exit();
    case ' ':
    case '*':
      // Steps over the gap between two switches: in "w -p", the space and the dash are skipped and
      // "p" comes next.
      if (s[1] == '-') return s + 2;
      return nullptr;
    case '\0':
    case '\t':
    case '\n':
    case '-':
      return nullptr;
    case 'P':
      // Accepted only as a repetition of a -P from the command line.
      if (TN_preprocess_source) return s + 1;
      break;
    default:
      break;
  }
  // Also reached by letters that only the command-line loop handles, such as -e, -S, -V and -x.
  fatal_error("Can't emulate -%.1s on #! line", s);
}

void print_usage(const char* name) {
  std::printf("\nUsage: %s [switches] [--] [programfile] [arguments]", name);
  for (const char* entry : USAGE_TABLE) std::printf("\n  %s", entry);
}

// Compares the captured ids, so it refuses nothing until capture_ids has filled them in.
void refuse_if_setid(const char* what) {
  if (TN_effective_uid != TN_real_uid) fatal_error("No %s allowed while running setuid", what);
  if (TN_effective_gid != TN_real_gid) fatal_error("No %s allowed while running setgid", what);
}

void setup_debugger_vars() {
  HV* db = gv_stash_by_name("DB", true);
  // The DB package is current while its variables are looked up. Afterwards the main package is
  // put back, not the one that was current before, so this must run while main is the current
  // package.
  TN_current_package = db;
  GV* args = gv_ensure_array(gv_lookup("DB::args", LOOKUP_MULTI, SVt_PVAV));
  TN_db_args = sv_gv(args)->GP->AV;
  sv_av(TN_db_args)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
  TN_db_db_glob = gv_lookup("DB::DB", LOOKUP_MULTI, SVt_PVGV);
  TN_db_dbline_glob = gv_ensure_array(gv_lookup("DB::dbline", LOOKUP_MULTI, SVt_PVAV));
  TN_db_sub_glob = gv_ensure_hash(gv_lookup("DB::sub", LOOKUP_MULTI, SVt_PVHV));
  TN_db_single = sv_gv(gv_lookup("DB::single", LOOKUP_MULTI, SVt_PV))->GP->SV;
  sv_set_integer(TN_db_single, 0);
  TN_db_trace = sv_gv(gv_lookup("DB::trace", LOOKUP_MULTI, SVt_PV))->GP->SV;
  sv_set_integer(TN_db_trace, 0);
  TN_db_signal = sv_gv(gv_lookup("DB::signal", LOOKUP_MULTI, SVt_PV))->GP->SV;
  sv_set_integer(TN_db_signal, 0);
  TN_current_package = TN_main_package;
}

// Hands out the -e text one line per call, appending to buf and cutting it from the front.
// "a\nb\n" yields "a\n", then "b\n", then 0 for the end of the source.
int32_t filter_dash_e_source(int32_t, SV* buf, int32_t) {
  SV* text = TN_dash_e_text;
  if (!text || !(text->FLAGS & POK) || sv_CUR(text) == 0) return 0;
  const char* start = sv_PV(text);
  const int32_t cur = sv_CUR(text);
  const void* nl = std::memchr(start, '\n', static_cast<size_t>(cur));
  const int32_t len = nl ? static_cast<int32_t>(static_cast<const char*>(nl) - start) + 1 : cur;
  sv_append_bytes(buf, start, static_cast<size_t>(len));
  sv_drop_front(text, start + len);
  return 1;
}

void dump_core_abort() {
  // The signal ends the process without the usual flushing at exit, so buffered output is written
  // out first.
  std::fflush(nullptr);
  kill(getpid(), SIGABRT);
}

void switches_read_command_line(int32_t argc, char** argv, SV* inc_text, switch_scan* out) {
  out->program_file = nullptr;
  out->search_path = false;
  bool config_report = false;
  int32_t i = 1;
  for (; i < argc; ++i) {
    char* arg = argv[i];
    // A lone "-" is not a switch; it ends the scan and is taken as the program name.
    if (arg[0] != '-' || !arg[1]) break;
    bool switches_end = false;
    char* s = arg + 1;
    // One argument may hold several switches: in -ne, "n" sets its flag and returns the position
    // of "e", which then takes the code. Null ends the argument.
    while (s) {
      switch (*s) {
        case ' ': case '0': case 'D': case 'F': case 'M': case 'U': case 'a': case 'c':
        case 'd': case 'h': case 'i': case 'l': case 'm': case 'n': case 'p': case 's':
        case 'u': case 'v': case 'w':
          s = parse_switch(s);
          break;
        case 'T':
          // Set directly, because parse_switch refuses -T while taint mode is off.
          TN_taint_mode = true;
          ++s;
          break;
        case 'e': {
          if (running_setid()) fatal_error("No -e allowed in setuid scripts");
          // The first -e creates the text and installs the filter; later ones only append, so all
          // of them form one source.
          if (!TN_dash_e_text) {
            TN_dash_e_text = sv_create(0);
            sv_set_bytes(TN_dash_e_text, "", 0);
            filter_add(filter_dash_e_source, nullptr);
          }
          if (s[1]) {
            sv_append_text(TN_dash_e_text, s + 1);
          } else if (i + 1 < argc) {
            sv_append_text(TN_dash_e_text, argv[++i]);
          } else {
            fatal_error("No code specified for -e");
          }
          // Each -e becomes a line of its own, which also keeps a comment in one from swallowing
          // the next.
          sv_append_bytes(TN_dash_e_text, "\n", 1);
          s = nullptr;
          break;
        }
        case 'I': {
          refuse_if_setid("-I");
          char* dir = s + 1;
          if (!*dir && i + 1 < argc) dir = argv[++i];
          while (is_space(*dir)) ++dir;
          char* end = dir;
          while (*end && !is_space(*end)) ++end;
          // An empty directory is dropped without an error, and text after the first white space
          // is ignored.
          if (end > dir) {
            char* copy = dup_string_len(dir, end - dir);
            add_inc_dirs(copy, 1);
            if (inc_text) {
              // One quoted shell word each: the -P route hands them to a shell.
              std::string word = "-I'";
              for (const char* c = copy; *c; ++c) {
                if (*c == '\'')
                  word += "'\\''";
                else
                  word += *c;
              }
              word += "' ";
              sv_append_bytes(inc_text, word.data(), word.size());
            }
            guarded_free(copy);
          }
          s = nullptr;
          break;
        }
        case 'P':
          refuse_if_setid("-P");
          TN_preprocess_source = 1;
          ++s;
          break;
        case 'S':
          refuse_if_setid("-S");
          out->search_path = true;
          ++s;
          break;
        case 'V':
          switch_config(s);
          config_report = true;
          s = nullptr;
          break;
        case 'x':
          TN_extract_script = 1;
          if (s[1]) {
            guarded_free(TN_extract_dir);
            TN_extract_dir = dup_string(s + 1);
          }
          s = nullptr;
          break;
        case '-':
          if (!s[1] || is_space(s[1])) {
            switches_end = true;
            s = nullptr;
            break;
          }
          if (std::strcmp(s + 1, "version") == 0) print_version_and_exit();
          if (std::strcmp(s + 1, "help") == 0) print_usage_and_exit();
          fatal_error("Unrecognized switch: -%s  (-h will show valid options)", s);
        case '\0':
          s = nullptr;
          break;
        default:
          fatal_error("Unrecognized switch: -%s  (-h will show valid options)", s);
      }
    }
    if (switches_end) {
      // Steps past the "--", so the argument after it is the program even when it starts with a
      // dash.
      ++i;
      break;
    }
  }
  if (TN_dash_e_text) {
    out->program_file = nullptr;
    // In each case the program's arguments start right after program_index. For "tarn -e code x",
    // i stops at 3 and the index is 2, so the slot holding the code stands in for the program name
    // and x is the first argument.
    out->program_index = i - 1;
  } else if (config_report) {
    // The prelude lines do all the work for -V, so the program itself is empty.
    out->program_file = "/dev/null";
    out->program_index = i - 1;
  } else if (i < argc) {
    out->program_file = argv[i];
    out->program_index = i;
  } else {
    out->program_file = "-";
    out->program_index = i - 1;
  }
}

void switches_read_env_options() {
  if (TN_taint_mode) return;
  const char* env = std::getenv("TARN5OPT");
  if (!env || !*env) return;
  // The copy stays until the next scan: a switch error leaves through a
  // jump from the middle of it.
  guarded_free(env_options_text);
  env_options_text = dup_string(env);
  char* s = env_options_text;
  while (s && *s) {
    while (is_space(*s)) ++s;
    // The dash is optional, so "w" and "-w" mean the same; a dash followed by white space is
    // skipped.
    if (*s == '-') {
      ++s;
      if (is_space(*s)) continue;
    }
    if (!*s) break;
    // The check for the end of the text above must come first, as strchr would accept a NUL.
    // Switches that supply or locate the program are not in the list.
    if (!std::strchr("DIMUdmw", *s)) fatal_error("Illegal switch in TARN5OPT: -%c", *s);
    s = parse_switch(s);
  }
}
