// Fixture of the pad, tree-walk and block tests: values, a symbol table and
// interpreter stacks of the test's own, a main program being compiled
// (a UNIQUE sub with an empty pad and name list), and helpers that build
// op records by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tables.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "tests/unit/glob_test_support.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

// Swaps the compiler's pad, lexer and statement globals for a fresh state, with a main sub already
// being compiled, and puts the old values back at teardown. new_sub makes further subs and
// compile_sub switches the pad globals to one of them, after which declare adds lexicals to it.
// The op helpers fill in records directly, without the constructors, so a test decides each link
// and flag. Subs are tracked and released by the fixture; ops are not, so a tree belongs to the
// test that builds it.
class PadTreeFixture : public GlobFixture {
 protected:
  void SetUp() override {
    GlobFixture::SetUp();
    guarded_free(TN_temps);
    alloc_stacks();
    // The values are matched to the fields of saved_ by position alone. Swapping two neighbours of
    // one type, such as the intro bounds, would still compile and restore each into the other. The
    // copy must come before compile_sub overwrites the pad globals.
    saved_ = {TN_top_env,          TN_compiling_sub,    TN_pad_names,       TN_current_pad,
              TN_pad_slots,        TN_pad_scan_index,   TN_pad_intro_first, TN_pad_intro_last,
              TN_pad_name_fill,    TN_pad_name_floor,   TN_seq_counter,     TN_lvalue_count,
              TN_eval_first_op,    TN_in_my_declaration, TN_my_class_stash, TN_eval_state,
              TN_construct_line,   TN_hint_glob,        TN_taint_mode,      TN_main_sub,
              TN_current_op,       TN_lex_line,         TN_lexer_cursor,    TN_lex_buf_end};
    TN_top_env = nullptr;
    TN_lvalue_count = 0;
    TN_eval_first_op = nullptr;
    TN_in_my_declaration = 0;
    TN_my_class_stash = nullptr;
    TN_eval_state = 0;
    TN_construct_line = NO_LINE;
    TN_hint_glob = nullptr;
    TN_taint_mode = false;
    TN_current_op = nullptr;
    TN_lex_line = nullptr;
    TN_lexer_cursor = 0;
    TN_lex_buf_end = 0;
    TN_seq_counter = 1;
    main_ = new_sub(nullptr, CV_UNIQUE);
    TN_main_sub = main_;
    compile_sub(main_);
  }

  void TearDown() override {
    // main_ is in this list too. One reference per sub is dropped here, so a test that releases a
    // sub itself must first take a count of its own.
    for (CV* cv : subs_) sv_release(cv);
    std::vector<AV*> arrays;
    // The current record need not be the newest, so the walk goes to the far end first and then
    // back over the whole chain. The argument stacks are noted now because free_stacks takes the
    // records away, and are released after it.
    stack_record* rec = TN_current_stack_record;
    while (rec && rec->next) rec = rec->next;
    for (; rec; rec = rec->previous) arrays.push_back(rec->argstack);
    // A watermark of -1 lies below index 0, so no temporary is held back from the release.
    TN_temps_watermark = -1;
    release_temps();
    free_stacks();
    for (AV* av : arrays) sv_release(av);
    TN_top_env = saved_.top_env;
    TN_compiling_sub = saved_.compiling_sub;
    TN_pad_names = saved_.pad_names;
    TN_current_pad = saved_.current_pad;
    TN_pad_slots = saved_.pad_slots;
    TN_pad_scan_index = saved_.scan;
    TN_pad_intro_first = saved_.intro_first;
    TN_pad_intro_last = saved_.intro_last;
    TN_pad_name_fill = saved_.fill;
    TN_pad_name_floor = saved_.floor;
    TN_seq_counter = saved_.seq;
    TN_lvalue_count = saved_.lvalue_count;
    TN_eval_first_op = saved_.eval_first;
    TN_in_my_declaration = saved_.in_my;
    TN_my_class_stash = saved_.my_stash;
    TN_eval_state = saved_.eval_state;
    TN_construct_line = saved_.construct_line;
    TN_hint_glob = saved_.hint_glob;
    TN_taint_mode = saved_.taint;
    TN_main_sub = saved_.main_sub;
    TN_current_op = saved_.current_op;
    TN_lex_line = saved_.lex_line;
    TN_lexer_cursor = saved_.cursor;
    TN_lex_buf_end = saved_.buf_end;
    GlobFixture::TearDown();
  }

  // ---- subs and pads ----

  // A sub with a pad list (an empty name list and a pad whose slot 0 is
  // empty), enclosed by `outside` (counted).
  CV* new_sub(CV* outside, uint16_t cv_flags) {
    SV* sv = sv_create(0);
    sv_raise_type(sv, SVt_PVCV);
    CV* cv = static_cast<CV*>(sv);
    AV* names = av_create();
    AV* pad = av_create();
    av_store_index(pad, 0, nullptr);
    AV* padlist = av_create();
    // With AV_REAL off the list holds its elements without owning counts on them.
    sv_av(padlist)->FLAGS &= static_cast<uint8_t>(~AV_REAL);
    av_store_index(padlist, 0, names);
    av_store_index(padlist, 1, pad);
    sv_cv(cv)->PADLIST = reinterpret_cast<pad_list*>(padlist);
    sv_cv(cv)->FLAGS = cv_flags;
    if (outside) {
      // TearDown releases subs in creation order, an outer one before those it encloses; this
      // count keeps the outer sub alive for them.
      ++outside->REFCNT;
      sv_cv(cv)->OUTSIDE = outside;
    }
    subs_.push_back(cv);
    return cv;
  }

  static AV* padlist_of(CV* cv) { return reinterpret_cast<AV*>(sv_cv(cv)->PADLIST); }
  // Index 0 of the list is the names and index 1 the pad, as new_sub stores them. The fetched
  // pointer is dereferenced unchecked, so cv needs such a list.
  static AV* names_of(CV* cv) { return static_cast<AV*>(*av_fetch_index(padlist_of(cv), 0, false)); }
  static AV* pad_of(CV* cv) { return static_cast<AV*>(*av_fetch_index(padlist_of(cv), 1, false)); }

  // Makes cv the sub being compiled, as starting its compilation does.
  static void compile_sub(CV* cv) {
    // The counters restart at zero on each call, so going back to an outer sub does not resume
    // where its declarations had stopped.
    TN_compiling_sub = cv;
    TN_pad_names = names_of(cv);
    TN_current_pad = pad_of(cv);
    // This is a copy of the array's address, valid only while the pad's storage stays where it is.
    TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
    TN_pad_scan_index = 0;
    TN_pad_intro_first = 0;
    TN_pad_intro_last = 0;
    TN_pad_name_fill = 0;
    TN_pad_name_floor = 0;
  }

  // Declares a lexical and ends its statement.
  static int32_t declare(const char* name) {
    // The name is copied into a writable buffer of token size; a longer one is cut to fit with its
    // terminator.
    char buf[TOKEN_TEXT_SIZE] = {};
    std::snprintf(buf, sizeof buf, "%s", name);
    const int32_t slot = pad_add_my_name(buf);
    // Until this call the name is only pending, as in a declaration whose statement has not ended.
    pad_intro_pending();
    return slot;
  }

  // ---- op records built by hand ----

  static OP* raw(uint16_t type, size_t size, uint8_t flags = 0) {
    OP* op = static_cast<OP*>(guarded_malloc(static_cast<ptrdiff_t>(size)));
    // Zeroing leaves each link null, so a helper sets just the ones it needs. The size must be
    // that of the class the caller casts to.
    std::memset(static_cast<void*>(op), 0, size);
    op_set_type(op, type);
    op->flags = flags;
    return op;
  }

  static OP* base(uint16_t type, uint8_t flags = 0) {
    OP* op = raw(type, sizeof(OP), flags);
    // A leaf is its own start in execution order. unop, binop, listop and logop leave next null,
    // which marks them as not yet linked.
    op->next = op;
    return op;
  }

  static OP* unop(uint16_t type, OP* kid, uint8_t flags = 0) {
    UNOP* op = static_cast<UNOP*>(raw(type, sizeof(UNOP), flags));
    if (kid) {
      op->first = kid;
      op->flags |= opf::KIDS;
      // The low bits of private_ hold the operand count: 1 here, 2 in binop, and 0 when kid is
      // null.
      op->private_ |= 1;
    }
    return op;
  }

  static OP* binop(uint16_t type, OP* a, OP* b, uint8_t flags = 0) {
    BINOP* op = static_cast<BINOP*>(raw(type, sizeof(BINOP), flags | opf::KIDS));
    op->first = a;
    op->last = b;
    a->sibling = b;
    op->private_ |= 2;
    return op;
  }

  static OP* listop(uint16_t type, std::initializer_list<OP*> kids, uint8_t flags = 0) {
    // The record has room for a PMOP, so a pattern op can be built here as well, with its extra
    // fields zero.
    LISTOP* op = static_cast<LISTOP*>(raw(type, sizeof(PMOP), flags));
    OP* prev = nullptr;
    for (OP* kid : kids) {
      if (prev)
        prev->sibling = kid;
      else
        op->first = kid;
      prev = kid;
      // The pushmark is linked but not counted: pushmark, a, b gives children 2, with first at the
      // pushmark and last at b. An empty list keeps null ends and no KIDS flag.
      if (kid->type != OP_pushmark) ++op->children;
    }
    op->last = prev;
    if (prev) op->flags |= opf::KIDS;
    return op;
  }

  static OP* logop(uint16_t type, OP* cond, OP* other) {
    LOGOP* op = static_cast<LOGOP*>(raw(type, sizeof(LOGOP), opf::KIDS));
    op->first = cond;
    // other is reachable only as the sibling of cond, and private_ stays 0, unlike in binop.
    cond->sibling = other;
    return op;
  }

  static OP* constant(SV* sv, uint8_t priv = 0) {
    SVOP* op = static_cast<SVOP*>(raw(OP_const, sizeof(SVOP)));
    // The op takes over the caller's reference; no count is added.
    op->sv = sv;
    op->next = op;
    op->private_ = priv;
    return op;
  }
  static OP* const_iv(IV iv) { return constant(sv_new_integer(iv)); }
  static OP* const_nv(NV nv) { return constant(sv_new_number(nv)); }
  static OP* const_pv(const char* text) { return constant(sv_new_bytes(text, 0)); }

  static OP* glob_op(uint16_t type, GV* gv) {
    GVOP* op = static_cast<GVOP*>(raw(type, sizeof(GVOP)));
    op->gv = gv;
    // The symbol table keeps its own reference to a looked-up glob, so the op needs one of its own
    // to drop when freed.
    ++gv->REFCNT;
    op->next = op;
    return op;
  }
  // $name of the main package: rv2sv over a gv op.
  static OP* pkg_scalar(const char* name) {
    return unop(OP_rv2sv, glob_op(OP_gv, gv_lookup(name, LOOKUP_ADD, SVt_PV)));
  }

  static OP* pad_op(uint16_t type, int32_t slot) {
    OP* op = base(type);
    op->targ = static_cast<uint32_t>(slot);
    return op;
  }

  static COP* statement(uint32_t line) {
    COP* cop = static_cast<COP*>(raw(OP_nextstate, sizeof(COP)));
    cop->next = cop;
    cop->line = line;
    return cop;
  }

  // Keeps only the context bits; 0 means no context has been set.
  static uint8_t want(const OP* op) { return op->flags & opf::WANT_MASK; }

  static std::string stderr_of(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    // f must return normally and must not capture stderr itself: a throw would skip the next line
    // and leave the capture on.
    f();
    return testing::internal::GetCapturedStderr();
  }

  CV* main_ = nullptr;
  std::vector<CV*> subs_;

 private:
  struct {
    jump_record* top_env;
    CV* compiling_sub;
    AV* pad_names;
    AV* current_pad;
    SV** pad_slots;
    int32_t scan, intro_first, intro_last, fill, floor;
    uint32_t seq;
    int32_t lvalue_count;
    OP* eval_first;
    int32_t in_my;
    HV* my_stash;
    int32_t eval_state;
    uint32_t construct_line;
    GV* hint_glob;
    bool taint;
    CV* main_sub;
    OP* current_op;
    SV* lex_line;
    lex_pos cursor, buf_end;
  } saved_{};
};
