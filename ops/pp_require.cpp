// require and do FILE: the version check, the @INC search, %INC, and the
// file compiled and run as an eval in scalar context.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "core/taint.h"
#include "core/messages.h"
#include "core/startup.h"
#include "compiler/opcodes.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_eval.h"
#include "sys/io.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/locale_hooks.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Turns the popped operand into either a version test or a file to run. A name is checked, looked
// up in %INC, opened directly or through @INC, recorded, and then handed to the eval compiler as a
// stream. Both directions of %INC and @INC go through the one cached glob in TN_inc_glob. State
// changed for the new file is put on the save stack first, so the caller's compile state returns
// when the scope unwinds.
constexpr const char kSourceName[] = "pp_require.cpp";

// Opens a file for reading; a directory does not count as found.
FILE* open_source(const char* path) {
  FILE* fp = std::fopen(path, "r");
  if (!fp) return nullptr;
  struct stat st;
  // Opening a directory for reading can succeed, so the open stream itself is examined. errno is
  // set after fclose, which could overwrite it.
  if (fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(fp);
    errno = EISDIR;
    return nullptr;
  }
  // The failed tries along @INC are no error of the script's: a later
  // uncaught die must not take its exit status from them.
  errno = 0;
  return fp;
}

// "./x.pl" and "../x.pl" skip @INC; "lib/x.pl" does not, although it contains a slash.
bool is_explicit_path(const char* name) {
  return name[0] == '/' || std::strncmp(name, "./", 2) == 0 || std::strncmp(name, "../", 3) == 0;
}

std::string string_of(SV* sv) {
  int32_t len = 0;
  const char* p = sv_string_of(sv, &len);
  return std::string(p ? p : "", static_cast<size_t>(len));
}

AV* inc_array() {
  if (!TN_inc_glob) TN_inc_glob = gv_ensure_array(gv_lookup("INC", LOOKUP_MULTI, SVt_PVAV));
  return sv_gv(gv_ensure_array(TN_inc_glob))->GP->AV;
}

HV* inc_hash() {
  if (!TN_inc_glob) TN_inc_glob = gv_ensure_array(gv_lookup("INC", LOOKUP_MULTI, SVt_PVAV));
  return sv_gv(gv_ensure_hash(TN_inc_glob))->GP->HV;
}

// Searches @INC for name; the stream, with the path that opened in path.
FILE* search_inc(const char* name, std::string* path) {
  AV* inc = inc_array();
  const int32_t last = av_last_index(inc);
  for (int32_t i = 0; i <= last; ++i) {
    SV** slot = av_fetch_index(inc, i, false);
    const std::string dir = slot && *slot ? string_of(*slot) : std::string();
    std::string candidate = dir + "/" + name;
    if (FILE* fp = open_source(candidate.c_str())) {
      // With "." in @INC, "./Foo.pm" is opened but reported as "Foo.pm".
      if (candidate.compare(0, 2, "./") == 0) candidate.erase(0, 2);
      *path = candidate;
      return fp;
    }
  }
  return nullptr;
}

// "Can't locate NAME in @INC" with its hints and the directories searched.
SV* not_found_message(const char* name) {
  SV* msg = sv_make_temp(sv_new_formatted("Can't locate %s in @INC", name));
  // Taken before any hint is added: the first hint itself contains ".th " and would set off the
  // second. The trailing space matches because " in @INC" follows the name, as in "foo.h in @INC".
  const std::string so_far(sv_PV(msg), static_cast<size_t>(sv_CUR(msg)));
  if (so_far.find(".h ") != std::string::npos) sv_append_text(msg, " (change .h to .th maybe?)");
  if (so_far.find(".th ") != std::string::npos) sv_append_text(msg, " (did you run h2th?)");
  sv_append_text(msg, " (@INC contains:");
  AV* inc = inc_array();
  const int32_t last = av_last_index(inc);
  for (int32_t i = 0; i <= last; ++i) {
    SV** slot = av_fetch_index(inc, i, false);
    const std::string dir = slot && *slot ? string_of(*slot) : std::string();
    sv_append_text(msg, " ");
    sv_append_bytes(msg, dir.data(), dir.size());
  }
  sv_append_text(msg, ")");
  return msg;
}

OP* push_and_next(SV* sv) {
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(sv);
  return TN_current_op->next;
}

}  // namespace

// Leaves one value on the stack when it finishes at once; otherwise returns the op with which the
// compiled file starts or the outcome of its failure.
OP* pp_require(OP* op) {
  SV* const arg = *TN_argstack_top--;

  // A value with a string form is a file name even if it is also numeric.
  if ((arg->FLAGS & (pIOK | pNOK)) && !(arg->FLAGS & pPOK)) {
    // strtod and the number conversion depend on the locale's decimal point.
    numeric_locale_ensure_standard();
    const double wanted = sv_number_of(arg);
    const double have = std::strtod(TN_version_string, nullptr);
    // The margin absorbs rounding yet still refuses a step in the fifth decimal: 5.00401 against
    // 5.004 differs by 0.00001 and dies.
    if (wanted > have + 0.00000999) {
      const std::string text = string_of(arg);
      return die_unwind("Tarn %s required--this is only version %s, stopped", text.c_str(),
                        TN_version_string);
    }
    return push_and_next(&TN_sv_yes);
  }

  int32_t len = 0;
  const char* raw = sv_string_of(arg, &len);
  if (!raw || len == 0 || raw[0] == '\0') return die_unwind("Null filename used");
  const std::string name(raw, static_cast<size_t>(len));
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "require");

  HV* const inc = inc_hash();
  // do FILE skips this test and runs the file again each time.
  if (op->type == OP_require) {
    SV** seen = hv_fetch_bytes(inc, name.data(), len, false);
    if (seen && *seen != &TN_sv_undef) return push_and_next(&TN_sv_yes);
  }

  std::string path;
  FILE* fp = nullptr;
  if (is_explicit_path(name.c_str())) {
    fp = open_source(name.c_str());
    if (fp) path = name;
  } else {
    fp = search_inc(name.c_str(), &path);
  }

  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_stmt.filegv));
  GV* source_glob = gv_fetch_source_file(fp ? path.c_str() : name.c_str());
  TN_compiling_stmt.filegv = source_glob;

  if (!fp) {
    if (op->type == OP_require) return die_unwind("%_", not_found_message(name.c_str()));
    return push_and_next(&TN_sv_undef);
  }

  // Keyed by the name as requested, not the path found, and stored before compiling, so a nested
  // require of the same name returns true instead of recursing.
  hv_store_bytes(inc, name.data(), len, sv_new_copy(sv_gv(source_glob)->GP->SV), 0);

  pp_scope_with_floor(kSourceName, __LINE__);
  lex_begin(sv_new_temp());
  // The including file's filters must not process the new file's text.
  if (TN_source_filters) {
    save_avptr_slot(&TN_source_filters);
    TN_source_filters = nullptr;
  }
  TN_script_stream = fp;
  SV* name_copy = sv_new_bytes(name.data(), name.size());
  // The context entry below borrows this pointer; the save stack owns the release.
  save_release_scalar(name_copy);
  eval_save_hints();
  TN_hint_bits = 0;

  // Execution resumes here once the file's eval ends.
  return_stack_push(op->next);
  context_entry* cx = pp_block_push(
      CXT_EVAL, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), CXW_SCALAR);
  cx->eval.old_eval_state = TN_eval_state;
  cx->eval.opener_type = op->type;
  cx->eval.required_name = name_copy;
  cx->eval.old_eval_root = TN_eval_root_op;
  cx->eval.source_text = TN_lex_line;
  TN_compiling_stmt.line = 0;

  if (eval_needs_own_loop()) return compile_and_run_with_catch(CXW_SCALAR);
  return eval_compile_text(CXW_SCALAR, nullptr);
}

// The shared handler tells the two apart by op->type.
OP* pp_dofile(OP*) { return pp_require(); }
