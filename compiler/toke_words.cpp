// Words: labels, words quoted by =>, built-in words and their overrides
// (an imported sub or one of CORE::GLOBAL), and CORE:: names. Everything
// that is no built-in goes on to the bareword resolution.
#include <cstring>

#include "compiler/keywords.h"
#include "compiler/lex_words.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_new.h"

namespace {

bool is_quote_like(const char* w, int32_t len) {
  switch (len) {
    case 1:
      return w[0] == 'm' || w[0] == 's' || w[0] == 'y' || w[0] == 'q';
    case 2:
      return std::strcmp(w, "tr") == 0 || std::strcmp(w, "qq") == 0 || std::strcmp(w, "qw") == 0 ||
             std::strcmp(w, "qx") == 0 || std::strcmp(w, "qr") == 0;
    default:
      return false;
  }
}

bool double_colon_at(lex_pos p) { return lex_byte(p) == ':' && lex_byte(p + 1) == ':'; }

// The glob's own sub (a cached method does not count), or null.
CV* current_sub(GV* gv) {
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  return gp && gp->CVGEN == 0 ? gp->CV : nullptr;
}

bool imported(GV* gv) { return (sv_gv(gv)->FLAGS & GV_IMPORT_CV) != 0; }

// The glob's name for a message: that of the glob that made its record.
const char* glob_message_name(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  GV* named = gp && gp->EGV ? gp->EGV : gv;
  return sv_gv(named)->NAME ? sv_gv(named)->NAME : "";
}

// %INC holds "Thread.tm".
bool thread_module_loaded() {
  if (!TN_inc_glob) return false;
  gv_ensure_hash(TN_inc_glob);
  return hv_fetch_bytes(sv_gv(TN_inc_glob)->GP->HV, "Thread.tm", 9, false) != nullptr;
}

// Decides an overridable built-in: an override makes it no built-in (0),
// as does the lock rule; else the word's positive number.
int32_t resolve_overridable(int32_t k, lex_word_state& w) {
  GV* override_gv = nullptr;
  GV* rival = nullptr;
  GV* package_gv = nullptr;
  bool core_global_entry = false;
  if (TN_lexer_expect != xp::OPERATOR && !double_colon_at(w.after)) {
    package_gv = gv_lookup(TN_token_text, 0, SVt_PVCV);
    if (CV* cv = current_sub(package_gv)) {
      if (imported(package_gv)) {
        override_gv = package_gv;
      } else if (!(sv_cv(cv)->FLAGS & CV_ATTR_METHOD)) {
        rival = package_gv;
      }
    }
    if (!override_gv && TN_core_global_package) {
      SV** entry = hv_fetch_bytes(TN_core_global_package, TN_token_text, w.length, false);
      if (entry && *entry && *entry != &TN_sv_undef) {
        core_global_entry = true;
        GV* gv = reinterpret_cast<GV*>(*entry);
        if (current_sub(gv) && imported(gv)) {
          override_gv = gv;
          w.core_global = true;
        }
      }
    }
  }
  if (override_gv) {
    w.gv = override_gv;
    w.have_gv = true;
    return 0;
  }
  if (k == -KEY_lock && package_gv && !core_global_entry && !thread_module_loaded()) {
    w.gv = package_gv;
    w.have_gv = true;
    return 0;
  }
  if (TN_warnings_on && rival)
    warn_message("Ambiguous call resolved as CORE::%s(), %s", glob_message_name(rival),
                 "qualify as such or use &");
  return -k;
}

char* heap_copy(const char* text) {
  const size_t len = std::strlen(text);
  char* copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(len + 1)));
  std::memcpy(copy, text, len + 1);
  return copy;
}

}  // namespace

int32_t lex_word(lex_pos p) {
  lex_word_state w{};
  w.start = p;
  TN_lexer_cursor = p;
  if (lex_byte(p) == ':') {
    // a name written with a leading "::": the resolution scans all of it
    TN_token_text[0] = '\0';
    w.after = p;
    return lex_bareword(w);
  }

  w.after = scan_bareword(p, TN_token_text, TOKEN_TEXT_SIZE, false, &w.length);
  const bool quote_like = is_quote_like(TN_token_text, w.length);
  const bool is_core = std::strcmp(TN_token_text, "CORE") == 0;
  if (double_colon_at(w.after) && !quote_like && !is_core) return lex_bareword(w);

  lex_pos d = w.after;
  while (d < TN_lex_buf_end && lex_is_space(lex_byte(d)) && lex_byte(d) != 11) ++d;

  if (!quote_like && TN_lexer_expect == xp::STATE && lex_byte(d) == ':' &&
      lex_byte(d + 1) != ':') {
    TN_token_value.pval = heap_copy(TN_token_text);
    lex_note_line();
    TN_lexer_cursor = d + 1;
    return tok::LABEL;
  }

  int32_t k = lex_keyword_code(TN_token_text, w.length);

  if (lex_byte(d) == '=' && lex_byte(d + 1) == '>') {
    OP* op = op_make_sv(OP_const, 0, sv_new_bytes(TN_token_text, static_cast<size_t>(w.length)));
    op->private_ = opp::CONST_BARE;
    TN_token_value.opval = op;
    lex_note_line();
    TN_lexer_expect = xp::OPERATOR;
    TN_lexer_cursor = w.after;
    return tok::WORD;
  }

  if (k < 0) k = resolve_overridable(k, w);
  if (k == KEY_CORE && double_colon_at(w.after)) {
    // CORE::word always means the built-in; a word that is none is a
    // plain bareword without the prefix
    w.after = scan_bareword(w.after + 2, TN_token_text, TOKEN_TEXT_SIZE, false, &w.length);
    k = lex_keyword_code(TN_token_text, w.length);
    if (k < 0) k = -k;
  }
  if (k > 0) {
    TN_lexer_cursor = w.after;
    const int32_t t = lex_keyword_action(k, w);
    if (t != LEX_BAREWORD) return t;
  }
  return lex_bareword(w);
}

// The prototype of the sub the last word resolved to (the code value whose
// string it is), read when the next word is lexed.
SV* TN_bareword_proto = nullptr;
int32_t TN_study_seen = 0;
int32_t TN_vec_seen = 0;
