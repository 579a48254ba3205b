// Fixture of the constructor tests: the compile state of the tree tests
// plus an op mask of the test's own, and helpers that read op records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "core/messages.h"
#include "core/startup.h"
#include "tests/unit/padtree_fixture.h"

// Puts each test in a known compile state, builds operands through the op constructors and reads
// back the records they return. SetUp clears the op mask and sets the statement position; forbid
// then points the mask at a table the fixture owns, and death_of turns the resulting jump into its
// message. TearDown restores the globals before the base fixture takes down the symbol table.
class OpBuildFixture : public PadTreeFixture {
 protected:
  void SetUp() override {
    PadTreeFixture::SetUp();
    saved_mask_ = TN_op_mask;
    saved_lookahead_ = TN_parse_lookahead;
    saved_underscore_ = TN_underscore_glob;
    // SetUp changes neither the package name nor the lexer's expectation; saving both lets a test
    // change them.
    saved_package_name_ = TN_package_name;
    saved_expect_ = TN_lexer_expect;
    TN_op_mask = nullptr;
    TN_parse_lookahead = 0;
    TN_compiling_stmt.line = 7;
    TN_compiling_stmt.filegv = gv_fetch_source_file("-e");
    TN_current_stmt = &TN_compiling_stmt;
    TN_underscore_glob = gv_lookup("_", LOOKUP_ADD, SVt_PV);
  }

  void TearDown() override {
    TN_op_mask = saved_mask_;
    TN_parse_lookahead = saved_lookahead_;
    TN_underscore_glob = saved_underscore_;
    TN_package_name = saved_package_name_;
    TN_lexer_expect = saved_expect_;
    PadTreeFixture::TearDown();
  }

  // ---- building ----
  static OP* k_iv(IV iv) { return op_make_sv(OP_const, 0, sv_new_integer(iv)); }
  static OP* k_pv(const char* text, uint8_t priv = 0) {
    OP* o = op_make_sv(OP_const, 0, sv_new_bytes(text, std::strlen(text)));
    o->private_ |= priv;
    return o;
  }
  static OP* scalar_var(const char* name) {
    return op_make_unary(OP_rv2sv, 0, op_make_gv(OP_gv, 0, gv_lookup(name, LOOKUP_ADD, SVt_PV)));
  }

  // ---- reading ----
  static OP* first(OP* o) { return static_cast<UNOP*>(o)->first; }
  static OP* last(OP* o) { return static_cast<BINOP*>(o)->last; }
  static uint32_t children(OP* o) { return static_cast<LISTOP*>(o)->children; }
  static std::vector<OP*> kids(OP* o) {
    std::vector<OP*> v;
    // Without the KIDS flag the record may be a plain OP that has no first field, so the flag is
    // tested before first is read.
    if (!(o->flags & opf::KIDS)) return v;
    for (OP* k = first(o); k; k = k->sibling) v.push_back(k);
    return v;
  }
  // The op names of the kids; a null op shows as "null(was NAME)".
  static std::string kid_names(OP* o) {
    std::string s;
    for (OP* k : kids(o)) {
      if (!s.empty()) s += ' ';
      s += name_of(k);
    }
    return s;
  }
  static std::string name_of(const OP* o) {
    std::string s = TN_op_name_strings[o->type];
    if (o->type == OP_null && o->targ) s += std::string("(was ") + TN_op_name_strings[o->targ] + ")";
    return s;
  }
  // Hides the base's const_iv(IV), which builds an op; k_iv does that here.
  static IV const_iv(OP* o) { return sv_IV(static_cast<SVOP*>(o)->sv); }

  // ---- the op mask ----
  void forbid(int32_t type) {
    // assign clears the whole table, so a second call replaces the earlier type. The pointer is
    // taken afterwards because assign may reallocate.
    mask_.assign(TN_OP_COUNT, 0);
    mask_[static_cast<size_t>(type)] = 1;
    TN_op_mask = mask_.data();
  }

  // Runs f, which must die: the message.
  static std::string death_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const tarn_jump&) {
      return last_die_message();
    }
    // A normal return records a non-fatal failure, and the test goes on with an empty message.
    ADD_FAILURE() << "no die";
    return "";
  }

 private:
  std::vector<char> mask_;
  char* saved_mask_ = nullptr;
  int32_t saved_lookahead_ = 0;
  GV* saved_underscore_ = nullptr;
  SV* saved_package_name_ = nullptr;
  int32_t saved_expect_ = 0;
};
