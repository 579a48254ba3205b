// Fixture of the interpolation tests: a compile unit whose line buffer is
// set to a construct's text directly, with the construct's kind (string,
// pattern, substitution, transliteration) chosen by the test.
#pragma once

#include <string>

#include "compiler/interp.h"
#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "tests/unit/lexer_fixture.h"
#include "values/sv_free.h"

class InterpFixture : public LexerFixture {
 protected:
  enum class kind { string, pattern, extended_pattern, replacement, trans };

  // The line buffer holds text (positions at its start) as the text of a
  // construct of the given kind.
  void set_text(const std::string& text, kind k = kind::string) {
    if (scopes_ == 0) start("");
    lex_set_buffer(text.data(), text.size());
    pattern_ = PMOP{};
    TN_interp_pattern_op = nullptr;
    switch (k) {
      case kind::string: TN_interp_op_type = OP_stringify; break;
      case kind::pattern:
      case kind::extended_pattern:
        TN_interp_op_type = OP_match;
        if (k == kind::extended_pattern) pattern_.pmflags = pmf::MOD_x;
        TN_interp_pattern_op = &pattern_;
        break;
      case kind::replacement: TN_interp_op_type = OP_subst; break;
      case kind::trans: TN_interp_op_type = OP_trans; break;
    }
  }

  // The constant run at the start of the buffer: its text (or "<none>")
  // and where it ended.
  std::string const_run(lex_pos* end_out = nullptr) {
    SV* sv = nullptr;
    const lex_pos end = interp_const_text(0, &sv);
    if (end_out) *end_out = end;
    if (!sv) return "<none>";
    std::string out(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
    EXPECT_TRUE(sv->FLAGS & POK);
    EXPECT_EQ(sv_PV(sv)[sv_CUR(sv)], '\0');
    sv_release(sv);
    return out;
  }

  PMOP pattern_{};
};
