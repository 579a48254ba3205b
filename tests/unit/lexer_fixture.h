// Fixture of the tokenizer tests: a symbol table, a save stack and value
// arenas of the test's own, a scope holding a compile unit started with
// lex_begin on a string, and helpers that collect the token stream.
//
//   start("1 + 2;")            the text as an eval string (no stream)
//   start_file("a\nb\n")       the text read through a script stream, as a
//                              program file is (preamble, lines, #!)
//   auto toks = lex_all();     (token, value) pairs up to the end of input
//   token_name(t)              "WORD", "'+'", "END" ... for messages
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "compiler/lexer.h"
#include "compiler/tokens.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "core/switches.h"
#include "tests/unit/glob_test_support.h"
#include "tests/unit/savestack_fixture.h"
#include "values/sv_pending.h"
#include "values/sv_readline.h"

// The name of a token number: a character in quotes, END, ERROR, or the
// named token.
inline std::string token_name(int32_t t) {
  static const char* const names[] = {
      "WORD",     "METHOD",   "FUNCMETH", "THING",   "PMFUNC",   "PRIVATEREF", "FUNC0SUB",
      "UNIOPSUB", "LSTOPSUB", "LABEL",    "FORMAT",  "SUB",      "ANONSUB",    "PACKAGE",
      "USE",      "WHILE",    "UNTIL",    "IF",      "UNLESS",   "ELSE",       "ELSIF",
      "CONTINUE", "FOR",      "LOOPEX",   "DOTDOT",  "FUNC0",    "FUNC1",      "FUNC",
      "UNIOP",    "LSTOP",    "RELOP",    "EQOP",    "MULOP",    "ADDOP",      "DOLSHARP",
      "DO",       "HASHBRACK", "NOAMP",   "LOCAL",   "MY",       "OROP",       "ANDOP",
      "NOTOP",    "ASSIGNOP", "OROR",     "ANDAND",  "BITOROP",  "BITANDOP",   "SHIFTOP",
      "MATCHOP",  "UMINUS",   "REFGEN",   "POWOP",   "PREINC",   "PREDEC",     "POSTINC",
      "POSTDEC",  "ARROW",
  };
  static_assert(sizeof(names) / sizeof(names[0]) == tok::MAX_TOKEN - tok::WORD + 1);
  if (t == tok::END_OF_INPUT) return "END";
  if (t == tok::ERROR) return "ERROR";
  if (t >= tok::WORD && t <= tok::MAX_TOKEN) return names[t - tok::WORD];
  if (t > 32 && t < 127) return std::string("'") + static_cast<char>(t) + "'";
  if (t >= 0 && t < 256) return "char " + std::to_string(t);
  return "token " + std::to_string(t);
}

// The names of a token stream, space-separated.
template <class Seq>
std::string token_names(const Seq& tokens) {
  std::string out;
  for (const auto& t : tokens) {
    if (!out.empty()) out += ' ';
    out += token_name(t.first);
  }
  return out;
}

class LexerFixture : public GlobFixture {
 protected:
  void SetUp() override {
    stack_.install();
    GlobFixture::SetUp();
    saved_.eval_state = TN_eval_state;
    saved_.preamble_done = TN_preamble_done;
    saved_.queue_count = TN_queue_count;
    saved_.record_sep = TN_record_sep;
    saved_.filters = TN_source_filters;
    saved_.program_name = TN_program_name;
    saved_.read_loop = TN_read_loop;
    saved_.print_loop = TN_print_loop;
    saved_.chomp = TN_chomp_input;
    saved_.auto_split = TN_auto_split;
    saved_.split_given = TN_split_pattern_given;
    saved_.split_pattern = TN_split_pattern;
    saved_.compile_only = TN_compile_only;
    saved_.preprocess = TN_preprocess_source;
    saved_.extract = TN_extract_script;
    saved_.prelude = TN_prelude_lines;
    saved_.stream = TN_script_stream;
    saved_.construct_line = TN_construct_line;
    saved_.lexer_state = TN_lexer_state;
    saved_.lexer_expect = TN_lexer_expect;

    TN_eval_state = 0;
    TN_preamble_done = 0;
    TN_queue_count = 0;
    TN_record_sep = nullptr;
    TN_source_filters = nullptr;
    TN_program_name = const_cast<char*>("test.tn");
    TN_read_loop = TN_print_loop = TN_chomp_input = TN_auto_split = 0;
    TN_split_pattern_given = 0;
    TN_compile_only = TN_preprocess_source = TN_extract_script = 0;
    TN_prelude_lines = nullptr;
    TN_script_stream = nullptr;
    TN_construct_line = NO_LINE;
    TN_compiling_stmt.line = 1;
    TN_lexer_state = lxs::NOTLEXING;
    // Leftovers of an earlier unit that lex_begin does not reset.
    TN_last_uniop_pos = TN_last_listop_pos = -1;
    TN_last_op_type = 0;
    TN_format_bracket = 0;
    TN_pending_ident = 0;
    TN_string_open_delim = TN_string_close_delim = 0;
    TN_string_start_line = TN_string_end_line = 0;
  }

  void TearDown() override {
    while (scopes_ > 0) {
      scope_exit();
      --scopes_;
    }
    TN_eval_state = saved_.eval_state;
    TN_preamble_done = saved_.preamble_done;
    TN_queue_count = saved_.queue_count;
    TN_record_sep = saved_.record_sep;
    TN_source_filters = saved_.filters;
    TN_program_name = saved_.program_name;
    TN_read_loop = saved_.read_loop;
    TN_print_loop = saved_.print_loop;
    TN_chomp_input = saved_.chomp;
    TN_auto_split = saved_.auto_split;
    TN_split_pattern_given = saved_.split_given;
    TN_split_pattern = saved_.split_pattern;
    TN_compile_only = saved_.compile_only;
    TN_preprocess_source = saved_.preprocess;
    TN_extract_script = saved_.extract;
    TN_prelude_lines = saved_.prelude;
    TN_script_stream = saved_.stream;
    TN_construct_line = saved_.construct_line;
    TN_lexer_state = saved_.lexer_state;
    TN_lexer_expect = saved_.lexer_expect;
    GlobFixture::TearDown();
    stack_.restore();
  }

  // Opens a scope and starts a unit on the text as an eval string does.
  void start(const std::string& text) {
    TN_eval_state |= 1;
    scope_enter();
    ++scopes_;
    lex_begin(sv_new_bytes(text.data(), text.size()));
  }

  // Opens a scope and starts a unit whose lines come from a stream over the
  // text, as the program start does with a program file. The stream is the
  // unit's: closed at the end of its input or at the exit of its scope.
  void start_file(const std::string& text) {
    TN_eval_state &= ~1;
    file_text_ = text;
    FILE* stream = fmemopen(file_text_.data(), file_text_.size() ? file_text_.size() : 1, "r");
    if (file_text_.empty()) std::fgetc(stream);  // at the end at once
    scope_enter();
    ++scopes_;
    SV* line = sv_new_bytes("", 0);
    lex_begin(line);
    TN_script_stream = stream;
    TN_compiling_stmt.line = 0;  // the first line read is line 1
  }

  // Calls yylex() until it returns 0 (not included) or limit tokens came.
  std::vector<std::pair<int32_t, parse_cell>> lex_all(int limit = 200) {
    std::vector<std::pair<int32_t, parse_cell>> out;
    for (int i = 0; i < limit; ++i) {
      const int32_t t = yylex();
      if (t == 0) break;
      out.emplace_back(t, TN_token_value);
    }
    return out;
  }

  // The current text of the line buffer.
  static std::string buffer_text() {
    return TN_lex_line ? std::string(sv_PV(TN_lex_line), static_cast<size_t>(TN_lex_buf_end))
                       : std::string();
  }

  PrivateSaveStack stack_;
  int scopes_ = 0;
  std::string file_text_;

 private:
  struct {
    int32_t eval_state, preamble_done, queue_count;
    SV* record_sep;
    AV* filters;
    char* program_name;
    uint8_t read_loop, print_loop, chomp, auto_split, split_given, compile_only, preprocess,
        extract;
    char* split_pattern;
    AV* prelude;
    FILE* stream;
    uint32_t construct_line;
    int32_t lexer_state, lexer_expect;
  } saved_{};
};
