// Drives the parser's tables alone: tokens come from a list instead of the
// tokenizer, and the reductions build a bracketed text of the parse instead
// of ops, so tests can see the rule sequence and the operator grouping.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/lexer.h"
#include "compiler/parse_tables.h"
#include "compiler/parser.h"
#include "core/debug.h"
#include "core/jump.h"
#include "tests/unit/glob_test_support.h"
#include "tests/unit/savestack_fixture.h"

struct fake_token {
  int32_t token;
  std::string text;
};

class ParseFixture : public GlobFixture {
 public:
  void SetUp() override {
    GlobFixture::SetUp();
    stack_.install();
    TN_current_stmt = &TN_compiling_stmt;  // compiling
    self_ = this;
    saved_next_ = TN_parse_next_token;
    saved_action_ = TN_parse_run_action;
    saved_debug_ = TN_debug_flags;
    saved_eval_state_ = TN_eval_state;
    saved_line_ = TN_lex_line;
    saved_expect_ = TN_lexer_expect;
    TN_parse_next_token = next_token;
    TN_parse_run_action = record_action;
    TN_debug_flags = 0;
    TN_eval_state = 0;
    TN_lex_line = nullptr;
    TN_compiling_stmt.filegv = gv_fetch_source_file("-e");
    TN_compiling_stmt.line = 1;
    texts_.assign(1, "");
  }

  void TearDown() override {
    TN_parse_next_token = saved_next_;
    TN_parse_run_action = saved_action_;
    TN_debug_flags = saved_debug_;
    TN_eval_state = saved_eval_state_;
    TN_lex_line = saved_line_;
    TN_lexer_expect = saved_expect_;
    self_ = nullptr;
    stack_.restore();
    GlobFixture::TearDown();
  }

  // Parses the tokens inside a scope of its own: the parse's result.
  int32_t parse(std::vector<fake_token> tokens) {
    streams_.push_back({std::move(tokens), 0});
    scope_enter();
    const int32_t r = parse_program();
    scope_exit();
    streams_.pop_back();
    return r;
  }

  int32_t text_cell(const std::string& s) {
    texts_.push_back(s);
    return static_cast<int32_t>(texts_.size() - 1);
  }
  const std::string& text_of(parse_cell c) { return texts_[static_cast<size_t>(c.ival)]; }

  static int32_t next_token() {
    auto& s = self_->streams_.back();
    self_->events_.push_back("read");
    if (s.next >= s.tokens.size()) {
      TN_token_value.ival = 0;
      return 0;
    }
    const fake_token& t = s.tokens[s.next++];
    TN_token_value.ival = self_->text_cell(t.text);
    return t.token;
  }

  // Operator rules: their text is bracketed so that grouping shows.
  static bool groups(int32_t rule) {
    return (rule >= 83 && rule <= 106) || rule == 66 || rule == 67 || rule == 72 || rule == 77 || rule == 135 ||
           rule == 144 || rule == 145 || rule == 147 || rule == 148 || rule == 149;
  }

  static void record_action(int32_t rule, parse_cell* top) {
    ParseFixture* f = self_;
    f->events_.push_back(std::string("R").append(std::to_string(rule)));
    f->rules_.push_back(rule);
    if (rule == 1) yydebug = static_cast<int32_t>(TN_debug_flags & dbg::p);
    if (f->on_rule_ && f->on_rule_(rule)) return;
    const int32_t n = TN_parse_rule_length[rule];
    std::string s;
    for (int32_t k = 1; k <= n; ++k) {
      const std::string& t = f->text_of(top[k - n]);
      if (t.empty()) continue;
      if (!s.empty()) s += ' ';
      s += t;
    }
    if (groups(rule)) s = "(" + s + ")";
    if (rule == 13) f->statements_.push_back(f->text_of(top[-1]));
    TN_parse_result.ival = f->text_cell(s);
  }

  struct stream {
    std::vector<fake_token> tokens;
    size_t next;
  };

  static inline ParseFixture* self_ = nullptr;
  PrivateSaveStack stack_;
  std::vector<stream> streams_;
  std::vector<std::string> texts_;
  std::vector<std::string> events_;
  std::vector<int32_t> rules_;
  std::vector<std::string> statements_;
  // Runs before the text-building action; true replaces it.
  bool (*on_rule_)(int32_t) = nullptr;

  parse_token_fn saved_next_{};
  parse_action_fn saved_action_{};
  uint32_t saved_debug_{};
  int32_t saved_eval_state_{};
  SV* saved_line_{};
  int32_t saved_expect_{};
};

// Short names for token lists.
namespace ft {
inline fake_token T(int32_t token, const char* text) { return {token, text}; }
inline fake_token C(char c) { return {static_cast<unsigned char>(c), std::string(1, c)}; }
inline fake_token num(const char* text) { return {tok::THING, text}; }
// '$' WORD: a scalar variable.
inline std::vector<fake_token> var(const char* name) {
  return {{'$', "$"}, {tok::WORD, name}};
}
}  // namespace ft
