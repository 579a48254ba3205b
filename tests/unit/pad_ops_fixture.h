// Fixture of the tests that run op handlers on hand-made records: fresh
// interpreter stacks, a pad of fresh values, warnings off, and the op
// records a test made freed at teardown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/pad.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "value_test_support.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_readline.h"

// What a derived fixture asks for.
struct PadOpsLayout {
  int32_t last_slot = 4;  // the pad holds slots 0..last_slot
  bool own_stmt = false;  // TN_current_stmt points at stmt_ during the test
  uint32_t op_targ = 1;   // target slot of the records make() gives
};

class PadOpsFixture : public IsolatedValues {
 protected:
  explicit PadOpsFixture(PadOpsLayout layout) : layout_(layout) {}

  void SetUp() override {
    IsolatedValues::SetUp();
    guarded_free(TN_temps);
    alloc_stacks();
    saved_pad_ = TN_current_pad;
    saved_slots_ = TN_pad_slots;
    saved_stmt_ = TN_current_stmt;
    saved_warn_ = TN_warnings_on;
    saved_rs_ = TN_record_sep;
    TN_warnings_on = false;
    pad_ = av_create();
    av_grow_to(pad_, layout_.last_slot);
    for (int32_t i = 0; i <= layout_.last_slot; ++i) av_store_index(pad_, i, new_value());
    TN_current_pad = pad_;
    TN_pad_slots = sv_av(pad_)->ARRAY;
    if (layout_.own_stmt) {
      stmt_ = COP{};
      TN_current_stmt = &stmt_;
    }
  }

  void TearDown() override {
    for (GV* gv : globs_) {
      GP* gp = sv_gv(gv)->GP;
      sv_release(gp->SV);
      sv_release(gp->AV);
      sv_gv(gv)->GP = nullptr;
      guarded_free(gp);
      sv_release(gv);
    }
    globs_.clear();
    for (OP* op : ops_) guarded_free(op);
    ops_.clear();
    sv_release(pad_);
    pad_ = nullptr;
    std::vector<AV*> argstacks;
    for (stack_record* rec = TN_current_stack_record; rec; rec = rec->previous) argstacks.push_back(rec->argstack);
    context_index_set(TN_current_stack_record, -1);
    TN_current_pad = saved_pad_;
    TN_pad_slots = saved_slots_;
    TN_current_stmt = saved_stmt_;
    TN_warnings_on = saved_warn_;
    TN_record_sep = saved_rs_;
    TN_current_op = nullptr;
    TN_expr_tainted = false;
    TN_temps_watermark = -1;
    release_temps();
    free_stacks();
    for (AV* av : argstacks) sv_release(av);
    TN_temps = nullptr;
    IsolatedValues::TearDown();
  }

  // Opens one BLOCK context entry at index 0.
  static void open_block() {
    stack_record* rec = TN_current_stack_record;
    rec->contexts[0] = context_entry{};
    rec->contexts[0].type = CXT_BLOCK;
    context_index_set(rec, 0);
  }

  // A zeroed op record of the class T, of the type, with its handler.
  template <class T = OP>
  T* make(uint16_t type, uint8_t flags = 0, uint8_t priv = 0) {
    T* op = static_cast<T*>(guarded_malloc(sizeof(T)));
    *op = T{};
    op->type = type;
    op->ppaddr = TN_op_handlers[type];
    op->flags = flags;
    op->private_ = priv;
    op->targ = layout_.op_targ;
    ops_.push_back(op);
    return op;
  }

  // Makes a record as make() does and makes it the current op.
  OP* op(uint16_t type, uint8_t flags, uint8_t priv = 0) {
    OP* o = make(type, flags, priv);
    TN_current_op = o;
    return o;
  }

  // A glob with a GP of its own and an empty array, freed at the end.
  GV* glob_with_array() {
    GV* gv = static_cast<GV*>(new_value());
    sv_raise_type(gv, SVt_PVGV);
    GP* gp = static_cast<GP*>(guarded_malloc(sizeof(GP)));
    *gp = GP{};
    gp->REFCNT = 1;
    gp->SV = new_value();
    gp->AV = av_create();
    sv_gv(gv)->GP = gp;
    globs_.push_back(gv);
    return gv;
  }

  AV* pad_ = nullptr;
  COP stmt_{};
  std::vector<GV*> globs_;
  std::vector<OP*> ops_;

 private:
  PadOpsLayout layout_;
  AV* saved_pad_ = nullptr;
  SV** saved_slots_ = nullptr;
  COP* saved_stmt_ = nullptr;
  bool saved_warn_ = false;
  SV* saved_rs_ = nullptr;
};
